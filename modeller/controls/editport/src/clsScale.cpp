#include "ZintraEditport/clsScale.h"

#include <meshedit/modGenerateSurfaceFaces.h>
#include <rm/Math.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <cmath>

namespace ZintraEditport {

// Lattice cells per side at most, so that a tiny interval cannot make the
// grid unbounded.
constexpr double kMaxCells = 1000;

namespace {

constexpr const char* kScaleLocation = "clsScale";
constexpr int32_t kGridAppData = 90;

template <class F>
decltype(auto) InScale(F&& step) {
    return util::Trapped(kScaleLocation, std::forward<F>(step));
}

// Halves to even, as the rest of the grid's sums round.
double RoundEven(double v) {
    return std::nearbyint(v);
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
    rmfGridFrame->SetRotation(parent_, 0, 0, 0, 0);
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

bool clsScale::FacesFront() const {
    return udtOrientation == 0 || udtOrientation == 2 || udtOrientation == 4;
}

float clsScale::PlaneOffset(int plane) const {
    return plane == 2 || xdtProjection != 0 ? sngGridSize : 0;
}

ZintraSG::ZGXVector clsScale::PlanePoint(const ZintraSG::ZGXVector& picked) const {
    if (lngGridStyle != 0 && lngGridStyle != 1) return picked;
    const float S = sngGridSize;
    const float sign = FacesFront() ? 1 : -1;
    // Each plane's depth as drawn (in the grid frame) and as the perspective
    // view draws it: bottom y, left x, back z.
    struct Depth {
        bool on;
        float ZintraSG::ZGXVector::*axis;
        float drawn, plain, origin;
    };
    const Depth planes[] = {
        {blnGridBottomEnable, &ZintraSG::ZGXVector::Y, -sign * PlaneOffset(0), 0, sngGridOriginY},
        {blnGridLeftEnable, &ZintraSG::ZGXVector::x, -sign * PlaneOffset(1), 0, sngGridOriginX},
        {blnGridBackEnable, &ZintraSG::ZGXVector::Z, sign * PlaneOffset(2), S, sngGridOriginZ},
    };
    // A pick from a camera far off lands within a fraction of the grid of
    // the plane it hit.
    const float near = std::max(std::abs(S), 1.0f) * 1e-3f;
    ZintraSG::ZGXVector p = picked;
    for (const Depth& d : planes) {
        if (!d.on || std::abs(p.*d.axis - d.origin - d.drawn) > near) continue;
        p.*d.axis = d.origin + d.plain;
        break;
    }
    return p;
}

void clsScale::BuildPlanes(ZintraSG::ZintraSceneGraph& sceneGraph) {
    if (lngGridStyle == 0 || lngGridStyle == 1)
        BuildTexturedPlanes(sceneGraph);
    else
        BuildLattice(sceneGraph);
}

void clsScale::BuildTexturedPlanes(ZintraSG::ZintraSceneGraph& sceneGraph) {
    const int32_t color = lngGridStyle == 0 ? int32_t(rm::CreateColorRGB(1, 1, 1))
                                            : int32_t(rm::CreateColorRGBA(1, 1, 1, 0.5f));
    const float S = sngGridSize;
    const bool setA = FacesFront();
    struct Plane {
        bool on;
        float d, interval;
        const TextureRef& texture;
        ZintraSG::ZGXVector a[4], b[4];
    };
    const float ds[3] = {PlaneOffset(0), PlaneOffset(1), PlaneOffset(2)};
    const Plane planes[] = {
        {blnGridBottomEnable,
         ds[0],
         sngGridBottomInterval,
         rmtGridBottomTexture,
         {{0, -ds[0], 0}, {0, -ds[0], S}, {S, -ds[0], S}, {S, -ds[0], 0}},
         {{S, ds[0], 0}, {S, ds[0], S}, {0, ds[0], S}, {0, ds[0], 0}}},
        {blnGridLeftEnable,
         ds[1],
         sngGridLeftInterval,
         rmtGridLeftTexture,
         {{-ds[1], 0, 0}, {-ds[1], S, 0}, {-ds[1], S, S}, {-ds[1], 0, S}},
         {{ds[1], 0, S}, {ds[1], S, S}, {ds[1], S, 0}, {ds[1], 0, 0}}},
        {blnGridBackEnable,
         ds[2],
         sngGridBackInterval,
         rmtGridBackTexture,
         {{0, 0, ds[2]}, {0, S, ds[2]}, {S, S, ds[2]}, {S, 0, ds[2]}},
         {{S, 0, -ds[2]}, {S, S, -ds[2]}, {0, S, -ds[2]}, {0, 0, -ds[2]}}},
    };
    for (const Plane& p : planes) {
        if (!p.on) continue;
        com::Ref<ZintraSG::ZintraObject2> mesh = sceneGraph.CreateObject();
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        for (const ZintraSG::ZGXVector& v : setA ? p.a : p.b) face->AddPoint(v.x, v.Y, v.Z);
        face->SetColor(color);
        if (p.interval != 0 && p.texture) {
            const float h = S / p.interval / 2;
            const float uA[4][2] = {{0, 0}, {0, -h}, {h, -h}, {h, 0}};
            const float uB[4][2] = {{h, 0}, {h, -h}, {0, -h}, {0, 0}};
            for (int32_t i = 0; i < 4; ++i) {
                const float* uv = setA ? uA[i] : uB[i];
                face->SetTextureCoordinates(i, uv[0], uv[1]);
            }
            face->SetTexture(p.texture);
            face->SetTextureTopology(0, 0);
        }
        mesh->SetAppData(kGridAppData);
        mesh->SetQuality(128);
        rmfGridFrame->AddObject(mesh);
    }
}

void clsScale::BuildLattice(ZintraSG::ZintraSceneGraph& sceneGraph) {
    if (!(sngGridSize > 0)) return;
    const double n = RoundEven(sngGridSize);
    const double k = RoundEven(sngGridBackInterval);
    // A back interval that rounds to 0, or a size that holds no whole cell,
    // makes no lattice; too many cells would make an unbounded one.
    if (k == 0 || !std::isfinite(n / k)) return;
    const double cellsD = RoundEven(n / k);
    if (!(cellsD >= 1) || cellsD > kMaxCells) return;
    const int32_t cells = int32_t(cellsD);
    const float step = float(n) / float(cells);
    const bool on[3] = {blnGridBottomEnable, blnGridLeftEnable, blnGridBackEnable};
    com::Ref<ZintraSG::ZintraObject2> mesh = sceneGraph.CreateObject();
    for (int plane = 0; plane < 3; ++plane) {
        if (!on[plane]) continue;
        std::vector<ZintraSG::ZGXVector> points;
        points.reserve(size_t(cells + 1) * size_t(cells + 1));
        for (int32_t i = 0; i <= cells; ++i)
            for (int32_t j = 0; j <= cells; ++j) {
                const float u = float(j) * step, v = float(i) * step;
                if (plane == 0)
                    points.push_back({u, 0, v});
                else if (plane == 1)
                    points.push_back({0, v, u});
                else
                    points.push_back({u, v, sngGridSize});
            }
        for (int32_t flip : {0, 1})
            modGenerateSurfaceFaces::GenerateGridFaces(*mesh, points, cells + 1, cells + 1, flip,
                                                       false, false);
    }
    mesh->SetAppData(kGridAppData);
    mesh->SetQuality(lngGridStyle == 2 ? 64 : 0);
    rmfGridFrame->AddObject(mesh);
}

}  // namespace ZintraEditport
