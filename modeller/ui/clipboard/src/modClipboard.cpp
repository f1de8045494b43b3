// Copy and cut into the modeller's clipboard record and its two documents.
#include "clipboard/modClipboard.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/RecordKeys.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <util/modUndoID.h>
#include <win/Files.h>
#include <win/Prompt.h>

namespace modClipboard {

namespace {

using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using Group = ZintraSG::ZintraGroup2;

constexpr int32_t kClipboardDocument = 6;

bool IsFaceTool(const std::string& tool) {
    return tool == "SelectFace" || tool == "SelectFaceGroup";
}

std::string NodeText(scene::HierarchyTree* tree, int32_t code, const std::string& otherwise) {
    if (!tree) return otherwise;
    const auto* node = tree->Find(scene::NodeKey(code));
    return node ? node->text : otherwise;
}

// Each command's undo step has an ID of its own, drawn from the counter the
// edit views share.
int32_t TimeGetTime() {
    return util::NextUndoID();
}

// A new object of copies of the selected faces, in the mesh's own
// coordinates; normals are left to the new object.
com::Ref<Mesh> CopyFaces(const com::Ref<Mesh>& mesh, const ZintraSG::ZGXSelection& selection) {
    auto faces = meshedit::SharedSceneGraph().CreateObject();
    for (int32_t i = 0; i < selection.ActiveFacesCount; ++i) {
        com::Ref<ZintraSG::ZintraFace2> from, to;
        mesh->GetFace(selection.ActiveFaces[i], from);
        faces->CreateFace(to);
        to->SetColor(from->GetColor());
        to->SetMaterial(from->GetMaterial());
        int32_t wrapU = 0, wrapV = 0;
        from->GetTextureTopology(wrapU, wrapV);
        to->SetTextureTopology(wrapU, wrapV);
        for (int32_t j = 0; j < from->GetPointCount(); ++j) {
            ZGXVector position{}, normal{};
            from->GetPoint(j, position, normal);
            to->AddPoint(position.x, position.Y, position.Z);
            float u = 0, v = 0;
            from->GetTextureCoordinates(j, u, v);
            to->SetTextureCoordinates(j, u, v);
        }
        to->SetTexture(from->GetTexture());
        faces->SetPerspective(1);
    }
    return faces;
}

void CaptureObject(scene::clsSceneDataBase& scene, const com::Ref<Mesh>& mesh, UndoEntry& record) {
    auto item = scene.colMeshBuilders().Item(scene::KeyOf(mesh->GetAppData()));
    record.lngShadowStatus = item->lngShadowStatus;
    record.strScript = item->GetScript();
    record.sngRaytraceIndexofRefraction = item->sngRaytraceIndexofRefraction;
    const auto& m = item->rmmbMeshBuilder;
    record.lngSmoothingLevel = m->SmoothingLevel();
    record.sngSmoothingAngle = m->SmoothingAngle();
    record.lngSmoothingCondition = m->SmoothingCondition();
    record.sngSmoothingTension = m->SmoothingTension();
    record.sngCreasingFactor = m->CreasingFactor();
    record.lngMirrorAxis = m->MirrorAxis();
    record.lngObjectType = m->ObjectType();
    record.lngCurveType = m->CurveType();
    record.lngCurvePoints = m->CurvePoints();
    record.sngCurveQuality = m->CurveQuality();
}

// Replaces the clipboard database with a new one holding the item.
void RenewClipboardDataBase(ClipboardHost& host, const com::Ref<Mesh>& mesh,
                            const com::Ref<Group>& group, UndoEntry& record) {
    DeleteClipboardDataBase();
    std::string error;
    const std::string file = win::CreateUniqueFile("~ZTRcb", ".tmp", {}, &error);
    if (file.empty()) com::Raise(75, kSource, "The clipboard file could not be made: " + error);
    strClipboardDataBaseFile() = file;
    record.lngStorage = 2;
    WriteClipboardDataBase(host, file, mesh, group, host.AlternateSelectionMode());
}

// Copies the object's rows (layers and operands with them) into the target
// under the group; the copy's ID, 0 when nothing was copied.
int32_t CopyObjectRows(scene::clsSceneDataBase& scene, scene::clsSceneDataBase& target,
                       const com::Ref<Mesh>& mesh, int32_t frameCode) {
    const dao::Value id(mesh->GetAppData() / 100);
    auto rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?", {id});
    scene.ResetMeshIDTranslation();
    scene.CopyMeshRecords(*rows, target, frameCode);
    rows->Close();
    const dao::Value copy = scene.TranslateMeshID(id);
    return copy.IsNull() ? 0 : copy.AsLong();
}

}  // namespace

std::string& strClipboardDataBaseFile() {
    static std::string file;
    return file;
}

void DeleteClipboardDataBase() {
    std::string& file = strClipboardDataBaseFile();
    if (!file.empty()) win::DeleteFile(file);
}

void WriteClipboardDataBase(ClipboardHost& host, const std::string& file,
                            const com::Ref<Mesh>& mesh, const com::Ref<Group>& group,
                            int32_t alternateSelectionMode) {
    util::Trapped(kSource, [&] {
        modDocumentCreation::CreateDocumentDatabase(file, kClipboardDocument);
        auto target = com::New<scene::clsSceneDataBase>();
        auto db = dao::DBEngine::OpenDatabase(file);
        target->SetDbsScene(db);
        try {
            bool scripts = false;
            target->LoadDBFrames(nullptr, scripts);
            // Re-applying the copied layers places them by the camera group.
            target->LoadDBLights(nullptr, scripts);
            target->LoadDBCameras(nullptr, scripts);
            auto root = target->colFrames().Item(1)->rmfFrame;
            auto& scene = host.Scene();
            if (alternateSelectionMode != 0) {
                bool load = true;
                scene.CopyHierarchyTo(*target, root, group, false, 0, nullptr, load,
                                      alternateSelectionMode);
            } else {
                auto holder = meshedit::SharedSceneGraph().CreateGroup(root);
                target->prmfAddDBFrame(nullptr, holder, root, 0, 0, 0, "Group", 0);
                ZGXVector dir{}, up{};
                group->GetOrientation(scene.rmfScene(), dir, up);
                holder->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
                target->SaveGroup(holder, 0, false, 1, false);
                if (mesh->GetAppData() % 100 == kBone) {
                    // A bone's code names its Skeletal row, not a Mesh row:
                    // the bone alone goes, its skin (not copied) dropped.
                    scene.ResetMeshIDTranslation();
                    scene.CopySkeletalRecord(mesh->GetAppData() / 100, *target,
                                             holder->GetAppData());
                    target->LoadDBSkeletal(nullptr);
                } else {
                    CopyObjectRows(scene, *target, mesh, holder->GetAppData());
                    target->LoadDBTextures();
                    target->LoadDBMeshes(nullptr, scripts, host.CurrentMode(), true);
                }
            }
        } catch (...) {
            target->SetDbsScene(nullptr);
            db->Close();
            throw;
        }
        target->SetDbsScene(nullptr);
        db->Close();
    });
}

void CopyItemToClipboard(ClipboardHost& host, int32_t action, UndoEntry& record,
                         const ZintraSG::ZGXSelection& selection, const com::Ref<Mesh>& mesh,
                         const com::Ref<Group>& group, int32_t undoID, int32_t storage,
                         int32_t layerID) {
    util::Trapped(kSource, [&] {
        auto& scene = host.Scene();
        record.rmmbFaces = nullptr;
        record.rmtTexture = nullptr;
        record.lngContentKind = kNothing;
        record.lngUndoID = undoID;
        record.lngClipboardAction = action;
        record.lngActiveLayerID = -1;
        record.lngItemPlace = record.lngFramePlace = -1;
        record.lngFrameCopyID = 0;
        if (mesh) record.strName = NodeText(host.Tree(), mesh->GetAppData(), record.strName);
        if (!group) return;

        const bool faceTool = IsFaceTool(host.CurrentTool());
        if (!mesh) {
            record.lngContentKind = kGroup;
        } else if (faceTool && selection.ActiveFacesCount != 0) {
            record.rmmbFaces = CopyFaces(mesh, selection);
            record.strScript.clear();
            record.lngContentKind = kObject;
        } else {
            const int32_t code = mesh->GetAppData();
            if (code % 100 == kObject) {
                // In a face tool with nothing selected the whole object is
                // copied; storage 0 would leave nothing to paste it from.
                if (faceTool && storage == 0) storage = 1;
                record.lngContentKind = kObject;
                CaptureObject(scene, mesh, record);
                record.lngActiveLayerID = layerID;
                if (storage == 2)
                    RenewClipboardDataBase(host, mesh, group, record);
                else if (storage == 1)
                    record.lngFirstMeshID = CopyObjectRows(
                        scene, host.ClipboardScene(), mesh,
                        host.ClipboardScene().colFrames().Item(1)->rmfFrame->GetAppData());
            } else if ((code % 100) / 10 * 10 == kLight) {
                auto light = scene.colLights().ItemOrRaise(scene::KeyOf(code));
                const auto& l = light->rmlLight;
                record.lngLightType = com::CLng(l->GetType());
                record.strScript = light->GetScript();
                if (record.lngLightType != 0) {
                    record.lngLightColor = l->GetColor();
                    record.sngConstantAttenuation = com::CSng(l->GetConstantAttenuation());
                    record.sngLinearAttenuation = com::CSng(l->GetLinearAttenuation());
                    record.sngQuadraticAttenuation = com::CSng(l->GetQuadraticAttenuation());
                    if (record.lngLightType == 2) {
                        record.sngSpotRange = com::CSng(l->GetRange());
                        record.sngSpotUmbra = com::CSng(l->GetUmbra());
                        record.sngSpotPenumbra = com::CSng(l->GetPenumbra());
                    }
                    record.lngContentKind = kLight;
                    record.lngShadowStatus = light->lngShadowStatus;
                }
            } else if (code % 100 == kBone) {
                if (storage == 2) {
                    RenewClipboardDataBase(host, mesh, group, record);
                    record.lngContentKind = kObject;
                } else {
                    record.lngContentKind = kBone;
                }
                auto bone = scene.colSkeletal().ItemOrRaise(scene::KeyOf(code));
                record.lngBoneType = bone->lngType;
                record.sngBoneSize = bone->sngSize;
                record.sngBoneOriginRange = bone->sngOriginRange;
                record.sngBoneEndRange = bone->sngEndRange;
                record.sngBoneExtent = bone->sngExtent;
            } else if (code % 100 == kCamera) {
                record.lngContentKind = kCamera;
                auto camera = scene.colCameras().Item(1);
                record.sngFieldOfView = camera->sngFieldOfView;
                record.blnRaytraceFocalBlur = camera->blnRaytraceFocalBlur;
                record.sngRaytraceFocalAperture = camera->sngRaytraceFocalAperture;
                record.sngRaytraceFocalPoint = camera->sngRaytraceFocalPoint;
                record.sngRaytraceFocalBlurSamples =
                    static_cast<float>(camera->lngRaytraceFocalBlurSamples);
                record.strScript = camera->GetScript();
            }
        }

        group->GetPosition(scene.rmfScene(), record.udtPosition);
        group->GetOrientation(scene.rmfScene(), record.udtOrientationDir, record.udtOrientationUp);
        group->GetRotation(group, record.udtRotationAxis, record.sngRotationTheta);
        auto frame = scene.colFrames().Item(scene::KeyOf(group->GetAppData()));
        record.lngIKJointStatus = frame->lngIKJointStatus;
        frame->GetIKJointRange(record.sngIKJointMinX, record.sngIKJointMaxX, record.sngIKJointMinY,
                               record.sngIKJointMaxY, record.sngIKJointMinZ, record.sngIKJointMaxZ);
        record.strFrameScript = frame->GetScript();
        record.strFrameName = NodeText(host.Tree(), group->GetAppData(), record.strFrameName);
        auto parent = group->GetParent();
        record.lngParentAppData = parent ? parent->GetAppData() : 0;
        record.lngMeshAppData = mesh ? mesh->GetAppData() : 0;
        record.lngFrameAppData = group->GetAppData();
        record.lngStorage = storage;
        if (auto* tree = host.Tree()) {
            if (mesh) record.lngItemPlace = tree->PlaceOf(scene::NodeKey(mesh->GetAppData()));
            record.lngFramePlace = tree->PlaceOf(scene::NodeKey(group->GetAppData()));
        }
        if (!mesh && action == 3 && storage == 1) {
            auto& clipboard = host.ClipboardScene();
            record.lngFrameCopyID = scene::clsSceneDataBase::CopyStoredFrame(
                *scene.dbsScene(), group->GetAppData() / 100, *clipboard.dbsScene(),
                clipboard.colFrames().Item(1)->rmfFrame->GetAppData() / 100);
            // The group it looks at is the scene's: kept for the restore,
            // which drops it when that group is gone by then.
            clipboard.dbsScene()->Execute(
                "UPDATE Frame SET LookAtFrameID = ? WHERE ID = ?",
                {dao::Value(frame->lngLookAtFrameID), dao::Value(record.lngFrameCopyID)});
        }
    });
}

void PushDeletionEntries(ClipboardHost& host, const com::Ref<Mesh>& mesh,
                         const com::Ref<Group>& group, int32_t undoID) {
    const auto emptied = host.Scene().GroupsEmptiedBy(mesh, group);
    host.PushUndoEntry(3, mesh, group, undoID, 1, -1);
    for (const auto& g : emptied) host.PushUndoEntry(3, nullptr, g, undoID, 1, -1);
}

void CutItemToClipboard(ClipboardHost& host, int32_t action, UndoEntry& record,
                        const ZintraSG::ZGXSelection& selection, const com::Ref<Mesh>& mesh,
                        const com::Ref<Group>& group, int32_t storage) {
    util::Trapped(kSource, [&] {
        CopyItemToClipboard(host, action, record, selection, mesh, group, TimeGetTime(), storage,
                            -1);
        if (IsFaceTool(host.CurrentTool())) {
            host.PushUndoEntry(4, mesh, group, TimeGetTime(), storage, -1);
            host.DeleteSelectedFaces(selection, mesh, group);
            host.ReleaseSelection(true, false);
        } else if (host.AlternateSelectionMode() == 0) {
            PushDeletionEntries(host, mesh, group, TimeGetTime());
            host.Scene().DeleteActiveItem(host.Tree());
        } else {
            host.DeleteHierarchyComponents(host.Scene(), group, host.AlternateSelectionMode());
        }
    });
}

}  // namespace modClipboard

