// A scene document's items loaded the way the program opens a document:
// groups, lights, cameras, then objects in modelling mode.
#pragma once

#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>

#include <cstdint>
#include <string>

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

// The number of rows of a table of the document.
inline int32_t RowCount(dao::Database& db, const std::string& table) {
    auto rs = db.OpenRecordset("SELECT COUNT(*) FROM " + table);
    const int32_t n = rs->Fields().Item(0)->GetValue().AsLong();
    rs->Close();
    return n;
}

}  // namespace benchscenes
