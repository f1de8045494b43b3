#include "com/ClassRegistry.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "com/CheckLibrary.h"
#include "com/Names.h"
#include "com/OpenLibrary.h"

namespace com {

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

std::string ClassRegistry::Key(std::string_view progId) {
    return LowerAscii(progId);
}

void ClassRegistry::Register(std::string_view progId, ClassFactory factory) {
    std::lock_guard lock(mutex_);
    classes_[Key(progId)] = {std::string(progId), std::move(factory)};
}

void ClassRegistry::Unregister(std::string_view progId) {
    std::lock_guard lock(mutex_);
    classes_.erase(Key(progId));
}

bool ClassRegistry::IsRegistered(std::string_view progId) const {
    std::lock_guard lock(mutex_);
    return classes_.count(Key(progId)) != 0;
}

std::vector<std::string> ClassRegistry::ProgIds() const {
    std::vector<std::string> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, entry] : classes_) ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

Ref<Object> ClassRegistry::Create(std::string_view progId) const {
    ClassFactory factory;
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(Key(progId));
        if (it != classes_.end()) factory = it->second.second;
    }
    // The factory runs unlocked: it may create other classes.
    Ref<Object> object = factory ? factory() : Nothing;
    if (!object) Raise(err::CannotCreateObject, std::string(progId));
    return object;
}

bool ClassRegistry::LoadLibrary(const std::string& path, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    {
        std::lock_guard lock(mutex_);
        if (libraries_.count(key)) return true;
    }
    std::string openError;
    void* handle = OpenLibrary(path, &openError);
    if (!handle) return fail(openError);
    auto entry =
        reinterpret_cast<ZintraRegisterClassesFn>(dlsym(handle, ZINTRA_REGISTER_CLASSES_SYMBOL));
    if (!entry) return fail("no entry point " ZINTRA_REGISTER_CLASSES_SYMBOL);
    {
        std::lock_guard lock(mutex_);
        libraries_[key] = handle;
    }
    // The library stays loaded even when its entry fails: it may have
    // registered factories that point into it.
    try {
        entry(*this);
    } catch (const std::exception& e) {
        return fail(std::string("registration failed: ") + e.what());
    } catch (...) {
        return fail("registration failed");
    }
    return true;
}

std::vector<ClassRegistry::LoadError> ClassRegistry::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<LoadError> errors;
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {{folder, ec.message()}};
    for (const auto& entry : it) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && SameName(entry.path().extension().string(), ".so"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // A damaged library would end the process in the loader: it is
        // tried in a child first.
        std::string message = CheckLibrary(file.string()).Reason;
        if (message.empty()) LoadLibrary(file.string(), &message);
        if (!message.empty()) errors.push_back({file.string(), message});
    }
    return errors;
}

}  // namespace com
