// The context menu: which items a showing offers for the active item, the
// mode, the selection and the view, and what opening it does.
#include "CommandsFixture.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <functional>
#include <sstream>

using namespace eptest;

namespace {

class MenuTest : public CommandsTestBase {
protected:
    void Reset() {
        e.ReleaseActive();
        e.SetEditMode(0);
        e.udtActiveSelection() = {};
        e.SetProjectionType(0);
        e.SetUseAnimationCamera(false);
        e.SetClipboardContents(0);
        menuHost.source = 11;
        viewOptions = true;
    }
    void FaceEditing(int32_t type, int32_t faces, int32_t edges, int32_t points) {
        MakeActive(last = ItemOf(11));
        e.SetEditMode(ztrFaceEditing);
        ZGXSelection& s = e.udtActiveSelection();
        s.SelectionType = ZintraSG::ZGXSelectionType(type);
        s.ActiveFacesCount = faces;
        s.ActiveEdgesCount = edges;
        s.ActivePointsCount = points;
    }
    // "item v1" visible, "item e0" disabled, "item c1" checked,
    // "item =Caption" the caption.
    void Expect(const std::string& name, const std::vector<std::string>& expected) {
        for (const std::string& x : expected) {
            std::istringstream in(x);
            std::string item, what;
            in >> item;
            std::getline(in >> std::ws, what);
            const MenuItem& m = e.Menu()[item];
            if (what[0] == '=') {
                EXPECT_EQ(m.caption, what.substr(1)) << name << ": " << x;
                continue;
            }
            const bool want = what[1] == '1';
            const bool got = what[0] == 'v' ? m.visible : what[0] == 'e' ? m.enabled : m.checked;
            EXPECT_EQ(got, want) << name << ": " << x;
        }
    }

