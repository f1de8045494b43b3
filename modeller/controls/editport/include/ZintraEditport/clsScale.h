// The editing viewport's grid: up to three square planes (bottom X-Z, left
// Y-Z, back X-Y) of edge sngGridSize hung from rmfGridFrame. Settings only
// mark a rebuild; ApplyPendingScaleUpdate builds once for any number of
// changes. Origin changes move the frame at once.
//
// Errors of CreateScale and ApplyPendingScaleUpdate follow the module
// convention with the source "clsScale"; the origin lets raise when there
// is no grid frame yet.
#pragma once

#include <ZintraSG/ZintraSG.h>

#include <cstdint>

namespace ZintraEditport {

class clsScale {
public:
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
    using TextureRef = com::Ref<ZintraSG::ZintraTexture2>;

    // Makes the grid frame under ParentGroup and builds the planes, unless
    // the frame exists already.
    void CreateScale(const com::Ref<ZintraSG::ZintraSceneGraph>& sceneGraph,
                     const GroupRef& ParentGroup);
    // Replaces the grid frame by a freshly built one when a rebuild is marked.
    void ApplyPendingScaleUpdate(const com::Ref<ZintraSG::ZintraSceneGraph>& csZGX);

    void SetGridSize(float v) { Mark(sngGridSize, v); }
    void SetGridBottomInterval(float v) { Mark(sngGridBottomInterval, v); }
    void SetGridBackInterval(float v) { Mark(sngGridBackInterval, v); }
    void SetGridLeftInterval(float v) { Mark(sngGridLeftInterval, v); }
    void SetGridStyle(int32_t v) { Mark(lngGridStyle, v); }
    void SetGridOriginX(float v);
    void SetGridOriginY(float v);
    void SetGridOriginZ(float v);
    bool GridBottomEnable() const { return blnGridBottomEnable; }
    void SetGridBottomEnable(bool v) { Mark(blnGridBottomEnable, v); }
    bool GridLeftEnable() const { return blnGridLeftEnable; }
    void SetGridLeftEnable(bool v) { Mark(blnGridLeftEnable, v); }
    bool GridBackEnable() const { return blnGridBackEnable; }
    void SetGridBackEnable(bool v) { Mark(blnGridBackEnable, v); }
    void SetGridBottomTexture(const TextureRef& t) { Mark(rmtGridBottomTexture, t); }
    void SetGridLeftTexture(const TextureRef& t) { Mark(rmtGridLeftTexture, t); }
    void SetGridBackTexture(const TextureRef& t) { Mark(rmtGridBackTexture, t); }
    void SetProjection(int32_t v) { Mark(xdtProjection, v); }
    void SetOrientation(int32_t v) { Mark(udtOrientation, v); }

    const GroupRef& GridFrame() const { return rmfGridFrame; }
    // A point picked on a plane, moved to where the perspective view has that
    // plane: an orthographic view draws its plane a grid size behind the
    // scene only so that the plane never covers what it measures, and a
    // point picked there is meant on the plane itself. Points on no plane,
    // and the lattices (which have no offset), come back as they are.
    ZintraSG::ZGXVector PlanePoint(const ZintraSG::ZGXVector& picked) const;
    bool RebuildPending() const { return rebuild_; }

private:
    template <class T>
    void Mark(T& field, const T& v) {
        field = v;
        rebuild_ = true;
    }
    void PlaceFrame();
    // The front, top and right views get the planes' first set of corners.
    bool FacesFront() const;
    // How far a textured plane (0 bottom, 1 left, 2 back) lies behind the
    // scene.
    float PlaneOffset(int plane) const;
    void BuildPlanes(ZintraSG::ZintraSceneGraph& sceneGraph);
    void BuildTexturedPlanes(ZintraSG::ZintraSceneGraph& sceneGraph);
    void BuildLattice(ZintraSG::ZintraSceneGraph& sceneGraph);

    GroupRef parent_, rmfGridFrame;
    float sngGridSize = 0, sngGridBottomInterval = 0, sngGridBackInterval = 0,
          sngGridLeftInterval = 0;
    float sngGridOriginX = 0, sngGridOriginY = 0, sngGridOriginZ = 0;
    int32_t lngGridStyle = 0, xdtProjection = 0, udtOrientation = 0;
    bool blnGridBottomEnable = false, blnGridLeftEnable = false, blnGridBackEnable = false;
    TextureRef rmtGridBottomTexture, rmtGridLeftTexture, rmtGridBackTexture;
    bool rebuild_ = false;
};

}  // namespace ZintraEditport
