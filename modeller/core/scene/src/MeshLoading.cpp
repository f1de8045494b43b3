// One Mesh row into a live mesh: its layers (or, for a document of the older
// layout, its own lists and Material rows, converted into a first layer),
// its script, its group and its settings.
#include "SceneInternal.h"
#include "scene/LayerLoading.h"
#include "scene/LayerStore.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <util/ErrorTrap.h>
#include <win/Clock.h>
#include <win/Prompt.h>

#include <util/modUndoID.h>
#include <algorithm>

namespace scene {

using internal::Quietly;

namespace {

constexpr const char* kMissingMeshMessage = "This should never happen 'LoadDBMeshItem'";
// Written to the Source field of a converted row and, as text, used as the operation name of its
// first layer.
constexpr int32_t kLegacySource = 14;

// A field that the table may lack reads as Null.
dao::Value FieldOrNull(dao::Recordset& rs, const std::string& name) {
    return rs.Fields().Find(name) ? rs.Collect(name) : dao::Value();
}

int32_t LongOrZero(const dao::Value& v) {
    return v.IsNull() ? 0 : v.AsLong();
}

std::string TextOrEmpty(const dao::Value& v) {
    return v.IsNull() ? std::string() : v.AsText();
}

template <class T, class Read, class Count>
std::vector<T> ReadList(dao::Recordset& rs, const std::string& name, Read read, Count count) {
    // A missing column and a count of zero or less both give an empty list. The final resize makes
    // the length equal the stored count, whatever number of elements the read call delivered.
    std::vector<T> list;
    if (!rs.Fields().Find(name)) return list;
    const dao::Field& field = *rs.Fields(name);
    int32_t n = count(field);
    if (n <= 0) return list;
    read(field, list);
    list.resize(static_cast<size_t>(n));
    return list;
}

std::vector<int32_t> Longs(dao::Recordset& rs, const std::string& name) {
    return ReadList<int32_t>(rs, name, modDataBase::GetLongsChunk, modDataBase::GetLongsChunkCount);
}
std::vector<float> Singles(dao::Recordset& rs, const std::string& name) {
    return ReadList<float>(rs, name, modDataBase::GetSinglesChunk,
                           modDataBase::GetSinglesChunkCount);
}
std::vector<ZintraSG::ZGXVector> Vectors(dao::Recordset& rs, const std::string& name) {
    // The document and the scene graph each have their own vector type, so the points are read as
    // one and copied over component by component.
    std::vector<document::ZGXVector> stored = ReadList<document::ZGXVector>(
        rs, name, modDataBase::GetVectorsChunk, modDataBase::GetVectorsChunkCount);
    std::vector<ZintraSG::ZGXVector> list;
    list.reserve(stored.size());
    for (const auto& v : stored) list.push_back({v.x, v.y, v.z});
    return list;
}

void ApplyAttributes(ZintraSG::ZintraObject2& mesh, const document::ZGXAttributes& a) {
    using namespace ZintraSG;
    // Each setting has a Quietly call of its own, so that one refused value does not keep the
    // following ones from being applied.
    Quietly([&] { mesh.SetSmoothingLevel(a.SmoothingLevel); });
    Quietly([&] { mesh.SetSmoothingAngle(a.SmoothingAngle); });
    Quietly([&] { mesh.SetSmoothingCondition(static_cast<ZGXCondition>(a.SmoothingCondition)); });
    Quietly([&] { mesh.SetSmoothingTension(a.SmoothingTension); });
    Quietly([&] { mesh.SetCreasingFactor(a.CreasingFactor); });
    Quietly([&] { mesh.SetMirrorAxis(static_cast<ZGXAxis>(a.MirrorAxis)); });
    Quietly([&] { mesh.SetObjectType(static_cast<ZGXObjectType>(a.ObjectType)); });
    Quietly([&] { mesh.SetCurveType(static_cast<ZGXCurveType>(a.CurveType)); });
    Quietly([&] { mesh.SetCurvePoints(a.CurvePoints); });
    Quietly([&] { mesh.SetCurveQuality(a.CurveQuality); });
}

// What a legacy Material row sets on the whole mesh or on one face.
template <class Target>
void ApplyMaterialRow(dao::Recordset& rs, Target& target, clsTextureCollection& textures,
                      bool nullTextureClears) {
    target.SetTextureTopology(LongOrZero(rs.Collect("TextureTopologyU")),
                              LongOrZero(rs.Collect("TextureTopologyV")));
    int32_t ambient = LongOrZero(rs.Collect("Ambient"));
    int32_t emissive = LongOrZero(rs.Collect("emissive"));
    int32_t specular = LongOrZero(rs.Collect("Specular"));
    int32_t color = LongOrZero(rs.Collect("Color"));
    // A material is created only if one of the three percentages is not zero. Otherwise the target
    // keeps the material it has and receives just the color.
    if (ambient != 0 || emissive != 0 || specular != 0) {
        auto material = meshedit::SharedSceneGraph().CreateMaterial(0.0f);
        target.SetMaterial(material);
        // The fields do not map by name: Ambient feeds the diffuse percentage and emissive feeds
        // the ambient one. The color is needed by both calls, which is why it is read before them.
        modMaterial::SetDiffusePercent(*material, ambient, color);
        modMaterial::SetAmbientPercent(*material, emissive, color);
        modMaterial::SetSpecularPercent(*material, specular);
    }
    target.SetColor(color);
    dao::Value textureID = rs.Collect("TextureID");
    if (textureID.IsNull()) {
        // For a face, Null takes away a texture that the row for the whole mesh may have put
        // there. For the mesh row the flag is false and Null changes nothing.
        if (nullTextureClears) target.SetTexture(nullptr);
        return;
    }
    // TextureID 4 looks for 413, the key that LoadTexture registers. If there is no such entry,
    // the target keeps its present texture.
    if (auto entry = textures.Item(KeyOf(textureID.AsLong() * 100 + 13)))
        target.SetTexture(entry->rmtTexture);
}

}  // namespace

// Builds one mesh in steps that depend on each other: entry and tree node, geometry from layers or
// old lists, group membership, settings, and last the visuals. Errors up to the group and its
// settings reach the caller, where LoadDBMeshes lists the mesh as left out. Textures and groups
// must be loaded beforehand.
void clsSceneDataBase::LoadDBMeshItem(HierarchyTree* tree, int32_t meshID, int32_t frameID,
                                      bool& scripts, int32_t mode, bool reapply) {
    util::Trapped(kSceneSource, [&] {
        // Opened as a table because DAO allows an index and Seek only on a table-type recordset.
        auto row = dbsScene_->OpenRecordset("Mesh", dao::dbOpenTable);
        row->SetIndex("ID");
        row->Seek("=", {dao::Value(meshID)});
        if (row->NoMatch()) {
            // Nothing stands under the search: the mesh is not made at all.
            row->Close();
            win::MsgBox(kMissingMeshMessage, win::vbOKOnly);
            return;
        }
        // A mesh whose group is not loaded is refused before anything is
        // made, so that no half-built entry stays behind.
        com::Ref<Group> group = GroupOfFrameID(frameID, meshID, "object");
        int32_t code = MeshCode(meshID);
        com::Ref<Mesh> mesh = meshedit::SharedSceneGraph().CreateObject();
        mesh->SetAppData(code);
        com::Ref<clsMeshBuilder> item = colMeshBuilders_->Add(mesh, KeyOf(code));
        item->lngFrameID = frameID;
        if (tree)
            tree->Add(NodeKey(FrameCode(frameID)), NodeKey(code), TextOrEmpty(row->Collect("Name")),
                      1);

        auto states =
            dbsScene_->OpenRecordset("SELECT * FROM State WHERE MeshID = ?", {dao::Value(meshID)});
        // No State rows marks the older layout. The conversion below records a first layer, after
        // which the mesh is handled as a layered one.
        if (states->Eof()) {
            row->Edit();
            row->SetCollect("Source", kLegacySource);
            row->Update();
            std::vector<ZintraSG::ZGXVector> points = Vectors(*row, "VertexList");
            std::vector<ZintraSG::ZGXVector> normals = Vectors(*row, "NormalList");
            std::vector<int32_t> faceData = Longs(*row, "FaceList");
            std::vector<float> uv = Singles(*row, "TextureCoordinateList");
            com::Ref<ZintraSG::ZintraFaceArray> faces;
            // If AddFaces fails, faces can stay empty; LoadDBMaterials then counts zero faces and
            // applies only the row for the whole mesh.
            Quietly([&] {
                mesh->AddFaces(static_cast<int32_t>(points.size()), points,
                               static_cast<int32_t>(normals.size()), normals, faceData, faces);
            });
            // Comes before AddLayer, so the mesh already has its colors and textures when the
            // first layer is recorded.
            LoadDBMaterials(faces, mesh);
            scene::modDataBase::NewLayer first;
            first.OperationName = std::to_string(kLegacySource);
            first.Version = 1;
            first.PushUndo = true;
            first.UndoID = util::NextUndoID();
            // A source layer runs no operation: it is recorded without a
            // camera group.
            scene::modDataBase::AddLayer(
                *this, scene::modDataBase::SceneRunContext(*this, tree, group, nullptr), *mesh, 0,
                0.0f, first);
            faces = nullptr;
            // Only the points the list covers get coordinates.
            int32_t covered = std::min(mesh->GetPointCount(), static_cast<int32_t>(uv.size() / 2));
            for (int32_t i = 0; i < covered; ++i)
                mesh->SetTextureCoordinates(i, uv[2 * i], uv[2 * i + 1]);
            item->LoadLayerList(*this, mode);
        } else {
            // The states must be in colStates_ before the layers run, because StateOf looks there
            // first and reads the row itself only if it finds nothing.
            LoadDBState(*states);
            item->LoadLayerList(*this, mode);
            dao::Value rowFrame = row->Collect("FrameID");
            com::Ref<Group> rowGroup = colFrames_->Item(FrameKey(LongOrZero(rowFrame)))->rmfFrame;
            // Null is handed on as -1, which keeps it apart from a stored 0.
            dao::Value active = row->Collect("ActiveModellingState");
            scene::modDataBase::ReapplyLayers(
                *this, scene::modDataBase::SceneRunContext(*this, tree, rowGroup), 0, 0.0f, *mesh,
                active.IsNull() ? -1 : active.AsLong(), false, false, reapply);
            dao::Value script = FieldOrNull(*row, "Script");
            // Uses the same flag as the other meshes of this load, so after one failed script the
            // rest are skipped without further messages.
            if (!script.IsNull() && scripts &&
                !item->LoadScript(*this, tree, script.AsText(), false)) {
                win::MsgBox(kObjectScriptMessage, win::vbOKOnly);
                scripts = false;
            }
        }

        // Comes after the layers have run, so an error above ends the load before this call is
        // reached.
        group->AddObject(mesh);
        // For this and the next fields, a missing column and a Null both leave the entry's own
        // default in place.
        dao::Value shadow = FieldOrNull(*row, "ShowShadow");
        if (!shadow.IsNull()) item->lngShadowStatus = shadow.AsLong();
        dao::Value refraction = FieldOrNull(*row, "RaytraceIndexofRefraction");
        if (!refraction.IsNull()) item->sngRaytraceIndexofRefraction = refraction.AsSingle();
        dao::Value subType = FieldOrNull(*row, "SubType");
        // The sub type is applied only when there is a tree to show it in.
        if (tree && !subType.IsNull()) item->SetSubType(subType.AsLong(), tree);

        // From here on nothing stops the load. A Null or empty record keeps
        // the new object's own values (creasing 70), not zeros.
        Quietly([&] {
            const dao::Field& field = *row->Fields("Attributes");
            if (field.FieldSize() <= 1) return;
            document::ZGXAttributes attributes;
            modDataBase::GetAttributesChunk(field, attributes);
            ApplyAttributes(*item->rmmbMeshBuilder, attributes);
        });
        Quietly([&] { states->Close(); });
        Quietly([&] { row->Close(); });
        Quietly([&] {
            std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
            // Takes the textures as they stand now, which is another reason why LoadDBTextures has
            // to come first.
            for (const auto& [key, texture] : *colTextures_)
                textures.push_back(texture->rmtTexture);
            int32_t count = static_cast<int32_t>(textures.size());
            mesh->BuildVisual(textures, count, true);
            mesh->BuildVisual(textures, count, false);
        });
    });
}

// Walks the State rows from the current position to the end and reports through two callbacks:
// onLayer once per row, then onSnapshot for each of its snapshots in order of time. A layer
// without snapshots gets onLayer alone. The caller opens and closes the states recordset. Both the
// document loader and StateOf read through here, so a change to a default reaches both.
void ReadLayerSnapshots(
    clsSceneDataBase& scene, dao::Recordset& states,
    const std::function<void(int32_t layerID)>& onLayer,
    const std::function<void(int32_t layerID, const LayerSnapshotValues&)>& onSnapshot) {
    for (; !states.Eof(); states.MoveNext()) {
        int32_t layerID = states.Collect("ID").AsLong();
        onLayer(layerID);
        // Every layer starts without texture values: nothing of the row
        // before carries over.
        LayerSnapshotValues v;
        v.selectionType = LongOrZero(states.Collect("SelectionType"));
        v.selectionData = Longs(states, "SelectionDataLongs");
        v.originalFaces = LongOrZero(states.Collect("SelectionOriginalObjectFaces"));
        v.originalPoints = LongOrZero(states.Collect("SelectionOriginalObjectVertices"));
        dao::Value style = states.Collect("AnimationStyle");
        // Null means style 1, the same style the light and camera loaders fall back on.
        v.animationStyle = style.IsNull() ? 1 : style.AsLong();
        dao::Value textureName = states.Collect("Texture");
        // A stored name is used alone, and overlay, bump map and alpha map stay empty. Without a
        // name the TextureID supplies all five values from the loaded entry; an ID of 0 or Null
        // means no texture.
        if (textureName.IsNull()) {
            int32_t textureID = LongOrZero(states.Collect("TextureID"));
            auto entry =
                textureID == 0 ? nullptr : scene.colTextures().Item(KeyOf(textureID * 100 + 13));
            if (entry) {
                v.texture = entry->strTexture;
                v.overlay = entry->strTextureOverlay;
                v.overlayTransparency = entry->lngOverlayTransparency;
                v.bumpMap = entry->strTextureBumpMap;
                v.alphaMap = entry->strTextureAlpha;
            }
        } else {
            v.texture = textureName.AsText();
        }
        dao::Value coordinateMode = states.Collect("CoordinateMode");
        v.coordinateMode = coordinateMode.IsNull() ? 1 : coordinateMode.AsLong();
        // Rows that carry a SequenceName are left out. Sorting by Time makes the snapshots reach
        // the state from earliest to latest.
        auto snapshots = scene.dbsScene()->OpenRecordset(
            "SELECT * FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? ORDER BY Time",
            {dao::Value(layerID)});
        for (; !snapshots->Eof(); snapshots->MoveNext()) {
            // Lists read afresh per row: a Null field gives an empty list.
            v.dataSingles = Singles(*snapshots, "DataSingles");
            v.dataLongs = Longs(*snapshots, "DataLongs");
            v.coordinateData = Singles(*snapshots, "CoordinateData");
            dao::Value subPath = snapshots->Collect("SubPath");
            v.subPath = !subPath.IsNull() && subPath.AsBoolean();
            v.time = snapshots->Collect("Time").AsSingle();
            // The same object is refilled for the next snapshot, so a callback that wants to keep
            // the values must copy them.
            onSnapshot(layerID, v);
        }
        snapshots->Close();
    }
}

// The one place that spells out the long argument list of Load, so that both readers pass the
// values in the same order. It runs once per snapshot: a layer with three times gets three Load
// calls on the same state.
void LoadLayerSnapshot(clsSceneDataBase& scene, clsState& state, const LayerSnapshotValues& v) {
    state.Load(&scene, v.selectionType, v.selectionData, v.originalFaces, v.originalPoints, v.time,
               v.dataSingles, v.dataLongs, v.texture, v.overlay, v.overlayTransparency, v.bumpMap,
               v.alphaMap, v.animationStyle, v.subPath, v.coordinateMode, v.coordinateData);
}

void clsSceneDataBase::LoadDBState(dao::Recordset& states) {
    util::Trapped(kSceneSource, [&] {
        // Shared by the two callbacks: the first sets it to the layer just added, the second loads
        // snapshots into it. This relies on onLayer being called before the snapshots of its row.
        com::Ref<clsState> state;
        ReadLayerSnapshots(
            *this, states,
            [&](int32_t layerID) {
                state = colStates_->Add(KeyOf(layerID), com::New<clsState>());
                state->lngStateID = layerID;
            },
            [&](int32_t, const LayerSnapshotValues& v) { LoadLayerSnapshot(*this, *state, v); });
    });
}

// Applies the Material rows of an older document, first to the whole mesh and then to single
// faces. The mesh must already carry its app data, from which the MeshID of the query is taken.
void clsSceneDataBase::LoadDBMaterials(const com::Ref<ZintraSG::ZintraFaceArray>& faces,
                                       const com::Ref<Mesh>& mesh) {
    util::Trapped(kSceneSource, [&] {
        com::Ref<dao::Recordset> rs;
        try {
            // The integer division drops the last two digits of the app data, so 1234 asks for
            // mesh 12.
            rs = dbsScene_->OpenRecordset("SELECT * FROM Material WHERE MeshID = ? ORDER BY ID",
                                          {dao::Value(mesh->GetAppData() / 100)});
        } catch (const com::Error& e) {
            // A document of the current layout has no Material table.
            if (e.Number() != dao::err::InputTableNotFound) throw;
            mesh->SetPerspective(1);
            return;
        }
        int32_t faceCount = faces ? faces->GetSize() : 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            // The remainder tells what the row is for: ID 300000 gives 0, the whole mesh, and
            // 300002 gives 2, the face at index 2. Because the query sorts by ID, row 300000 comes
            // before 300002, so the look of the face replaces that of the mesh.
            int32_t k = rs->Collect("ID").AsLong() % 100000;
            if (k == 0) {
                ApplyMaterialRow(*rs, *mesh, *colTextures_, false);
            } else if (k > 0 && k < faceCount) {
                // A row for a face the list does not have is passed over.
                com::Ref<ZintraSG::ZintraFace2> face = faces->GetElement(k);
                ApplyMaterialRow(*rs, *face, *colTextures_, true);
            }
        }
        rs->Close();
        // Set after the rows as well as on the early return above, so the mesh gets the same value
        // with or without a Material table.
        mesh->SetPerspective(1);
    });
}

}  // namespace scene