    bool viewOptions = true;
    Item last;
};

TEST_F(MenuTest, EachSituationOffersItsItems) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no item",
         [] {},
         {"mnuOpDivide v0",
          "mnuOperationsBar v0",
          "mnuSelectBar v0",
          "mnuSelectFace v0",
          "mnuSelectGroup v0",
          "mnuLookAtScene e1",
          "mnuLookAt e0",
          "mnuLookWith e0",
          "mnuView e1",
          "mnuViewOrthographicTop e1",
          "mnuViewPerspective c1",
          "mnuCameraLayout c1",
          "mnuCameraLayout e1",
          "mnuCameraAnimation e1",
          "mnuCameraAnimation c0",
          "mnuHierarchyMakeChild e0",
          "mnuCut e0",
          "mnuPaste e0",
          "mnuAddToObjectLibrary e0",
          "mnuExportObject e0",
          "mnuIKJoint e0",
          "mnuShadow e0",
          "mnuVisible e0",
          "mnuOpenSource e0",
          "mnuOpenFrameScript v1",
          "mnuOpenFrameScript e0",
          "mnuOpenComponentScript v1",
          "mnuOpenComponentScript e0",
          "mnuProperties e0",
          "mnuExportMD2 v1",
          "mnuExportMD2 e0",
          "mnuExportObjectZintra v1"}},
        {"clipboard", [this] { e.SetClipboardContents(1); }, {"mnuPaste e1", "mnuCut e0"}},
        {"group",
         [this] {
             Item it = ItemOf(11);
             menuHost.jointStatus[it.frame.Get()] = 1;
             e.SetActiveFrame(it.frame);
         },
         {"mnuExportObject e1", "mnuExportObjectDirectXFrameHierarchy e1",
          "mnuExportObjectZintra e0", "mnuProperties e1", "mnuIKJoint e1", "mnuIKJoint c1",
          "mnuOpenFrameScript e1", "mnuCut e0", "mnuHierarchyMakeChild e0", "mnuVisible e0",
          "mnuShadow e0", "mnuLookAt e0"}},
        {"mesh, object editing",
         [this] { MakeActive(ItemOf(11)); },
         {"mnuOpDivide v1",
          "mnuOpSmooth v1",
          "mnuOpScale v1",
          "mnuOpSoften v1",
          "mnuOperationsBar v1",
          "mnuSelectGroup v1",
          "mnuSelectHierarchy v1",
          "mnuSelectBar v1",
          "mnuSelectFace v0",
          "mnuShadow =Show Shadow",
          "mnuShadow e1",
          "mnuVisible e1",
          "mnuVisible c1",
          "mnuLookWith e1",
          "mnuCut e1",
          "mnuHierarchyMakeChild e1",
          "mnuHierarchyMakeSibling e0",
          "mnuHierarchyUngroup e0",
          "mnuOpenSource e1",
          "mnuIKJoint c0"}},
        {"skinned mesh",
         [this] { MakeActive(ItemOf(17)); },
         {"mnuSelectGroup v1", "mnuSelectBar v1", "mnuOpDivide v0", "mnuOperationsBar v0",
          "mnuShadow =Show Shadow", "mnuShadow e1", "mnuOpenComponentScript e0",
          "mnuAddToObjectLibrary e1", "mnuOpenSource e0"}},
        {"bone",
         [this] { MakeActive(ItemOf(16)); },
         {"mnuSelectHierarchy v1", "mnuOpSmooth v0", "mnuOpenSource e1",
          "mnuOpenSource =Skeletal Range Effect", "mnuExportObject e1"}},
        {"library item",
         [this] { MakeActive(ItemOf(15)); },
         {"mnuSelectGroup v1", "mnuExportObject e0", "mnuAddToObjectLibrary e0", "mnuOpenSource e0",
          "mnuOpenSource =Source"}},
        {"two faces",
         [this] { FaceEditing(1, 2, 0, 0); },
         {"mnuOpTip v1", "mnuOpChamfer v1", "mnuOpTrim v1", "mnuOpExtrude v1",
          "mnuOpExtrudeRegion v1", "mnuOpDivide v1", "mnuOpDivideEdge v0", "mnuSelectEdges v1",
          "mnuSelectPoints v1", "mnuSelectFaces v0", "mnuSelectFace v1", "mnuSelectGroup v0",
          "mnuOpWeld v0", "mnuSelectLoop e0"}},
        {"one face", [this] { FaceEditing(1, 1, 0, 0); }, {"mnuOpExtrudeRegion v0"}},
        {"one edge",
         [this] { FaceEditing(3, 0, 1, 0); },
         {"mnuOpChamfer v1", "mnuOpTrim v1", "mnuOpExtrude v1", "mnuOpExtrudeRegion v1",
          "mnuOpDivideEdge v1", "mnuOpDivide v0", "mnuOpTip v0", "mnuSelectFaces v1",
          "mnuSelectPoints v1", "mnuSelectEdges v0", "mnuSelectLoop e1"}},
        {"two edges", [this] { FaceEditing(3, 0, 2, 0); }, {"mnuSelectLoop e0"}},
        {"no point",
         [this] { FaceEditing(2, 0, 0, 0); },
         {"mnuOpWeld v0", "mnuOpSplit v1", "mnuOpTrim v1", "mnuOpChamfer v1", "mnuOpSetPosition v0",
          "mnuOpEqualize v0", "mnuOpEdge v0", "mnuSelectFaces v1", "mnuSelectEdges v1",
          "mnuSelectPoints v0"}},
        {"one point",
         [this] { FaceEditing(2, 0, 0, 1); },
         {"mnuOpTrim v1", "mnuOpSetPosition v1", "mnuOpWeld v1", "mnuOpNearWeld v1",
          "mnuOpNearestJoin v1", "mnuOpWeldMidPoint v0", "mnuOpJoinTo v0", "mnuOpSplit v1",
          "mnuOpChamfer v1", "mnuOpEqualize v0", "mnuOpEdge v0", "mnuOpExtrude v0"}},
        {"two points",
         [this] { FaceEditing(2, 0, 0, 2); },
         {"mnuOpEqualize v1", "mnuOpEdge v1", "mnuOpWeld v1", "mnuOpWeldMidPoint v1",
          "mnuOpJoinTo v1", "mnuOpNearWeld v0", "mnuOpNearestJoin v0", "mnuOpSetPosition v0"}},
        {"three points", [this] { FaceEditing(2, 0, 0, 3); }, {"mnuOpEdge v0", "mnuOpEqualize v1"}},
        {"1000 points",
         [this] {
             MakeMesh(std::vector<ZGXVector>(1000, {0, 0, 0}), {{0, 1, 2}});
             e.SetEditMode(ztrFaceGroupSelecting);
         },
         {"mnuSelectAllEdges v1", "mnuSelectAllPoints v1", "mnuSelectFace v1"}},
        {"1001 points",
         [this] {
             MakeMesh(std::vector<ZGXVector>(1001, {0, 0, 0}), {{0, 1, 2}});
             e.SetEditMode(ztrFaceEditing);
         },
         {"mnuSelectAllEdges v0", "mnuSelectAllPoints v0", "mnuSelectAllFaces v1"}},
        {"ambient light",
         [this] { MakeActive(ItemOf(60)); },
         {"mnuShadow =Cast Shadow", "mnuShadow e0", "mnuShadow c0", "mnuCut e0", "mnuDelete e0",
          "mnuHierarchyMakeChild e0", "mnuOpenFrameScript e0", "mnuOpenComponentScript e1",
          "mnuSelectGroup v0"}},
        {"directional light",
         [this] {
             Item it = ItemOf(63);
             menuHost.shadow[it.mesh.Get()] = 1;
             MakeActive(it);
         },
         {"mnuShadow =Cast Shadow", "mnuShadow e1", "mnuShadow c1", "mnuCut e1", "mnuCopy e1",
          "mnuDelete e1", "mnuHierarchyMakeChild e0", "mnuHierarchyMakeSibling e0"}},
        {"point light at the top",
         [this] { MakeActive(ItemOf(61)); },
         {"mnuHierarchyMakeChild e1", "mnuHierarchyMakeSibling e0", "mnuHierarchyUngroup e0"}},
        {"point light in a group",
         [this] {
             Item parent = ItemOf(11);
             Item it = MakeItem(61, {0, 0, 0}, parent.frame);
             MakeActive(it);
         },
         {"mnuHierarchyMakeChild e1", "mnuHierarchyMakeSibling e1", "mnuHierarchyUngroup e1"}},
        {"hidden mesh",
         [this] {
             Item it = ItemOf(11);
             menuHost.hidden[it.mesh.Get()] = true;
             MakeActive(it);
         },
         {"mnuVisible e1", "mnuVisible c0"}},
        {"animation camera",
         [this] { MakeActive(ItemOf(80)); },
         {"mnuCut e0", "mnuCopy e0", "mnuDelete e0", "mnuShadow e0", "mnuOpenSource =Source",
          "mnuHierarchyMakeChild e1"}},
        {"source 8",
         [this] {
             menuHost.source = 8;
             MakeActive(ItemOf(11));
         },
         {"mnuOpenSource e0"}},
        {"source 16",
         [this] {
             menuHost.source = 16;
             MakeActive(ItemOf(11));
         },
         {"mnuOpenSource e1"}},
        {"source 14",
         [this] {
             menuHost.source = 14;
             MakeActive(ItemOf(11));
         },
         {"mnuOpenSource e0"}},
        {"no source member",
         [this] {
             menuHost.source.reset();
             MakeActive(ItemOf(11));
         },
         {"mnuOpenSource e0", "mnuCut e1"}},
        {"view options off",
         [this] {
             viewOptions = false;
             MakeActive(ItemOf(11));
         },
         {"mnuLookAt e0", "mnuLookAtScene e0", "mnuLookWith e0", "mnuView e0",
          "mnuViewPerspective e0", "mnuViewPerspective c0", "mnuViewOrthographicLeft e0",
          "mnuCamera e0", "mnuCameraLayout e0", "mnuCameraLayout c0", "mnuCameraAnimation e0",
          "mnuCut e1"}},
        {"orthographic top",
         [this] {
             MakeActive(ItemOf(11));
             e.SetProjectionType(1);
             e.SetOrientation(ztrTopView);
         },
         {"mnuViewOrthographicTop c1", "mnuViewOrthographicFront c0", "mnuViewPerspective c0",
          "mnuCameraLayout c1", "mnuCameraLayout e0", "mnuCameraAnimation e0", "mnuLookWith e0",
          "mnuLookAt e1"}},
        {"through the animation camera",
         [this] { e.SetUseAnimationCamera(true); },
         {"mnuCameraAnimation c1", "mnuCameraLayout c0", "mnuCamera e1"}},
    };
    for (const Case& c : cases) {
        Reset();
        c.setUp();
        shown = 0;
        e.ShowPopUpMenu(viewOptions);
        EXPECT_EQ(shown, 1) << c.name;
        Expect(c.name, c.expected);
    }
}

