// Rows and runtime objects of new items: objects read from files, their
// Mesh rows, lights, bones, the camera and Texture rows.
#include "SceneInternal.h"
#include "WriteBackInternal.h"
#include "scene/LayerStore.h"
#include "scene/RecordKeys.h"
#include "scene/TextureFiles.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSceneUtilities.h>
#include <rm/XFile.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

#include <filesystem>
#include <set>

namespace scene {

using internal::Quietly;

namespace {

// The texture file of each texture the loader makes for the file's first
// mesh, in the order faces meet them: the file found for the name the mesh
// gives, letter case ignored, or "" when there is none.
std::vector<std::string> TextureFileNames(const std::string& path,
                                          const std::vector<std::string>& folders) {
    std::vector<std::string> list;
    const rm::xfile::XFileData data = rm::xfile::ReadFile(path);
    if (data.meshes.empty()) return list;
    const rm::xfile::XMesh& m = data.meshes.front();
    if (m.materials.empty() || m.faceMaterials.empty()) return list;
    std::set<std::string> met;
    for (size_t f = 0; f < m.faces.counts.size() && f < m.faceMaterials.size(); ++f) {
        if (m.faces.counts[f] == 0 || m.faceMaterials[f] >= m.materials.size()) continue;
        const std::string& name = m.materials[m.faceMaterials[f]].textureFileName;
        if (name.empty() || !met.insert(name).second) continue;
        const std::string found = FindTextureFile(name, folders);
        list.push_back(found);
    }
    return list;
}

// The Mesh row's fields that a source kind starts with.
void WriteSourceDefaults(dao::Recordset& rs, int32_t kind) {
    const dao::Value null;
    switch (kind) {
        case 4:
            rs.SetCollect("SourceCurveQuality", 2);
            rs.SetCollect("SourceCurveSurfaceTextureTopViewFileName", null);
            rs.SetCollect("SourceCurveSurfaceTextureSideViewFileName", null);
            rs.SetCollect("SourceCurveSurfaceTextureFrontViewFileName", null);
            rs.SetCollect("SourceCurveSurfaceSize", 1);
            rs.SetCollect("SourceCurveType", 2);
            rs.SetCollect("SourceCurveSurfaceFramePositionX", 4);
            rs.SetCollect("SourceCurveSurfaceFramePositionY", 5);
            rs.SetCollect("SourceCurveSurfaceFramePositionZ", 5);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationDirX", -1);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationDirY", 0);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationDirZ", 0);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationUpX", 0);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationUpY", 1);
            rs.SetCollect("SourceCurveSurfaceFrameOrientationUpZ", 0);
            break;
        case 2:
        case 3:
            rs.SetCollect("SourceCurveQuality", kind == 2 ? 6 : 5);
            rs.SetCollect("SourceCurveSweepRotate", kind == 2 ? 1 : 0);
            rs.SetCollect("SourceCurveType", 2);
            rs.SetCollect("SourceCurveExtrudeScale", 100);
            rs.SetCollect("SourceCurveSurfaceTextureSideViewFileName", null);
            break;
        case 5:
            rs.SetCollect("SourceCurveQuality", 4);
            rs.SetCollect("SourceCurveType", 2);
            rs.SetCollect("SourceCurveExtrudeScale", 100);
            rs.SetCollect("SourceCurveSweepRotate", 0);
            rs.SetCollect("SourceTextString", null);
            rs.SetCollect("SourceTextFontName", "Arial");
            rs.SetCollect("SourceTextFontBold", false);
            rs.SetCollect("SourceTextFontItalic", false);
            rs.SetCollect("SourceTextFontHollow", false);
            rs.SetCollect("SourceTextFontSize", 12);
            break;
        case 16:
            rs.SetCollect("SourceCurveSurfaceTextureTopViewFileName", null);
            rs.SetCollect("SourceCurveType", 0);
            rs.SetCollect("SourcePrimitiveLatitude", 10);
            rs.SetCollect("SourcePrimitiveLongitude", 10);
            rs.SetCollect("SourcePrimitiveR", 1);
            rs.SetCollect("SourceCurveQuality", 3);
            rs.SetCollect("SourceCurveExtrudeScale", 5);
            rs.SetCollect("SourceCurveSweepRotate", 5);
            rs.SetCollect("SourceCurveSurfaceSize", 0);
            break;
        default:
            break;
    }
}

