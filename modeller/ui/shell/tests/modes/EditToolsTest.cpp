#include "ModesFixture.h"

#include <shell/testing/frmMainAccess.h>
#include <QImageReader>

namespace modestest {
namespace {

class EditToolsTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        StartOn(1);
    }
    void Click(int tool) { Internals(W()).EditToolButton(size_t(tool))->trigger(); }
    // A face selection of object 1, active in the views.
    void SelectFaces() {
        W().Selection().SetActiveFrame(S().colFrames().Item("710")->rmfFrame);
        W().Selection().SetActiveMeshBuilder(Mesh(1));
        auto& s = Internals(W()).udtActiveSelection;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = 1;
        s.ActiveFaces = {2, 3};
        s.ActiveFacesCount = 2;
    }
    const modes::EditBand2& Band() { return Internals(W()).Modes().band2; }
};

TEST_F(EditToolsTest, FaceToolsSetModeCursorAndPointerAndShareTheFaces) {
    SelectFaces();
    Click(1);  // SelectFace after Select: the selection goes first
    EXPECT_EQ(Internals(W()).strCurrentEditTool, "SelectFace");
    EXPECT_TRUE(Internals(W()).udtActiveSelection.ActiveFaces.empty());
    EXPECT_EQ(EachView([](auto& v) { return v.EditMode(); }), Five(1));
    EXPECT_EQ(EachView([](auto& v) { return v.MousePointer(); }), Five(99));
    const QImage cursor = QImageReader(QString(ZINTRA_BIN_DIR) + "/System/arrowp.cur").read();
    ASSERT_FALSE(cursor.isNull());
    for (auto* view : Views()) EXPECT_EQ(view->MouseIcon(), cursor);

    // From one face tool to the other the faces stay.
    SelectFaces();
    Click(2);
    EXPECT_EQ(EachView([](auto& v) { return v.EditMode(); }), Five(6));
    EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFaces, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Views()[4]->udtActiveSelection().ActiveFacesCount, 0);  // not handed out again
    // Without an active object the face tool releases it.
    W().Selection().SetActiveMeshBuilder(nullptr);
    Click(1);
    EXPECT_TRUE(Internals(W()).udtActiveSelection.ActiveFaces.empty());
}

TEST_F(EditToolsTest, SelectWithAnObjectOperationPicksItsTarget) {
    QAction* bridge = W().ObjectOperationButton(4);
    bridge->setEnabled(true);
    bridge->setChecked(true);
    SelectFaces();
    modMain::ApplyEditTool();
    EXPECT_EQ(EachView([](auto& v) { return v.EditMode(); }), Five(14));
    EXPECT_EQ(EachView([](auto& v) { return v.MousePointer(); }), Five(2));
    EXPECT_TRUE(bridge->isChecked());
    EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFacesCount, 2);
    EXPECT_TRUE(W().Selection().ActiveMeshBuilder());

    bridge->setChecked(false);
    modMain::ApplyEditTool();
    EXPECT_EQ(EachView([](auto& v) { return v.EditMode(); }), Five(0));
    EXPECT_EQ(EachView([](auto& v) { return v.MousePointer(); }), Five(0));
    EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFacesCount, 0);
    EXPECT_FALSE(W().Selection().ActiveMeshBuilder());
}

TEST_F(EditToolsTest, EveryOtherToolReleasesTheOperationsAndTheSecondBand) {
    // With Select the band is laid out from the top.
    EXPECT_EQ(Band().cmdResetFrameOrientation.top, 0);
    EXPECT_EQ(Band().fraSkin.top, 420);
    EXPECT_EQ(Band().fraBoolean.top, 420 + 945 + 90);
    EXPECT_TRUE(W().Action("Component.Duplicate")->isVisible());
    const std::pair<int, int32_t> tools[] = {{3, 3}, {4, 4},  {5, 20},  {6, 22},
                                             {7, 7}, {8, 23}, {10, 24}, {11, 8}};
    for (auto [tool, mode] : tools) {
        W().ObjectOperationButton(6)->setChecked(true);
        SelectFaces();
        Click(tool);
        EXPECT_EQ(EachView([](auto& v) { return v.EditMode(); }), Five(mode)) << tool;
        for (QAction* operation : W().ObjectOperationButtons())
            EXPECT_FALSE(operation->isChecked()) << tool;
        for (float top : {Band().cmdResetFrameOrientation.top, Band().fraSkin.top,
                          Band().fraBoolean.top, Band().fraDuplicate.top})
            EXPECT_EQ(top, modes::kOutOfSight) << tool;
        EXPECT_FALSE(W().ObjectOperationButton(6)->isVisible()) << tool;
        EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFacesCount, 0) << tool;
        EXPECT_FALSE(W().Selection().ActiveMeshBuilder()) << tool;
    }
    Click(0);
    EXPECT_TRUE(W().ObjectOperationButton(6)->isVisible());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Band().fraDuplicate.top, Band().fraBoolean.top + Band().fraBoolean.height + 90);
}

TEST_F(EditToolsTest, AlternateSelectionLeavesObjectCloneAloneAndNothingWhileAnimating) {
    for (int32_t mode : {0, 1}) {
        W().lngMode = mode;
        W().ObjectOperationButton(0)->setChecked(true);
        Internals(W()).lngAlternateSelectionMode = 2;
        modMain::ApplyAlternateSelectionMode();
        EXPECT_FALSE(W().ObjectOperationButton(0)->isChecked());
        EXPECT_EQ(W().Action("Component.Duplicate")->isVisible(), mode == 0) << mode;
        EXPECT_EQ(Band().fraDuplicate.top, mode == 0 ? 0 : modes::kOutOfSight) << mode;
        EXPECT_FALSE(W().Action("Component.ResetFrameOrientation")->isVisible());
        EXPECT_EQ(EachView([](auto& v) { return v.lngLastModeAlternate(); }), Five(2));
    }
    // Back with Select in animation mode: the hidden buttons stay hidden.
    modMain::ApplyEditTool();
    EXPECT_EQ(Internals(W()).lngAlternateSelectionMode, 0);
    EXPECT_TRUE(W().Action("Component.ResetFrameOrientation")->isVisible());
    EXPECT_TRUE(W().Action("Component.Relax")->isVisible());
    EXPECT_TRUE(W().ObjectOperationButton(6)->isVisible());
    EXPECT_FALSE(W().ObjectOperationButton(5)->isVisible());
    EXPECT_FALSE(W().Action("Component.Skin")->isVisible());
}

TEST_F(EditToolsTest, AMissingCursorFailsThroughTheCallersHandler) {
    RecordWindowErrors();
    com::testing::TempDir empty{"zintra-modes-nocursor"};
    win::SetProgramFolder(empty.path().string());
    Click(4);
    ASSERT_EQ(windowErrors.size(), 1u);
    EXPECT_EQ(windowErrors[0].first, 53);
    EXPECT_EQ(windowErrors[0].second, W().windowTitle().toStdString());
    // The views before the failing statement keep what they were given.
    EXPECT_EQ(Views()[0]->EditMode(), 4);
}

TEST_F(EditToolsTest, RightPressOnTheDeformToolOpensItsOptionsOnly) {
    int opened = 0;
    Internals(W()).Modes().showDeformToolOptions = [&] { ++opened; };
    for (int tool = 0; tool < modes::kEditToolCount; ++tool)
        Internals(W()).optEditTool_MouseDown(tool, 2);
    Internals(W()).optEditTool_MouseDown(4, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Internals(W()).strCurrentEditTool, "Select");
}

}  // namespace
}  // namespace modestest
