#include "ModesFixture.h"

#include <shell/ActiveItem.h>
#include <shell/testing/frmMainAccess.h>

#include <editviews/frmViewMulti.h>

namespace modestest {
namespace {

TEST_F(ModesTest, ItemKindsFromApplicationData) {
    StartOn(3);
    Record(1)->SetSubType(1, nullptr);
    Record(2)->SetSubType(3, nullptr);
    Record(3)->SetSubType(2, nullptr);
    struct Case {
        ObjectRef mesh;
        int32_t type, category;
    };
    const Case cases[] = {
        {Tagged(562), 62, 60},  // spot light
        {Tagged(760), 60, 60},  // ambient light
        {Tagged(864), 64, 60},  // parallel point light
        {Mesh(1), 17, 17},      // skin
        {Mesh(2), 18, 18},      // motion-capture object
        {Mesh(3), 11, 11},      // any other sub type
        {Tagged(916), 16, 16},  // bone
        {Tagged(780), 80, 80},  // animation camera
        {Tagged(421), 21, 21},  // a handle: its own kind
    };
    for (const Case& c : cases) {
        const int32_t appData = c.mesh->GetAppData();
        EXPECT_EQ(modMain::GetItemType(c.mesh), c.type) << appData;
        EXPECT_EQ(modMain::GetItemCategory(c.mesh), c.category) << appData;
    }
}

TEST_F(ModesTest, ItemKindsOfNothingAndOfAnUnknownObject) {
    // An empty reference needs no scene at all.
    EXPECT_EQ(scene::modMain::GetItemType(nullptr, ObjectRef()), 0);
    EXPECT_EQ(scene::modMain::GetItemCategory(nullptr, ObjectRef()), 0);
    StartOn(1);
    // An object without its record is an error of the module.
    try {
        modMain::GetItemType(Tagged(9911));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Source(), "modMain");
    }
}

TEST_F(ModesTest, ReleaseSelectionClearsEveryViewButKeepsCoordinates) {
    StartOn(1);
    frmMain& w = W();
    ZintraSG::ZGXSelection& s = Internals(w).udtActiveSelection;
    s.SelectionType = ZintraSG::ZGXSelectFace;
    s.ActiveMeshID = 1;
    s.ActiveFaces = {4, 5};
    s.ActiveFacesCount = 2;
    s.ActivePoints = {7};
    s.ActivePointsCount = 1;
    s.CoordinateMode = ZintraSG::ZGXCoordinateObject;
    s.CoordinateData[5] = 2.5f;
    w.ViewMulti()->EventsHost().lngActiveView = 3;

    w.ReleaseSelection(true, false);
    for (size_t v = 0; v < w.plexeView.size(); ++v) {
        const ZintraSG::ZGXSelection& held = w.plexeView[v]->udtActiveSelection();
        EXPECT_EQ(held.SelectionType, ZintraSG::ZGXSelectObject) << v;
        EXPECT_EQ(held.ActiveMeshID, 0) << v;
        EXPECT_TRUE(held.ActiveFaces.empty() && held.ActivePoints.empty()) << v;
        EXPECT_EQ(held.ActiveFacesCount + held.ActivePointsCount, 0) << v;
        EXPECT_EQ(held.CoordinateMode, ZintraSG::ZGXCoordinateObject) << v;
        EXPECT_EQ(held.CoordinateData[5], 2.5f) << v;
    }
    // The active view lets its item go (and reports its coordinates anew).
    w.Selection().SetActiveFrame(S().colFrames().Item("710")->rmfFrame);
    w.Selection().SetActiveMeshBuilder(Mesh(1));
    w.ReleaseSelection(true, false);
    EXPECT_FALSE(w.Selection().ActiveMeshBuilder());
    EXPECT_FALSE(w.Selection().ActiveFrame());
    // The scene's own calls reach the window's selection.
    EXPECT_EQ(&S().Host().ActiveSelection(), &Internals(w).udtActiveSelection);
}

TEST_F(ModesTest, StoredSelectionIsTheWindowsOwnCopy) {
    StartOn(1);
    ZintraSG::ZGXSelection reported;
    reported.SelectionType = ZintraSG::ZGXSelectFace;
    reported.ActiveMeshID = 1;
    reported.ActiveFaces = {1, 2, 3};
    reported.ActiveFacesCount = 3;
    // The views' selection event hands the record on to the window.
    W().ViewMulti()->evtActiveSelectionChange(2, reported);
    reported.ActiveFaces = {9};
    reported.ActiveFacesCount = 1;
    EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFaces, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Internals(W()).udtActiveSelection.ActiveFacesCount, 3);
}

TEST_F(ModesTest, HideAndShowTheActiveObject) {
    StartOn(1);
    ObjectRef mesh = Mesh(1);
    W().Selection().SetActiveMeshBuilder(mesh);
    int32_t flags = -1;
    modMain::HideActiveObject();  // no points: no highlight to release
    mesh->GetEnable(flags);
    EXPECT_EQ(flags, 0);
    modMain::ShowActiveObject();
    mesh->GetEnable(flags);
    EXPECT_EQ(flags, 3);
    W().Selection().SetActiveMeshBuilder(nullptr);
    EXPECT_THROW(modMain::HideActiveObject(), com::Error);
}

}  // namespace
}  // namespace modestest
