/*
 * Adds a translated copy of a surface beside the original, so that the two meet along an edge or
 * at a corner. The active item picks the side: a control point by its place in the grid, a surface
 * by the first edge found free. The copy is snapped to a grid first, then the points on a shared
 * edge are set again from the source. Points are numbered column by column from the bottom left,
 * so point n is column * rows + row.
 */
#include "surface/SurfaceModel.h"

#include <meshedit/modAlignment.h>
#include <win/Prompt.h>

namespace surface {
namespace {

constexpr float kCloneSnap = 0.025f;

}  // namespace

int32_t SurfaceModel::BottomLeftPointKey(int32_t s) const {
    return PointKey(s, 0);
}
int32_t SurfaceModel::BottomRightPointKey(int32_t s) const {
    // In a 4 x 4 surface the corners are points 0 (bottom left), 12 (bottom right), 3 (top left)
    // and 15 (top right).
    return PointKey(s, (lngSurfaceColumns[size_t(s)] - 1) * lngSurfaceRows[size_t(s)]);
}
int32_t SurfaceModel::TopLeftPointKey(int32_t s) const {
    return PointKey(s, lngSurfaceRows[size_t(s)] - 1);
}
int32_t SurfaceModel::TopRightPointKey(int32_t s) const {
    return PointKey(s, lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)] - 1);
}

void SurfaceModel::CloneActiveSurface() {
    const auto frame = window_.ActiveFrame();
    const int32_t code = frame ? frame->GetAppData() : 0;
    if (frame && code >= 0 && code % 100 == kControlPointKind) {
        // The frame's code is surface * 1000000 + point * 100 + kind. With 2000500 plus the kind,
        // s is 2 and n is 5, which in a surface of four rows is row 1, column 1.
        const int32_t s = code / 1000000, n = (code % 1000000) / 100;
        if (!IsLive(s)) return;
        const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
        const int32_t row = n % rows, column = n / rows;
        int32_t edge = 0;
        // Corners are tested before edges, since a corner point also meets the test of an edge. An
        // inner point matches nothing and keeps edge 0, the right one.
        if (row == 0 && column == 0)
            edge = 7;
        else if (column == columns - 1 && row == 0)
            edge = 5;
        else if (row == rows - 1 && column == 0)
            edge = 6;
        else if (row == rows - 1 && column == columns - 1)
            edge = 4;
        else if (column == 0)
            edge = 1;
        else if (column == columns - 1)
            edge = 0;
        else if (row == 0)
            edge = 3;
        else if (row == rows - 1)
            edge = 2;
        CloneSurfaceAtEdge(s, edge);
    } else if (const int32_t s = SurfaceOfMesh(window_.ActiveMeshBuilder()); s >= 0) {
        const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
        // One point stands for each edge, tried in the order right, bottom, left, top. In a 4 x 4
        // surface these are points 14, 8, 1 and 7.
        const std::pair<int32_t, int32_t> probes[4] = {
            {(columns - 1) * rows + 2, 0}, {2 * rows, 3}, {1, 1}, {2 * rows - 1, 2}};
        bool cloned = false;
        for (const auto& [n, edge] : probes) {
            ZGXVector position;
            Point(s, n).rmfFrame->GetPosition(rmfSurfaceFrame, position);
            CollectActiveGroup(position);
            // At most one key means that no other point was collected at this spot, so the edge
            // counts as free.
            if (lngActiveGroupKeys.size() <= 1) {
                CloneSurfaceAtEdge(s, edge);
                cloned = true;
                break;
            }
        }
        if (!cloned) win::MsgBox(kNoFreeEdge, win::vbOKOnly | win::vbExclamation);
    }
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
}

void SurfaceModel::CloneSurfaceAtEdge(int32_t s, int32_t edge) {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    const int32_t t = lngSurfaceCount;
    auto at = [&](int32_t row, int32_t column) {
        return PositionOf(PointKey(s, column * rows + row));
    };
    const int32_t top = rows - 1, right = columns - 1;
    // Each pair is the source point to land on and the source point whose copy lands there; their
    // difference is the offset. Edges 0 to 3 are right, left, top and bottom. 4 to 7 are the
    // diagonals up right, down right, up left and down left, which share one corner.
    const std::pair<ZGXVector, ZGXVector> ends[8] = {
        {at(top, right), at(top, 0)}, {at(top, 0), at(top, right)}, {at(top, 0), at(0, 0)},
        {at(0, 0), at(top, 0)},       {at(top, right), at(0, 0)},   {at(0, right), at(top, 0)},
        {at(top, 0), at(0, right)},   {at(0, 0), at(top, right)}};
    if (edge < 0 || edge > 7) return;
    const auto& [to, from] = ends[edge];
    CopySurfaceTranslated(s, {to.x - from.x, to.Y - from.Y, to.Z - from.Z});
    // The copy returns nothing, so an unchanged surface count is the sign that none was made.
    if (lngSurfaceCount == t) return;  // refused: no room
    if (edge < 4) {
        // Clone points and source points walked in step along the shared edge.
        int32_t clone = 0, source = 0, step = 1, count = rows;
        // In a 4 x 4 surface edge 0 pairs clone points 0 to 3 with source points 12 to 15, and
        // edge 2 pairs clone points 0, 4, 8, 12 with source points 3, 7, 11, 15.
        switch (edge) {
            case 0:
                clone = 0, source = (columns - 1) * rows;
                break;
            case 1:
                clone = (columns - 1) * rows, source = 0;
                break;
            case 2:
                clone = 0, source = rows - 1, step = rows, count = columns;
                break;
            case 3:
                clone = rows - 1, source = 0, step = rows, count = columns;
                break;
        }
        for (int32_t i = 0; i < count; ++i) {
            // Snapping may have moved the copied edge off the source, so the exact source position
            // is set again to close the seam.
            const auto& p = Point(s, source + i * step);
            SetControlPointPlacer(t, clone + i * step, p.sngPositionX, p.sngPositionY,
                                  p.sngPositionZ);
            SetControlPointWeight(t, clone + i * step, p.sngWeight);
        }
    }
    RebuildSurface(t, true);
}

void SurfaceModel::CopySurfaceTranslated(int32_t s, const ZGXVector& offset) {
    window_.pReleaseActive();
    const int32_t t = lngSurfaceCount;
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    if (!CreateSurface(rows, columns, 0, 0, 0, 0)) return;
    for (int32_t n = 0; n < rows * columns; ++n) {
        const auto& p = Point(s, n);
        SetControlPointPlacer(t, n,
                              modAlignment::SnapToInterval(p.sngPositionX + offset.x, kCloneSnap),
                              modAlignment::SnapToInterval(p.sngPositionY + offset.Y, kCloneSnap),
                              modAlignment::SnapToInterval(p.sngPositionZ + offset.Z, kCloneSnap));
        SetControlPointWeight(t, n, p.sngWeight);
    }
    RebuildSurface(t, true);
}

}  // namespace surface
