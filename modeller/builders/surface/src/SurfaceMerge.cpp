/*
 * Joins two surfaces that share an edge into one new surface. MergeSurfaces reads the four border
 * point lists of both, looks for a matching pair, and accepts it when the surfaces lie side by
 * side in the same direction. It then creates a larger grid through CreateSurface, copies
 * positions and weights into it, and deletes the two sources. Until the room check has passed,
 * nothing in the model changes.
 */
#include "surface/SurfaceModel.h"

#include <meshedit/modVector.h>
#include <win/Prompt.h>

namespace surface {
namespace {

// The order is shared by kEdgeWords and by the array that the edges lambda in MergeSurfaces
// returns; change all three together.
enum Edge { Right, Left, Top, Bottom };
const char* const kEdgeWords[4] = {"Right", "Left", "Top", "Bottom"};

}  // namespace

// Points are numbered column by column, so point (r, c) is c * rows + r. With 4 rows, column 2 is
// points 8 to 11, while row 2 is points 2, 6, 10 and so on.
std::vector<ZGXVector> SurfaceModel::GetSurfaceColumnPoints(int32_t s, int32_t c) const {
    const int32_t rows = lngSurfaceRows[size_t(s)];
    std::vector<ZGXVector> points;
    for (int32_t r = 0; r < rows; ++r) points.push_back(PositionOf(PointKey(s, c * rows + r)));
    return points;
}

std::vector<ZGXVector> SurfaceModel::GetSurfaceRowPoints(int32_t s, int32_t r) const {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    std::vector<ZGXVector> points;
    for (int32_t c = 0; c < columns; ++c) points.push_back(PositionOf(PointKey(s, c * rows + r)));
    return points;
}

void SurfaceModel::MergeSurfaces(const com::Ref<ZintraSG::ZintraGroup2>&,
                                 const com::Ref<ZintraSG::ZintraObject2>& targetMesh,
                                 const com::Ref<ZintraSG::ZintraGroup2>&,
                                 const com::Ref<ZintraSG::ZintraObject2>& toolMesh, int32_t) {
    // Only surfaces merge: a handle clicked in merge mode names a point.
    const int32_t target = SurfaceOfMesh(targetMesh), tool = SurfaceOfMesh(toolMesh);
    if (target < 0 || tool < 0 || target == tool) return;
    auto edges = [&](int32_t s) {
        const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
        return std::array<std::vector<ZGXVector>, 4>{
            GetSurfaceColumnPoints(s, columns - 1), GetSurfaceColumnPoints(s, 0),
            GetSurfaceRowPoints(s, rows - 1), GetSurfaceRowPoints(s, 0)};
    };
    const auto toolEdges = edges(tool), targetEdges = edges(target);
    int32_t toolEdge = -1, targetEdge = -1;
    bool inverted = false;
    // The first match wins, and Right against Left is tried first. Each pair is compared in both
    // directions; a match on the reversed list is remembered as inverted and refused further down.
    for (int32_t a : {Right, Top, Bottom, Left}) {
        for (int32_t b : {Left, Top, Bottom, Right}) {
            for (bool reversed : {false, true}) {
                if (!modVector::VectorListsEqual(toolEdges[size_t(a)], targetEdges[size_t(b)],
                                                 reversed))
                    continue;
                toolEdge = a, targetEdge = b, inverted = reversed;
                goto found;
            }
        }
    }
found:
    if (toolEdge < 0) {
        win::MsgBox(kNoSharedEdge, win::vbOKOnly);
        return;
    }
    // first is the surface whose Right or Top edge forms the seam, whichever of tool and target
    // that is. It stays -1 for combinations such as Left-Left or an inverted match.
    int32_t first = -1, second = -1;
    bool columnJoin = false;
    if (!inverted) {
        if (toolEdge == Right && targetEdge == Left)
            first = tool, second = target, columnJoin = true;
        if (toolEdge == Left && targetEdge == Right)
            first = target, second = tool, columnJoin = true;
        if (toolEdge == Top && targetEdge == Bottom) first = tool, second = target;
        if (toolEdge == Bottom && targetEdge == Top) first = target, second = tool;
    }
    if (first < 0) {
        win::MsgBox(std::string("You have selected a merge that is not supported: ") +
                        kEdgeWords[toolEdge] + "-" + kEdgeWords[targetEdge] +
                        (inverted ? "-Inverted" : "") +
                        ". Only Left-Right, Bottom-Top merges are supported.",
                    win::vbOKOnly);
        return;
    }
    const int32_t r1 = lngSurfaceRows[size_t(first)], c1 = lngSurfaceColumns[size_t(first)];
    const int32_t r2 = lngSurfaceRows[size_t(second)], c2 = lngSurfaceColumns[size_t(second)];
    // The seam is counted once: two 4x4 surfaces joined by columns give 4 rows and 4 + 4 - 1 = 7
    // columns.
    const int32_t rows = columnJoin ? r1 : r1 + r2 - 1;
    const int32_t columns = columnJoin ? c1 + c2 - 1 : c1;
    // Checked before the undo push, so a refused merge leaves no undo entry. It is the same check
    // CreateSurface makes, which is why that result is not tested below.
    if (!HasRoomFor(1, rows * columns)) return;

    UndoStackPushItem();
    // CreateSurface gives the new surface the current count as its number, so it has to be read
    // first.
    const int32_t merged = lngSurfaceCount;
    CreateSurface(rows, columns, 0, 0, 0, 0);
    auto copy = [&](int32_t from, int32_t n, int32_t to) {
        const auto& p = Point(from, n);
        SetControlPointPlacer(merged, to, p.sngPositionX, p.sngPositionY, p.sngPositionZ);
        SetControlPointWeight(merged, to, p.sngWeight);
    };
    if (columnJoin) {
        for (int32_t n = 0; n < r1 * c1; ++n) copy(first, n, n);
        // Skips the second surface's first column, so the seam keeps the first one's positions and
        // weights. For two 4x4 surfaces, points 4 to 15 land on 16 to 27.
        for (int32_t n = r1; n < r1 * c2; ++n) copy(second, n, r1 * c1 + n - r1);
    } else {
        for (int32_t c = 0; c < columns; ++c) {
            for (int32_t r = 0; r < r1; ++r) copy(first, c * r1 + r, c * rows + r);
            // Row 0 of the second surface is the seam and is skipped. Joining two 4x4 surfaces,
            // its row 1 in column 1 goes to 1 * 7 + 4 + 1 - 1 = 11.
            for (int32_t r = 1; r < r2; ++r) copy(second, c * r2 + r, c * rows + r1 + r - 1);
        }
    }
    // CreateSurface built the meshes from its starting positions; the copied points show only
    // after this.
    RebuildSurface(merged, true);
    const bool handles = window_.ButtonDown("Handles");
    if (handles) window_.SetButtonDown("Handles", false);
    window_.pReleaseActive();
    // Deleting leaves the other surface numbers unchanged, so target is still valid after tool has
    // gone.
    DeleteSurface(tool);
    DeleteSurface(target);
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
    if (handles) window_.SetButtonDown("Handles", true);
}

}  // namespace surface