ZintraSG::ZGXBox BoxOf(const com::Ref<clsSceneDataBase::Mesh>& mesh) {
    ZintraSG::ZGXBox box;
    mesh->GetBox(box);
    return box;
}

int32_t SavedRowID(dao::Recordset& rs) {
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    return rs.Collect("ID").AsLong();
}

const char* LightName(int32_t lightType) {
    switch (lightType) {
        case 0:
            return "Ambient Light";
        case 1:
            return "Point Light";
        case 2:
            return "Spot Light";
        case 3:
            return "Directional Light";
        default:
            return "Area Light";
    }
}

}  // namespace

void clsSceneDataBase::AddDBMesh(HierarchyTree* tree, const com::Ref<Mesh>& mesh, int32_t groupID,
                                 const std::string& name, const MeshSource& source) {
    util::Trapped(kSceneSource, [&] {
        // Table-type: the new row is added without reading the others first.
        auto rs = dbsScene_->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Name", name.empty() ? std::string("Object") : name);
        rs->SetCollect("FrameID", groupID);
        rs->SetCollect("Source", source.kind);
        if (source.kind == 8) {
            rs->SetCollect("SourceFile", source.file);
        } else {
            rs->SetCollect("SourcePrimitiveLatitude", source.latitude);
            rs->SetCollect("SourcePrimitiveLongitude", source.longitude);
            rs->SetCollect("SourcePrimitiveR", source.r);
        }
        rs->SetCollect("ShowShadow", 1);
        rs->SetCollect("ActiveModellingState", -1);
        rs->SetCollect("ActiveAnimatingState", 0);
        rs->SetCollect("SubType", 0);
        rs->SetCollect("RaytraceIndexofRefraction", 0);
        WriteSourceDefaults(*rs, source.kind);
        Quietly([&] {
            modDataBase::PutAttributesChunk(internal::MeshAttributes(*mesh),
                                            *rs->Fields("Attributes"));
        });
        const int32_t id = SavedRowID(*rs);
        const std::string text = rs->Collect("Name").AsText();
        rs->Close();

        const int32_t code = MeshCode(id);
        com::Ref<clsMeshBuilder> builder = colMeshBuilders_->Add(mesh, KeyOf(code));
        builder->lngFrameID = groupID;
        builder->lngShadowStatus = 1;
        mesh->SetAppData(code);
        if (tree) tree->Add(NodeKey(FrameCode(groupID)), NodeKey(code), text, 1);

        const com::Ref<Group> group = colFrames_->Item(FrameKey(groupID))->rmfFrame;
        modDataBase::NewLayer first;
        first.OperationName = std::to_string(source.kind);
        first.Version = 1;
        first.Class = 0;
        first.PushUndo = true;
        first.UndoID = util::NextUndoID();
        first.CoordinateMode = static_cast<int32_t>(Host().ActiveSelection().CoordinateMode);
        first.FirstOfNewMesh = true;
        modDataBase::AddLayer(*this, modDataBase::SceneRunContext(*this, tree, group), *mesh, 0,
                              0.0f, first);
    });
}

ZintraSG::ZGXBox clsSceneDataBase::AddDBObjectFromFile(HierarchyTree* tree,
                                                       const com::Ref<Group>& group,
                                                       const std::string& fileName,
                                                       int32_t placeFlag, const std::string& name,
                                                       const MeshSource& source) {
    return util::Trapped(kSceneSource, [&] {
        auto& sceneGraph = meshedit::SharedSceneGraph();
        com::Ref<Mesh> mesh = sceneGraph.CreateObject();
        std::string objectName;
        if (placeFlag == 0) {
            Quietly([&] { mesh->Load(modFile::ApplicationFolder() + "/System/" + fileName); });
            modGenerallyUseful::SetRandomObjectMaterial(*mesh);
            objectName = name;
        } else if (placeFlag == 1) {
            const std::string path = modFile::ResolveApplicationPath(fileName);
            std::vector<std::string> textures;
            Quietly([&] { modGenerallyUseful::AddTextureSearchPath(sceneGraph, path); });
            Quietly(
                [&] { textures = TextureFileNames(path, sceneGraph.Engine().GetSearchPaths()); });
            Quietly([&] { mesh->Load(path); });
            std::string own;
            mesh->GetName(own);
            objectName = own.empty() ? name : own;

            MatchFileTextures(mesh, textures);
        }
        const ZintraSG::ZGXBox box = BoxOf(mesh);
        AddMesh(tree, mesh, group, objectName, source);
        group->AddObject(mesh);
        lngAddedFrameCode = group->GetAppData();
        lngAddedItemCode = mesh->GetAppData();
        return box;
    });
}

