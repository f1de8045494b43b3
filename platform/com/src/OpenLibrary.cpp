#include "com/OpenLibrary.h"
#include "com/MessageText.h"
#include "com/ProcessState.h"

#include "LoadNotes.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace com {

namespace {

// The library opened, refused when its headers show damage (checked once
// per content of the file).
void* Open(const std::string& path, std::string* error, Binding binding) {
    if (std::string damage = KnownDamage(path, std::nullopt); !damage.empty()) {
        if (error) *error = std::move(damage);
        return nullptr;
    }
    // Its constructors run in dlopen.
    KeptProcessState kept(path);
    void* handle =
        dlopen(path.c_str(), (binding == Binding::AtOnce ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        if (error) *error = text ? text : "cannot load " + com::DisplayPath(path);
    }
    return handle;
}

struct Handles {
    std::mutex mutex;
    std::unordered_map<std::string, void*> byPath;
};

Handles& Opened() {
    static Handles handles;
    return handles;
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string* error, Binding binding) {
    Handles& opened = Opened();
    // One library under two spellings of its path is still one library.
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    std::lock_guard lock(opened.mutex);
    if (auto it = opened.byPath.find(key); it != opened.byPath.end()) return it->second;
    void* handle = Open(path, error, binding);
    if (!handle) return nullptr;
    opened.byPath.emplace(std::move(key), handle);
    return handle;
}

}  // namespace com
