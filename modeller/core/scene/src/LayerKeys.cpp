// A layer's row and its live key at one time.
#include "LayerStoreInternal.h"

#include "scene/MeshSnapshots.h"
#include "scene/OperationQueries.h"

#include <document/modDataBase.h>
#include <win/Prompt.h>

namespace scene::modDataBase {

using namespace internal;

namespace {

// One live key per layer and time: every row at the time goes.
void DeleteKeyRows(dao::Database& db, int32_t layerID, float time) {
    db.Execute("DELETE FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? AND Time = ?",
               {dao::Value(layerID), dao::Value(time)});
}

}  // namespace

ZintraOperation6::ModifyArgs LayerModifyArgs(Mesh& mesh, const RunContext& run,
                                             const scene::LayerValues& values, int32_t request,
                                             int32_t version, int32_t mode, float time) {
    ZintraOperation6::ModifyArgs args;
    args.Object = com::Ref<Mesh>(&mesh);
    args.ObjectFrame = run.frame;
    args.SelectionType = values.SelectionType;
    args.SelectionDataLongs = values.SelectionDataLongs;
    args.SceneCamera = run.camera;
    args.SnapToMode = run.snapMode;
    args.SnapToObject = run.snapToObject;
    args.SnapToVertex = run.snapToVertex;
    args.Operation = request;
    args.Version = version;
    args.Texture = values.Texture;
    args.DataSingles = values.DataSingles;
    args.DataLongs = values.DataLongs;
    args.CoordinateMode = values.CoordinateMode;
    args.EditCoordinateData = values.EditCoordinateData;
    args.Mode = mode;
    args.Time = time;
    return args;
}

LayerKey LayerKeyOf(const scene::LayerValues& v, int32_t version, int32_t orderID, bool active,
                    int32_t animationStyle, bool subPath) {
    LayerKey key;
    key.Version = version;
    key.SelectionType = v.SelectionType;
    key.SelectionData = v.SelectionDataLongs;
    key.SelectionOriginalObjectFaces = v.SelectionOriginalObjectFaces;
    key.SelectionOriginalObjectVertices = v.SelectionOriginalObjectVertices;
    key.OrderID = orderID;
    key.Active = active;
    key.AnimationStyle = animationStyle;
    key.DataSingles = v.DataSingles;
    key.DataLongs = v.DataLongs;
    key.TextureID = v.Texture ? v.Texture->GetAppData() / 100 : 0;
    key.SubPath = subPath;
    key.CoordinateMode = v.CoordinateMode;
    key.CoordinateData = v.EditCoordinateData;
    return key;
}

void UpdateLayer(clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 const std::string& operationName, Mesh& mesh, const LayerKey& key, bool clear,
                 bool repeatCheck, bool force) {
    Trapped([&] {
        auto& db = *scene.dbsScene();
        const int32_t meshID = MeshIdOf(mesh);
        if (clear && mode == LayerRecord::kModelling)
            ClearLayerSnapshotsFrom(scene, mode, mesh, key.OrderID + 1);
        auto rs = db.OpenRecordset("SELECT * FROM State WHERE ID = ?", {dao::Value(layerID)},
                                   dao::dbOpenDynaset);
        if (rs->Eof()) {
            rs->Close();
            ReloadLayers(scene, meshID, mode);
            return;
        }
        if (repeatCheck && LongOr(rs->Collect("AnimationStyle"), 1) == LayerRecord::kStyleClosed &&
            key.AnimationStyle != LayerRecord::kStyleClosed)
            win::MsgBox(kNoLongerRepeating, win::vbOKOnly | win::vbInformation);
        rs->Edit();
        rs->SetCollect("Version", dao::Value(key.Version));
        rs->SetCollect("Active", dao::Value(key.Active));
        rs->SetCollect("OrderID", dao::Value(key.OrderID));
        rs->SetCollect("AnimationStyle", dao::Value(key.AnimationStyle));
        rs->SetCollect("Texture", dao::Value());
        rs->SetCollect("TextureID", dao::Value(key.TextureID));
        rs->Update();
        const std::string source =
            rs->Collect("Source").IsNull() ? std::string() : rs->Collect("Source").AsText();
        const int32_t layerClass = LongOr(rs->Collect("Class"), 0);
        rs->Close();

        if (!LayerRecord::IsFixedLayer(source)) {
            DeleteKeyRows(db, layerID, time);
            const bool store = force || operationName == "Crease" ||
                               (layerClass != ZintraSG::ZGXOperationMaterial &&
                                IsOperationDestructive(source, scene::Layers().Operations()));
            const bool geometry = store && mode == LayerRecord::kModelling;
            AddStateTemporal(db, layerID, mode, time, key.SubPath, key.DataSingles, key.DataLongs,
                             geometry ? scene::SnapshotOf(mesh) : document::MeshSnapshot{},
                             geometry, key.CoordinateData);
        }

        std::string file, overlay, bump, alpha;
        int32_t transparency = 0;
        if (key.TextureID != 0) {
            if (auto texture = scene.colTextures().Item(
                    scene::KeyOf(key.TextureID * 100 + LayerRecord::kKindTexture))) {
                file = texture->strTexture;
                overlay = texture->strTextureOverlay;
                transparency = texture->lngOverlayTransparency;
                bump = texture->strTextureBumpMap;
                alpha = texture->strTextureAlpha;
            }
        }
        // A detached operand's layers are not loaded: the document holds them.
        if (auto state = scene.colStates().Find(std::to_string(layerID)))
            state->Load(&scene, key.SelectionType, key.SelectionData,
                        key.SelectionOriginalObjectFaces, key.SelectionOriginalObjectVertices, time,
                        key.DataSingles, key.DataLongs, file, overlay, transparency, bump, alpha,
                        key.AnimationStyle, key.SubPath, key.CoordinateMode, key.CoordinateData);
        ReloadLayers(scene, meshID, mode);
    });
}

void DeleteLayerKeyFrame(clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                         Mesh& mesh, int32_t orderID, bool clear) {
    Trapped([&] {
        if (clear && mode == LayerRecord::kModelling)
            ClearLayerSnapshotsFrom(scene, mode, mesh, orderID + 1);
        scene.colStates().Item(std::to_string(layerID))->DeleteKeyAt(time);
        DeleteKeyRows(*scene.dbsScene(), layerID, time);
        ReloadLayers(scene, MeshIdOf(mesh), mode);
    });
}

}  // namespace scene::modDataBase
