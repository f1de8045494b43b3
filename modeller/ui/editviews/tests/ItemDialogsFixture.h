// The events fixture with the item dialogs faked: a properties dialog whose
// user's changes a test scripts, a script editor answering from a field, the
// undo entries pushed, and the settings in the test's own folder.
#pragma once

#include "EventsFixture.h"
#include "editviews/ObjectPropertiesDialog.h"

#include <program/SettingValues.h>
#include <scene/HierarchyTree.h>
#include <win/Settings.h>

#include <functional>
#include <optional>

namespace editviews::testing {

class FakePropertiesDialog : public ObjectPropertiesDialog {
public:
    bool answer = true;  // OK
    // The user's changes before the answer.
    std::function<void(FakePropertiesDialog&)> user;
    int32_t shown = 0;
    std::string flagWhileShown;

    bool Show() override {
        ++shown;
        flagWhileShown = program::GetAppSetting("ObjectPropertiesComplete", "unset");
        if (user) user(*this);
        return answer;
    }
};

class DialogsHost : public EventsHost {
public:
    FakePropertiesDialog* dialog = nullptr;
    scene::HierarchyTree tree;
    std::vector<std::pair<ZintraSG::ZGXVector, ZintraSG::ZGXVector>> shadowTargets;
    // The script editor: what it was opened on, and its OK text (none:
    // Cancel).
    std::vector<std::pair<std::string, std::string>> opened;
    std::optional<std::string> edited;

    ObjectPropertiesDialog* frmObjectProperties() override { return dialog; }
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t, int32_t) override {
        opened.emplace_back(title, text);
        return edited;
    }
    void SaveShadowTarget(const ZintraSG::ZGXVector& point,
                          const ZintraSG::ZGXVector& normal) override {
        shadowTargets.emplace_back(point, normal);
    }
};

class DialogsShell : public ShellHost {
public:
    struct Entry {
        com::Ref<ZintraSG::ZintraObject2> mesh;
        com::Ref<ZintraSG::ZintraGroup2> frame;
        int32_t undoID, copyMode;
    };
    std::vector<Entry> undo;
    int32_t applied = 0;

    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                       int32_t copyMode, bool) override {
        EXPECT_EQ(action, 4);
        undo.push_back({mesh, frame, undoID, copyMode});
    }
    void ApplyAnimationAtTime() override { ++applied; }
};

class DialogsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
        scene->SetHost(&host);
        host.CountChanges(*scene);
        services.SetHost(host);
        services.marked = [this] { ++host.sceneChanged; };
        services.tree = &dialogs.tree;
        window->SetEventsHost(&dialogs);
    }
    void TearDown() override {
        EventsTest::TearDown();
        win::SetSettingsRoot({});
    }
    // The item active in the program and in the views.
    void Select(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                const com::Ref<ZintraSG::ZintraGroup2>& frame) {
        host.active = mesh;
        host.activeFrame = frame;
        View(0).SetActiveMeshBuilder(mesh);
        View(0).SetActiveFrame(frame);
    }
    // The first field of the query's first row.
    dao::Value Value(const std::string& sql) {
        auto rs = db->OpenRecordset(sql);
        const dao::Value v = rs->Fields().Item(0)->GetValue();
        rs->Close();
        return v;
    }

    DialogsShell host;
    DialogsHost dialogs;
};

}  // namespace editviews::testing
