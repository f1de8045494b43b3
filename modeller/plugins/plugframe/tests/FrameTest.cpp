// The class frame through the host: descriptive answers, the picture, the
// error convention and the file's scene graph.
#include <plugframe/PluginOperation.h>
#include <scene/OperationPluginLoader.h>

#include <ZintraSG/testing/MeshSupport.h>
#include <plugmesh/testing/PlugMeshSupport.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

using ZintraOperation6::ModifyArgs;

// The tests drive the Probe plug-in through the host and read back what its Modify left in the
// arguments. DataLongs[0] picks the behaviour, and Modify overwrites DataLongs[1] with an attempt
// count or a scene-graph count. One loader serves the whole run while each test creates its own
// instances, so the probe's static counters carry over from test to test and only differences
// between counts can be relied on.
class FrameTest : public plugtest::MeshLibraryTest {
protected:
    static scene::OperationPluginLoader& Host() {
        static scene::OperationPluginLoader host(ZPLUGFRAME_TEST_OPERATIONS);
        return host;
    }
    com::Ref<ZintraOperation6::Operation> Probe() {
        auto op = Host().Create("probe");
        EXPECT_TRUE(op) << "Probe was not discovered";
        return op;
    }
    // The mesh is a single triangle, so face 0 is its only face and the probe's request to delete
    // face 99 must fail.
    ModifyArgs Args(std::vector<int32_t> longs) {
        ModifyArgs a;
        a.Object = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
        a.DataLongs = std::move(longs);
        return a;
    }
};

TEST_F(FrameTest, AnswersComeFromTheRowAndBoundsAreClosed) {
    auto op = Probe();
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetDescription(), "Probe");
    EXPECT_EQ(op->GetToolTipText(), "Probe Selection");
    EXPECT_EQ(op->GetOperationClass(), 4);
    EXPECT_FALSE(op->IsDestructive());
    EXPECT_EQ(op->GetVersion(), 7);
    EXPECT_EQ(op->GetAuthor(), "Korvane Software");
    EXPECT_TRUE(op->IsStandardFeature());
    // The probe's sets are 1 and 3 (bits 2 + 8 = 10) and 0 and 2 (bits 1 + 4 = 5). Negative values
    // and 32 upwards must be refused before any shift: a shift count that wraps at 32 would turn
    // 33 into 1 and answer True.
    for (int32_t v : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 31, 32, 33, INT_MAX}) {
        EXPECT_EQ(op->SupportSelectionType(v), v == 1 || v == 3) << v;
        for (int32_t type : {-1, 0, 3, 99})
            EXPECT_EQ(op->SupportOperation(v, type), v == 0 || v == 2) << v << " " << type;
    }
    // Probe does not override DoGetParameters, so both entries must come back untouched, neither
    // cleared nor resized.
    std::vector<ZintraSG::ZGXParameter> parameters(2);
    parameters[1].Title = "kept";
    op->GetParameters(1, parameters);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[1].Title, "kept");
}

TEST_F(FrameTest, PictureIsServedAgainOnEveryCall) {
    auto op = Probe();
    ASSERT_TRUE(op);
    const QImage first = op->GetButtonPicture();
    const QImage second = op->GetButtonPicture();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), QSize(16, 16));
    EXPECT_EQ(first.depth(), 24);
    // The corner is an 'r' pixel and (7, 7) a '.' pixel; pixel() adds the opaque alpha ff to the
    // ink's colour.
    EXPECT_EQ(first.pixel(0, 0), 0xffff0000u);
    EXPECT_EQ(first.pixel(7, 7), 0xffc0c0c0u);
}

TEST_F(FrameTest, LibraryErrorReachesHostWithClassNameAndItsNumber) {
    auto op = Probe();
    ASSERT_TRUE(op);
    ModifyArgs a = Args({1});
    try {
        op->Modify(a);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "Probe");
    }
    // The failed deletion must leave the mesh as it was.
    EXPECT_EQ(a.Object->GetFaceCount(), 1);
}

TEST_F(FrameTest, ReadingStepRetriesOnceChangingStepNever) {
    struct Case {
        std::vector<int32_t> longs;
        bool fails;
        int32_t attempts;
    };
    // With {2, 1} the first attempt compares 0 < 1 and raises, the retry compares 1 < 1 and
    // passes, giving two attempts. With {2, 2} the retry raises as well, and that error reaches
    // the host.
    const Case cases[] = {
        {{2, 0}, false, 1},  // no failure
        {{2, 1}, false, 2},  // resumed once, then fine
        {{2, 2}, true, 2},   // fails again after the retry
        {{3}, true, 1},      // a changing step is not run again
    };
    for (const auto& c : cases) {
        auto op = Probe();
        ASSERT_TRUE(op);
        ModifyArgs a = Args(c.longs);
        bool failed = false;
        try {
            op->Modify(a);
        } catch (const com::Error& e) {
            failed = true;
            EXPECT_EQ(e.Number(), com::err::Overflow);
            EXPECT_EQ(e.Source(), "Probe");
        }
        EXPECT_EQ(failed, c.fails) << c.longs[0];
        // Probe writes the count before rethrowing, so it can be read after a failure too.
        EXPECT_EQ(a.DataLongs.at(1), c.attempts) << c.longs[0];
    }
}

TEST_F(FrameTest, EndingAnInstanceReleasesTheFilesSceneGraph) {
    auto first = Probe();
    auto second = Probe();
    ASSERT_TRUE(first && second);
    auto made = [&](ZintraOperation6::Operation& op) {
        ModifyArgs a = Args({0});
        op.Modify(a);
        return a.DataLongs.at(1);
    };
    const int32_t before = made(*first);
    EXPECT_EQ(made(*second), before);  // one object for the whole file
    // Dropping the only reference ends the instance, which releases the file's scene graph
    // although the second instance is still alive. The next FileScene call then makes a new one.
    first = com::Nothing;
    EXPECT_EQ(made(*second), before + 1);
}

}  // namespace
