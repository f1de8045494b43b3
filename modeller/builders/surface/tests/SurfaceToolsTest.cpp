/*
 * Tests the tools that add, mirror, divide, merge and clone surfaces. They produce new surfaces in
 * the next free slots, so the tests find results by slot number and check positions, weights and
 * live counts. Points are numbered column by column from the lower left: in a 4 x 4 surface 0, 3,
 * 12 and 15 are the corners. Edges that are to be joined or shared are compared exactly, other
 * positions mostly with a small tolerance.
 */
#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace surface::testing {
namespace {

using Points = std::vector<ZGXVector>;

bool SameLists(const Points& a, const Points& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

TEST_F(SurfaceTest, AddedSurfacesLieOnTheGridBesideTheOthers) {
    window.activeFrame = model->rmfSurfaceFrame;
    // The frame is moved away first, so the later check shows that adding a surface puts it back
    // at (4, 5, 5).
    model->rmfSurfaceFrame->SetPosition(model->rmfBuilderScene, 9, 9, 9);
    model->AddSurface();
    EXPECT_EQ(window.activeFrame, nullptr);
    // Thirds of the unit square snapped to steps of 0.025: 1/3 is 13.33 steps and becomes 13 *
    // 0.025 = 0.325, and 2/3 is 26.67 steps and becomes 0.675.
    const float xs[4] = {0, 0.325f, 0.675f, 1}, ys[4] = {-1, -0.675f, -0.325f, 0};
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            EXPECT_NEAR(At(0, 4 * i + j).x, xs[i], 1e-6) << i << j;
            EXPECT_NEAR(At(0, 4 * i + j).Y, ys[j], 1e-6) << i << j;
            EXPECT_EQ(At(0, 4 * i + j).Z, 0.0f);
            EXPECT_EQ(model->Point(0, 4 * i + j).sngWeight, 1.0f);
        }
    }
    ZGXVector position;
    model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, position);
    EXPECT_TRUE(Same(position, {4, 5, 5}));
    EXPECT_TRUE(window.objectChanged);
    model->AddSurface();
    // The first surface ends at x = 1, so the second starts after a gap of 0.1, at the same
    // height.
    EXPECT_FLOAT_EQ(At(1, 0).x, 1.1f);
    EXPECT_FLOAT_EQ(At(1, 0).Y, -1);
    EXPECT_FLOAT_EQ(At(1, 3).Y, 0);
    // A square at an off-grid corner snaps it.
    model->CreateSquareSurface(0.01f, 0, 0);
    // 0.01 is 0.4 of a step and rounds down to 0; the right edge at 1.01 comes back to 1 in the
    // same way.
    EXPECT_EQ(At(2, 0).x, 0.0f);
    EXPECT_EQ(At(2, 12).x, 1.0f);
    EXPECT_EQ(At(2, 12).Z, 0.0f);
}

TEST_F(SurfaceTest, MirrorAddsReversedCopiesAboutTheHighestWorldZ) {
    Square(0, 0);
    model->SetControlPointWeight(0, 5, 2.5f);
    model->MirrorSurfaces();
    ASSERT_EQ(model->lngSurfaceCount, 2);
    EXPECT_EQ(model->lngSurfaceColors[1], model->lngSurfaceColors[0]);
    // The frame turns local x into world z, so the highest world z is the
    // last column (x 1): copies reflect about it, columns reversed.
    for (int32_t c = 0; c < 4; ++c) {
        for (int32_t r = 0; r < 4; ++r) {
            // Column 0 of the copy comes from column 3 of the source, and x turns into 2 - x. The
            // edge at x = 1 stays in place and the copy's columns still run from left to right.
            const ZGXVector source = At(0, (3 - c) * 4 + r), copy = At(1, c * 4 + r);
            EXPECT_NEAR(copy.x, 2 - source.x, 1e-5) << c << r;
            EXPECT_NEAR(copy.Y, source.Y, 1e-5);
        }
    }
    // The weight follows its point: number 5 is column 1, row 1, and lands in column 2 of the copy
    // as number 9.
    EXPECT_EQ(model->Point(1, (3 - 1) * 4 + 1).sngWeight, 2.5f);
}

