/*
 * Checks how the views react when one of them reports a new selection or asks for a different way
 * of selecting. A test sets the active object, the tool and the selection record, raises the
 * signal on a view, and then reads the gizmo switches, the views' own records and the fixture's
 * counters. The active item and tool live in the fixture and not in the signal, so they must be
 * set before it is raised. The selection record is a member too and keeps its values from one
 * signal to the next.
 */
#include "EventsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/clsMeshBuilder.h>

namespace editviews::testing {
namespace {

class SelectionTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Each test starts with object 111 active in group 2, and overrides that through the shell
        // where it needs another item or none.
        mesh = AddMesh(1, 2);
        Activate(1, 2);
    }
    // The gizmos every view shows, as "MSR" with '-' for off.
    std::string Gizmos() {
        std::string g;
        for (int v = 0; v < frmViewMulti::kViewCount; ++v) {
            auto& view = View(v);
            const std::string one = {view.EditControlMove() ? 'M' : '-',
                                     view.EditControlScale() ? 'S' : '-',
                                     view.EditControlRotate() ? 'R' : '-'};
            if (v == 0) g = one;
            // The views must agree, so view 0 gives the expected string and the others are held
            // against it. A mismatch fails the test here, and the caller still gets view 0's
            // string.
            EXPECT_EQ(one, g) << "view " << v;
        }
        return g;
    }
    std::string Change(int view = 0) {
        emit View(view).evtActiveStateChange(selection);
        return Gizmos();
    }
    com::Ref<ZintraSG::ZintraObject2> mesh;
    ZintraSG::ZGXSelection selection;
};

TEST_F(SelectionTest, GizmosFollowTheItemAndTheTool) {
    struct Case {
        int32_t kind;  // the active mesh's kind
        const char* tool;
        ZintraSG::ZGXSelectionType type;
        int32_t affected;
        const char* gizmos;
    };
    using enum ZintraSG::ZGXSelectionType;
    // The rows differ in one condition at a time. A face selection with no affected points gives
    // only move, and with 4 points all three gizmos; a point selection with 1 gives only move. For
    // whole items the kind and the tool decide.
    const Case cases[] = {
        {11, "Select", ZGXSelectObject, 0, "MSR"},
        {11, "OriginTool", ZGXSelectObject, 0, "M-R"},
        {11, "RotationAxisTool", ZGXSelectObject, 0, "--R"},
        {11, "Select", ZGXSelectPoint, 1, "M--"},
        {11, "RotationAxisTool", ZGXSelectFace, 0, "M--"},
        {11, "Select", ZGXSelectFace, 4, "MSR"},
        {16, "Select", ZGXSelectObject, 0, "MSR"},
        {60, "Select", ZGXSelectObject, 0, "-S-"},
        {61, "Select", ZGXSelectObject, 0, "MS-"},
        {63, "Select", ZGXSelectObject, 0, "-SR"},
        {80, "Select", ZGXSelectObject, 0, "MSR"},
        {90, "Select", ZGXSelectObject, 0, "MS-"},
        {16, "OperationAdjustTool", ZGXSelectObject, 0, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.tool);
        auto item = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        // The kind is read from the last two digits of the code: 700 + 63 is item 7 of kind 63.
        // The same cube can therefore stand for a light or a camera.
        item->SetAppData(700 + c.kind);
        shell.active = item;
        events.tool = c.tool;
        selection.SelectionType = c.type;
        selection.AffectedPointsCount = c.affected;
        EXPECT_EQ(Change(), c.gizmos);
    }
    // No active mesh: the gizmos stay.
    shell.active = nullptr;
    // The expected value is what the last row of the table left behind. Adding a row after it with
    // other gizmos means changing this string as well.
    EXPECT_EQ(Change(), "---");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SelectionTest, TheRaisingViewGetsNoRecordBackAndTheStateIsReset) {
    // Both values are moved off their reset state first, so that the reset to false and 1 can be
    // seen below.
    window->EventState().blnStatusMoving = true;
    window->EventState().sngStatusScaleX = 3;
    selection.SelectionType = ZintraSG::ZGXSelectFace;
    emit View(2).evtActiveStateChange(selection);
    // The raising view already knows its selection, so the record is passed on to the others only.
    // View 2's own record still holds the object type it had before.
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        EXPECT_EQ(View(v).udtActiveSelection().SelectionType,
                  v == 2 ? ZintraSG::ZGXSelectObject : ZintraSG::ZGXSelectFace)
            << v;
    EXPECT_EQ(events.stored, 1);
    EXPECT_FALSE(window->EventState().blnStatusMoving);
    EXPECT_EQ(window->EventState().sngStatusScaleX, 1);
    EXPECT_EQ(events.lngStateChangeView, 2);
    EXPECT_EQ(events.lngActiveView, 2);
    // The tree is told once, with the node of the active object: "N" followed by its code 111.
    ASSERT_EQ(events.nodes.size(), 1u);
    EXPECT_EQ(events.nodes[0], "N111");
    // Nothing active: the tree's selection is cleared.
    shell.active = nullptr;
    shell.activeFrame = nullptr;
    emit View(1).evtActiveStateChange(selection);
    EXPECT_EQ(events.nodes.back(), "");
}

TEST_F(SelectionTest, AdjustingShowsWhatTheActiveLayersOperationSupports) {
    events.tool = "OperationAdjustTool";
    // Only the base layer: nothing to adjust.
    EXPECT_EQ(Change(), "---");
    AddLayer(*mesh, 2, "Nudge");
    EXPECT_EQ(Change(), "M-R");
    // A base layer that is off leaves none below: the gizmos are off.
    Exec("UPDATE State SET Active = False WHERE OrderID = 0");
    EXPECT_EQ(Change(), "---");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SelectionTest, AlternateAndStandardSelections) {
    bool hierarchy = true;
    emit View(0).evtAlternateSelect(hierarchy);
    EXPECT_EQ(events.lngAlternateSelectionMode, 2);
    EXPECT_FALSE(events.blnAdjustAlternateSelect);
    EXPECT_EQ(events.alternateApplied, 1);
    // With the adjust tool a request is only noted in the flag. The count of applied selections
    // stays at 1, from the first request.
    events.tool = "OperationAdjustTool";
    hierarchy = false;
    emit View(1).evtAlternateSelect(hierarchy);
    EXPECT_EQ(events.lngAlternateSelectionMode, 0);
    EXPECT_TRUE(events.blnAdjustAlternateSelect);
    EXPECT_EQ(events.alternateApplied, 1);
    // A standard selection takes the flag back, without any change of tool.
    emit View(1).evtStandardSelect();
    EXPECT_FALSE(events.blnAdjustAlternateSelect);
}

}  // namespace
}  // namespace editviews::testing
