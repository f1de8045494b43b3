// A scene document with the edit views window over it, a shell that records
// what the window asks of the main window, and a scene host that records
// undo entries. Errors the window traps fail the test.
#pragma once

#include "EnsureApp.h"
#include "editviews/ViewsShell.h"
#include "editviews/frmViewMulti.h"
#include "scene/testing/SceneFixture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <ZintraSG/ZintraGroup2.h>
#include <editviews/HeadlessViewsShell.h>
#include <program/testing/SceneHostServices.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <util/ErrorTrap.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace editviews_testing {

struct RecordingShell : editviews::HeadlessViewsShell {
    std::set<editviews::ShellCommand> enabled;
    std::optional<bool> skin;
    std::string position = "unset", misc = "unset";
    std::vector<std::string> released;
    int32_t releases = 0, layerLoads = 0, selectTools = 0;
    struct Drop {
        QObject* source;
        const void* group;
        ZintraSG::ZGXVector at;
    };
    std::vector<Drop> drops;

    void EnableCommand(editviews::ShellCommand c) override { enabled.insert(c); }
    void SetSkinCheck(bool checked) override { skin = checked; }
    void SetStatusTexts(const std::string& p, const std::string& m) override {
        position = p;
        misc = m;
    }
    void SetStatusMisc(const std::string& m) override { misc = m; }
    void ReleaseSelection(bool clear, bool disable) override {
        ++releases;
        editviews::HeadlessViewsShell::ReleaseSelection(clear, disable);
    }
    void LoadObjectLayers() override { ++layerLoads; }
    void ReleaseDisplayToggle(const std::string& key) override { released.push_back(key); }
    void ApplySelectTool() override { ++selectTools; }
    void AddDroppedComponent(QObject* source, GroupRef& group, ObjectRef&,
                             const ZintraSG::ZGXVector& at) override {
        drops.push_back({source, group.Get(), at});
    }
};

struct UndoHost : scene::testing::TestHost {
    struct Entry {
        int32_t action, undoID;
        const void* mesh;
    };
    std::vector<Entry> undo;
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t undoID, int32_t,
                       bool) override {
        undo.push_back({action, undoID, mesh.Get()});
    }
};

class ViewsSceneTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        EnsureApp();
        services.marked = [this] { ++sceneHost.sceneChanged; };
        util::SetApplicationErrorHandler(
            [](const com::Error& e, const std::string& where, bool, bool) {
                ADD_FAILURE() << where << ": " << e.Description();
                return int32_t(util::ZGXExitSub);
            });
    }
    void TearDown() override {
        util::SetApplicationErrorHandler({});
        window.reset();
        scene = nullptr;
        SceneTest::TearDown();
    }
    // Loads the document as it stands, bones included, into the tree, and
    // hands it to a new window.
    void Open(scene::HierarchyTree* tree) {
        scene = NewScene();
        scene->SetHost(&sceneHost);
        sceneHost.CountChanges(*scene);
        bool scripts = false;
        LoadAll(*scene, tree, scripts);
        scene->LoadDBSkeletal(tree);
        window = std::make_unique<frmViewMulti>(host);
        window->SetSceneSource([this] { return scene.Get(); });
        window->SetShell(&shell);
        window->SetServices(services, services, services);
    }
    ZintraEditport::ObjectRef Mesh(const std::string& code) {
        const int32_t kind = std::stoi(code) % 100;
        if (kind == 11) return scene->colMeshBuilders().Item(code)->rmmbMeshBuilder;
        if (kind == 16) return scene->colSkeletal().Item(code)->rmmbMeshBuilder;
        if (kind == 80)
            return com::Ref<scene::clsCamera>(scene->colCameras().Item(code))->rmmbMeshBuilder;
        return scene->colLights().Item(code)->rmmbMeshBuilder;
    }
    ZintraEditport::GroupRef Group(int32_t id) {
        return scene->colFrames().Item(std::to_string(id * 100 + 10))->rmfFrame;
    }

    UndoHost sceneHost;
    // The window's document session, views and clock, answered from
    // sceneHost, which counts the session's changed marks with the scene's.
    program::testing::SceneHostServices services{sceneHost};
    ZintraEditport::testing::EmptyEditportHost host;
    RecordingShell shell;
    com::Ref<scene::clsSceneDataBase> scene;
    std::unique_ptr<frmViewMulti> window;
};

}  // namespace editviews_testing
