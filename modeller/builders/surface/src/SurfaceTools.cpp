/*
 * Adds new surfaces to the model: a flat square one, or mirrored copies of what is there. Both
 * paths create a surface with CreateSurface, which leaves the points bunched together, then place
 * and weight each point and finish with RebuildSurface. The new number is read from
 * lngSurfaceCount before creation.
 */
#include "surface/SurfaceModel.h"

#include <meshedit/modAlignment.h>

#include <algorithm>

namespace surface {
namespace {

constexpr float kToolSnap = 0.025f;
constexpr float kFar = 1e14f;

}  // namespace

void SurfaceModel::CreateSquareSurface(float x, float y, float z) {
    window_.pReleaseActive();
    const int32_t s = lngSurfaceCount;
    if (!CreateSurface(4, 4, 0, x, y, z)) return;
    const float size = SurfaceSize();
    int32_t n = 0;
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j, ++n) {
            // i walks the columns along X and j the rows along Y, matching the numbering of
            // CreateSurface. For size 2 at x = 0 the columns lie at 0, 0.667, 1.333 and 2 before
            // snapping.
            SetControlPointPlacer(s, n,
                                  modAlignment::SnapToInterval(size * float(i) / 3 + x, kToolSnap),
                                  modAlignment::SnapToInterval(size * float(j) / 3 + y, kToolSnap),
                                  modAlignment::SnapToInterval(z, kToolSnap));
            SetControlPointWeight(s, n, 1.0f);
        }
    }
    RebuildSurface(s, true);
}

void SurfaceModel::AddSurface() {
    // Read before anything is created, so unusable text raises with the model unchanged. The
    // rounded value is used for placing; CreateSquareSurface reads the unrounded size.
    const float size = std::nearbyint(SurfaceSize());
    if (colSurfaceMeshes.empty()) {
        CreateSquareSurface(0, -size, 0);
        PlaceSurfaceFrameAtStandard();
        window_.SetSceneOrigin(5, 5, 5);
    } else {
        float maxX = -kFar, minY = kFar, maxY = -kFar;
        for (const auto& p : colControlPoints) {
            maxX = std::max(maxX, p->sngPositionX);
            minY = std::min(minY, p->sngPositionY);
            maxY = std::max(maxY, p->sngPositionY);
        }
        // Goes 0.1 beyond the largest X, centred on the Y range. With Y from -2 to 0 and size 2 it
        // starts at -1 - 1 = -2.
        CreateSquareSurface(maxX + 0.1f, (minY + maxY) / 2 - size / 2, 0);
    }
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
}

// Reflects the surfaces in the plane of their largest scene Z, so the copies touch the originals
// there. All points are copied out first because CreateSurface adds to the collection they come
// from.
void SurfaceModel::MirrorSurfaces() {
    struct Source {
        ZGXVector world;
        float weight;
        int32_t code;
    };
    std::vector<Source> points;
    float maxZ = -kFar;
    int32_t largest = 0;
    for (const auto& p : colControlPoints) {
        Source source{{}, p->sngWeight, p->rmfFrame->GetAppData()};
        rmfSurfaceFrame->Transform(source.world,
                                   {p->sngPositionX, p->sngPositionY, p->sngPositionZ});
        maxZ = std::max(maxZ, source.world.Z);
        points.push_back(source);
    }
    for (size_t s = 0; s < lngSurfaceRows.size(); ++s)
        largest = std::max(largest, lngSurfaceRows[s] * lngSurfaceColumns[s]);
    if (!points.empty() && HasRoomFor(LiveSurfaceCount(), largest)) {
        int32_t previous = -1, t = -1;
        for (auto& point : points) {
            const int32_t s = point.code / 1000000, n = (point.code % 1000000) / 100;
            const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
            // Relies on the points of a surface being consecutive in the collection. A change of
            // number finishes the previous copy and starts the next.
            if (s != previous) {
                if (t >= 0) RebuildSurface(t, true);
                t = lngSurfaceCount;
                CreateSurface(rows, columns, lngSurfaceColors[size_t(s)], 0, 0, 0);
            }
            // With maxZ 5, a point at 3 goes to 7.
            point.world.Z = maxZ + (maxZ - point.world.Z);
            ZGXVector local;
            rmfSurfaceFrame->InverseTransform(local, point.world);
            // Reverses the column order, since a reflection alone would turn the faces inside out.
            // In a 4x4 surface, point 5 (column 1, row 1) becomes point 9 (column 2, row 1).
            const int32_t m = (columns - n / rows - 1) * rows + n % rows;
            SetControlPointPlacer(t, m, local);
            SetControlPointWeight(t, m, point.weight);
            previous = s;
        }
        // The loop rebuilds a copy when the next one starts, so the last is still due.
        RebuildSurface(t, true);
    }
    window_.SetObjectChanged(true);
    window_.RenderViews(true);
}

}  // namespace surface
