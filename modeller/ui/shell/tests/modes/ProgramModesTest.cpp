#include "ModesFixture.h"

#include "modes/ModeHooks.h"

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <shell/DocumentLoading.h>
#include <shell/testing/frmMainAccess.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace modestest {
namespace {

class ProgramModesTest : public ModesTest {
protected:
    bool Enabled(const char* name) {
        if (auto* a = W().findChild<QAction*>(name)) return a->isEnabled();
        return W().findChild<QWidget*>(name)->isEnabled();
    }
    // Every object's points as bytes.
    std::vector<std::string> Geometry() {
        std::vector<std::string> all;
        for (const auto& entry : S().colMeshBuilders()) {
            std::vector<ZintraSG::ZGXVector> points;
            int32_t count = entry.second->rmmbMeshBuilder->GetPointCount();
            entry.second->rmmbMeshBuilder->GetPoints(0, count, points);
            std::string bytes(points.size() * sizeof(ZintraSG::ZGXVector), '\0');
            if (!points.empty()) std::memcpy(bytes.data(), points.data(), bytes.size());
            all.push_back(bytes);
        }
        return all;
    }
};

TEST_F(ProgramModesTest, AnimationRoundTripGivesEveryObjectItsPointsBitForBit) {
    StartOn(3);
    for (int32_t id = 1; id <= 3; ++id) {
        ObjectRef m = Mesh(id);
        m->AddPoint(0.1f * float(id), 1.0f / 3.0f, -7.0e-8f);
        m->AddPoint(12345.678f, -0.3f, 1.0e-30f);
    }
    const auto modelled = Geometry();
    Internals(W()).SetMode(1, false);
    EXPECT_EQ(W().lngMode, 1);
    // Animation moves the objects.
    for (int32_t id = 1; id <= 3; ++id) Mesh(id)->SetPoint(0, 9, 9, 9);
    Mesh(2)->AddPoint(4, 4, 4);
    Internals(W()).SetMode(0, false);
    EXPECT_EQ(W().lngMode, 0);
    EXPECT_EQ(Geometry(), modelled);
    for (int32_t id = 1; id <= 3; ++id) EXPECT_FALSE(Record(id)->rmmbAnimationSource) << id;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramModesTest, EverySwitchEmptiesTheUndoStacksAndAnyOtherModeIsAnimation) {
    StartOn(1);
    struct Case {
        int32_t mode, expected;
    };
    for (Case c : {Case{0, 0}, Case{5, 1}, Case{1, 1}, Case{0, 0}}) {
        Internals(W()).PushUndoEntry(4, nullptr, nullptr, 7, 0, -1);
        ASSERT_EQ(Internals(W()).UndoStacks().Undo().Count, 1);
        Internals(W()).SetMode(c.mode, false);
        EXPECT_EQ(W().lngMode, c.expected) << c.mode;
        EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 0) << c.mode;
        EXPECT_EQ(Internals(W()).UndoStacks().Redo().Count, 0) << c.mode;
        EXPECT_EQ(Enabled("cmdPlay"), c.expected == 1) << c.mode;
        EXPECT_EQ(Enabled("sldFrame"), c.expected == 1) << c.mode;
        EXPECT_FALSE(Internals(W()).Clock().Running());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramModesTest, TimelineRowButtonsFollowTheRowCount) {
    StartOn(1);
    struct Case {
        int32_t mode, rows;
        bool less, more;
    };
    for (Case c : {Case{1, 5, true, true}, Case{1, 20, true, false}, Case{1, 4, false, true},
                   Case{0, 5, false, false}}) {
        Internals(W()).SetTimelineRows(c.rows);
        Internals(W()).SetMode(c.mode, false);
        EXPECT_EQ(Enabled("cmdAnimationTimelineLess"), c.less) << c.mode << " " << c.rows;
        EXPECT_EQ(Enabled("cmdAnimationTimelineMore"), c.more) << c.mode << " " << c.rows;
        EXPECT_FALSE(Enabled("cmdSequenceAdd"));
    }
}

// A press on a copy button decides the click that follows: Alt alone moves,
// Alt with Shift copies; the right button only opens the pop-up menu.
TEST_F(ProgramModesTest, CopyButtonPressesChooseMoveOrOpenThePopupMenu) {
    StartOn(1);
    ASSERT_TRUE(W().TimelinePopup());
    const auto press = [&](QToolButton* button, Qt::MouseButton which, Qt::KeyboardModifiers mods) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), which, which, mods);
        QApplication::sendEvent(button, &e);
    };
    for (int i = 0; i < 4; ++i) {
        QToolButton* copy = Internals(W()).CopyKeyFrameButton(size_t(i));
        copy->setEnabled(true);
        press(copy, Qt::LeftButton, Qt::AltModifier);
        EXPECT_TRUE(Internals(W()).MoveKeyFrame()) << i;
        press(copy, Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_FALSE(Internals(W()).MoveKeyFrame()) << i;
        Internals(W()).SetMoveKeyFrame(true);
        copy->setDown(false);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = W().TimelinePopup()->isVisible();
            W().TimelinePopup()->close();
        });
        press(copy, Qt::RightButton, Qt::NoModifier);
        EXPECT_TRUE(opened) << i;
        EXPECT_TRUE(Internals(W()).MoveKeyFrame()) << i;  // the right button leaves it
        EXPECT_FALSE(copy->isDown()) << i;                // nor reaches the button
        copy->setEnabled(false);
    }
}

