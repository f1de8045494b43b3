// Material, object-operation result and source layers: what the write-back
// hands the layer store when an object's geometry or look changes.
#include "scene/LayerListing.h"
#include "scene/LayerStore.h"
#include "scene/clsSceneDataBase.h"

#include <util/ErrorTrap.h>

#include <util/modUndoID.h>
#include <array>
#include <iterator>

namespace scene {

using ZintraSG::ZGXVector;

namespace {

// Builds a separate vector, so a layer keeps these coordinates even if the live selection changes
// afterwards.
std::vector<float> CoordinateDataOf(const ZintraSG::ZGXSelection& selection) {
    return {std::begin(selection.CoordinateData), std::end(selection.CoordinateData)};
}

// AddBooleanResultLayer picks an entry by its operation number, so the order here is part of its
// contract: 0 records SysUnion, 2 SysSubtraction and 5 SysMerge. Moving an entry changes what
// callers record; a new one belongs at the end.
constexpr std::array<const char*, 6> kResultSources = {
    "SysUnion", "SysIntersection", "SysSubtraction", "SysBlend", "SysBridge", "SysMerge"};

}  // namespace

// Puts the active material on the selected faces and, when record is true, also stores the change
// as a layer. The recorded path asks its questions first, brings the existing layers up to date,
// applies the material, and only then hands the counts and faces it saved to AddMaterialLayer.
void clsSceneDataBase::ApplyMaterialLayer(HierarchyTree* tree, int32_t mode,
                                          const com::Ref<Mesh>& mesh, const com::Ref<Group>& group,
                                          bool record) {
    util::Trapped(kSceneSource, [&] {
        SceneHost& host = Host();
        // The selection is held by reference, while its type and faces are copied below. The apply
        // and the new layer therefore work from the same faces, but the coordinate mode and data
        // are read through the reference only when the layer is made.
        const ZintraSG::ZGXSelection& selection = host.ActiveSelection();
        const int32_t selectionType = selection.SelectionType;
        const std::vector<int32_t> faces = selection.ActiveFaces;
        // The unrecorded path leaves here: no question is asked, no layer is added and MarkChanged
        // is not called.
        if (!record) {
            Materials().ApplyMeshMaterialSelection(mesh, group, SceneCameraGroup(), selectionType,
                                                   faces, record);
            return;
        }
        // Both counts are taken before any layer update or material change, so the layer describes
        // the mesh the face indices were picked on.
        const int32_t faceCount = mesh->GetFaceCount();
        const int32_t pointCount = mesh->GetPointCount();
        // AppData carries the mesh ID in its hundreds; integer division drops the last two digits,
        // so 1203 gives mesh 12.
        const int32_t meshID = mesh->GetAppData() / 100;
        // Both questions are asked, the second also after a No to the first.
        const bool reapply = scene::modDataBase::ConfirmReapplyFromActive(*this, mode, meshID);
        const bool destructive = scene::modDataBase::ConfirmDestructiveChangeFromActive(
            *this, mode, "MaterialTwo", meshID);
        // A single No ends the call while the mesh and its layers are still untouched.
        if (!reapply || !destructive) return;
        const scene::modDataBase::RunContext run =
            scene::modDataBase::SceneRunContext(*this, tree, group);
        // Runs before the material is applied, with the layer that is active at this moment;
        // adding the new layer first would change which one that is.
        scene::modDataBase::UpdateLayersAfterEdit(
            *this, mode, ClockValues().time, run,
            scene::modDataBase::GetActiveLayer(*dbsScene_, mode, meshID), *mesh);
        const com::Ref<Group>& camera = run.camera;
        // The returned wrap is kept because AddMaterialLayer may have to apply it once more after
        // the layer is stored; it may be empty, which is tested there.
        com::Ref<ZintraSG::ZintraWrap2> wrap = Materials().ApplyMeshMaterialSelection(
            mesh, group, camera, selectionType, faces, record);
        AddMaterialLayer(tree, mesh, selectionType, faces, faceCount, pointCount, wrap, group,
                         ZGXVector{0, 0, 1}, ZGXVector{0, 1, 0}, selection.CoordinateMode,
                         CoordinateDataOf(selection));
        MarkChanged();
    });
}

// Packs the group's orientation and the encoded material into one "MaterialTwo" layer and adds it
// to the mesh. The material must already be on the mesh, as nothing here applies it apart from the
// repeated chrome wrap at the end. Marking the scene as changed is left to the caller.
void clsSceneDataBase::AddMaterialLayer(
    HierarchyTree* tree, const com::Ref<Mesh>& mesh, int32_t selectionType,
    const std::vector<int32_t>& selectedFaces, int32_t faceCount, int32_t pointCount,
    const com::Ref<ZintraSG::ZintraWrap2>& wrap, const com::Ref<Group>& group,
    const ZGXVector& wrapDirection, const ZGXVector& wrapUp, int32_t coordinateMode,
    const std::vector<float>& coordinateData) {
    util::Trapped(kSceneSource, [&] {
        SceneHost& host = Host();
        MaterialLayerData material = Materials().EncodeMaterial(wrapDirection, wrapUp);
        // Forces the block to exactly 40 values, padding with zeros or cutting. The copy further
        // down depends on this: 6 orientation values plus 40 material values fill the 46 entries
        // of singles, and a longer block would write past its end.
        material.singles.resize(40, 0.0f);
        material.longs.resize(14, 0);
        std::vector<float> singles(46, 0.0f);
        ZGXVector dir, up;
        // Entries 0 to 2 take the direction and 3 to 5 the up vector, measured relative to the
        // scene frame. Code reading the layer must use the same positions, with the material
        // values starting at 6.
        group->GetOrientation(rmfScene_, dir, up);
        singles[0] = dir.x, singles[1] = dir.Y, singles[2] = dir.Z;
        singles[3] = up.x, singles[4] = up.Y, singles[5] = up.Z;
        std::copy(material.singles.begin(), material.singles.end(), singles.begin() + 6);
        scene::modDataBase::NewLayer layer;
        layer.SelectionType = selectionType;
        layer.SelectionData = selectedFaces;
        layer.SelectionOriginalObjectFaces = faceCount;
        layer.SelectionOriginalObjectVertices = pointCount;
        layer.OperationName = "MaterialTwo";
        layer.Version = 100;
        layer.Class = 5;
        layer.DataSingles = std::move(singles);
        layer.DataLongs = material.longs;
        layer.TextureFile = material.texture;
        layer.OverlayFile = material.overlay;
        layer.OverlayTransparency = material.overlayTransparency;
        layer.BumpMapFile = material.bumpMap;
        layer.AlphaMapFile = material.alphaMap;
        layer.PushUndo = true;
        layer.UndoID = util::NextUndoID();
        layer.CoordinateMode = coordinateMode;
        layer.CoordinateData = coordinateData;
        scene::modDataBase::AddLayer(*this, scene::modDataBase::SceneRunContext(*this, tree, group),
                                     *mesh, ClockValues().mode, ClockValues().time, layer);
        // A chrome wrap follows the group's turning: a turn forth and back
        // makes the group current before the wrap is applied again.
        if (Materials().MaterialWrapType() == ZintraSG::ZGXWrapChrome && wrap) {
            // The two angles cancel each other, so apart from rounding the group ends up facing as
            // before.
            group->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, 0.0001f);
            group->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -0.0001f);
            wrap->ApplyRelative(group, mesh);
        }
    });
}