TEST_F(SurfaceTest, DivideLeavesFourQuartersJoinedAtTheirSeams) {
    for (int32_t type : {0, 1, 2}) {
        // Clearing restarts the slots, so the quarters have the same slot numbers for each curve
        // type.
        model->DeleteAllSurfaces();
        model->lngCurveType = type;
        Square(0, 0);
        // Pulls an inner point out of the plane, so the division works on a curved surface.
        model->SetControlPointPlacer(0, 5, 0.3f, 0.4f, 0.5f);
        // Read now because the original surface is gone after the division.
        const Points corners = {At(0, 0), At(0, 12), At(0, 3), At(0, 15)};
        for (int32_t n = 0; n < 16; ++n) model->SetControlPointWeight(0, n, 0.5f);
        Activate(0);
        model->DivideActiveSurface(0);
        // Seven slots are used up: the original in 0, two intermediate surfaces in 1 and 2, and
        // the quarters in 3 to 6. The first three are dead at the end.
        EXPECT_EQ(model->lngSurfaceCount, 7);
        ASSERT_EQ(model->LiveSurfaceCount(), 4);
        // Lower left, lower right, upper left, upper right keep the corners.
        const int32_t corner[4] = {0, 12, 3, 15};
        for (int32_t q = 0; q < 4; ++q) {
            EXPECT_TRUE(model->IsLive(3 + q));
            EXPECT_NEAR(At(3 + q, corner[q]).x, corners[size_t(q)].x, 1e-5) << type << q;
            EXPECT_NEAR(At(3 + q, corner[q]).Y, corners[size_t(q)].Y, 1e-5) << type << q;
        }
        for (int32_t i = 0; i < 4; ++i) {
            // Lower left's top row on upper left's bottom row; lower left's
            // right column on lower right's left column.
            EXPECT_TRUE(Same(At(3, i * 4 + 3), At(5, i * 4))) << type << i;
            EXPECT_TRUE(Same(At(3, 12 + i), At(4, i))) << type << i;
            EXPECT_EQ(model->Point(3, i * 4 + 3).sngWeight, model->Point(5, i * 4).sngWeight);
        }
        // Dividing a surface of equal weights must give the same weight everywhere, whatever the
        // curve type.
        for (const auto& p : model->colControlPoints) EXPECT_NEAR(p->sngWeight, 0.5f, 1e-6) << type;
    }
}

TEST_F(SurfaceTest, DivideAndMergeIgnoreAnythingButASurface) {
    Square(0, 0);
    Square(1, 0);
    // The active item is a handle, whose code holds a point index. Reading it as a surface code
    // would divide or merge the wrong surface.
    ActivatePoint(0, 12);
    model->DivideActiveSurface(0);
    model->MergeSurfaces(nullptr, model->Point(1, 0).rmmbHandleMeshbuilder, nullptr,
                         model->colSurfaceMeshes.at(0), 5);
    EXPECT_EQ(model->lngSurfaceCount, 2);
    EXPECT_EQ(model->UndoStack().UndoCount(), 0);
}

class MergeTest : public SurfaceTest {
protected:
    // The target mesh is the second argument and the tool mesh the fourth, an order that is easy
    // to swap.
    void Merge(int32_t tool, int32_t target) {
        model->MergeSurfaces(nullptr, model->colSurfaceMeshes.at(target), nullptr,
                             model->colSurfaceMeshes.at(tool), 5);
    }
};

