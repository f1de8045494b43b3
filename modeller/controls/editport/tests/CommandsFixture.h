// The context-menu tests' fixture: the mouse-editing fixture with a host
// that answers the menu's questions and records its toggles, settings in a
// temporary folder, and meshes built from explicit points and faces.
#pragma once

#include "MouseEditFixture.h"

#include <win/Settings.h>

#include <QTemporaryDir>

#include <initializer_list>

namespace eptest {

struct MenuHost : RecordingHost {
    std::optional<int32_t> source;  // none: the host lacks the member
    std::map<const void*, int32_t> shadow;
    std::map<const void*, bool> hidden;
    std::optional<ObjectRef> animationMesh;
    bool toggles = true;  // whether the toggle members exist
    std::vector<std::string> toggled;

    std::optional<int32_t> ActiveMeshSource() override { return source; }
    std::optional<int32_t> lngGetShadowStatus(ObjectRef& m) override {
        auto it = shadow.find(m.Get());
        return it == shadow.end() ? 0 : it->second;
    }
    std::optional<bool> blnGetHiddenStatus(ObjectRef& m) override {
        auto it = hidden.find(m.Get());
        return it != hidden.end() && it->second;
    }
    std::optional<ObjectRef> rmmbAnimationCamera() override { return animationMesh; }
    bool SetIKJointStatus(GroupRef&, int16_t status) override {
        toggled.push_back("SetIKJointStatus " + std::to_string(status));
        return toggles;
    }
    bool SetShadowStatus(ObjectRef&, GroupRef&, int16_t status) override {
        toggled.push_back("SetShadowStatus " + std::to_string(status));
        return toggles;
    }
    bool SetHiddenStatus(ObjectRef&, GroupRef&, bool hide) override {
        toggled.push_back(std::string("SetHiddenStatus ") + (hide ? "True" : "False"));
        return toggles;
    }
};

class CommandsTestBase : public MouseEditTestBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        win::SetSettingsRoot(settings.path().toStdString());
        MouseEditTestBase::SetUp();
        menuHost.fill = true;
        e.SetHost(&menuHost);
        e.SetPopupHook([this](QMenu*, int32_t, std::optional<float>, std::optional<float>,
                              QAction*) { ++shown; });
    }
    void TearDown() override {
        // The control outlives what the tests' handlers write to.
        QObject::disconnect(&e, nullptr, nullptr, nullptr);
        MouseEditTestBase::TearDown();
        win::SetSettingsRoot("");
        // The menu host goes before the control: the control's last calls
        // reach the fixture's own host.
        e.SetHost(&host);
    }

    // An item of the given kind (MakeItem's), known to the menu's host.
    Item ItemOf(int32_t kind, ZGXVector at = {0, 0, 0}) {
        Item it = MakeItem(kind, at);
        menuHost.subType = host.subType;
        return it;
    }
    // A mesh of the given points and faces (corner lists), in its own frame
    // under Scene, active.
    Item MakeMesh(const std::vector<ZGXVector>& points,
                  const std::vector<std::vector<int32_t>>& faces) {
        Item it;
        it.frame = e.csZGX()->CreateGroup(e.Scene());
        it.frame->SetAppData(++nextID * 100 + 11);
        it.mesh = e.csZGX()->CreateObject();
        std::vector<int32_t> data;
        for (const auto& f : faces) {
            data.push_back(int32_t(f.size()));
            data.insert(data.end(), f.begin(), f.end());
        }
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> added;
        it.mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
        it.mesh->SetAppData(nextID * 100 + 11);
        it.frame->AddObject(it.mesh);
        MakeActive(it);
        return it;
    }
    // Runs a menu command; an error leaves as its number.
    int32_t Run(const std::string& item) {
        try {
            e.MenuCommand(item);
            return 0;
        } catch (const com::Error& error) {
            return error.Number();
        }
    }
    std::string Setting(const std::string& section, const std::string& key) {
        return win::GetSetting("Zintra", section, key, "<absent>");
    }

    QTemporaryDir settings;
    MenuHost menuHost;
    int shown = 0;
};

}  // namespace eptest