// Empties the target before adding the source, so the two must be different meshes: passing the
// same one twice would clear the geometry that is to be copied. The target object itself stays,
// and references to it remain valid.
void clsSceneDataBase::ReplaceMeshGeometry(const com::Ref<Mesh>& target,
                                           const com::Ref<Mesh>& source) {
    util::Trapped(kSceneSource, [&] {
        target->Clear();
        target->AddObject(source);
    });
}

// Records a boolean or similar result on the target, with the tool mesh and its group kept as the
// operand. The geometry is not computed here, and the face and point counts are stored as passed
// instead of being read from the target.
void clsSceneDataBase::AddBooleanResultLayer(HierarchyTree* tree, const com::Ref<Mesh>& target,
                                             const com::Ref<Group>& targetGroup,
                                             const com::Ref<Mesh>& tool,
                                             const com::Ref<Group>& toolGroup, int32_t faceCount,
                                             int32_t pointCount, int32_t operation) {
    util::Trapped(kSceneSource, [&] {
        SceneHost& host = Host();
        // Without a result operation selected there is nothing to record.
        if (operation < 0 || operation >= static_cast<int32_t>(kResultSources.size())) return;
        // The selection is released before it is read, so the coordinate mode and data stored
        // below are those that hold after the release.
        host.ReleaseSelection(true, false);
        const ZintraSG::ZGXSelection& selection = host.ActiveSelection();
        scene::modDataBase::NewLayer layer;
        layer.SelectionOriginalObjectFaces = faceCount;
        layer.SelectionOriginalObjectVertices = pointCount;
        layer.OperandMesh = tool;
        layer.OperandFrame = toolGroup;
        // The range check at the top keeps this index inside the array; operation 3, for example,
        // records SysBlend.
        layer.OperationName = kResultSources[operation];
        layer.Version = 1;
        layer.Class = 1;
        layer.PushUndo = true;
        layer.UndoID = util::NextUndoID();
        layer.CoordinateMode = selection.CoordinateMode;
        layer.CoordinateData = CoordinateDataOf(selection);
        scene::modDataBase::AddLayer(*this,
                                     scene::modDataBase::SceneRunContext(*this, tree, targetGroup),
                                     *target, ClockValues().mode, ClockValues().time, layer);
    });
}