TEST_F(ProgramModesTest, TheAnimateBoxSwitchesAndTheToolIsAppliedAgain) {
    StartOn(1);
    auto* animate = W().findChild<QCheckBox*>("chkAnimate");
    ASSERT_TRUE(animate);
    animate->click();
    EXPECT_EQ(W().lngMode, 1);
    EXPECT_TRUE(Record(1)->rmmbAnimationSource);
    // With Select in animation mode the component commands stay hidden.
    EXPECT_FALSE(W().ObjectOperationButton(0)->isVisible());
    EXPECT_TRUE(W().ObjectOperationButton(6)->isVisible());
    animate->click();
    EXPECT_EQ(W().lngMode, 0);
    EXPECT_TRUE(W().ObjectOperationButton(0)->isVisible());
}

// File > New or Open while animating loads the document in modelling mode,
// its lights and cameras as it stores them; a later switch to modelling (as
// an import makes) leaves them so, where it gave them the values never kept:
// black lights and a lens of 0.
TEST_F(ProgramModesTest, ADocumentLoadedWhileAnimatingIsShownAsItIsStored) {
    StartOn(1);
    const auto colours = [&] {
        std::vector<uint32_t> all;
        for (const auto& entry : S().colLights()) all.push_back(entry.second->rmlLight->GetColor());
        return all;
    };
    const auto lenses = [&] {
        std::vector<float> all;
        for (const auto& entry : S().colCameras()) all.push_back(entry.second->sngFieldOfView);
        return all;
    };
    const auto load = [&](const std::string& mode) {
        // As File > New and Open do: no working copy offered for recovery.
        Put("RecoveryFile", "");
        W().Documents().SetFileName(mode == "Open" ? dir.file("modes.ztr") : "");
        W().Loading().LoadSceneDocument(mode, true);
    };
    load("New");
    const std::vector<uint32_t> stored = colours();
    const std::vector<float> storedLenses = lenses();
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(std::count(stored.begin(), stored.end(), 0u), 0);
    ASSERT_FALSE(storedLenses.empty());
    auto* animate = W().findChild<QCheckBox*>("chkAnimate");
    ASSERT_TRUE(animate);
    for (const char* mode : {"New", "Open"}) {
        SCOPED_TRACE(mode);
        animate->click();
        ASSERT_EQ(W().lngMode, 1);
        load(mode);
        EXPECT_FALSE(animate->isChecked());
        EXPECT_EQ(W().lngMode, 0);
        EXPECT_EQ(colours(), stored);
        Internals(W()).SetMode(0, false);
        EXPECT_EQ(colours(), stored);
        EXPECT_EQ(lenses(), storedLenses);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramModesTest, SkinsAreFoundInTheRelaxedPoseAndTheBonesPutBack) {
    StartOn(2);
    Record(1)->SetSubType(1, nullptr);
    auto bone = com::New<scene::clsSkeletal>();
    bone->lngMeshID = 1;
    bone->lngFrameID = 8;  // the second group
    bone->lngType = 2;     // a sphere that takes every point
    bone->sngOriginRange = 1000;
    bone->sngWeight = 100;
    bone->SetRelaxedPose({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    S().colSkeletal().Add("516", bone);
    auto frame = S().colFrames().Item("810")->rmfFrame;
    // Where the skin's first point lies seen from the relaxed bone.
    ZintraSG::ZGXVector first{}, expected{};
    if (Mesh(1)->GetPointCount() == 0) Mesh(1)->AddPoint(0.5f, 0.25f, 0);
    Mesh(1)->GetPoint(0, first);
    auto skinFrame = S().colFrames().Item(scene::FrameKey(Record(1)->lngFrameID))->rmfFrame;
    skinFrame->Transform(first, first);
    bone->PutInRelaxedPose(*frame);
    frame->InverseTransform(expected, first);
    frame->SetPosition(S().rmfScene(), 5, 6, 7);

    Internals(W()).SetMode(1, false);
    ASSERT_GT(bone->AffectedVertexCount(), 0);
    EXPECT_NEAR(bone->VertexPositionList()[0].x, expected.x, 1e-4f);
    EXPECT_NEAR(bone->VertexPositionList()[0].Y, expected.Y, 1e-4f);
    EXPECT_NEAR(bone->VertexPositionList()[0].Z, expected.Z, 1e-4f);
    // Found in the mode switch, not stored as the pose.
    EXPECT_FLOAT_EQ(bone->sngRelaxedPositionX, 1);
    ZintraSG::ZGXVector p{};
    frame->GetPosition(S().rmfScene(), p);
    EXPECT_EQ((std::vector<float>{p.x, p.Y, p.Z}), (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(W().lngMode, 1);
}

}  // namespace
}  // namespace modestest
