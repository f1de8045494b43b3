// A material put onto a mesh's faces or a selection of it: the face path
// rebuilds the mesh through the mesh library, so it lives here rather than
// beside the rest of the material routines.
#pragma once

#include <meshedit/modMaterial.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace plugmesh::modMaterial {

// What the plug-ins add to the module, over the program's part and its types.
using namespace ::modMaterial;

// SelectionType 0: the whole mesh (ApplyMaterialToMesh). Any other type,
// with a texture: FaceList is sorted descending in place, the listed faces
// are rebuilt first in that order with the material (their wrap facing the
// faces with OrientToFaces), the other faces follow in their order with
// their attributes; OptimizePoints keeps only the points faces use,
// otherwise every former point stays and the creasing factor becomes 70.
// Without a texture each listed face gets the colour, one new material and
// no texture. The mesh ends perspective-corrected.
void ApplyMaterialToFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                          com::Ref<ZintraSG::ZintraWrap2>& WrapOut, ZintraSG::ZintraGroup2& Frame,
                          const com::Ref<ZintraSG::ZintraGroup2>& Camera, int32_t SelectionType,
                          std::vector<int32_t>& FaceList,
                          const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                          const WrapSettings& Wrap, meshedit::ZGXVector Direction,
                          meshedit::ZGXVector Up, const MaterialLook& Look, bool SetTextureFlag,
                          bool OrientToFaces, bool OptimizePoints);

// The selection takes the material with the wrap facing (0, 0, 1), up
// (0, 1, 0), of points turned about Frame's position in scene coordinates
// so that the wanted facing lies there: Camera's orientation with
// ApplyRelative, else CoordinateData 15 to 20. A whole object in object
// coordinates without ApplyRelative is mapped in its own axes; a whole
// object is centred on its box. The points are put back on every path, a
// failure included: exactly as they were when the mesh was not rebuilt.
void ApplyOrientedMaterial(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                           com::Ref<ZintraSG::ZintraWrap2>& WrapOut, ZintraSG::ZintraGroup2& Frame,
                           const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                           ZintraSG::ZGXSelection& Selection, bool ApplyRelative,
                           const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                           const WrapSettings& Wrap, const MaterialLook& Look, bool SetTextureFlag,
                           bool OrientToFaces, bool OptimizePoints);

// ApplyOrientedMaterial on a selection of the given type, faces and
// coordinate data (34 values, error 9 with fewer). A face selection with no
// faces, and a point or edge selection, change nothing.
void ApplyTextureWrapToSelection(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                                 com::Ref<ZintraSG::ZintraWrap2>& WrapOut,
                                 ZintraSG::ZintraGroup2& Frame,
                                 const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                                 int32_t SelectionType, const std::vector<int32_t>& FaceList,
                                 int32_t CoordinateMode, const std::vector<float>& CoordinateData,
                                 bool ApplyRelative,
                                 const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                                 const WrapSettings& Wrap, const MaterialLook& Look,
                                 bool SetTextureFlag, bool OrientToFaces, bool OptimizePoints);

}  // namespace plugmesh::modMaterial