// Makes the mesh's present geometry the content of its first listed layer, then applies the layers
// again on top of it. The mesh must therefore hold the new source geometry before the call.
void clsSceneDataBase::ReplaceObjectSource(HierarchyTree* tree, int32_t mode,
                                           const com::Ref<Mesh>& mesh, const com::Ref<Group>& group,
                                           const com::Ref<Group>& cameraGroup, int32_t snapMode,
                                           float snapInterval, float vertexSnapInterval,
                                           int32_t textureID) {
    util::Trapped(kSceneSource, [&] {
        const int32_t meshID = mesh->GetAppData() / 100;
        // These lists run in parallel: the same index in each describes one layer, and index 0 is
        // the source layer rewritten below. One test of ids for emptiness therefore covers the
        // reads of element 0 in the others.
        std::vector<int32_t> ids, operands, classes, orderIDs, versions, styles, selections;
        std::vector<std::string> sources;
        std::vector<bool> actives;
        scene::modDataBase::ListLayers(*dbsScene_, mode, meshID, ids, operands, sources, classes,
                                       orderIDs, actives, versions, styles, selections, false);
        // A mesh without a layer of the mode has no source to rewrite.
        if (ids.empty()) return;
        const ZintraSG::ZGXSelection& selection = Host().ActiveSelection();
        // Version, order, active flag and animation style are carried over from the existing layer
        // so that the rewrite does not alter them; texture and coordinates are the values that may
        // change.
        scene::modDataBase::LayerKey key;
        key.Version = versions[0];
        key.OrderID = orderIDs[0];
        key.Active = actives[0];
        key.AnimationStyle = styles[0];
        key.TextureID = textureID;
        key.CoordinateMode = selection.CoordinateMode;
        key.CoordinateData = CoordinateDataOf(selection);
        // The source layer is written at time 0, and this must come before ReapplyLayers so that
        // the replay starts from the new geometry.
        scene::modDataBase::UpdateLayer(*this, mode, 0.0f, ids[0], sources[0], *mesh, key, true,
                                        false, false);
        const int32_t active = scene::modDataBase::GetActiveLayer(*dbsScene_, mode, meshID);
        // Put together from the arguments instead of SceneRunContext, so the replay uses the
        // camera group and snap settings the caller chose.
        const scene::modDataBase::RunContext run{tree,     group,        cameraGroup,
                                                 snapMode, snapInterval, vertexSnapInterval};
        scene::modDataBase::ReapplyLayers(*this, run, mode, 0.0f, *mesh, active, true, true, false);
    });
}

}  // namespace scene