namespace modClipboard {

namespace {

void PlaceAndSave(ClipboardHost& host, const com::Ref<Group>& group, const UndoEntry& record,
                  bool warn) {
    auto& scene = host.Scene();
    const auto& root = scene.rmfScene();
    group->SetPosition(root, record.udtPosition.x, record.udtPosition.Y, record.udtPosition.Z);
    const auto& d = record.udtOrientationDir;
    const auto& u = record.udtOrientationUp;
    group->SetOrientation(root, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
    scene.SaveGroup(group, host.CurrentMode() == 0 ? 0 : host.SliderValue(), false, 1, warn);
}

// type|colour|k|value| with the first attenuation that is not 0 (k: 0
// constant, 1 linear, 2 quadratic); a spot light adds range|umbra|penumbra|.
std::string LightSource(const UndoEntry& record) {
    int32_t k = 2;
    float value = record.sngQuadraticAttenuation;
    if (record.sngConstantAttenuation != 0) {
        k = 0;
        value = record.sngConstantAttenuation;
    } else if (record.sngLinearAttenuation != 0) {
        k = 1;
        value = record.sngLinearAttenuation;
    }
    std::string source = std::to_string(record.lngLightType) + "|" +
                         std::to_string(record.lngLightColor) + "|" + std::to_string(k) + "|" +
                         vb::CStrInvariant(value) + "|";
    if (record.lngLightType == 2)
        source += vb::CStrInvariant(record.sngSpotRange) + "|" +
                  vb::CStrInvariant(record.sngSpotUmbra) + "|" +
                  vb::CStrInvariant(record.sngSpotPenumbra) + "|";
    return source;
}

com::Ref<Group> GroupOfCode(scene::clsSceneDataBase& scene, int32_t code) {
    if (code == 0) return nullptr;
    auto frame = scene.colFrames().Contains(scene::KeyOf(code))
                     ? scene.colFrames().Item(scene::KeyOf(code))
                     : nullptr;
    return frame ? frame->rmfFrame : nullptr;
}

// A removed group's stored row, with its keys and script, under `parent`;
// lngAddedFrameCode names it.
void RestoreRemovedGroup(ClipboardHost& host, const UndoEntry& record,
                         const com::Ref<Group>& parent) {
    auto& scene = host.Scene();
    const int32_t id = scene::clsSceneDataBase::CopyStoredFrame(
        *host.ClipboardScene().dbsScene(), record.lngFrameCopyID, *scene.dbsScene(),
        parent->GetAppData() / 100);
    bool scripts = true;
    scene.LoadDBFrames(host.Tree(), scripts);
    scene.lngAddedFrameCode = scene::FrameCode(id);
    host.MarkSceneChanged();
}

// The restored item's node and its group's node back at their recorded
// places among their siblings.
void PlaceRestoredNodes(ClipboardHost& host, const UndoEntry& record, bool groupMade) {
    auto* tree = host.Tree();
    if (!tree) return;
    const auto place = [&](int32_t code, int32_t at) {
        const std::string key = scene::NodeKey(code);
        if (code != 0 && at >= 0 && tree->Exists(key)) tree->MoveToPlace(key, at);
    };
    auto& scene = host.Scene();
    if (groupMade) place(scene.lngAddedFrameCode, record.lngFramePlace);
    if (record.lngContentKind != kGroup) place(scene.lngAddedItemCode, record.lngItemPlace);
}

// The recorded properties onto the object lngAddedItemCode names, in the
// group lngAddedFrameCode names, written to its Mesh row.
void RestoreObjectProperties(ClipboardHost& host, const UndoEntry& record) {
    auto& scene = host.Scene();
    auto item = scene.colMeshBuilders().Item(scene::KeyOf(scene.lngAddedItemCode));
    item->lngFrameID = scene.lngAddedFrameCode / 100;
    item->lngShadowStatus = record.lngShadowStatus;
    item->LoadScript(scene, host.Tree(), record.strScript, false);
    item->sngRaytraceIndexofRefraction = record.sngRaytraceIndexofRefraction;
    const auto& mesh = item->rmmbMeshBuilder;
    mesh->SetSmoothingLevel(record.lngSmoothingLevel);
    mesh->SetSmoothingAngle(record.sngSmoothingAngle);
    mesh->SetSmoothingCondition(record.lngSmoothingCondition);
    mesh->SetSmoothingTension(record.sngSmoothingTension);
    mesh->SetCreasingFactor(record.sngCreasingFactor);
    mesh->SetMirrorAxis(record.lngMirrorAxis);
    mesh->SetObjectType(record.lngObjectType);
    mesh->SetCurveType(record.lngCurveType);
    mesh->SetCurvePoints(record.lngCurvePoints);
    mesh->SetCurveQuality(record.sngCurveQuality);
    scene.SaveDBMesh(mesh);
}

}  // namespace

void PasteClipboardDocumentMesh(ClipboardHost& host, const com::Ref<Group>& target,
                                int32_t meshID) {
    util::Trapped(kSource, [&] {
        auto& clipboard = host.ClipboardScene();
        auto& scene = host.Scene();
        auto rows = clipboard.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                                        {dao::Value(meshID)});
        clipboard.ResetMeshIDTranslation();
        clipboard.CopyMeshRecords(*rows, scene, target->GetAppData());
        rows->Close();
        scene.LoadDBTextures();
        bool scripts = true;
        scene.LoadDBMeshes(host.Tree(), scripts, host.CurrentMode(), true);
        const dao::Value copy = clipboard.TranslateMeshID(dao::Value(meshID));
        scene.lngAddedItemCode = copy.IsNull() ? 0 : scene::MeshCode(copy.AsLong());
    });
}

void PasteClipboardDataBase(ClipboardHost& host, const std::string& file,
                            const com::Ref<Group>& parent, int32_t undoID) {
    util::Trapped(kSource, [&] {
        com::Ref<dao::Database> db;
        try {
            if (win::FileExists(file)) db = dao::DBEngine::OpenDatabase(file);
        } catch (const std::exception&) {
            db = nullptr;
        }
        if (!db) {
            win::MsgBox("Nothing to Add", win::vbExclamation);
            return;
        }
        auto source = com::New<scene::clsSceneDataBase>();
        source->SetDbsScene(db);
        try {
            bool scripts = false;
            source->LoadDBFrames(nullptr, scripts);
            source->LoadDBTextures();
            if (source->colFrames().Count() >= 7) {
                bool load = true;
                source->CopyHierarchyTo(host.Scene(), parent, source->colFrames().Item(7)->rmfFrame,
                                        true, undoID, host.Tree(), load, 2);
            }
        } catch (const com::Error&) {
            // A damaged database pastes what could be copied.
        }
        source->SetDbsScene(nullptr);
        db->Close();
    });
}

void PasteItemFromClipboard(ClipboardHost& host, const UndoEntry& record,
                            const com::Ref<Group>& target, const com::Ref<Mesh>& activeMesh,
                            bool restore, bool keepPlacement, const com::Ref<Group>& existingGroup,
                            const com::Ref<Mesh>& existingMesh, bool relocate, int32_t undoID) {
    util::Trapped(kSource, [&] {
        auto& scene = host.Scene();
        const auto& root = scene.rmfScene();
        // A code left by an earlier addition must not steer this paste to
        // a group it did not make.
        scene.lngAddedItemCode = 0;
        scene.lngAddedFrameCode = 0;

        int32_t placement = 0;
        const int32_t m = activeMesh ? activeMesh->GetAppData() % 100 : -1;
        const bool toRoot = !target || m == 60 || m == 63;
        ZGXVector targetAt{};
        if (target && target != root) target->GetPosition(root, targetAt);
        ZGXVector pos{};
        if (restore) {
            pos = record.udtPosition;
        } else if (toRoot) {
            const ZGXVector grid = host.GridOrigin();
            const float half = host.GridSize() / 2;
            pos = {half + grid.x, grid.Y, half + grid.Z};
        } else if (m == kObject) {
            // On top of the active object.
            ZintraSG::ZGXBox box{};
            activeMesh->GetBox(box);
            pos = {targetAt.x, targetAt.Y + box.Max.Y, targetAt.Z};
        } else {
            pos = {targetAt.x + 0.25f, targetAt.Y + 0.25f, targetAt.Z + 0.25f};
        }
        com::Ref<Group> parent = toRoot ? root : target;
        if (restore) {
            if (auto group = GroupOfCode(scene, record.lngFrameAppData)) {
                parent = group;
                placement = 2;
            }
        }
        if (keepPlacement) placement = 2;

        scene::clsSceneDataBase::Placement at;
        at.direction = record.udtOrientationDir;
        at.up = record.udtOrientationUp;
        at.position = pos;
        const scene::clsSceneDataBase::MeshSource pasted{6, "", 0, 0, 0};
        // A new object made of the record's faces, into `group` (mode as the
        // adders take it), with the record's script.
        auto addFaces = [&](const com::Ref<Group>& group, int32_t mode) {
            auto object = meshedit::SharedSceneGraph().CreateObject();
            object->AddObject(record.rmmbFaces);
            scene.AddImportedGroup(host.Tree(), group, mode, object, at, record.strName, pasted,
                                   true);
            auto item = scene.colMeshBuilders().Item(scene.colMeshBuilders().Count());
            item->LoadScript(scene, host.Tree(), record.strScript, false);
            scene.SaveDBMesh(item->rmmbMeshBuilder);
        };

        switch (record.lngContentKind) {
            case kObject: {
                if (record.lngStorage == 2) {
                    PasteClipboardDataBase(host, strClipboardDataBaseFile(), parent, undoID);
                    host.MarkSceneChanged();
                    break;
                }
                if (record.lngStorage == 0 && !record.rmmbFaces && existingMesh && existingGroup &&
                    restore) {
                    // An undo entry without a copy of the rows: the object
                    // stays; its placement and recorded properties return.
                    scene.lngAddedItemCode = existingMesh->GetAppData();
                    scene.lngAddedFrameCode = existingGroup->GetAppData();
                    RestoreObjectProperties(host, record);
                    host.MarkSceneChanged();
                    break;
                }
                if (record.lngStorage != 1 && !record.rmmbFaces) {
                    // Neither rows nor faces: there is nothing to make.
                    win::MsgBox("Nothing to Add", win::vbExclamation);
                    break;
                }
                const int32_t action = record.lngClipboardAction;
                const bool recreate = action == 0 || action == 1 || action == 3 || action == 5 ||
                                      (action == 2 && record.lngStorage == 1);
                if (recreate) {
                    com::Ref<Group> group = parent;
                    if (placement != 2) {
                        group = meshedit::SharedSceneGraph().CreateGroup(parent);
                        scene.prmfAddDBFrame(host.Tree(), group, parent, 0, 0, 0, "Group", 0);
                    }
                    if (record.lngStorage == 1)
                        PasteClipboardDocumentMesh(host, group, record.lngFirstMeshID);
                    else
                        addFaces(group, 1);
                    scene.lngAddedFrameCode = group->GetAppData();
                    if (placement != 2) PlaceAndSave(host, group, record, false);
                    host.MarkSceneChanged();
                    break;
                }
                if (!existingMesh) {
                    addFaces(parent, placement);
                } else if (record.lngStorage == 1) {
                    PasteClipboardDocumentMesh(host, existingGroup, record.lngFirstMeshID);
                    host.RenumberUndoEntries(existingGroup->GetAppData(),
                                             existingGroup->GetAppData(),
                                             existingMesh->GetAppData(), scene.lngAddedItemCode);
                    com::Ref<Group> kept = existingGroup;
                    scene.DeleteGroup(host.Tree(), existingMesh, kept);
                    scene.lngAddedFrameCode = existingGroup->GetAppData();
                    PlaceAndSave(host, existingGroup, record, false);
                } else {
                    PlaceAndSave(host, existingGroup, record, true);
                    scene.lngAddedItemCode = record.lngMeshAppData;
                    scene.lngAddedFrameCode = record.lngFrameAppData;
                }
                RestoreObjectProperties(host, record);
                host.MarkSceneChanged();
                break;
            }
            case kLight: {
                const bool added =
                    scene.AddComponent(host.Tree(), parent, nullptr, placement, 3, 1,
                                       LightSource(record), at, record.strName, pasted, true, true);
                if (auto light = scene.colLights().Find(scene::KeyOf(scene.lngAddedItemCode))) {
                    light->lngShadowStatus = record.lngShadowStatus;
                    light->SetScript(scene, record.strScript, false);
                    // The script goes into the row too: a restored light keeps
                    // it over a save and reopen.
                    scene.SaveDBLight(light->rmlLight, light->lngShadowStatus, true);
                }
                if (added) host.MarkSceneChanged();
                break;
            }
            case kBone: {
                const std::string source = std::to_string(record.lngBoneType) + "|" +
                                           vb::CStrInvariant(record.sngBoneSize) + "|" +
                                           vb::CStrInvariant(record.sngBoneOriginRange) + "|" +
                                           vb::CStrInvariant(record.sngBoneEndRange) + "|" +
                                           vb::CStrInvariant(record.sngBoneExtent) + "|";
                if (scene.AddComponent(host.Tree(), parent, activeMesh, placement, 5, 5, source, at,
                                       record.strName, pasted, true, true))
                    host.MarkSceneChanged();
                break;
            }
            case kCamera: {
                // The settings go onto the scene's camera, whose group is
                // placed: never the target group or the root, which hold no
                // camera.
                const com::Ref<Group> cameraGroup = scene.SceneCameraGroup();
                if (!cameraGroup) {
                    win::MsgBox("Nothing to Add", win::vbExclamation);
                    break;
                }
                const std::string source =
                    vb::CStrInvariant(record.sngFieldOfView) + "|" +
                    (record.blnRaytraceFocalBlur ? "True" : "False") + "|" +
                    vb::CStrInvariant(record.sngRaytraceFocalAperture) + "|" +
                    vb::CStrInvariant(record.sngRaytraceFocalPoint) + "|" +
                    std::to_string(vb::CLng(record.sngRaytraceFocalBlurSamples)) + "|";
                const bool added =
                    scene.AddComponent(host.Tree(), cameraGroup, nullptr, 1, 4, 1, source, at,
                                       record.strName, pasted, true, true);
                auto camera = scene.colCameras().Item(scene.colCameras().Count());
                camera->LoadScript(scene, record.strScript, false);
                if (added) host.MarkSceneChanged();
                break;
            }
            default:
                if (restore && record.lngContentKind == kGroup && record.lngClipboardAction == 3 &&
                    record.lngFrameCopyID != 0 && placement != 2) {
                    // Its row holds its placement, keys, name and script as
                    // they were: nothing is written over them.
                    RestoreRemovedGroup(host, record, parent);
                    PlaceRestoredNodes(host, record, true);
                    host.ApplyDisplayMode();
                    return;
                }
                scene.lngAddedFrameCode = record.lngFrameAppData;
                break;
        }

        const int32_t time = host.CurrentMode() == 0 ? 0 : host.SliderValue();
        com::Ref<Group> added = GroupOfCode(scene, scene.lngAddedFrameCode);
        if (placement != 2 && added && record.lngStorage != 2) {
            try {
                const auto& a = record.udtRotationAxis;
                added->SetRotation(added, a.x, a.Y, a.Z, record.sngRotationTheta);
                auto frame = scene.colFrames().Item(scene::KeyOf(added->GetAppData()));
                frame->lngIKJointStatus = record.lngIKJointStatus;
                frame->SetIKJointRange(record.sngIKJointMinX, record.sngIKJointMaxX,
                                       record.sngIKJointMinY, record.sngIKJointMaxY,
                                       record.sngIKJointMinZ, record.sngIKJointMaxZ);
                scene.SaveGroup(added, time, false, 1, true);
            } catch (const com::Error&) {
            }
        }
        if (restore && added) {
            PlaceAndSave(host, added, record, true);
            if (!record.strFrameName.empty() || !record.strFrameScript.empty()) {
                const std::string node = scene::NodeKey(added->GetAppData());
                if (!record.strFrameName.empty() && host.Tree() && host.Tree()->Exists(node))
                    host.Tree()->SetText(node, record.strFrameName);
                auto rs = scene.dbsScene()->OpenRecordset("SELECT * FROM Frame WHERE ID = ?",
                                                          {dao::Value(added->GetAppData() / 100)},
                                                          dao::dbOpenDynaset);
                if (rs->Eof()) {
                    win::MsgBox("This should never happen 'PasteItemFromClipboard'", win::vbOKOnly);
                } else {
                    rs->Edit();
                    if (!record.strFrameName.empty()) rs->SetCollect("Name", record.strFrameName);
                    if (!record.strFrameScript.empty()) {
                        scene.colFrames()
                            .Item(scene::KeyOf(added->GetAppData()))
                            ->LoadScript(scene, record.strFrameScript, false, host.Tree());
                        rs->SetCollect("Script", record.strFrameScript);
                    }
                    rs->Update();
                }
                rs->Close();
            }
        }
        if (restore) PlaceRestoredNodes(host, record, placement != 2);
        if (relocate && added && record.lngContentKind == kObject && record.lngStorage != 2) {
            ZGXVector to{};
            if (!target) {
                ZintraSG::ZGXBox box{};
                scene.colMeshBuilders()
                    .Item(scene::KeyOf(scene.lngAddedItemCode))
                    ->rmmbMeshBuilder->GetBox(box);
                const ZGXVector grid = host.GridOrigin();
                const float half = host.GridSize() / 2;
                to = {half + grid.x, grid.Y - box.Min.Y, half + grid.Z};
            } else {
                target->GetPosition(root, to);
                to = {to.x + 0.5f, to.Y + 0.5f, to.Z + 0.5f};
            }
            added->SetPosition(root, to.x, to.Y, to.Z);
            scene.SaveGroup(added, 0, false, 1, true);
        }
        host.ApplyDisplayMode();
    });
}

void CopyPasteItem(ClipboardHost& host, const com::Ref<Mesh>& item, const com::Ref<Group>& frame,
                   const com::Ref<Group>& target, bool straightIn, int32_t undoID) {
    util::Trapped(kSource, [&] {
        UndoEntry record;
        ZintraSG::ZGXSelection whole{};
        whole.SelectionType = ZintraSG::ZGXSelectObject;
        CopyItemToClipboard(host, 0, record, whole, item, frame, undoID, 1, -1);
        PasteItemFromClipboard(host, record, target, nullptr, false, straightIn, nullptr, nullptr,
                               false, undoID);
    });
}

}  // namespace modClipboard
