// The hover highlight: what lies under the cursor, and what a click would
// take of it.
#include "EditportFixture.h"

#include <meshedit/modBounding.h>

using namespace eptest;

namespace {

class HoverTest : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        host.fill = true;
        Start(e, host);
        QObject::connect(&e, &Editport::evtreqRenderViews, [this](bool, bool) { ++renders; });
    }
    // A box mesh of kind 11 from z to z + 1 across the view's centre.
    ObjectRef Box(float z, int32_t quality) {
        GroupRef g = e.csZGX()->CreateGroup(e.Scene());
        ObjectRef m = modBounding::CreateBoxMesh(*e.csZGX(), {{-5, -5, z}, {5, 5, z + 1}});
        m->SetAppData(int32_t(z) * 100 + 11);
        m->SetQuality(quality);
        g->AddObject(m);
        return m;
    }
    // A square face of side 2 in the plane z = 0, corners from the origin.
    void Square() {
        frame = e.csZGX()->CreateGroup(e.Scene());
        mesh = e.csZGX()->CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(4, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 0, {}, {4, 0, 1, 2, 3, 0},
                       faces);
        mesh->SetAppData(511);
        frame->AddObject(mesh);
    }

    TestHost host;
    Editport e;
    GroupRef frame;
    ObjectRef mesh;
    int renders = 0;
};

TEST_F(HoverTest, ASolidMeshBehindAWireframeOneIsHoveredOnceWhileTheCursorStaysOnIt) {
    Box(5, 64);
    const ObjectRef solid = Box(10, 128);
    Internals(e).UpdateDynamicHighlight(0, 60 * 15, 40 * 15);
    EXPECT_EQ(e.DynamicHighlightMeshBuilder(), solid);
    EXPECT_EQ(Internals(e).udtDynamicSelection().ActiveMeshID, 1011);
    EXPECT_EQ(Internals(e).udtDynamicSelection().ActiveFacesCount, 1);
    ASSERT_TRUE(e.DynamicHighlightManipulationFrame());
    EXPECT_EQ(e.DynamicHighlightManipulationFrame()->GetObjects()->GetSize(), 1) << "the box";
    EXPECT_EQ(renders, 1);
    Internals(e).UpdateDynamicHighlight(0, 62 * 15, 41 * 15);
    EXPECT_EQ(renders, 1) << "the same object raises no further request";
    // Off every object: the highlight goes, once.
    Internals(e).UpdateDynamicHighlight(0, 1, 1);
    Internals(e).UpdateDynamicHighlight(0, 2, 2);
    EXPECT_FALSE(e.DynamicHighlightManipulationFrame());
    EXPECT_EQ(renders, 2);
}

TEST_F(HoverTest, AGizmoUnderTheCursorOnlyChangesThePointer) {
    const ObjectRef solid = Box(10, 128);
    Internals(e).UpdateDynamicHighlight(0, 60 * 15, 40 * 15);
    Internals(e).lngDynamicFaceID = 3;
    ASSERT_EQ(renders, 1);
    // An active item shows the gizmos; one of them covers the cursor.
    e.SetActiveMeshBuilder(solid);
    GroupRef gizmo = e.csZGX()->CreateGroup(Internals(e).rmfOverlayFrame());
    ObjectRef handle = modBounding::CreateBoxMesh(*e.csZGX(), {{-5, -5, 2}, {5, 5, 3}});
    handle->SetAppData(20);
    gizmo->AddObject(handle);
    Internals(e).UpdateDynamicHighlight(0, 60 * 15, 40 * 15);
    EXPECT_EQ(e.HostedViewport().HighlightPointer(), 5);
    EXPECT_EQ(Internals(e).lngDynamicFaceID, 3);
    EXPECT_FALSE(e.DynamicHighlightManipulationFrame()) << "the hover of the object ends";
    EXPECT_EQ(renders, 2);
}

TEST_F(HoverTest, TheNearestElementWinsAsTheKeysAllow) {
    Square();
    e.SetEditMode(ztrFaceEditing);
    struct Case {
        const char* name;
        int16_t shift;
        ZintraSG::ZGXSelectionType active;
        ZGXVector at;
        ZintraSG::ZGXSelectionType type;
        int32_t element;
    } cases[] = {
        {"vertex before edge",
         0,
         ZintraSG::ZGXSelectObject,
         {0.5f, -0.5f, 0},
         ZintraSG::ZGXSelectPoint,
         0},
        {"edge before face",
         0,
         ZintraSG::ZGXSelectObject,
         {1, 0.5f, 0},
         ZintraSG::ZGXSelectEdge,
         0},
        {"the face in its middle",
         0,
         ZintraSG::ZGXSelectObject,
         {1, 1, 0},
         ZintraSG::ZGXSelectFace,
         0},
        {"ctrl with points offers vertices",
         2,
         ZintraSG::ZGXSelectPoint,
         {1.1f, 1.2f, 0},
         ZintraSG::ZGXSelectPoint,
         2},
        {"alt offers the face",
         4,
         ZintraSG::ZGXSelectPoint,
         {0.1f, 0.1f, 0},
         ZintraSG::ZGXSelectFace,
         0},
        {"shift alone offers all",
         1,
         ZintraSG::ZGXSelectFace,
         {2, 2.1f, 0},
         ZintraSG::ZGXSelectPoint,
         2},
    };
    for (const Case& c : cases) {
        ZGXSelection active;
        active.SelectionType = c.active;
        e.SetActiveSelection(active);
        Internals(e).UpdateDynamicElementHighlight(c.shift, frame, mesh, 0, c.at);
        const ZGXSelection& d = Internals(e).udtDynamicSelection();
        EXPECT_EQ(d.SelectionType, c.type) << c.name;
        EXPECT_EQ(d.ActiveMeshID, 511) << c.name;
        const std::vector<int32_t>& list = c.type == ZintraSG::ZGXSelectPoint  ? d.ActivePoints
                                           : c.type == ZintraSG::ZGXSelectEdge ? d.ActiveEdgesPoints
                                                                               : d.ActiveFaces;
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0], c.element) << c.name;
    }
}

TEST_F(HoverTest, ADeformRangeListsEveryPointButMarksFewOnly) {
    // The square's corner at the origin is in range too.
    struct Case {
        int32_t points;
        int32_t markers;
    } cases[] = {{498, 499}, {499, 0}};
    for (const Case& c : cases) {
        Square();
        std::vector<ZGXVector> cloud(size_t(c.points), ZGXVector{0.01f, 0, 0});
        cloud.push_back({9, 9, 9});  // out of range
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(int32_t(cloud.size()), cloud, 0, {}, {3, 0, 1, 2, 0}, faces);
        e.SetDeformToolRange(0.5f);
        GroupRef group = e.csZGX()->CreateGroup(frame);
        Internals(e).BuildDeformRangeHighlight(mesh, frame, group, ZGXVector{0, 0, 0});
        EXPECT_EQ(Internals(e).udtDynamicSelection().ActivePointsCount, c.points + 1);
        EXPECT_EQ(group->ChildCount(), 1 + c.markers) << "the sphere and the markers";
    }
}

}  // namespace
