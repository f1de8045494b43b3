// Every tool plug-in the host finds, on real models at its default, lowest
// and highest settings: the result keeps finite points, indices within the
// mesh and no more faces with a repeated corner than it had.
#include <plugframe/testing/PluginTestSupport.h>

#include <dialogs/testing/UiTestSupport.h>
#include <win/Settings.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

using namespace plugintest;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

const std::string kModels = "/usr/share/assimp/models/X/";

// The plug-ins that work on a whole object whatever zeros its layer holds
// beyond the parameters: none of them may refuse a real model.
const std::set<std::string> kWholeObjectPlugins = {
    "Crease",   "CreaseSix", "Divide",       "DivideSix",       "Invert", "ScaleSix", "ScaleTwo",
    "ShiftSix", "ShiftTwo",  "SmoothDivide", "SmoothDivideSix", "Soften", "SoftenSix"};

// Faces with fewer than three corners or a corner twice.
int32_t Degenerate(meshedit::Mesh& mesh) {
    int32_t n = 0;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        auto corners = Corners(mesh, f);
        std::set<int32_t> distinct(corners.begin(), corners.end());
        n += corners.size() < 3 || distinct.size() != corners.size();
    }
    return n;
}

// What is wrong with the mesh, or empty.
std::string Fault(meshedit::Mesh& mesh, int32_t degenerateBefore) {
    const int32_t points = mesh.GetPointCount();
    for (const ZGXVector& p : plugtest::AllPoints(mesh))
        if (!std::isfinite(p.x) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            return "a point that is not finite";
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
        for (int32_t c : Corners(mesh, f))
            if (c < 0 || c >= points)
                return "corner " + std::to_string(c) + " of face " + std::to_string(f) +
                       " outside the points";
    const int32_t degenerate = Degenerate(mesh);
    if (degenerate > degenerateBefore)
        return std::to_string(degenerate - degenerateBefore) + " new degenerate faces";
    return {};
}

class SweepTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        scene = sg->CreateGroup(com::Nothing);
        frame = sg->CreateGroup(scene);
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        frame = com::Nothing;
        scene = com::Nothing;
        PluginTest::TearDown();
    }
    QTemporaryDir temp;
    com::Ref<ZintraSG::ZintraGroup2> scene, frame;

    // The edit data of a frame in its scene's own orientation: the frame's
    // own directions at 0 to 5 and the edit axes at 15 to 20.
    static std::vector<float> EditData() {
        std::vector<float> d(34, 0);
        for (size_t at : {0, 15}) {
            d[at + 2] = 1;
            d[at + 4] = 1;
        }
        return d;
    }

    void Sweep(const std::vector<std::string>& models) {
        for (const auto& m : models)
            if (!std::filesystem::exists(kModels + m))
                GTEST_SKIP() << "assimp-testmodels is not installed";
        prompts->OnUnexpected([](const std::string&) {});
        const auto& names = Host().Names();
        EXPECT_EQ(names.size(), 31u);
        for (const std::string& name : names) {
            for (const std::string& model : models) {
                auto op = Create(name);
                ASSERT_TRUE(op);
                std::vector<ZintraSG::ZGXParameter> parameters;
                op->GetParameters(ZintraSG::ZGXSelectObject, parameters);
                for (int setting = 0; setting < 3; ++setting) {
                    SCOPED_TRACE(name + " on " + model + " at setting " + std::to_string(setting));
                    auto mesh = sg->CreateObject();
                    mesh->Load(kModels + model);
                    ASSERT_GT(mesh->GetFaceCount(), 0);
                    const int32_t before = Degenerate(*mesh);
                    ModifyArgs a = Args(mesh, ZintraSG::ZGXSelectObject, {}, op->GetVersion());
                    a.Operation = ZintraSG::ZGXModifyReapply;
                    a.ObjectFrame = frame;
                    a.EditCoordinateData = EditData();
                    for (const auto& p : parameters) {
                        if (a.DataSingles.size() <= size_t(p.DataSinglesEntry))
                            a.DataSingles.resize(size_t(p.DataSinglesEntry) + 1, 0);
                        a.DataSingles[size_t(p.DataSinglesEntry)] = setting == 0 ? p.Default
                                                                    : setting == 1
                                                                        ? p.NumberMinimum
                                                                        : p.NumberMaximum;
                    }
                    // Room for every layout's fixed entries: zeros.
                    if (a.DataSingles.size() < 16) a.DataSingles.resize(16, 0);
                    a.DataLongs.resize(16, 0);
                    try {
                        op->Modify(a);
                    } catch (const com::Error& e) {
                        // A refusal is fine where the object selection or
                        // zeros mean nothing; the mesh must still be sound.
                        EXPECT_FALSE(kWholeObjectPlugins.count(name)) << e.what();
                    }
                    EXPECT_EQ(Fault(*mesh, before), "");
                }
            }
        }
    }
};

// A face with a zero-length edge (two corners at one place) beside a plain
// one: subdivision merges the two corners and must not make faces that meet
// a point twice.
TEST_F(SweepTest, SubdivisionMakesNoFaceWithARepeatedCorner) {
    struct Case {
        const char* plugin;
        int32_t version;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        bool divides;  // the object's own faces, not only what is shown
    };
    const Case cases[] = {{"SmoothDivideSix", 100, {1, 0, 1, 20}, {}, true},
                          {"SmoothDivideSix", 100, {4, 10, 1, 180}, {}, true},
                          {"SmoothDivide", 400, {4, 0}, {0, 180}, true},
                          {"DivideSix", 200, {1}, {}, true},
                          {"SoftenSix", 100, {20, 10, 0, 180}, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " " + std::to_string(c.singles[0]));
        auto mesh =
            MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                     {{0, 1, 2, 3, 4}, {1, 5, 2}});
        const int32_t before = Degenerate(*mesh);
        ModifyArgs a = Args(mesh, ZintraSG::ZGXSelectObject, {}, c.version);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.DataSingles = c.singles;
        a.DataLongs = c.longs;
        const auto error = Run(c.plugin, a);
        EXPECT_FALSE(error) << error->what();
        if (c.divides) {
            EXPECT_GT(mesh->GetFaceCount(), 2);
        }
        EXPECT_EQ(Fault(*mesh, before), "");
    }
}

TEST_F(SweepTest, EveryPluginLeavesSmallModelsSound) {
    Sweep({"test.x", "kwxport_test_cubewithvcolors.x"});
}

TEST_F(SweepTest, DISABLED_EveryPluginLeavesLargerModelsSound) {
    Sweep({"anim_test.x", "BCN_Epileptic.X"});
}

}  // namespace
