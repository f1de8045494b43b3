// Copy and cut into the modeller's clipboard record and its two documents.
#include "zui/modClipboard.h"

#include <GeometryTrap.h>
#include <ZintraFace2.h>
#include <ZintraLight2.h>
#include <ZintraSceneGraph.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <dao/Dao.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <zdocument/modDocumentCreation.h>
#include <zscene/clsCamera.h>
#include <zscene/clsMeshBuilder.h>
#include <zscene/clsSceneDataBase.h>
#include <zutil/ErrorTrap.h>

namespace modClipboard {

namespace {

using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using Group = ZintraSG::ZintraGroup2;

constexpr int32_t kClipboardDocument = 6;

bool IsFaceTool(const std::string& tool) {
    return tool == "SelectFace" || tool == "SelectFaceGroup";
}

std::string NodeText(zscene::HierarchyTree* tree, int32_t code, const std::string& otherwise) {
    if (!tree) return otherwise;
    const auto* node = tree->Find(zscene::NodeKey(code));
    return node ? node->text : otherwise;
}

int32_t TimeGetTime() {
    return static_cast<int32_t>(win::TickCount());
}

// A new object of copies of the selected faces, in the mesh's own
// coordinates; normals are left to the new object.
com::Ref<Mesh> CopyFaces(const com::Ref<Mesh>& mesh, const ZintraSG::ZGXSelection& selection) {
    auto faces = geometry::SharedSceneGraph().CreateObject();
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

void CaptureObject(zscene::clsSceneDataBase& scene, const com::Ref<Mesh>& mesh, UndoEntry& record) {
    auto item = scene.colMeshBuilders().Item(zscene::KeyOf(mesh->GetAppData()));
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
int32_t CopyObjectRows(zscene::clsSceneDataBase& scene, zscene::clsSceneDataBase& target,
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
    zutil::Trapped(kSource, [&] {
        modDocumentCreation::CreateDocumentDatabase(file, kClipboardDocument);
        auto target = com::New<zscene::clsSceneDataBase>();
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
                auto holder = geometry::SharedSceneGraph().CreateGroup(root);
                target->prmfAddDBFrame(nullptr, holder, root, 0, 0, 0, "Group", 0);
                ZGXVector dir{}, up{};
                group->GetOrientation(scene.rmfScene(), dir, up);
                holder->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
                target->SaveGroup(holder, 0, false, 1, false);
                CopyObjectRows(scene, *target, mesh, holder->GetAppData());
                target->LoadDBTextures();
                target->LoadDBMeshes(nullptr, scripts, host.CurrentMode(), true);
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
    zutil::Trapped(kSource, [&] {
        auto& scene = host.Scene();
        record.rmmbFaces = nullptr;
        record.rmtTexture = nullptr;
        record.lngContentKind = kNothing;
        record.lngUndoID = undoID;
        record.lngClipboardAction = action;
        record.lngActiveLayerID = -1;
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
                auto light = scene.colLights().Item(zscene::KeyOf(code));
                const auto& l = light->rmlLight;
                record.lngLightType = com::CLng(l->GetType());
                record.strScript = light->strScript;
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
                auto bone = scene.colSkeletal().Item(zscene::KeyOf(code));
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
        auto frame = scene.colFrames().Item(zscene::KeyOf(group->GetAppData()));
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
    });
}

void CutItemToClipboard(ClipboardHost& host, int32_t action, UndoEntry& record,
                        const ZintraSG::ZGXSelection& selection, const com::Ref<Mesh>& mesh,
                        const com::Ref<Group>& group, int32_t storage) {
    zutil::Trapped(kSource, [&] {
        CopyItemToClipboard(host, action, record, selection, mesh, group, TimeGetTime(), storage,
                            -1);
        if (IsFaceTool(host.CurrentTool())) {
            host.PushUndoEntry(4, mesh, group, TimeGetTime(), storage, -1);
            host.DeleteSelectedFaces(selection, mesh, group);
            host.ReleaseSelection(true, false);
        } else if (host.AlternateSelectionMode() == 0) {
            host.PushUndoEntry(3, mesh, group, TimeGetTime(), 1, -1);
            host.Scene().DeleteActiveItem(host.Tree());
        } else {
            host.DeleteHierarchyComponents(host.Scene(), group, host.AlternateSelectionMode());
        }
    });
}

}  // namespace modClipboard