// The common edge is stored once, so two surfaces of four columns give 4 + 4 - 1 = 7, and likewise
// for rows. The order depends on position, not on which surface was the tool.
TEST_F(MergeTest, EdgeJoinsPutTheLeftOrLowerSurfaceFirst) {
    struct Case {
        float x, y;
        bool toolIsFirst;
        int32_t rows, columns;
    } cases[] = {
        {1, 0, true, 4, 7},    // tool Right on target Left
        {-1, 0, false, 4, 7},  // tool Left on target Right
        {0, 1, true, 7, 4},    // tool Top on target Bottom
        {0, -1, false, 7, 4},  // tool Bottom on target Top
    };
    for (const auto& c : cases) {
        model->DeleteAllSurfaces();
        // The undo stack is cleared too, so that exactly one step can be expected after the merge.
        model->StackClearAll();
        const int32_t tool = Square(0, 0), target = Square(c.x, c.y);
        model->SetControlPointWeight(tool, 0, 3.0f);
        const int32_t first = c.toolIsFirst ? tool : target;
        // The points are saved before merging, because both sources are replaced by the new
        // surface in slot 2.
        Points firstPoints;
        for (int32_t n = 0; n < 16; ++n) firstPoints.push_back(At(first, n));
        Merge(tool, target);
        ASSERT_EQ(model->LiveSurfaceCount(), 1) << c.x << c.y;
        EXPECT_EQ(model->lngSurfaceRows[2], c.rows);
        EXPECT_EQ(model->lngSurfaceColumns[2], c.columns);
        // The stride is the row count of the merged surface: with seven rows the second column
        // starts at 7 instead of 4.
        for (int32_t col = 0; col < 4; ++col)
            for (int32_t r = 0; r < 4; ++r)
                EXPECT_TRUE(Same(At(2, col * c.rows + r), firstPoints[size_t(col * 4 + r)]));
        EXPECT_EQ(model->UndoStack().UndoCount(), 1);
        EXPECT_TRUE(window.objectChanged);
        // A single undo must bring back both sources, so the whole merge has to be one step.
        model->UndoLastChange();
        EXPECT_EQ(model->LiveSurfaceCount(), 2);
    }
}

TEST_F(MergeTest, UnsupportedOrUnlinkedPairsChangeNothing) {
    const std::string unsupported = "You have selected a merge that is not supported: ";
    const std::string tail = ". Only Left-Right, Bottom-Top merges are supported.";
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"inverted", unsupported + "Right-Left-Inverted" + tail},
        {"same name", unsupported + "Right-Right" + tail},
        {"four on five rows", kNoSharedEdge},
    };
    for (const auto& c : cases) {
        model->DeleteAllSurfaces();
        const std::string name = c.name;
        const int32_t tool = Square(0, 0);
        int32_t target;
        if (name == "four on five rows") {
            target = model->lngSurfaceCount;
            model->CreateSurface(5, 4, 0, 0, 0, 0);
            // Five rows at quarter steps meet four rows at 0, 0.325, 0.675 and 1. The edges touch
            // at their ends, but the inner points do not match.
            for (int32_t n = 0; n < 20; ++n)
                model->SetControlPointPlacer(target, n, 1 + float(n / 5) / 3, float(n % 5) / 4, 0);
        } else {
            target = Square(1, 0);
            // A full copy is needed because the loop below reads points that it may already have
            // moved.
            const Points before = [&] {
                Points p;
                for (int32_t n = 0; n < 16; ++n) p.push_back(At(target, n));
                return p;
            }();
            for (int32_t n = 0; n < 16; ++n) {
                const int32_t col = n / 4, row = n % 4;
                // The inverted case turns round the row order of column 0, so the common edge runs
                // the opposite way. The other case swaps the columns, which puts the target's
                // right edge on the tool's right edge.
                const int32_t from = name == "inverted" ? (col == 0 ? 3 - row : row) * 1 + col * 4
                                                        : (3 - col) * 4 + row;
                model->SetControlPointPlacer(target, n, before[size_t(from)]);
            }
        }
        prompts->AnswerMsgBox(win::vbOK);
        Merge(tool, target);
        EXPECT_EQ(Messages().back(), c.message) << c.name;
        EXPECT_EQ(model->LiveSurfaceCount(), 2);
        EXPECT_EQ(model->UndoStack().UndoCount(), 0);
    }
}

