#include "com/LazyLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace com {

namespace {

std::string LibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&LazyEntry), &info) || !info.dli_fname) return {};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace

void* LazyEntry(const std::string& fileName, const char* symbol, std::string* error) {
    static std::mutex mutex;
    static std::map<std::string, void*> handles;
    std::lock_guard lock(mutex);
    void*& handle = handles[fileName];
    if (!handle) {
        const std::string folder = LibraryFolder();
        const std::string path = folder.empty() ? fileName : folder + "/" + fileName;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* text = dlerror();
            if (error) *error = text ? text : "cannot load " + path;
            return nullptr;
        }
    }
    void* entry = dlsym(handle, symbol);
    if (!entry && error) *error = fileName + " has no entry " + symbol;
    return entry;
}

}  // namespace com
