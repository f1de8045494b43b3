#include "com/LazyLibrary.h"

#include "com/OpenLibrary.h"

#include <dlfcn.h>

#include <filesystem>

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
    static const std::string folder = LibraryFolder();
    // Bound at first call: a module behind which a large library sits (FFmpeg and the hundred
    // libraries it pulls in) would otherwise bind every function of all of them at its opening.
    void* handle = OpenLibrary(folder.empty() ? fileName : folder + "/" + fileName, error,
                               Binding::AtFirstCall);
    if (!handle) return nullptr;
    void* entry = dlsym(handle, symbol);
    if (!entry && error) *error = fileName + " has no entry " + symbol;
    return entry;
}

}  // namespace com