void clsSceneDataBase::MatchFileTextures(const com::Ref<Mesh>& mesh,
                                         const std::vector<std::string>& textures) {
    util::Trapped(kSceneSource, [&] {
        // The i-th texture met without a code takes the i-th list entry.
        // A texture beyond the list counts as a missing file.
        size_t position = 0;
        bool missing = false;
        const int32_t faces = mesh->GetFaceCount();
        for (int32_t i = 0; i < faces; ++i) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(i, face);
            com::Ref<ZintraSG::ZintraTexture2> texture = face->GetTexture();
            if (!texture || texture->GetAppData() != 0) continue;
            const std::string entry = position < textures.size() ? textures[position] : "";
            const std::string resolved = modFile::ResolveApplicationPath(entry);
            if (resolved.empty()) {
                // The message names the file the mesh wanted.
                std::string wanted = entry;
                if (wanted.empty()) texture->GetName(wanted);
                if (!missing)
                    win::MsgBox("Texture File '" + wanted +
                                    "' not found for Object. Texture information for this "
                                    "object has been lost.",
                                win::vbCritical | win::vbOKOnly);
                face->SetTexture(nullptr);
                missing = true;
                continue;
            }
            com::Ref<ZintraSG::ZintraTexture2> record = GetTexture(entry, "", 0, "", "");
            if (record) texture->SetAppData(record->GetAppData());
            ++position;
        }
        if (!textures.empty() && position < textures.size() && !missing)
            win::MsgBox(kTexturesLostMessage, win::vbCritical | win::vbOKOnly);
    });
}

