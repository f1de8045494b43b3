/*
 * Turns the stored control points of a surface into its two visible meshes, the smooth surface and
 * the cage of straight faces between the points. RebuildSurface empties the existing mesh objects
 * and refills them through BuildSurfaceMeshes, which also applies the window's render buttons. A
 * rebuild that is not full leaves the surface geometry as it was and redraws the cage, which is
 * the cheap path while dragging. IsInteractiveUpdateAllowed decides whether a drag may use full
 * rebuilds.
 */
#include "surface/SurfaceModel.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modGenerateSurfaceFaces.h>
#include <rm/Math.h>

#include <algorithm>

namespace surface {
namespace {

constexpr float kCreaseAngle = 0.9424778f;  // 0.3 pi
// Bit 64 is clear in 137 and is the whole of kWireQuality. ScaleActiveGroup tests that bit to
// recognise a wireframe mesh.
constexpr int32_t kSolidQuality = 137;
constexpr int32_t kWireQuality = 64;

}  // namespace

// Adds to both meshes without emptying them, so they must arrive new or cleared. With full false
// the surface mesh gets new flags and colour but no geometry.
void SurfaceModel::BuildSurfaceMeshes(ZintraSG::ZintraObject2& surfaceMesh,
                                      ZintraSG::ZintraObject2& cageMesh, int32_t s, bool full) {
    const int32_t rows = lngSurfaceRows[size_t(s)], columns = lngSurfaceColumns[size_t(s)];
    const auto count = size_t(rows) * size_t(columns);
    std::vector<float> x, y, z, w;
    if (full) x.resize(count), y.resize(count), z.resize(count), w.resize(count);
    std::vector<ZGXVector> v(count);
    for (size_t n = 0; n < count; ++n) {
        const auto& p = Point(s, int32_t(n));
        if (full)
            x[n] = p.sngPositionX, y[n] = p.sngPositionY, z[n] = p.sngPositionZ, w[n] = p.sngWeight;
        v[n] = {p.sngPositionX, p.sngPositionY, p.sngPositionZ};
    }
    const int32_t quality = std::clamp(window_.Quality(), 1, 10);
    const float q = sngQualityTable[size_t(quality - 1)];
    const bool hidden = window_.ButtonDown("RenderHide");
    const bool cages = window_.ButtonDown("RenderCage");
    // With RenderHide down, a full rebuild leaves the surface mesh empty, because RebuildSurface
    // has already cleared it.
    if (!hidden && full) {
        auto m = objMeshCreation.CreateSurfaceMesh(rows, columns, x, y, z, w, q, 0, lngCurveType,
                                                   kCreaseAngle);
        surfaceMesh.AddObject(m);
    }
    // When cages are shown the cage gets 3 and the surface's code further down, and the surface
    // mesh drops to 1.
    surfaceMesh.Enable(cages ? 1 : 3);
    surfaceMesh.SetAppData(SurfaceCode(s));
    surfaceMesh.SetQuality(kSolidQuality);

    const auto colour = rm::Color(uint32_t(lngSurfaceColors[size_t(s)]));
    const float r = rm::ColorGetRed(colour), g = rm::ColorGetGreen(colour),
                b = rm::ColorGetBlue(colour);
    float alpha = 1.0f;
    // Translucent takes precedence: with both buttons down the mesh keeps its solid quality.
    if (window_.ButtonDown("RenderTranslucent"))
        alpha = 0.5f;
    else if (window_.ButtonDown("RenderWireframe"))
        surfaceMesh.SetQuality(kWireQuality);
    surfaceMesh.SetColor(int32_t(rm::CreateColorRGBA(r, g, b, alpha)));

    modGenerateSurfaceFaces::GenerateGridFaces(cageMesh, v, rows, columns, 0, false, false);
    // The back faces too, so that the cage shows from both sides.
    auto back = meshedit::SharedSceneGraph().CreateObject();
    modGenerateSurfaceFaces::GenerateGridFaces(*back, v, rows, columns, 1, false, false);
    cageMesh.AddObject(back);
    cageMesh.SetQuality(kWireQuality);
    if (hidden || window_.ButtonDown("Color"))
        cageMesh.SetColorRGB(r * 0.5f, g * 0.5f, b * 0.5f);
    else
        cageMesh.SetColorRGB(0, 0.75f, 0.75f);
    if (cages) {
        cageMesh.Enable(3);
        cageMesh.SetAppData(SurfaceCode(s));
    } else {
        cageMesh.Enable(0);
        cageMesh.SetAppData(0);
    }
}

// The mesh objects themselves are kept, so references held elsewhere stay usable. Without Clear,
// each rebuild would add another layer of geometry.
void SurfaceModel::RebuildSurface(int32_t s, bool full) {
    auto& mesh = colSurfaceMeshes.at(s);
    auto& cage = colCageMeshes.at(s);
    if (full) mesh->Clear();
    cage->Clear();
    BuildSurfaceMeshes(*mesh, *cage, s, full);
}

void SurfaceModel::UpdateAllSurfaces() {
    std::vector<int32_t> live;
    for (const auto& entry : colSurfaceMeshes) live.push_back(entry.first);
    for (int32_t s : live) RebuildSurface(s, true);
    window_.RenderViews(true);
}

void SurfaceModel::RebuildAllSurfaces() {
    UpdateAllSurfaces();
}

// Limits full rebuilds during a drag to small work: quality below 4 and at most 50 points in the
// active surface, or 100 in total when no frame is active. A 7x7 surface (49) qualifies, an 8x7
// one (56) does not.
bool SurfaceModel::IsInteractiveUpdateAllowed() {
    if (window_.Quality() >= 4) return false;
    const auto frame = window_.ActiveFrame();
    if (!frame) return colControlPoints.Count() <= 100;
    const auto mesh = window_.ActiveMeshBuilder();
    const int32_t code = mesh ? mesh->GetAppData() : 0;
    // A surface mesh names its surface in the mesh code; for a control point the number comes from
    // the frame code.
    const int32_t s = code % 100 == kSurfaceKind ? code / 100 : frame->GetAppData() / 1000000;
    if (s < 0 || size_t(s) >= lngSurfaceRows.size()) return false;
    return lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)] <= 50;
}

}  // namespace surface
