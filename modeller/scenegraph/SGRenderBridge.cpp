#include "ZintraSG/SGRenderBridge.h"

#include "ZintraSG/SGTrap.h"

#include <mutex>

namespace ZintraSG {

namespace {
struct Installed {
    std::mutex mutex;
    std::shared_ptr<RenderBackend> backend = EngineRenderBackend();
};
// Made on first use, so that no other static's start-up order matters.
Installed& State() {
    static Installed state;
    return state;
}
}  // namespace

std::shared_ptr<RenderBackend> SetRenderBackend(std::shared_ptr<RenderBackend> backend) {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    std::swap(s.backend, backend);
    return backend;
}

std::shared_ptr<RenderBackend> GetRenderBackend() {
    Installed& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.backend) com::Raise(kNoRendererError, kSource, "No renderer is installed.");
    return s.backend;
}

}  // namespace ZintraSG
