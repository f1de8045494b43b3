/*
 * Checks the planning of a drag apart from any control or scene: PlanDrag takes a DragInput and
 * returns the list of calls to carry out. The main test runs a table in which each row names a
 * drag state, edit mode, view and modifiers, together with the exact calls expected. Two smaller
 * tests cover the step values of a scale drag, which the table's comparison leaves out, and the
 * acceleration applied to mouse distances.
 */
#include <ZintraEditport/DragPlan.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace ZintraEditport;

namespace {

enum : int32_t { Front = 0, Rear = 1, Top = 2, Bottom = 3, Right = 4, Left = 5 };

// An empty want list is a real expectation: this combination of state, mode and modifiers must do
// nothing.
struct Case {
    const char* name;
    DragInput in;
    std::vector<DragCall> want;
};

// The steps du and dv are a tenth of the totals u and v, so a result shows which of the two was
// used. The orbit row has v = 1000 and expects r * 100, the step, whereas the origin turn expects
// r * 1000, the total. Eight affected points keep ordinary rows clear of the two-point minimum for
// vertex turns and scales; rows that test it set the count to 1.
DragInput In(int32_t state, int32_t mode, float u, float v, int32_t orientation = Front,
             int32_t projection = 0, float fov = 0, int16_t shift = 0) {
    DragInput in;
    in.state = state;
    in.editMode = mode;
    in.u = u;
    in.v = v;
    in.du = u / 10;
    in.dv = v / 10;
    in.orientation = orientation;
    in.projection = projection;
    in.fieldOfView = fov;
    in.shift = shift;
    in.affectedPoints = 8;
    return in;
}

DragCall C(DragOp op, float x, float y, float z, int32_t operation = 0) {
    DragCall c{op};
    c.x = x, c.y = y, c.z = z, c.operation = operation;
    return c;
}

// The u and w members are not compared, so a mismatch there does not fail a table row. The
// tolerance is far below the smallest nonzero component expected in the table, s * 100 = 0.003.
bool Same(const DragCall& a, const DragCall& b) {
    auto near = [](float p, float q) { return std::fabs(p - q) < 1e-6f; };
    return a.op == b.op && a.operation == b.operation && near(a.x, b.x) && near(a.y, b.y) &&
           near(a.z, b.z);
}

}  // namespace

