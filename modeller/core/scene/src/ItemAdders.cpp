// Rows and runtime objects of new items: objects read from files, their
// Mesh rows, lights, bones, the camera and Texture rows.
#include "SceneInternal.h"
#include "WriteBackInternal.h"
#include "scene/LayerStore.h"
#include "scene/RecordKeys.h"
#include "scene/TextureFiles.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/MessageText.h>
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
#include <optional>
#include <set>

namespace scene {

using internal::Quietly;

namespace {

// The texture file of each texture the loader makes for the file's first
// mesh, in the order faces meet them: the file found for the name the mesh
// gives, letter case ignored, or "" when there is none.
std::vector<std::string> TextureFileNames(const rm::xfile::XFileData& data,
                                          const std::vector<std::string>& folders) {
    std::vector<std::string> list;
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
void AddSourceDefaults(modDataBase::FieldValues& row, int32_t kind) {
    const dao::Value null;
    const auto set = [&](const char* field, dao::Value value) {
        row.emplace_back(field, std::move(value));
    };
    switch (kind) {
        case 4:
            set("SourceCurveQuality", 2);
            set("SourceCurveSurfaceTextureTopViewFileName", null);
            set("SourceCurveSurfaceTextureSideViewFileName", null);
            set("SourceCurveSurfaceTextureFrontViewFileName", null);
            set("SourceCurveSurfaceSize", 1);
            set("SourceCurveType", 2);
            set("SourceCurveSurfaceFramePositionX", 4);
            set("SourceCurveSurfaceFramePositionY", 5);
            set("SourceCurveSurfaceFramePositionZ", 5);
            set("SourceCurveSurfaceFrameOrientationDirX", -1);
            set("SourceCurveSurfaceFrameOrientationDirY", 0);
            set("SourceCurveSurfaceFrameOrientationDirZ", 0);
            set("SourceCurveSurfaceFrameOrientationUpX", 0);
            set("SourceCurveSurfaceFrameOrientationUpY", 1);
            set("SourceCurveSurfaceFrameOrientationUpZ", 0);
            break;
        case 2:
        case 3:
            set("SourceCurveQuality", kind == 2 ? 6 : 5);
            set("SourceCurveSweepRotate", kind == 2 ? 1 : 0);
            set("SourceCurveType", 2);
            set("SourceCurveExtrudeScale", 100);
            set("SourceCurveSurfaceTextureSideViewFileName", null);
            break;
        case 5:
            set("SourceCurveQuality", 4);
            set("SourceCurveType", 2);
            set("SourceCurveExtrudeScale", 100);
            set("SourceCurveSweepRotate", 0);
            set("SourceTextString", null);
            set("SourceTextFontName", "Arial");
            set("SourceTextFontBold", false);
            set("SourceTextFontItalic", false);
            set("SourceTextFontHollow", false);
            set("SourceTextFontSize", 12);
            break;
        case 16:
            set("SourceCurveSurfaceTextureTopViewFileName", null);
            set("SourceCurveType", 0);
            set("SourcePrimitiveLatitude", 10);
            set("SourcePrimitiveLongitude", 10);
            set("SourcePrimitiveR", 1);
            set("SourceCurveQuality", 3);
            set("SourceCurveExtrudeScale", 5);
            set("SourceCurveSweepRotate", 5);
            set("SourceCurveSurfaceSize", 0);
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
        // One prepared insert with the row's final values; its key is its ID.
        const std::string text = name.empty() ? std::string("Object") : name;
        modDataBase::FieldValues row = {{"Name", dao::Value(text)},
                                        {"FrameID", dao::Value(groupID)},
                                        {"Source", dao::Value(source.kind)}};
        if (source.kind == 8) {
            row.emplace_back("SourceFile", dao::Value(source.file));
        } else {
            row.emplace_back("SourcePrimitiveLatitude", dao::Value(source.latitude));
            row.emplace_back("SourcePrimitiveLongitude", dao::Value(source.longitude));
            row.emplace_back("SourcePrimitiveR", dao::Value(source.r));
        }
        row.emplace_back("ShowShadow", dao::Value(1));
        row.emplace_back("ActiveModellingState", dao::Value(-1));
        row.emplace_back("ActiveAnimatingState", dao::Value(0));
        row.emplace_back("SubType", dao::Value(0));
        row.emplace_back("RaytraceIndexofRefraction", dao::Value(0));
        AddSourceDefaults(row, source.kind);
        Quietly([&] {
            dao::Value attributes = modDataBase::AttributesChunk(internal::MeshAttributes(*mesh));
            row.emplace_back("Attributes", std::move(attributes));
        });
        const int32_t id = modDataBase::InsertRow(*dbsScene_, "Mesh", row);

        const int32_t code = MeshCode(id);
        com::Ref<clsMeshBuilder> builder = colMeshBuilders_->Add(mesh, KeyOf(code));
        builder->lngFrameID = groupID;
        builder->lngShadowStatus = 1;
        mesh->SetAppData(code);
        if (tree) tree->Add(NodeKey(FrameCode(groupID)), NodeKey(code), text, 1);

        const com::Ref<Group> group = colFrames_->Item(FrameKey(groupID))->rmfFrame;
        scene::modDataBase::NewLayer first;
        first.OperationName = std::to_string(source.kind);
        first.Version = 1;
        first.Class = 0;
        first.PushUndo = true;
        first.UndoID = util::NextUndoID();
        first.CoordinateMode = static_cast<int32_t>(Host().ActiveSelection().CoordinateMode);
        first.FirstOfNewMesh = true;
        scene::modDataBase::AddLayer(*this, scene::modDataBase::SceneRunContext(*this, tree, group),
                                     *mesh, 0, 0.0f, first);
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
            meshedit::modGenerallyUseful::SetRandomObjectMaterial(*mesh);
            objectName = name;
        } else if (placeFlag == 1) {
            const std::string path = modFile::ResolveApplicationPath(fileName);
            std::vector<std::string> textures;
            Quietly([&] { modGenerallyUseful::AddTextureSearchPath(sceneGraph, path); });
            // Read once for the textures it names and for the mesh.
            std::optional<rm::xfile::XFileData> read;
            Quietly([&] { read = rm::xfile::ReadFile(path); });
            if (read) {
                Quietly([&] {
                    textures = TextureFileNames(*read, sceneGraph.Engine().GetSearchPaths());
                });
                Quietly([&] { mesh->Load(path, *read); });
            } else {
                Quietly([&] { mesh->Load(path); });
            }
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
        // The loader's textures whose picture no texture record takes (damaged,
        // or larger than a texture may be): every face that shows one loses it.
        std::set<const rm::Texture*> refused;
        const int32_t faces = mesh->GetFaceCount();
        for (int32_t i = 0; i < faces; ++i) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(i, face);
            com::Ref<ZintraSG::ZintraTexture2> texture = face->GetTexture();
            if (!texture || texture->GetAppData() != 0) continue;
            if (refused.count(texture->RMTexture().Get())) {
                face->SetTexture(nullptr);
                continue;
            }
            const std::string entry = position < textures.size() ? textures[position] : "";
            const std::string resolved = modFile::ResolveApplicationPath(entry);
            if (resolved.empty()) {
                // The message names the file the mesh wanted.
                std::string wanted = entry;
                if (wanted.empty()) texture->GetName(wanted);
                if (!missing)
                    win::MsgBox("Texture File '" + com::DisplayPath(wanted) +
                                    "' not found for Object. Texture information for this "
                                    "object has been lost.",
                                win::vbCritical | win::vbOKOnly);
                face->SetTexture(nullptr);
                missing = true;
                continue;
            }
            com::Ref<ZintraSG::ZintraTexture2> record = GetTexture(entry, "", 0, "", "");
            if (record) {
                texture->SetAppData(record->GetAppData());
            } else {
                std::string wanted;
                texture->GetName(wanted);
                win::MsgBox(UnreadableTextureMessage(wanted.empty() ? entry : wanted),
                            win::vbCritical | win::vbOKOnly);
                refused.insert(texture->RMTexture().Get());
                face->SetTexture(nullptr);
            }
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
