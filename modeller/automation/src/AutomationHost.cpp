#include "Zintra6/AutomationHost.h"

namespace Zintra6 {
namespace {

AutomationHost* g_host = nullptr;
int32_t g_userRuns = 0;

EmptyAutomationHost& Empty() {
    static EmptyAutomationHost host;
    return host;
}

}  // namespace

ZintraSG::ZintraSceneGraph& EmptyAutomationHost::SceneGraph() {
    if (!sceneGraph_) sceneGraph_ = com::New<ZintraSG::ZintraSceneGraph>();
    return *sceneGraph_;
}

bool InUserRun() {
    return g_userRuns > 0;
}
UserRun::UserRun() {
    ++g_userRuns;
}
UserRun::~UserRun() {
    --g_userRuns;
}

void SetAutomationHost(AutomationHost* host) {
    g_host = host;
}

AutomationHost& Host() {
    return g_host ? *g_host : Empty();
}

}  // namespace Zintra6
