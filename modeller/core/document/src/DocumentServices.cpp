#include "document/DocumentServices.h"

#include <win/Registry.h>

namespace document {

namespace {
struct State {
    int32_t version = 601;
    std::string versionText = "6.0.1";
    std::function<void()> sceneChanged;
};
State& Shared() {
    static State state;
    return state;
}
}  // namespace

int32_t lngProgramVersion() {
    return Shared().version;
}

std::string strProgramVersion() {
    return Shared().versionText;
}

void SetProgramVersion(int32_t number, std::string text) {
    Shared().version = number;
    Shared().versionText = std::move(text);
}

void SetSceneChangedHandler(std::function<void()> handler) {
    Shared().sceneChanged = std::move(handler);
}

void MarkSceneChanged() {
    if (auto& handler = Shared().sceneChanged) handler();
}

std::string DocumentConnectString() {
    std::string password;
    win::RegKey key;
    if (win::RegKey::Open(win::Hive::LocalMachine, "Software/Zintra", key) ==
        win::RegResult::Success)
        key.QueryString("DocumentPassword", password);
    return "MS Access;pwd=" + password;
}

}  // namespace document
