// What the material plug-ins share: a material given to a mesh or to faces
// of it, and the Material operation that Material and MaterialClassic both
// are, told apart by whether a rebuilt face selection drops unused points.
#pragma once

#include <meshedit/modMaterial.h>
#include <plugframe/PluginOperation.h>

#include <vector>

namespace plugmaterial {

// The button face of the material plug-ins: a paint pot pouring.
extern const plugframe::PixelArt kPaintPotPicture;

// SelectionType 0: the whole mesh (modMaterial::ApplyMaterialToMesh). Any
// other type, with a texture: FaceList is sorted descending in place, the
// listed faces are rebuilt first in that order with the material (their
// wrap fitted to them with OrientToFaces), the other faces follow in their
// order with their attributes; OptimizePoints keeps only the points faces
// use, otherwise every former point stays and the creasing factor becomes 70.
// Without a texture each listed face gets the colour, one new material and
// no texture. The mesh ends perspective-corrected.
void ApplyMaterialToSelection(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                              com::Ref<ZintraSG::ZintraWrap2>& WrapOut,
                              ZintraSG::ZintraGroup2& Group,
                              const com::Ref<ZintraSG::ZintraGroup2>& Camera, int32_t SelectionType,
                              std::vector<int32_t>& FaceList,
                              const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                              const modMaterial::WrapSettings& Wrap, meshedit::ZGXVector Direction,
                              meshedit::ZGXVector Up, const modMaterial::MaterialLook& Look,
                              bool SetTextureFlag, bool OrientToFaces, bool OptimizePoints);

// The material panel's way: the selection (the whole mesh, or FaceList for
// faces; an empty list changes nothing) takes the material with the wrap
// direction (0, 0, 1) and up (0, 1, 0) of points turned so that the wrap
// orientation lies there: Camera's orientation in its scene with
// ApplyRelative, else CoordinateData(15 .. 20), about Frame's position in
// scene coordinates, centred on the selection's box. A whole mesh in object
// coordinates without ApplyRelative is mapped in its own axes. The points end
// where they were.
void ApplyTextureWrapToSelection(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                                 com::Ref<ZintraSG::ZintraWrap2>& WrapOut,
                                 ZintraSG::ZintraGroup2& Frame,
                                 const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                                 int32_t SelectionType, const std::vector<int32_t>& FaceList,
                                 int32_t CoordinateMode, const std::vector<float>& CoordinateData,
                                 bool ApplyRelative,
                                 const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                                 const modMaterial::WrapSettings& Wrap,
                                 const modMaterial::MaterialLook& Look, bool SetTextureFlag,
                                 bool OrientToFaces, bool OptimizePoints);

// The "Apply Material" operation of the palette's material buttons.
class MaterialOperation : public plugframe::PluginOperation {
protected:
    // keepAllPoints: a rebuilt face selection keeps every former point,
    // whatever the mode, so older layers re-apply as they were made.
    MaterialOperation(const plugframe::OperationRow& row, bool keepAllPoints)
        : PluginOperation(row, kPaintPotPicture), keepAllPoints_(keepAllPoints) {}
    void DoModify(plugframe::ModifyArgs& args) override;

private:
    bool keepAllPoints_;
};

// Move, scale and rotate of a material layer's crop and orientation.
void AdjustMaterialLayer(plugframe::ModifyArgs& a, meshedit::SceneGraph& sg);

}  // namespace plugmaterial
