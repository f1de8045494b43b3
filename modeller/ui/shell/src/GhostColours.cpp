// Ghost play's look: the items of groups without a key at the pass time
// turn to the ghost colour for that pass's rendering, and every item is
// rebuilt in its own look afterwards.
#include "shell/AnimationBands.h"

#include <documents/DocumentWindow.h>

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>

#include <string>

namespace {

using scene::clsSceneDataBase;

// False for a group that is not in the scene: nothing of it turns white.
bool GroupHasNoKey(clsSceneDataBase& scene, const std::string& key, float time) {
    com::Ref<scene::clsFrame> frame = scene.colFrames().Find(key);
    return frame && !frame->IsKeyFrame(time);
}

// The rows of `table` that belong to the group, their collection keys made
// by `keyOf` from each row.
template <typename KeyOf>
void GhostRowsOfGroup(clsSceneDataBase& scene, const char* table, int32_t groupID, uint32_t ghost,
                      KeyOf keyOf, auto& collection) {
    // The table name is joined into the SQL text, so it must be a fixed name from the code; the
    // group's ID is bound as a parameter.
    auto rs = scene.dbsScene()->OpenRecordset(
        std::string("SELECT * FROM ") + table + " WHERE FrameID = ?", {dao::Value(groupID)});
    for (; !rs->Eof(); rs->MoveNext()) {
        auto item = collection.Find(keyOf(*rs));
        // A row may have no item in the collection, or an item without a mesh builder; both are
        // passed over.
        if (item && item->rmmbMeshBuilder)
            item->rmmbMeshBuilder->SetColor(static_cast<int32_t>(ghost));
    }
    rs->Close();
}

}  // namespace

namespace shell {

// Works in three parts: meshes through their own group ID, then lights and bones through the table
// rows of each group without a key, then the camera. Nothing is saved for the way back;
// RestoreGhostColours rebuilds the looks from the records.
void AnimationBands::ApplyGhostColours(float time, uint32_t ghost) {
    clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    const auto colour = static_cast<int32_t>(ghost);
    for (const auto& [key, m] : scene->colMeshBuilders()) {
        if (!m->rmmbMeshBuilder || !GroupHasNoKey(*scene, scene::FrameKey(m->lngFrameID), time))
            continue;
        m->rmmbMeshBuilder->SetColor(colour);
        // The texture comes off too, so that the plain ghost colour is what shows.
        m->rmmbMeshBuilder->SetTexture({});
    }
    for (const auto& [key, frame] : scene->colFrames()) {
        if (!frame->rmfFrame || frame->IsKeyFrame(time)) continue;
        // Dropping the last two digits leaves the ID that the rows' FrameID refers to: 1234 gives
        // 12.
        const int32_t id = frame->rmfFrame->GetAppData() / 100;
        GhostRowsOfGroup(
            *scene, "Light", id, ghost,
            [](dao::Recordset& row) {
                // A light's key carries its type: ID 3 with LightType 2 gives "362".
                return std::to_string(row.Collect("ID").AsLong() * 100 + 60 +
                                      row.Collect("LightType").AsLong());
            },
            scene->colLights());
        GhostRowsOfGroup(
            *scene, "Skeletal", id, ghost,
            [](dao::Recordset& row) {
                // Bones share one ending: ID 12 gives "1216".
                return std::to_string(row.Collect("ID").AsLong() * 100 + 16);
            },
            scene->colSkeletal());
    }
    if (scene->colCameras().Count() > 0) {
        auto camera = scene->colCameras().Item(1);
        auto group = scene->SceneCameraGroup();
        if (camera->rmmbMeshBuilder && group &&
            GroupHasNoKey(*scene, std::to_string(group->GetAppData()), time))
            camera->rmmbMeshBuilder->SetColor(colour);
    }
}

// Goes over all items, ghosted or not, since no list is kept of those that ApplyGhostColours
// changed.
void AnimationBands::RestoreGhostColours() {
    clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    for (const auto& [key, m] : scene->colMeshBuilders()) {
        if (!m->rmmbMeshBuilder) continue;
        if (m->rmmbAnimationSource) {
            // Emptied first, otherwise the ghosted contents would stay beside the copy added from
            // the source.
            m->rmmbMeshBuilder->Clear();
            m->rmmbMeshBuilder->AddObject(m->rmmbAnimationSource);
        }
        // Set from the record, so a hidden item stays hidden after the rebuild.
        m->rmmbMeshBuilder->Enable(m->blnHidden ? 0 : 3);
        m->rmmbMeshBuilder->SetPerspective(1);
    }
    for (const auto& [key, light] : scene->colLights())
        if (light->rmmbMeshBuilder) light->rmmbMeshBuilder->SetColorRGB(1, 1, 1);
    for (const auto& [key, bone] : scene->colSkeletal()) {
        if (!bone->rmmbMeshBuilder) continue;
        // A bone is built anew from the type and sizes in its record, and the new shape then
        // replaces the coloured one.
        auto shape = scene->CreateBoneMesh(bone->lngType, bone->sngSize, bone->sngOriginRange,
                                           bone->sngEndRange, bone->sngExtent, true, 0, 0, 0, false,
                                           0, 0, 0, 0);
        bone->rmmbMeshBuilder->Clear();
        bone->rmmbMeshBuilder->AddObject(shape);
        bone->rmmbMeshBuilder->Enable(bone->blnHidden ? 0 : 3);
    }
    if (scene->colCameras().Count() > 0) {
        // The camera goes back to white whether or not its group had a key, as the lights do
        // above.
        auto camera = scene->colCameras().Item(1);
        if (camera->rmmbMeshBuilder) camera->rmmbMeshBuilder->SetColorRGB(1, 1, 1);
    }
}

}  // namespace shell
