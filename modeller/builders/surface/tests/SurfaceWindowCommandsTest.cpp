/*
 * Operates the surface window through its buttons, menu entries and view signals and checks the
 * resulting widgets, model and stored settings. The fixture's helpers make a surface or a point
 * the active item of view 0, send a mouse press and release, and record the menus that would pop
 * up. Where a test reads toolbar states after picking an item itself, it calls UpdateCommandStates
 * first. Settings and context callbacks that a window should start with are put in place before
 * Open creates it.
 */
#include <buildercommon/testing/CommandTable.h>
#include "SurfaceWindowFixture.h"

#include <util/modGenerallyUseful.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QValidator>

namespace surface {
namespace {

// Twips per pixel at 96 pixels to the inch (1440 / 96). Stored placements and splitter positions
// are in twips and Qt geometry is in pixels, so a widget's 40 pixels compare with 600.
constexpr int32_t kTwips = 15;

// Replaces the real mouse: items are made active directly on a view and presses are sent as view
// signals.
class SurfaceWindowCommands : public SurfaceWindowTest {
protected:
    // The surfaces share one frame, so it is the mesh builder that tells which of them is active.
    void ActivateSurface(int32_t s) {
        window->View(0).SetActiveFrame(window->Model().rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(window->Model().colSurfaceMeshes.at(s));
    }
    // Unlike a surface, a point brings its own frame along with its handle mesh.
    void ActivatePoint(int32_t s, int32_t n) {
        const auto& p = window->Model().Point(s, n);
        window->View(0).SetActiveFrame(p.rmfFrame);
        window->View(0).SetActiveMeshBuilder(p.rmmbHandleMeshbuilder);
    }
    // The release reports button 1 without keys whatever was pressed, so only the press carries
    // the button and shift state under test.
    void Press(int view, int16_t button, int16_t shift) {
        float x = 0, y = 0;
        emit window->View(view).MouseDown(button, shift, x, y);
        int16_t up = 1, none = 0;
        emit window->View(view).MouseUp(up, none, x, y);
    }
    // The menu each view would pop up, by view.
    std::vector<QMenu*> popped;
    // Call this after the window is open, since the hooks are set on its views. The list grows in
    // the order of the popups and nothing here empties it, so a test that presses more than once
    // clears it in between.
    void CatchMenus() {
        for (int i = 0; i < frmSurface::kViewCount; ++i)
            window->View(i).SetPopupHook([this](QMenu* m, int32_t, std::optional<float>,
                                                std::optional<float>,
                                                QAction*) { popped.push_back(m); });
    }
};

TEST_F(SurfaceWindowCommands, FirstOpeningUsesTheDefaultPlacementAndSettings) {
    Open(true);
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(window->geometry().x(), screen.width() * 0.05, 1);
    EXPECT_NEAR(window->geometry().y(), screen.height() * 0.05, 1);
    EXPECT_NEAR(window->height(), screen.height() * 0.85, 1);
    // In pixels the 495 and 300 twips are 33 and 20, so a client area 800 high should be 747 wide,
    // give or take 4.
    QWidget* client = window->Client();
    // The offscreen platform widens a resized window by a few pixels.
    EXPECT_NEAR(client->width() * kTwips, client->height() * kTwips - 495 - 300, 4 * kTwips);
    EXPECT_EQ(window->DisplayFormat(), 0);
    EXPECT_TRUE(window->Command(Id::ViewAll)->isChecked());
    for (QAction* a : {window->Command(Id::ViewToolbar), window->Command(Id::ViewEditToolbar),
                       window->Command(Id::ViewStatusBar)})
        EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(window->ToolBar()->isVisible());
    EXPECT_TRUE(window->EditToolBar()->isVisible());
    EXPECT_TRUE(window->StatusBar()->isVisible());
    EXPECT_TRUE(window->BottomSplitter()->isVisible());
    // Positions and lengths are in twips and the share is rounded down: a length of 10000 gives
    // 4900, and one pixel either way is accepted.
    const auto near49 = [](platformui::SplitterFrame* f, int32_t length) {
        return std::abs(f->SplitterPosition() - length * 49 / 100) <= kTwips;
    };
    EXPECT_TRUE(near49(window->HorizontalSplitter(), window->HorizontalSplitter()->Length()));
    // The two vertical splitters divide the width, which is taken from the horizontal splitter's
    // widget and converted from pixels.
    EXPECT_TRUE(near49(window->TopSplitter(), window->HorizontalSplitter()->width() * kTwips));
    EXPECT_TRUE(near49(window->BottomSplitter(), window->HorizontalSplitter()->width() * kTwips));
    EXPECT_EQ(window->CurveTypeBox()->currentText(), "NURBS");
    EXPECT_TRUE(window->WeightSlider()->isVisible());
    EXPECT_EQ(window->QualitySlider()->value(), 2);
    EXPECT_EQ(window->SurfaceSizeBox()->text(), "1");
}

TEST_F(SurfaceWindowCommands, ClosingStoresPlacementOnlyInTheNormalState) {
    window->LoadSurfaceObject((settings.path() / "missing.zbs").string());
    window->move(40, 50);
    window->close();
    const std::string left = Setting("SurfaceLeft");
    // In Qt move() places the window with its frame while geometry() leaves the frame out, so the
    // expected value is read back and not computed from the 40 above.
    EXPECT_EQ(left, std::to_string(window->geometry().x() * kTwips));
    EXPECT_EQ(Setting("SurfaceWindowState"), "0");

    Open();
    window->LoadSurfaceObject((settings.path() / "missing.zbs").string());
    window->setWindowState(Qt::WindowMaximized);
    window->close();
    // Closing maximized stores the state but must keep the left edge from the normal close;
    // otherwise the window would lose its normal placement.
    EXPECT_EQ(Setting("SurfaceWindowState"), "2");
    EXPECT_EQ(Setting("SurfaceLeft"), left);

    // 5 is neither of the states stored so far, so finding it again after a minimized close shows
    // that nothing was written over it.
    win::SaveSetting("Zintra", "Application", "SurfaceWindowState", "5");
    Open();
    window->LoadSurfaceObject((settings.path() / "missing.zbs").string());
    window->setWindowState(Qt::WindowMinimized);
    window->close();
    EXPECT_EQ(Setting("SurfaceWindowState"), "5");
    EXPECT_EQ(Setting("SurfaceLeft"), left);
}

TEST_F(SurfaceWindowCommands, AChangedSceneCanBeSavedAtOnce) {
    // The callback reports a change in the scene while the object itself is unchanged, which is
    // enough to enable saving.
    context.sceneChanged = [] { return true; };
    Open();
    window->LoadSurfaceObject((settings.path() / "missing.zbs").string());
    EXPECT_FALSE(window->blnObjectChanged());
    EXPECT_TRUE(window->Button("Save")->isEnabled());
    EXPECT_TRUE(window->Command(Id::FileSave)->isEnabled());
}

TEST_F(SurfaceWindowCommands, StoredLayoutsShowTheTopRowWithTheirFrontOrientation) {
    // The stored number is not always the index of the checked entry: "7" checks entry 2 and turns
    // the front view to orientation 4. Among these cases only "0" keeps the bottom row.
    struct Case {
        const char* stored;
        int checked;
        int32_t orientation;
        bool bottomRow;
    } cases[] = {{"1", 1, 0, false}, {"7", 2, 4, false}, {"0", 0, 0, true}};
    for (const auto& c : cases) {
        // Stored before Open because the layout is taken from the settings when the window opens.
        win::SaveSetting("Zintra", "Application", "SurfaceDisplayFormat", c.stored);
        Open();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(window->Command(kLayouts[i])->isChecked(), i == c.checked) << c.stored;
        EXPECT_EQ(window->View(frmSurface::kFrontView).Orientation(), c.orientation) << c.stored;
        EXPECT_EQ(window->BottomSplitter()->isVisible(), c.bottomRow) << c.stored;
    }
}

TEST_F(SurfaceWindowCommands, SplittersAndBarsAreStoredAsTheyChange) {
    // With format 1 the bottom row is hidden, so only the top splitter is in use and only its
    // position may be stored. Writing the others would replace positions that belong to the full
    // layout.
    window->SetDisplayFormat(1);
    window->SaveSplitterPositions();
    EXPECT_FALSE(Setting("SurfaceSplitVerticalTop").empty());
    EXPECT_TRUE(Setting("SurfaceSplitHorizontal").empty());
    EXPECT_TRUE(Setting("SurfaceSplitVerticalBottom").empty());
    window->SetDisplayFormat(0);
    window->SaveSplitterPositions();
    EXPECT_FALSE(Setting("SurfaceSplitHorizontal").empty());

    // Taken before the toolbar goes, so that the views can be shown to take over its width.
    const int viewsWide = window->HorizontalSplitter()->width();
    window->Trigger(Id::ViewEditToolbar);
    EXPECT_EQ(Setting("SurfaceEditToolBar"), "False");
    EXPECT_FALSE(window->EditToolBar()->isVisible());
    EXPECT_GT(window->HorizontalSplitter()->width(), viewsWide);
    // QRect::right() is left + width - 1, so a strip that ends at the edge of an 800 pixel client
    // reports 799.
    EXPECT_EQ(window->RightStrip()->geometry().right() + 1, window->Client()->width());

    const int viewsHigh = window->HorizontalSplitter()->height();
    window->CurveTypeBox()->setCurrentIndex(0);
    // Changing the index from code does not send activated, which QComboBox keeps for a choice by
    // the user, so the signal is sent by hand.
    emit window->CurveTypeBox()->activated(0);
    EXPECT_FALSE(window->WeightSlider()->isVisible());
    // The views gain the 22 pixels that the weight slider's row gives up.
    EXPECT_EQ(window->HorizontalSplitter()->height(), viewsHigh + 22);
    EXPECT_TRUE(window->blnObjectChanged());

    window->resize(3, window->height());
    QApplication::processEvents();
    // The lower limit is 100 twips and not pixels: 7 pixels make 105 and pass, 6 make 90 and fail.
    EXPECT_GE(window->width() * kTwips, 100);
}

TEST_F(SurfaceWindowCommands, ToolbarsStartInTheirStates) {
    // There is no surface, no selection, no change and no history yet, so the commands that need
    // one of these start disabled.
    for (const char* key : {"Save", "Delete", "Undo", "Redo", "Clone", "Divide", "DivideHorizontal",
                            "DivideVertical", "Merge"})
        EXPECT_FALSE(window->Button(key)->isEnabled()) << key;
    for (const char* key : {"ConstrainX", "SnapTo", "SideView", "Handles", "RenderSolid",
                            "RenderCage", "Color", "Surface", "Mirror"})
        EXPECT_TRUE(window->Button(key)->isEnabled()) << key;
    for (const char* key : {"SnapTo", "RenderSolid", "RenderCage", "Color"})
        EXPECT_TRUE(window->ButtonDown(key)) << key;
    // Being up is separate from being enabled: ConstrainX can be used but is not pressed, while
    // Merge is neither.
    for (const char* key :
         {"ConstrainX", "ConstrainY", "ConstrainZ", "SideView", "TopView", "FrontView", "Handles",
          "RenderTranslucent", "RenderWireframe", "RenderHide", "Merge"})
        EXPECT_FALSE(window->ButtonDown(key)) << key;
    EXPECT_EQ(window->Button("Save")->text(), "Save");  // captions show
}

TEST_F(SurfaceWindowCommands, ToolsPushOneSnapshotEachAndSwitchesMarkNoChange) {
    // Counts the snapshots by undoing until none is left, then redoes as many steps so that the
    // model ends as it was. The surfaces seen before and after the call are therefore the same
    // state, but the history has been walked through.
    auto undoDepth = [&] {
        int n = 0;
        for (; window->Model().UndoStack().CanUndo(); ++n) window->Model().UndoLastChange();
        for (int i = 0; i < n; ++i) window->Model().RedoLastChange();
        return n;
    };
    window->Button("Surface")->trigger();
    ActivateSurface(0);
    // Making the surface active does not by itself refresh the buttons, and a trigger on a
    // disabled action does nothing, so Divide must be enabled first.
    window->UpdateCommandStates();
    ASSERT_TRUE(window->Button("Divide")->isEnabled());
    window->Button("Divide")->trigger();
    window->Button("Mirror")->trigger();
    // One snapshot each for Surface, Divide and Mirror.
    EXPECT_EQ(undoDepth(), 3);

    // The tools above marked the object as changed, so the flag is cleared to see whether the
    // switches set it.
    window->SetObjectChanged(false);
    for (const char* key : {"RenderWireframe", "RenderHide", "RenderCage", "Handles", "SnapTo"})
        window->Button(key)->trigger();
    EXPECT_FALSE(window->blnObjectChanged());
    EXPECT_FALSE(window->ButtonDown("RenderSolid"));
    // The render modes exclude one another: hiding releases the solid mode that was down at the
    // start.
    EXPECT_TRUE(window->ButtonDown("RenderHide"));
    // SnapTo starts pressed, so a single trigger switches it off and the views have to follow.
    EXPECT_EQ(window->View(2).SnapToMode(), 0);
    window->Button("ConstrainX")->trigger();
    // The second trigger releases what the first pressed, in the button and in the view alike.
    window->Button("ConstrainX")->trigger();
    EXPECT_FALSE(window->ButtonDown("ConstrainX"));
    EXPECT_FALSE(window->View(1).ConstrainX());

    // Cancelled picker: the image stays unset, the object counts as changed.
    context.selectTextureFile = [] { return std::string(); };
    Open();
    window->Button("SideView")->trigger();
    EXPECT_FALSE(window->ButtonDown("SideView"));
    EXPECT_TRUE(window->Model().strSideViewImage.empty());
    EXPECT_TRUE(window->blnObjectChanged());
}

TEST_F(SurfaceWindowCommands, ViewImagesGoOnTheirPlanesAndComeOffAgain) {
    context.selectTextureFile = [] { return std::string("side.bmp"); };
    // The lookup turns the picked name into a path. The model keeps the bare name and only the
    // views get the path, which the checks below tell apart.
    context.findTextureFile = [](const std::string& name) { return "/pictures/" + name; };
    Open();
    window->Button("SideView")->trigger();
    EXPECT_TRUE(window->ButtonDown("SideView"));
    EXPECT_EQ(window->Model().strSideViewImage, "side.bmp");
    // The side image belongs to two views, and each must also change its grid interval to fit the
    // picture.
    for (int v : {frmSurface::kFrontView, frmSurface::kSurfaceView}) {
        EXPECT_EQ(window->View(v).GridBackTextureFile(), "/pictures/side.bmp") << v;
        EXPECT_FLOAT_EQ(window->View(v).GridBackInterval(), 5.0f) << v;
    }
    // The same button takes the image off again. The view then returns to its scale.bmp background
    // and an interval of 1, not to an empty grid.
    window->Button("SideView")->trigger();
    EXPECT_FALSE(window->ButtonDown("SideView"));
    EXPECT_TRUE(window->Model().strSideViewImage.empty());
    EXPECT_NE(window->View(frmSurface::kFrontView).GridBackTextureFile().find("scale.bmp"),
              std::string::npos);
    EXPECT_FLOAT_EQ(window->View(frmSurface::kFrontView).GridBackInterval(), 1.0f);
}

TEST_F(SurfaceWindowCommands, MergePutsEveryViewInMergeModeAndUndoLeavesItFirst) {
    window->Button("Surface")->trigger();
    ActivateSurface(0);
    window->UpdateCommandStates();
    ASSERT_TRUE(window->Button("Merge")->isEnabled());
    window->Button("Merge")->trigger();
    for (int i = 0; i < frmSurface::kViewCount; ++i) {
        // The mode has to reach each view, since the user may pick the merge partner in whichever
        // one is convenient.
        EXPECT_EQ(window->View(i).EditMode(), 15) << i;
        EXPECT_EQ(window->View(i).MousePointer(), 2) << i;
    }
    // One trigger does two things: it ends merge mode in the views and takes back the added
    // surface, which leaves none.
    window->Button("Undo")->trigger();
    EXPECT_FALSE(window->ButtonDown("Merge"));
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 0);
    for (int i = 0; i < frmSurface::kViewCount; ++i) {
        EXPECT_EQ(window->View(i).EditMode(), 0) << i;
        EXPECT_EQ(window->View(i).MousePointer(), 0) << i;
    }
    // A merge that ended without a request marks nothing.
    window->SetObjectChanged(false);
    // The button and the mode are set by hand here, without going through the button's trigger.
    window->SetButtonDown("Merge", true);
    window->SetMergeMode();
    window->EndMerge(true);
    EXPECT_FALSE(window->blnObjectChanged());
    EXPECT_EQ(window->View(0).EditMode(), 0);
}

TEST_F(SurfaceWindowCommands, CommandStatesFollowTheSelection) {
    window->Button("Surface")->trigger();
    // The whole object is entered by activating a surface and then starting alternate select, and
    // it switches off what the surface alone allowed. A single point can only be cloned.
    struct Case {
        const char* what;
        bool deleteItem, merge, clone, divide;
    } cases[] = {{"surface", true, true, true, true},
                 {"point", false, false, true, false},
                 {"whole", false, false, false, false},
                 {"nothing", false, false, false, false}};
    for (const auto& c : cases) {
        const std::string what = c.what;
        // Starts each case without an active item, so that "nothing" does not inherit the point or
        // surface of an earlier case.
        window->pReleaseActive();
        if (what == "surface" || what == "whole") ActivateSurface(0);
        if (what == "point") ActivatePoint(0, 3);
        if (what == "whole") window->BeginAlternateSelect();
        window->UpdateCommandStates();
        EXPECT_EQ(window->Command(Id::EditDelete)->isEnabled(), c.deleteItem) << c.what;
        EXPECT_EQ(window->Button("Delete")->isEnabled(), c.deleteItem) << c.what;
        EXPECT_EQ(window->Button("Merge")->isEnabled(), c.merge) << c.what;
        EXPECT_EQ(window->Button("Clone")->isEnabled(), c.clone) << c.what;
        for (const char* key : {"Divide", "DivideHorizontal", "DivideVertical"})
            EXPECT_EQ(window->Button(key)->isEnabled(), c.divide) << c.what << key;
        // Runs after each case so that the whole-object mode of one does not carry over into the
        // next.
        window->EndAlternateSelect();
    }
}

TEST_F(SurfaceWindowCommands, ARightClickWithoutKeysOpensTheItemsMenu) {
    window->Button("Surface")->trigger();
    CatchMenus();
    // A menu of nullptr means that no popup may come: keys held down or a button other than 2
    // suppress it. With nothing active the surface menu still opens, but with both checked entries
    // disabled. Look At depends on the view as well as on the item, so views 2 and 3 expect it
    // disabled where view 0 has it enabled.
    struct Case {
        const char* active;
        int view;
        int16_t button, shift;
        QMenu* menu;
        bool lookAt, second;  // Delete or UnGroup
    } cases[] = {
        {"point", 0, 2, 0, window->ContextMenuOf(true), true, false},
        {"point", 3, 2, 0, window->ContextMenuOf(true), false, false},
        {"surface", 0, 2, 0, window->ContextMenuOf(false), true, true},
        {"surface", 2, 2, 0, window->ContextMenuOf(false), false, true},
        {"nothing", 0, 2, 0, window->ContextMenuOf(false), false, false},
        {"surface", 0, 2, 1, nullptr, false, false},
        {"surface", 0, 2, 4, nullptr, false, false},
        {"surface", 0, 1, 0, nullptr, false, false},
        {"surface", 0, 4, 0, nullptr, false, false},
    };
    for (const auto& c : cases) {
        const std::string active = c.active;
        window->pReleaseActive();
        if (active == "surface") ActivateSurface(0);
        if (active == "point") ActivatePoint(0, 0);
        popped.clear();
        // No UpdateCommandStates call comes before this, so the press itself has to bring the
        // menu's entries up to date.
        Press(c.view, c.button, c.shift);
        if (!c.menu) {
            EXPECT_TRUE(popped.empty()) << c.button << c.shift;
            continue;
        }
        ASSERT_EQ(popped.size(), 1u) << c.active << c.view;
        EXPECT_EQ(popped[0], c.menu) << c.active;
        // The two menus have separate commands, so the one expected decides which pair is
        // examined.
        const bool point = c.menu == window->ContextMenuOf(true);
        EXPECT_EQ(
            (point ? window->Command(Id::ControlPointLookAt) : window->Command(Id::SurfaceLookAt))
                ->isEnabled(),
            c.lookAt)
            << c.active << c.view;
        EXPECT_EQ(
            (point ? window->Command(Id::ControlPointUngroup) : window->Command(Id::SurfaceDelete))
                ->isEnabled(),
            c.second)
            << c.active << c.view;
    }
}

TEST_F(SurfaceWindowCommands, DraggingAPointShowsHowFarItMoved) {
    window->Button("Surface")->trigger();
    ActivatePoint(0, 0);
    window->UpdateCommandStates();
    float x = 0, y = 0;
    int16_t left = 1, none = 0;
    // The press fixes the position from which the distance is measured, so it has to come before
    // the frame is moved.
    emit window->View(1).MouseDown(left, none, x, y);
    const auto frame = window->ActiveFrame();
    ZintraSG::ZGXVector at;
    frame->GetPosition(window->Model().rmfBuilderScene, at);
    // Moved in scene coordinates, the same ones the status bar shows, so 0.5 along x should appear
    // as exactly that.
    frame->SetPosition(window->Model().rmfBuilderScene, at.x + 0.5f, at.Y, at.Z);
    // Setting the position from code does not stand for a drag in the view, so the signal is sent
    // by hand.
    emit window->View(1).evtActiveFrameMoving();
    using modGenerallyUseful::FormatLength;
    // Change shows the distance since the press and Position the place reached: from x = 1 the two
    // would give 0.5 and 1.5.
    EXPECT_EQ(window->StatusText("Change").toStdString(),
              "Moving: " + FormatLength(0.5f) + ", " + FormatLength(0) + ", " + FormatLength(0));
    EXPECT_EQ(window->StatusText("Position").toStdString(),
              "Position: " + FormatLength(at.x + 0.5f) + ", " + FormatLength(at.Y) + ", " +
                  FormatLength(at.Z));
    window->UpdateCommandStates();  // the next selection change ends the drag
    EXPECT_TRUE(window->StatusText("Change").isEmpty());
    ActivateSurface(0);
    window->UpdateCommandStates();
    // The position is shown for a point only, so picking a surface clears it.
    EXPECT_TRUE(window->StatusText("Position").isEmpty());
}

TEST_F(SurfaceWindowCommands, AnAltPressShowsTheWholeObjectUntilAStandardPick) {
    window->Button("Surface")->trigger();
    window->Button("Surface")->trigger();
    bool hierarchy = false;
    emit window->View(2).evtAlternateSelect(hierarchy);
    // The signal came from view 2 alone, yet all views must switch, or a pick in another one would
    // still select a single surface.
    for (int i = 0; i < frmSurface::kViewCount; ++i)
        EXPECT_EQ(window->View(i).lngLastModeAlternate(), 2) << i;
    ActivateSurface(1);
    const auto& model = window->Model();
    // The pick of surface 1 is replaced by the mesh that stands for the whole object, also in
    // views where nothing was picked.
    EXPECT_EQ(window->ActiveMeshBuilder(), model.rmmbSelectionMesh);
    EXPECT_EQ(window->View(3).ActiveMeshBuilder(), model.rmmbSelectionMesh);
    // The replacement carries the code of the surface that was picked, so it is still known which
    // one it was.
    EXPECT_EQ(model.rmmbSelectionMesh->GetAppData(), SurfaceCode(1));
    // Starts at a value that is neither 0 nor 3, so a call that leaves it untouched would be
    // noticed.
    int32_t flags = -1;
    model.colSurfaceMeshes.at(0)->GetEnable(flags);
    EXPECT_EQ(flags, 0);

    // Sent from a different view than the one that started the mode, since either may end it.
    emit window->View(0).evtStandardSelect();
    EXPECT_FALSE(model.blnAlternateSelect);
    ActivatePoint(0, 0);
    for (int32_t s : {0, 1}) {
        model.colSurfaceMeshes.at(s)->GetEnable(flags);
        EXPECT_EQ(flags, 3) << s;
        model.colCageMeshes.at(s)->GetEnable(flags);
        EXPECT_EQ(flags, 3) << s;
        // Here s serves as a view index, so views 0 and 1 are the ones checked.
        EXPECT_EQ(window->View(s).lngLastModeAlternate(), 0);
    }
}

TEST_F(SurfaceWindowCommands, UndoAndRedoEnableAsTheHistoryRunsOut) {
    window->Button("Surface")->trigger();
    window->Button("Surface")->trigger();
    // Each pair holds whether undo and redo are enabled after the step. Two added surfaces give
    // two snapshots, so the first undo leaves one step each way and the second leaves only redo.
    const std::pair<const char*, std::pair<bool, bool>> steps[] = {{"Undo", {true, true}},
                                                                   {"Undo", {false, true}},
                                                                   {"Redo", {true, true}},
                                                                   {"Redo", {true, false}}};
    for (const auto& [key, states] : steps) {
        window->Button(key)->trigger();
        EXPECT_EQ(window->Command(Id::EditUndo)->isEnabled(), states.first) << key;
        EXPECT_EQ(window->Button("Undo")->isEnabled(), states.first) << key;
        EXPECT_EQ(window->Command(Id::EditRedo)->isEnabled(), states.second) << key;
        EXPECT_EQ(window->Button("Redo")->isEnabled(), states.second) << key;
    }
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 2);
}

TEST_F(SurfaceWindowCommands, TheSizeBoxMendsItsTextWhenLeft) {
    // Values are held between 1 and 10, and empty text counts as too small. The twelve-digit
    // number does not fit in 32 bits and must still end at 10. "007" is within the range, so its
    // text stays as typed and is not rewritten as 7.
    for (const auto& [typed, shown] :
         {std::pair{"", "1"}, {"0", "1"}, {"25", "10"}, {"123456789012", "10"}, {"007", "007"}}) {
        window->SetObjectChanged(false);
        window->SurfaceSizeBox()->setText(typed);
        // QLineEdit does not send editingFinished for setText, so leaving the box is imitated by
        // sending the signal.
        emit window->SurfaceSizeBox()->editingFinished();
        EXPECT_EQ(window->SurfaceSizeBox()->text().toStdString(), shown) << typed;
        // Leaving the box marks the object even when the text was not mended, as with "007".
        EXPECT_TRUE(window->blnObjectChanged());
    }
    // Text set from code bypasses the validator, so typing a letter is checked on the validator
    // itself.
    int pos = 0;
    QString letters = "a";
    EXPECT_NE(window->SurfaceSizeBox()->validator()->validate(letters, pos),
              QValidator::Acceptable);
}

TEST_F(SurfaceWindowCommands, EachCommandIsTheEntryItsMenuOrToolbarShows) {
    buildercommon::testing::ExpectCommands(
        *window, {buildercommon::testing::kEveryWindow,
                  buildercommon::testing::kUndoHistory,
                  {{Id::EditDelete, "&Delete", "Del"},
                   {Id::ViewAll, "All", "", true},
                   {Id::ViewSideModeling, "Side View Modeling", "", true},
                   {Id::ViewFrontModeling, "Front View Modeling", "", true},
                   {Id::ViewEditToolbar, "&Edit Toolbar", "", true},
                   {Id::SurfaceLookAt, "&Look At"},
                   {Id::SurfaceLookAtScene, "L&ook at Scene"},
                   {Id::SurfaceDelete, "&Delete"},
                   {Id::ControlPointLookAt, "&Look At"},
                   {Id::ControlPointLookAtScene, "L&ook at Scene"},
                   {Id::ControlPointUngroup, "&UnGroup"}}});
    using buildercommon::testing::Captions;
    // Each menu is written as one string, with | between entries and - for a separator, so a
    // changed order fails as well as a changed caption.
    EXPECT_EQ(
        buildercommon::testing::MenuCaptions(*window),
        (std::vector<std::string>{"&File: &Save|-|E&xit", "&Edit: &Undo|&Redo|-|&Delete",
                                  "&View: View Selection|&Toolbar|&Edit Toolbar|&Status Bar"}));
    EXPECT_EQ(Captions(*window->ContextMenuOf(false)), "&Look At|L&ook at Scene|-|&Delete");
    EXPECT_EQ(Captions(*window->ContextMenuOf(true)), "&Look At|L&ook at Scene|-|&UnGroup");
    // Buttons are looked up by the command's text, and the pointers must be equal: menu and
    // toolbar share one QAction, so enabling it in one place shows in both.
    for (Id id : {Id::ToolSave, Id::ToolUndo, Id::ToolRedo})
        EXPECT_EQ(window->Command(id), window->Button(window->Command(id)->text().toStdString()));

    // A layout's entry sets the layout and checks only itself.
    window->Trigger(Id::ViewFrontModeling);
    EXPECT_EQ(window->DisplayFormat(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window->Command(kLayouts[i])->isChecked(), i == 2) << i;
}

}  // namespace
}  // namespace surface
