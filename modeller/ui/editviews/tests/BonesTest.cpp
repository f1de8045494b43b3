#include "EventsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/clsCamera.h>

namespace editviews::testing {
namespace {

class BonesTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Bone 4 in group 5 along +z, length 2; group 6 hangs at its end,
        // group 7 elsewhere.
        boneGroup = Group(5);
        endChild = Group(6, 5);
        endChild->SetPosition(boneGroup, 0, 0, 2.01f);
        otherChild = Group(7, 5);
        otherChild->SetPosition(boneGroup, 1, 0, 0);
        Exec("INSERT INTO Skeletal (ID, FrameID, Size, Range, RangeEnd) VALUES (4, 5, 2, 1, 0.5)");
        boneMesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        boneMesh->SetAppData(416);
        boneGroup->AddObject(boneMesh);
        bone = com::New<scene::clsSkeletal>();
        bone->rmmbMeshBuilder = boneMesh;
        bone->lngFrameID = 5;
        bone->sngSize = 2;
        bone->sngOriginRange = 1;
        bone->sngEndRange = 0.5f;
        scene->colSkeletal().Add("416", bone);
        shell.active = boneMesh;
        shell.activeFrame = boneGroup;
    }
    void Scale(float factor, bool write) {
        int32_t mesh = 416, frame = 510;
        emit View(1).evtreqScaleSkeletal(mesh, frame, factor, write);
    }
    ZintraSG::ZGXVector Position(const com::Ref<ZintraSG::ZintraGroup2>& g) {
        ZintraSG::ZGXVector p;
        g->GetPosition(boneGroup, p);
        return p;
    }

    com::Ref<ZintraSG::ZintraGroup2> boneGroup, endChild, otherChild;
    com::Ref<ZintraSG::ZintraObject2> boneMesh;
    com::Ref<scene::clsSkeletal> bone;
};

TEST_F(BonesTest, AFactorScalesTheBoneAndCarriesTheEndChild) {
    ZintraSG::ZGXBox before;
    boneMesh->GetBox(before);
    Scale(2, false);
    EXPECT_FLOAT_EQ(bone->sngSize, 4);
    EXPECT_FLOAT_EQ(bone->sngOriginRange, 2);
    EXPECT_FLOAT_EQ(bone->sngEndRange, 1);
    ZintraSG::ZGXBox after;
    boneMesh->GetBox(after);
    EXPECT_FLOAT_EQ(after.Max.Z - after.Min.Z, 2 * (before.Max.Z - before.Min.Z));
    EXPECT_NEAR(Position(endChild).Z, 4, 1e-5);
    EXPECT_FLOAT_EQ(Position(otherChild).x, 1);
    EXPECT_FLOAT_EQ(Position(otherChild).Z, 0);
    // A preview writes nothing.
    EXPECT_EQ(Long("SELECT Size FROM Skeletal WHERE ID = 4"), 2);
    EXPECT_EQ(shell.sceneChanged, 0);
}

TEST_F(BonesTest, StepsMultiplyAndTheCommitWritesAndClearsUndo) {
    Scale(1.1f, false);
    Scale(1.2f, false);
    EXPECT_NEAR(bone->sngSize, 2 * 1.32f, 1e-5);
    EXPECT_NEAR(window->EventState().sngStatusScaleX, 1.32f, 1e-6);
    Scale(1, true);
    EXPECT_EQ(services.undoClears, 1);
    EXPECT_EQ(shell.sceneChanged, 1);
    auto rs = db->OpenRecordset("SELECT Size, Range FROM Skeletal WHERE ID = 4");
    EXPECT_NEAR(rs->Collect("Size").AsSingle(), 2.64f, 1e-5);
    EXPECT_NEAR(rs->Collect("Range").AsSingle(), 1.32f, 1e-5);
    rs->Close();
    // The end child was saved at time 0, the other one not.
    EXPECT_GT(Long("SELECT COUNT(*) FROM FrameAnimationKey WHERE FrameID = 6"), 0);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM FrameAnimationKey WHERE FrameID = 7"), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BonesTest, TheFieldOfViewStaysWithinItsLimits) {
    auto camera = scene->colCameras().Item(1);
    struct Case {
        float start, add, expected;
    };
    const Case cases[] = {{0.5f, -0.45f, 0.1f}, {90, 30, 100}, {90, 10, 100}, {30, 5, 35}};
    for (const Case& c : cases) {
        camera->sngFieldOfView = c.start;
        float add = c.add;
        bool write = false;
        emit View(0).evtreqScaleCamera(add, write);
        EXPECT_FLOAT_EQ(camera->sngFieldOfView, c.expected);
    }
    EXPECT_EQ(shell.sceneChanged, 4);
    EXPECT_EQ(events.cameraUpdates.size(), 4u);
}

}  // namespace
}  // namespace editviews::testing
