#include "EventsFixture.h"

#include <scene/clsMeshBuilder.h>

namespace editviews::testing {
namespace {

class AdjustTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        mesh = AddMesh(1, 2);
        Activate(1, 2);
        // A turned edit frame: X runs along -z.
        float* c = shell.selection.CoordinateData;
        using namespace ZintraSG;
        c[ZGXWorldAffectDirX] = 1, c[ZGXWorldAffectDirY] = 0, c[ZGXWorldAffectDirZ] = 0;
        c[ZGXWorldAffectUpX] = 0, c[ZGXWorldAffectUpY] = 1, c[ZGXWorldAffectUpZ] = 0;
        c[ZGXWorldAffectXDirX] = 0, c[ZGXWorldAffectXDirY] = 0, c[ZGXWorldAffectXDirZ] = -1;
    }
    int32_t Add(const std::string& source) { return AddLayer(*mesh, 2, source); }
    void Adjust(int32_t operation, float x, bool write) {
        int32_t meshCode = 111, frameCode = 210;
        float y = 0, z = 0, u = 0.5f, v = 0.25f;
        emit View(2).evtreqAdjustOperation(meshCode, frameCode, operation, x, y, z, u, v, write);
    }
    int Warnings() {
        int n = 0;
        for (const auto& m : Messages())
            if (m.find("Layer was left unchanged") != std::string::npos) ++n;
        return n;
    }

    com::Ref<ZintraSG::ZintraObject2> mesh;
};

TEST_F(AdjustTest, AnAlternateSelectionAdjustsTheRunUpToTheActiveLayer) {
    // A(S1) B(S2) C(S2, off) D(S2, active): B, C and D take the move.
    Add("ScaleSix");
    Add("Nudge");
    const int32_t c = Add("Nudge");
    Add("Nudge");
    Exec("UPDATE State SET Active = False WHERE ID = " + std::to_string(c));
    scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, 0);
    events.blnAdjustAlternateSelect = true;
    const int32_t undo = layers->undo;
    Adjust(ZintraSG::ZGXModifyMove, 1, false);
    Adjust(ZintraSG::ZGXModifyMove, 1, false);
    EXPECT_EQ(layers->undo, undo);
    EXPECT_EQ(shell.sceneChanged, 0);
    Adjust(ZintraSG::ZGXModifyMove, 1, true);
    EXPECT_EQ(layers->undo, undo + 3);
    const auto l = Layers(1);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].singles, (std::vector<float>{0, 1, 1, 1, 0.25f, 0.125f}));
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The world form of X along the edit frame: (0, 0, -1), not (1, 0, 0).
        EXPECT_EQ(l[i].singles[0], 0);
        EXPECT_EQ(l[i].singles[2], -1);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(AdjustTest, WithoutAnAlternateSelectionOnlyTheActiveLayer) {
    Add("Nudge");
    Add("Nudge");
    const int32_t undo = layers->undo;
    Adjust(ZintraSG::ZGXModifyMove, 2, true);
    const auto l = Layers(1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].singles[2], 0);
    EXPECT_EQ(l[1].singles[2], -2);
    EXPECT_EQ(layers->undo, undo + 1);
}

TEST_F(AdjustTest, AMissingPlugInIsReportedOnceAndNothingIsWritten) {
    Add("Nudge");
    Add("NoSuchOperation");
    events.blnAdjustAlternateSelect = true;
    prompts->AnswerMsgBox(win::vbOK);
    const int32_t undo = layers->undo;
    Adjust(ZintraSG::ZGXModifyMove, 1, false);
    Adjust(ZintraSG::ZGXModifyMove, 1, false);
    Adjust(ZintraSG::ZGXModifyMove, 1, true);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(layers->undo, undo);
    EXPECT_EQ(shell.sceneChanged, 0);
    EXPECT_EQ(Layers(1)[0].singles[2], 0);
}

TEST_F(AdjustTest, ABoneOrSkinIsNotAdjusted) {
    Add("Nudge");
    scene->colMeshBuilders().Item("111")->SetSubType(1, nullptr);
    Adjust(ZintraSG::ZGXModifyMove, 1, true);
    EXPECT_EQ(Layers(1)[0].singles[2], 0);
    EXPECT_EQ(services.renders, 1);
}

}  // namespace
}  // namespace editviews::testing