ZintraSG::ZGXBox clsSceneDataBase::AddDBLight(HierarchyTree* tree, const com::Ref<Group>& group,
                                              int32_t lightType, int32_t color,
                                              int32_t attenuationType, float attenuation,
                                              float spotRange, float umbra, float penumbra,
                                              const std::string& name) {
    return util::Trapped(kSceneSource, [&] {
        const int32_t frameID = group->GetAppData() / 100;
        auto rs = dbsScene_->OpenRecordset("Light", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Name", name.empty() ? std::string(LightName(lightType)) : name);
        const ZintraSG::ZGXBox box = BoxOf(lightType == 0   ? rmmbLightAmbient_
                                           : lightType == 1 ? rmmbLightPoint_
                                           : lightType == 2 ? rmmbLightSpot_
                                           : lightType == 3 ? rmmbLightDirectional_
                                                            : rmmbLightParallelPoint_);
        rs->SetCollect("FrameID", frameID);
        rs->SetCollect("LightType", lightType);
        rs->SetCollect("Color", color);
        rs->SetCollect("AttenuationType", attenuationType);
        rs->SetCollect("Attenuation", attenuation);
        rs->SetCollect("SpotlightRange", spotRange);
        rs->SetCollect("SpotlightUmbraTheta", umbra);
        rs->SetCollect("SpotlightPenumbraTheta", penumbra);
        const int32_t id = SavedRowID(*rs);
        const std::string text = rs->Collect("Name").AsText();
        rs->Close();

        const int32_t code = id * 100 + 60 + lightType;
        if (tree) {
            if (lightType == 3) {
                tree->Add(NodeKey(rmfScene_->GetAppData()), NodeKey(code), text, 2);
                Quietly([&] { tree->Remove(NodeKey(FrameCode(frameID))); });
            } else {
                tree->Add(NodeKey(FrameCode(frameID)), NodeKey(code), text, 2);
            }
        }
        // The running light takes the stored attenuation, as a reload would.
        AddLightObject(group, id, lightType, color, attenuationType, attenuation, spotRange, umbra,
                       penumbra);
        com::Ref<clsLight> light = colLights_->Item(colLights_->Count());
        light->UpdateKeyFrame(0);
        light->SetAnimationStyle(1);
        lngAddedFrameCode = group->GetAppData();
        lngAddedItemCode = code;
        return box;
    });
}

ZintraSG::ZGXBox clsSceneDataBase::AddDBSkeletal(HierarchyTree* tree, const com::Ref<Group>& group,
                                                 int32_t boneType, float size, float range,
                                                 float rangeEnd, float extent,
                                                 const std::string& name) {
    return util::Trapped(kSceneSource, [&] {
        const int32_t frameID = group->GetAppData() / 100;
        auto rs = dbsScene_->OpenRecordset("Skeletal", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Name", name.empty() ? std::string("Bone") : name);
        const ZintraSG::ZGXBox box = BoxOf(boneType == 0   ? rmmbBone_
                                           : boneType == 1 ? rmmbBone1_
                                                           : rmmbBone2_);
        rs->SetCollect("FrameID", frameID);
        rs->SetCollect("MeshID", dao::Value());
        rs->SetCollect("Type", boneType);
        rs->SetCollect("Size", size);
        rs->SetCollect("Range", range);
        rs->SetCollect("RangeEnd", rangeEnd);
        rs->SetCollect("Extent", extent);
        for (const char* field :
             {"RelaxedPositionX", "RelaxedPositionY", "RelaxedPositionZ", "RelaxedOrientationDirX",
              "RelaxedOrientationDirY", "RelaxedOrientationDirZ", "RelaxedOrientationUpX",
              "RelaxedOrientationUpY", "RelaxedOrientationUpZ"})
            rs->SetCollect(field, 0);
        rs->SetCollect("Weight", 100);
        for (const char* field : {"OffsetX", "OffsetY", "OffsetZ"}) rs->SetCollect(field, 0);
        rs->SetCollect("ExtentIrregular", 1);
        for (const char* field : {"IrregularOffsetX", "IrregularOffsetY", "IrregularOffsetZ"})
            rs->SetCollect(field, 0);
        const int32_t id = SavedRowID(*rs);
        const std::string text = rs->Collect("Name").AsText();
        rs->Close();

        const int32_t code = id * 100 + 16;
        if (tree) tree->Add(NodeKey(FrameCode(frameID)), NodeKey(code), text, 8);
        AddBoneObject(tree, group, 0, id, boneType, size, range, rangeEnd, extent, {}, {}, {}, {},
                      {}, {}, 100, 0, 0, 0, 1, 0, 0, 0);
        lngAddedFrameCode = group->GetAppData();
        lngAddedItemCode = code;
        return box;
    });
}

ZintraSG::ZGXBox clsSceneDataBase::AddDBCamera(HierarchyTree* tree, const com::Ref<Group>& group,
                                               const std::string& name, float fieldOfView,
                                               bool focalBlur, float aperture, float focalPoint,
                                               int32_t samples) {
    return util::Trapped(kSceneSource, [&] {
        const int32_t frameID = group->GetAppData() / 100;
        auto rs = dbsScene_->OpenRecordset("Camera", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Name", name.empty() ? std::string("Camera") : name);
        rs->SetCollect("FieldOfView", fieldOfView);
        rs->SetCollect("RaytraceFocalBlurEnable", focalBlur);
        rs->SetCollect("RaytraceFocalAperture", aperture);
        rs->SetCollect("RaytraceFocalPoint", focalPoint);
        rs->SetCollect("RaytraceFocalBlurSamples", samples);
        rs->SetCollect("FrameID", frameID);
        SavedRowID(*rs);
        const std::string text = rs->Collect("Name").AsText();
        rs->Close();

        const int32_t code = frameID * 100 + 80;
        AddCameraObject(group, frameID, fieldOfView, focalBlur, aperture, focalPoint, samples);
        if (tree) tree->Add(NodeKey(FrameCode(frameID)), NodeKey(code), text, 6);
        lngAddedFrameCode = group->GetAppData();
        lngAddedItemCode = code;
        return BoxOf(rmmbCamera_);
    });
}

}  // namespace scene