TEST_F(MergeTest, AMergeOverThePointLimitIsRefused) {
    window.SetButtonDown("RenderHide", true);  // cages only: quicker
    // Each surface has 100 * 51 = 5100 points and is allowed by itself. Joined at x = 50 they
    // would have 100 * 101 = 10100, over the limit of 10000.
    model->CreateSurface(100, 51, 0, 0, 0, 0);
    model->CreateSurface(100, 51, 0, 0, 0, 0);
    for (int32_t n = 0; n < 5100; ++n) {
        model->SetControlPointPlacer(0, n, float(n / 100), float(n % 100), 0);
        model->SetControlPointPlacer(1, n, float(n / 100 + 50), float(n % 100), 0);
    }
    prompts->AnswerMsgBox(win::vbOK);
    Merge(0, 1);
    EXPECT_EQ(Messages().back(), kTooManyPoints);
    // The refusal has to come before anything changes: both surfaces stay and no undo step is left
    // behind.
    EXPECT_EQ(model->LiveSurfaceCount(), 2);
    EXPECT_EQ(model->UndoStack().UndoCount(), 0);
}

TEST_F(SurfaceTest, CloneTakesTheFirstFreeEdgeAndSharesItExactly) {
    const int32_t s = Square(0, 0);
    model->SetControlPointPlacer(s, 5, 0.33f, 0.34f, 0.01f);
    // An edge point off the grid shows whether the clone copies the edge as it is, since snapping
    // would move 1.0001 to 1.
    model->SetControlPointPlacer(s, 13, 1.0001f, 0.3251f, 0);  // off the grid, on the edge
    model->SetControlPointWeight(s, 13, 4.0f);
    // The clones go right, below, left and above, in that order, as each one occupies the edge it
    // was attached to. For the first, point 1 on the clone's left edge lies on point 13 of the
    // source's right edge.
    const struct {
        int32_t clone, n, sourceN;  // shared edge: clone point n lies on source point sourceN
    } edges[4] = {{1, 1, 13}, {2, 3, 0}, {3, 13, 1}, {4, 0, 3}};
    for (const auto& e : edges) {
        // The source is activated again on each pass, so the clone is taken from s whatever the
        // previous call left active.
        Activate(s);
        model->CloneActiveSurface();
        ASSERT_EQ(model->lngSurfaceCount, e.clone + 1);
        EXPECT_TRUE(Same(At(e.clone, e.n), At(s, e.sourceN))) << e.clone;
        EXPECT_EQ(model->Point(e.clone, e.n).sngWeight, model->Point(s, e.sourceN).sngWeight);
    }
    // Off the shared edge every point snaps to 0.025 after the move.
    EXPECT_FLOAT_EQ(At(1, 5).x, 1.325f);
    EXPECT_FLOAT_EQ(At(1, 5).Y, 0.35f);
    EXPECT_FLOAT_EQ(At(1, 5).Z, 0.0f);
    // Now the four sides are taken, so the next attempt shows a message and adds no surface.
    prompts->AnswerMsgBox(win::vbOK);
    Activate(s);
    model->CloneActiveSurface();
    EXPECT_EQ(Messages().back(), kNoFreeEdge);
    EXPECT_EQ(model->lngSurfaceCount, 5);
    EXPECT_TRUE(window.objectChanged);
    // An inner control point clones to the right without looking.
    ActivatePoint(s, 5);
    model->CloneActiveSurface();
    EXPECT_EQ(model->lngSurfaceCount, 6);
    // The new clone shares the same right edge as clone 1, although that edge is already occupied.
    EXPECT_TRUE(Same(At(5, 1), At(s, 13)));
}

}  // namespace
}  // namespace surface::testing
