// Shared set-up of the scene tests: private settings, the test plug-ins'
// folder, and a scene document with the layer tables.
#pragma once

#include "scene/OperationPluginLoader.h"

#include <com/testing/ErrorOf.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace scenetest {

inline const std::string kTestOperations = ZSCENE_TEST_OPERATIONS;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::SetSettingsRoot(tmp.file("settings"));
        win::SetTempFolder(tmp.path().string());
    }
    void TearDown() override {
        if (db) db->Close();
        win::SetSettingsRoot({});
        win::SetTempFolder({});
    }

    // The host of the test plug-ins, made once per test.
    const scene::OperationPluginLoader& Host() {
        if (!host) host = std::make_unique<scene::OperationPluginLoader>(kTestOperations);
        return *host;
    }

    // A new scene document, open.
    dao::Database& Document() {
        if (!db) {
            std::string path = tmp.file("scene.ztr");
            modDocumentCreation::CreateDocumentDatabase(path, document::filetype::Scene);
            db = dao::DBEngine::OpenDatabase(path);
        }
        return *db;
    }

    com::testing::TempDir tmp{"scene"};
    std::unique_ptr<scene::OperationPluginLoader> host;
    com::Ref<dao::Database> db;
};

}  // namespace scenetest
