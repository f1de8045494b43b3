// A script's time-out and memory ceiling hold inside the object model's long
// calls: a mesh doubled in a loop stops within its limits and stays whole.
#include "ObjectModelFixture.h"

#include <com/testing/TimeScale.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Zintra6::testing;
using com::Variant;

const char* kDoubling =
    "Sub Main(o)\n"
    "  Do\n"
    "    o.AddObject o\n"
    "  Loop\n"
    "End Sub\n";

class CallLimitsTest : public ObjectModelTest {
protected:
    // Runs the doubling script over a mesh of 1024 quads: the error number,
    // how long it ran, and the faces the mesh has afterwards.
    struct Outcome {
        int32_t number = 0;
        std::chrono::milliseconds took{};
        int32_t faces = 0;
    };
    Outcome Double() {
        std::vector<std::vector<int32_t>> faces;
        for (int32_t q = 0; q < 1024; ++q)
            faces.push_back({4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3});
        auto mesh = AddObject(faces, 4096, false);
        Outcome out;
        const auto start = std::chrono::steady_clock::now();
        try {
            Run(kDoubling, Variant(com::Ref<com::Object>(Wrap(mesh))));
        } catch (const com::Error& e) {
            out.number = e.Number();
        }
        out.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        out.faces = mesh->GetFaceCount();
        return out;
    }
};

// Each call either doubles the mesh or leaves it as it was.
bool Doubled(int32_t faces) {
    if (faces < 1024 || faces % 1024 != 0) return false;
    const int32_t times = faces / 1024;
    return (times & (times - 1)) == 0;
}

TEST_F(CallLimitsTest, ADoublingLoopStopsAtItsTimeout) {
    engine->SetTimeout(300);
    // Room enough that the clock, not the ceiling, stops it.
    engine->SetMemoryLimit(size_t{8} << 30);
    const Outcome out = Double();
    EXPECT_EQ(out.number, script::err::TimedOut);
    EXPECT_EQ(engine->Error().Description(), "Script timed out");
    EXPECT_LT(out.took, std::chrono::milliseconds(600) * com::testing::kTimeScale);
    EXPECT_TRUE(Doubled(out.faces)) << out.faces;
}

TEST_F(CallLimitsTest, ADoublingLoopStopsAtTheMemoryCeiling) {
    engine->SetTimeout(script::ScriptControl::NoTimeout);
    engine->SetMemoryLimit(size_t{64} << 20);
    const Outcome out = Double();
    EXPECT_EQ(out.number, com::err::OutOfMemory);
    EXPECT_EQ(engine->Error().Description(), "Out of memory");
    EXPECT_TRUE(Doubled(out.faces)) << out.faces;
    EXPECT_LE(size_t(out.faces) * 512, size_t{64} << 20);
    // The engine and the mesh go on working.
    EXPECT_EQ(com::CStr(Run("Function Main(o)\n Main = \"ok\" & 1\nEnd Function\n", Variant())),
              "ok1");
}

// One call asking for more than the ceiling at once is refused before it
// allocates; what the script's own variables hold is not the object model's.
TEST_F(CallLimitsTest, OneCallOverTheCeilingIsRefusedUnchanged) {
    std::vector<std::vector<int32_t>> faces;
    for (int32_t q = 0; q < 4096; ++q) faces.push_back({4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3});
    auto mesh = AddObject(faces, 16384, false);
    engine->SetMemoryLimit(size_t{1} << 20);
    EXPECT_EQ(ErrorOf("o.AddObject o", Variant(com::Ref<com::Object>(Wrap(mesh)))),
              "7|ZintraObject");
    EXPECT_EQ(ErrorOf("o.GenerateNormals 1", Variant(com::Ref<com::Object>(Wrap(mesh)))),
              "7|ZintraObject");
    EXPECT_EQ(mesh->GetFaceCount(), 4096);
    engine->SetMemoryLimit(size_t{1} << 30);
    EXPECT_EQ(ErrorOf("o.AddObject o", Variant(com::Ref<com::Object>(Wrap(mesh)))), "0|");
    EXPECT_EQ(mesh->GetFaceCount(), 8192);
}

}  // namespace
