#include "ZintraEditport/clsScale.h"

#include <modGenerateSurfaceFaces.h>
#include <rm/Math.h>
#include <zutil/ErrorTrap.h>

#include <algorithm>
#include <cmath>

namespace ZintraEditport {

namespace {

constexpr const char* kScaleLocation = "clsScale";
// Lattice cells per side at most, so that a tiny interval cannot make the
// grid unbounded.
constexpr int32_t kMaxCells = 200;

template <class F>
decltype(auto) InScale(F&& step) {
    return zutil::Trapped(kScaleLocation, std::forward<F>(step));
}

enum class Plane { Bottom, Left, Back };

// Point (u, v) of a plane of the grid frame.
ZintraSG::ZGXVector At(Plane plane, float u, float v, float size) {
    switch (plane) {
        case Plane::Bottom:
            return {u, 0, v};
        case Plane::Left:
            return {0, u, v};
        case Plane::Back:
        default:
            return {u, v, size};
    }
}

}  // namespace

void clsScale::CreateScale(const com::Ref<ZintraSG::ZintraSceneGraph>& sceneGraph,
                           const GroupRef& ParentGroup) {
    InScale([&] {
        parent_ = ParentGroup;
        if (rmfGridFrame) return;
        rmfGridFrame = sceneGraph->CreateGroup(ParentGroup);
        PlaceFrame();
        BuildPlanes(*sceneGraph);
    });
}

void clsScale::ApplyPendingScaleUpdate(const com::Ref<ZintraSG::ZintraSceneGraph>& csZGX) {
    InScale([&] {
        if (!rmfGridFrame || !rebuild_) return;
        if (GroupRef old = rmfGridFrame->GetParent()) old->DeleteChild(rmfGridFrame);
        rmfGridFrame = csZGX->CreateGroup(parent_);
        PlaceFrame();
        BuildPlanes(*csZGX);
        rebuild_ = false;
    });
}

void clsScale::PlaceFrame() {
    rmfGridFrame->SetPosition(parent_, sngGridOriginX, sngGridOriginY, sngGridOriginZ);
    rmfGridFrame->SetOrientation(parent_, 0, 0, 1, 0, 1, 0);
}

void clsScale::SetGridOriginX(float v) {
    sngGridOriginX = v;
    if (!rmfGridFrame) com::Raise(com::err::ObjectVariableNotSet, kScaleLocation);
    rmfGridFrame->SetPosition(parent_, sngGridOriginX, sngGridOriginY, sngGridOriginZ);
}

void clsScale::SetGridOriginY(float v) {
    sngGridOriginY = v;
    if (!rmfGridFrame) com::Raise(com::err::ObjectVariableNotSet, kScaleLocation);
    rmfGridFrame->SetPosition(parent_, sngGridOriginX, sngGridOriginY, sngGridOriginZ);
}

void clsScale::SetGridOriginZ(float v) {
    sngGridOriginZ = v;
    if (!rmfGridFrame) com::Raise(com::err::ObjectVariableNotSet, kScaleLocation);
    rmfGridFrame->SetPosition(parent_, sngGridOriginX, sngGridOriginY, sngGridOriginZ);
}

void clsScale::BuildPlanes(ZintraSG::ZintraSceneGraph& sceneGraph) {
    struct Wanted {
        Plane plane;
        bool on;
        float interval;
        const TextureRef& texture;
    } planes[] = {{Plane::Bottom, blnGridBottomEnable, sngGridBottomInterval, rmtGridBottomTexture},
                  {Plane::Left, blnGridLeftEnable, sngGridLeftInterval, rmtGridLeftTexture},
                  {Plane::Back, blnGridBackEnable, sngGridBackInterval, rmtGridBackTexture}};
    const bool lattice = lngGridStyle != 0 && lngGridStyle != 1;
    for (const Wanted& w : planes) {
        if (!w.on || (lattice && !(sngGridSize > 0))) continue;
        // A lattice has a cell per interval; a filled plane is one cell.
        int32_t cells = 1;
        if (lattice && w.interval > 0)
            cells =
                int32_t(std::clamp(std::ceil(sngGridSize / w.interval), 1.0f, float(kMaxCells)));
        const float step = sngGridSize / float(cells);
        std::vector<ZintraSG::ZGXVector> points;
        for (int32_t r = 0; r <= cells; ++r)
            for (int32_t c = 0; c <= cells; ++c)
                points.push_back(At(w.plane, float(c) * step, float(r) * step, sngGridSize));
        com::Ref<ZintraSG::ZintraObject2> mesh = sceneGraph.CreateObject();
        modGenerateSurfaceFaces::GenerateGridFaces(*mesh, points, cells + 1, cells + 1, 0, false,
                                                   false);
        switch (lngGridStyle) {
            case 0:
            case 1: {
                mesh->SetQuality(128);  // flat, unlit, solid
                float alpha = lngGridStyle == 1 ? 0.5f : 1.0f;
                mesh->SetColor(int32_t(rm::CreateColorRGBA(1, 1, 1, alpha)));
                if (w.texture && w.interval != 0) {
                    const float tiles = sngGridSize / w.interval;
                    for (int32_t i = 0; i < 4; ++i)
                        mesh->SetTextureCoordinates(i, float(i % 2) * tiles, float(i / 2) * tiles);
                    mesh->SetTexture(w.texture);
                }
                break;
            }
            case 2:
                mesh->SetQuality(64);  // lines
                mesh->SetColorRGB(1, 1, 1);
                break;
            default:
                mesh->SetQuality(0);  // points
                mesh->SetColorRGB(1, 1, 1);
                break;
        }
        rmfGridFrame->AddObject(mesh);
    }
}

}  // namespace ZintraEditport