TEST_F(MenuTest, OpeningRedrawsTheViewsEndsTheDragAndShowsTheTreeAsItStands) {
    MakeActive(ItemOf(11));
    std::vector<std::string> seen;
    QObject::connect(&e, &Editport::evtreqRenderViews, [&](bool force, bool translucency) {
        seen.push_back(std::string("render ") + (force ? "1" : "0") + (translucency ? "1" : "0"));
    });
    Internals(e).intMouseDownButton = 2;
    DragState(e).sngDragTotalX = 4;
    QMenu* opened = nullptr;
    e.SetPopupHook([&](QMenu* menu, int32_t flags, std::optional<float> x, std::optional<float> y,
                       QAction* def) {
        seen.push_back("shown");
        opened = menu;
        EXPECT_EQ(flags, 0);
        EXPECT_FALSE(x || y || def);
        EXPECT_EQ(Internals(e).intMouseDownButton, 0);
        EXPECT_EQ(DragState(e).sngDragTotalX, 0);
    });
    e.ShowPopUpMenu(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"render 11", "shown"}));
    ASSERT_EQ(opened, Internals(e).ContextMenu());
    auto action = [&](const char* name) { return opened->findChild<QAction*>(name); };
    ASSERT_TRUE(action("mnuOpDivide") && action("mnuOpTip") && action("mnuShadow"));
    EXPECT_TRUE(action("mnuOpDivide")->isVisible());
    EXPECT_FALSE(action("mnuOpTip")->isVisible());
    EXPECT_EQ(action("mnuShadow")->text(), "Show Shadow");
    EXPECT_TRUE(action("mnuViewPerspective")->isChecked());
}

