/*
 * Cuts a surface into two or four that each have as many rows and columns as the original. The new
 * surfaces are created first, then SplitCurves samples the old one's curves into them, rebuilds
 * them and deletes the old one. Mode 1 cuts horizontally, mode 2 vertically, and mode 0 does the
 * first and then cuts both halves vertically.
 */
#include "surface/SurfaceModel.h"

#include <buildercommon/CurveSampling.h>

namespace surface {

void SurfaceModel::DivideActiveSurface(int32_t mode) {
    // Only a surface (or its cage) names a surface; a handle names a point.
    const int32_t s = SurfaceOfMesh(window_.ActiveMeshBuilder());
    if (s < 0) return;
    const int32_t points = lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)];
    // Mode 0 creates six surfaces, two halves and then two for each half, though four remain. Room
    // for all of them is checked before the first cut, so that a division does not stop halfway.
    if ((mode == 0 || mode == 1 || mode == 2) && !HasRoomFor(mode == 0 ? 6 : 2, points)) return;
    window_.pReleaseActive();
    if (mode == 0 || mode == 1) DivideSurfaceHorizontally(s);
    if (mode == 0) {
        // The halves hold the last two slots. Both numbers are taken before the vertical cuts,
        // which add slots of their own.
        const int32_t lower = lngSurfaceCount - 2, upper = lngSurfaceCount - 1;
        DivideSurfaceVertically(lower);
        DivideSurfaceVertically(upper);
    } else if (mode == 2) {
        DivideSurfaceVertically(s);
    }
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
}

// Each curve through the points of one column (alongColumns) or one row is
// sampled 2k - 1 times with its weight curve; the first k samples go to
// `first`, the last k (sharing the middle one) to `second`.
void SurfaceModel::SplitCurves(int32_t s, bool alongColumns, int32_t first, int32_t second) {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    const int32_t lines = alongColumns ? columns : rows, k = alongColumns ? rows : columns;
    // With four rows, point 1 of column 2 is index 9, and point 2 of row 1 is also index 9.
    auto index = [&](int32_t line, int32_t i) {
        return alongColumns ? line * rows + i : i * rows + line;
    };
    for (int32_t line = 0; line < lines; ++line) {
        const auto size = static_cast<size_t>(k);
        std::vector<float> x(size), y(size), z(size), w(size), p(size), zero(size, 0.0f);
        for (int32_t i = 0; i < k; ++i) {
            const auto& point = Point(s, index(line, i));
            x[size_t(i)] = point.sngPositionX;
            y[size_t(i)] = point.sngPositionY;
            z[size_t(i)] = point.sngPositionZ;
            w[size_t(i)] = point.sngWeight;
            p[size_t(i)] = float(i);
        }
        // With k = 4 there are 6 intervals and samples 0 to 6: `first` takes 0 to 3 and `second` 3
        // to 6. Sample 3 goes to both, so the halves meet.
        const int32_t intervals = 2 * k - 2;
        const std::span<const float> weights =
            lngCurveType == 2 ? std::span<const float>(w) : std::span<const float>();
        const auto curve = buildercommon::EvaluateRun(lngCurveType, x, y, z, intervals, weights);
        // The weights are sampled as the y of a curve over the point numbers, with the same type
        // and intervals as the positions, so each sample's weight belongs to its point.
        const auto weight =
            buildercommon::EvaluateRun(lngCurveType, p, w, zero, intervals, weights);
        for (int32_t i = 0; i < k; ++i) {
            for (const auto [target, sample] :
                 {std::pair{first, i}, std::pair{second, k - 1 + i}}) {
                SetControlPointPlacer(target, index(line, i), curve.x[size_t(sample)],
                                      curve.y[size_t(sample)], curve.z[size_t(sample)]);
                SetControlPointWeight(target, index(line, i), weight.y[size_t(sample)]);
            }
        }
    }
    RebuildSurface(first, true);
    RebuildSurface(second, true);
    // The old surface goes last, because its points are read throughout the loop above.
    DeleteSurface(s);
}

void SurfaceModel::DivideSurfaceHorizontally(int32_t s) {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    const int32_t lower = lngSurfaceCount;
    if (!CreateSurface(rows, columns, 0, 0, 0, 0)) return;
    const int32_t upper = lngSurfaceCount;
    if (!CreateSurface(rows, columns, 0, 0, 0, 0)) return;
    SplitCurves(s, true, lower, upper);
}

// Here `first` takes the samples from column 0 on, so it is the left half. The caller has already
// made sure that both new surfaces fit.
void SurfaceModel::DivideSurfaceVertically(int32_t s) {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    const int32_t left = lngSurfaceCount;
    if (!CreateSurface(rows, columns, 0, 0, 0, 0)) return;
    const int32_t right = lngSurfaceCount;
    if (!CreateSurface(rows, columns, 0, 0, 0, 0)) return;
    SplitCurves(s, false, left, right);
}

}  // namespace surface
