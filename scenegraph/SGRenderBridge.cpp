/*
 * Keeps the current render backend behind a mutex. SetRenderBackend hands back the one it
 * replaces, and GetRenderBackend raises an error while none is installed.
 */
#include "SGRenderBridge.h"

#include "SGTrap.h"

#include <mutex>

namespace ZintraSG {

namespace {
std::mutex gMutex;
std::shared_ptr<RenderBackend> gBackend;
}  // namespace

std::shared_ptr<RenderBackend> SetRenderBackend(std::shared_ptr<RenderBackend> backend) {
    std::lock_guard lock(gMutex);
    std::swap(gBackend, backend);
    return backend;
}

std::shared_ptr<RenderBackend> GetRenderBackend() {
    std::lock_guard lock(gMutex);
    if (!gBackend) com::Raise(kNoRendererError, kSource, "No renderer is installed.");
    // The caller's copy keeps the backend alive even if another replaces it meanwhile.
    return gBackend;
}

}  // namespace ZintraSG