TEST(DragPlanTest, RowsChooseOperationAndVector) {
    // Factors per unit of mouse distance: m for moves, r for turns and s for scaling. Uniform
    // vertex scaling and the free turn in operation mode use m instead.
    const float m = 0.0003f, r = 0.0002f, s = 0.00003f;
    // Takes the input by value, lets the row change a member that In has no parameter for, and
    // returns the changed copy.
    auto with = [](DragInput in, auto f) {
        f(in);
        return in;
    };
    // In perspective a distance of 1000 moves by 0.0003 * 1000 = 0.3. In orthographic projection
    // the result is also multiplied by the field of view over 7, so 14 gives 0.6 and 7 gives 0.3
    // again. The orientation can swap or negate components: the same X move seen from the right
    // becomes -0.6.
    const Case cases[] = {
        {"move X perspective", In(23, 0, 0, 1000), {C(DragOp::FrameMove, 0.3f, 0, 0)}},
        {"move X ortho fov 14",
         In(23, 0, 0, 1000, Front, 1, 14),
         {C(DragOp::FrameMove, 0.6f, 0, 0)}},
        {"move X ortho fov 7", In(23, 0, 0, 1000, Front, 1, 7), {C(DragOp::FrameMove, 0.3f, 0, 0)}},
        {"move X ortho Right",
         In(23, 0, 0, 1000, Right, 1, 14),
         {C(DragOp::FrameMove, -0.6f, 0, 0)}},
        // Right view negates only for projection 1 itself.
        {"move X projection 2 Right",
         In(23, 0, 0, 1000, Right, 2, 7),
         {C(DragOp::FrameMove, 0.3f, 0, 0)}},
        {"face mode ignores axis moves", In(24, 1, 0, 1000), {}},
        {"orbit in perspective",
         In(10, 0, 0, 1000, Front, 0, 0, 1),
         {C(DragOp::CameraOrbit, -r * 100, 0, 0)}},
        {"no orbit in orthographic", In(10, 0, 0, 1000, Front, 1, 7, 1), {}},
        {"origin editing never orbits",
         In(10, 3, 0, 1000, Front, 0, 0, 1),
         {C(DragOp::AdjustRotate, r * 1000, 0, 0)}},
        {"origin Ctrl form turns frame first",
         In(10, 3, 0, 1000, Front, 0, 0, 2),
         {C(DragOp::FrameRotate, r * 1000, 0, 0), C(DragOp::AdjustRotate, r * 1000, 0, 0)}},
        {"origin Ctrl in animation is no Ctrl form",
         with(In(10, 3, 0, 1000, Front, 0, 0, 2), [](DragInput& i) { i.hostMode = 1; }),
         {C(DragOp::AdjustRotate, r * 1000, 0, 0)}},
        {"origin move Left",
         In(20, 3, 100, 200, Left, 1, 7, 2),
         {C(DragOp::FrameMoveOrigin, m * 100, 0, -m * 200),
          C(DragOp::AdjustMove, -m * 100, 0, m * 200)}},
        {"free turn modifier in operation mode", In(62, 7, 100, 100, Front, 0, 0, 1), {}},
        {"free turn operation without gizmo flag",
         with(In(62, 7, 100, 200), [](DragInput& i) { i.controlRotate = false; }),
         {C(DragOp::OperationAdjust, m * 200, m * 100, 0, 5)}},
        {"turn X operation needs gizmo flag",
         with(In(10, 7, 100, 200), [](DragInput& i) { i.controlRotate = false; }),
         {}},
        {"scale all operation left button",
         with(In(36, 7, 100, 200), [](DragInput& i) { i.button = 1; }),
         {C(DragOp::OperationAdjust, s * 100, 0, s * 200, 4)}},
        {"scale all operation right button",
         with(In(36, 7, 100, 200), [](DragInput& i) { i.button = 2; }),
         {C(DragOp::OperationAdjust, 0, s * 200, 0, 4)}},
        {"vertex rotate needs two points",
         with(In(11, 1, 100, 0), [](DragInput& i) { i.affectedPoints = 1; }),
         {}},
        {"vertex scale needs two points",
         with(In(30, 6, 100, 100), [](DragInput& i) { i.affectedPoints = 1; }),
         {}},
        {"vertex move has no point limit",
         with(In(40, 1, 100, 200), [](DragInput& i) { i.affectedPoints = 1; }),
         {C(DragOp::VertexMove, m * 100, 0, m * 200)}},
        {"uniform vertex scale uses move factor",
         In(31, 1, 100, 200, Front, 0, 0, 1),
         {C(DragOp::VertexScale, m * 200, m * 200, m * 200)}},
        {"vertex depth Right",
         In(41, 0, 100, 200, Right, 1, 7),
         {C(DragOp::VertexMove, -m * 200, 0, 0)}},
        {"deform vertical", In(61, 5, 100, 200), {C(DragOp::Deform, 0, m * 200, 0)}},
        {"rotation axis frame state", In(81, 8, 100, 100), {}},
        {"unknown state", In(44, 0, 100, 100), {}},
        {"area rectangle", In(70, 6, 0, 0), {C(DragOp::AreaRectangle, 0, 0, 0)}},
        {"axis free turn ignores modifiers",
         In(80, 0, 100, 200, Front, 0, 0, 2),
         {C(DragOp::AxisRotate, r * 200, r * 100, 0)}},
        {"move YZ ortho Front",
         In(22, 0, 100, 200, Front, 1, 7),
         {C(DragOp::FrameMove, 0, m * 200, -m * 100)}},
        {"turn Z Rear", In(12, 5, 100, 200, Rear), {C(DragOp::FrameRotate, 0, 0, -r * 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DragCall> got = PlanDrag(c.in);
        // Stops the row on a different number of calls, since the loop below indexes want by
        // position. Comparing by position also fixes the order, as in the origin Ctrl row, where
        // the frame must turn before the adjusting call.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Same(got[i], c.want[i])) << i;
    }
}

TEST(DragPlanTest, ScaleDragGetsTotalsAndSteps) {
    DragInput in = In(30, 0, 100, 200);
    // Replaces the default steps of 10 and 20, so the steps are no longer a fixed fraction of the
    // totals. The call should carry the totals in x and z, 0.003 and 0.006, and the steps in u and
    // w, 0.00009 and 0.00012.
    in.du = 3;
    in.dv = 4;
    const float s = 0.00003f;
    auto got = PlanDrag(in);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].x, s * 100);
    EXPECT_FLOAT_EQ(got[0].z, s * 200);
    EXPECT_FLOAT_EQ(got[0].u, s * 3);
    EXPECT_FLOAT_EQ(got[0].w, s * 4);
}

// The gain rises with the distance: 1000 becomes 1059.25, about 6 percent more, while 40000
// becomes 400000, ten times as much. The sign is kept, so dragging back mirrors dragging forward,
// and zero stays exactly zero.
TEST(DragPlanTest, AccelerationGrowsWithDistance) {
    EXPECT_NEAR(DragAcceleration(1000), 1059.25f, 0.01f);
    EXPECT_NEAR(DragAcceleration(-1000), -1059.25f, 0.01f);
    EXPECT_FLOAT_EQ(DragAcceleration(40000), 400000.f);
    EXPECT_EQ(DragAcceleration(0), 0.f);
}
