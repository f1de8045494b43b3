// A scene document's items loaded the way the program opens a document:
// groups, lights, cameras, then objects in modelling mode.
#pragma once

#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>

namespace benchscenes {

inline com::Ref<scene::clsSceneDataBase> LoadScene(const com::Ref<dao::Database>& db) {
    auto scene = com::New<scene::clsSceneDataBase>();
    scene->SetDbsScene(db);
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    scene->LoadDBLights(nullptr, scripts);
    scene->LoadDBCameras(nullptr, scripts);
    scene->LoadDBMeshes(nullptr, scripts, 0, true);
    return scene;
}

}  // namespace benchscenes
