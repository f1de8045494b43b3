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
    void* handle = OpenLibrary(folder.empty() ? fileName : folder + "/" + fileName, error);
    if (!handle) return nullptr;
    void* entry = dlsym(handle, symbol);
    if (!entry && error) *error = fileName + " has no entry " + symbol;
    return entry;
}

}  // namespace com