TEST_F(MenuTest, AChosenEntryRunsItsCommandAndAFailureStaysInside) {
    MakeActive(ItemOf(11));
    std::vector<std::string> operations;
    QObject::connect(&e, &Editport::evtreqOperation,
                     [&](const std::string& name) { operations.push_back(name); });
    e.SetPopupHook([&](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
        menu->findChild<QAction*>("mnuOpSoften")->trigger();
    });
    e.ShowPopUpMenu(true);
    EXPECT_EQ(operations, std::vector<std::string>{"SoftenSix"});
    // A toggle the host lacks fails inside the click; the error was reported.
    menuHost.toggles = false;
    reported.clear();
    e.SetPopupHook([&](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
        menu->findChild<QAction*>("mnuIKJoint")->trigger();
    });
    EXPECT_NO_THROW(e.ShowPopUpMenu(true));
    EXPECT_EQ(reported, std::vector<std::string>{"Editport 438"});
}

TEST_F(MenuTest, AHaltedControlShowsNoMenu) {
    Internals(e).ResetEditState(int32_t(0x80040001), "Unable to Configure DirectX.");
    try {
        e.ShowPopUpMenu(true);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& error) {
        EXPECT_EQ(error.Number(), int32_t(0x80040001));
        EXPECT_EQ(error.Source(), "Editport");
    }
    EXPECT_EQ(shown, 0);
}

// The open menu, painted offscreen; kept as a picture when
// ZINTRA_SCREENSHOT_DIR names a folder.
TEST_F(MenuTest, TheOpenMenuPaints) {
    MakeActive(ItemOf(11));
    e.SetPopupHook([&](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        const QImage picture = menu->grab().toImage();
        EXPECT_GT(picture.width(), 50);
        EXPECT_GT(picture.height(), 200);
        if (const char* dir = std::getenv("ZINTRA_SCREENSHOT_DIR"))
            picture.save(QString(dir) + "/editport-menu.png");
        menu->hide();
    });
    e.ShowPopUpMenu(true);
}

}  // namespace
