#include "com/ClassRegistry.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "KeptByContent.h"
#include "LoadNotes.h"
#include "com/CheckLibrary.h"
#include "com/Names.h"
#include "com/OpenLibrary.h"
#include "com/ProcessState.h"

namespace com {

namespace {

// Libraries refused after their entry ran, by path, with the stamp of the
// content that ran: what its entry registered, or why it failed. A later
// load of the same content is judged from that without running the entry
// again, which may start one more thread each time.
struct RanAndRefused {
    std::shared_ptr<const ClassRegistry> staged;
    std::string failed;
};

// Never destroyed: what a refused library registered holds its code (a
// factory's functions), and none of that runs as the process exits, after
// the library's finalisers.
KeptByContent<std::string, RanAndRefused>& Refused() {
    static auto* refused = new KeptByContent<std::string, RanAndRefused>;
    return *refused;
}

}  // namespace

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

std::string ClassRegistry::Key(std::string_view progId) {
    return LowerAscii(progId);
}

void ClassRegistry::Register(std::string_view progId, ClassFactory factory) {
    std::lock_guard lock(mutex_);
    classes_[Key(progId)] = {std::string(progId), std::move(factory), {}};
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
        for (const auto& [key, entry] : classes_) ids.push_back(entry.progId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

Ref<Object> ClassRegistry::Create(std::string_view progId) const {
    ClassFactory factory;
    std::string library;
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(Key(progId));
        if (it != classes_.end()) {
            factory = it->second.factory;
            library = it->second.library;
        }
    }
    // The factory runs unlocked: it may create other classes. A library's
    // runs in the keeper, as its entry did.
    Ref<Object> object;
    if (!factory) {
    } else if (library.empty()) {
        object = factory();
    } else {
        KeptProcessState kept(library);
        object = factory();
        if (std::string refused = kept.Refusal(); !refused.empty())
            Raise(err::CannotCreateObject, std::string(progId), refused);
    }
    if (!object) Raise(err::CannotCreateObject, std::string(progId));
    return object;
}

std::string ClassRegistry::Refusal(const ClassRegistry& staged,
                                   std::string_view mustRegister) const {
    if (!mustRegister.empty() && !staged.classes_.count(Key(mustRegister)))
        return "does not register " + std::string(mustRegister);
    std::lock_guard lock(mutex_);
    for (const std::string& progId : staged.ProgIds()) {
        auto it = classes_.find(Key(progId));
        if (it == classes_.end()) continue;
        // A file removed since it registered leaves its class to another.
        const std::string& owner = it->second.library;
        std::error_code ec;
        if (!owner.empty() && !std::filesystem::exists(owner, ec)) continue;
        return "its class " + progId + " is registered already" +
               (owner.empty() ? "" : " by " + std::filesystem::path(owner).filename().string());
    }
    return {};
}

bool ClassRegistry::LoadLibrary(const std::string& path, std::string* error,
                                std::string_view mustRegister) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    {
        std::lock_guard lock(mutex_);
        if (libraries_.count(key)) {
            if (mustRegister.empty() || classes_.count(Key(mustRegister))) return true;
            return fail("does not register " + std::string(mustRegister));
        }
    }
    const std::optional<std::string> stamp = FileStamp(path);
    std::shared_ptr<const ClassRegistry> staged;
    std::string failed;
    if (stamp)
        if (auto ran = Refused().Find(key, *stamp)) {
            staged = std::move(ran->staged);
            failed = std::move(ran->failed);
        }
    void* handle = nullptr;
    if (staged) {
        if (!failed.empty()) return fail(failed);
        // Opened already: the handle of that open.
        std::string openError;
        handle = OpenLibrary(path, &openError);
        if (!handle) return fail(openError);
    } else {
        // Noted until its classes are registered: a start that ends
        // meanwhile leaves the file out at the next.
        LoadingLibrary loading(path);
        std::string openError;
        handle = OpenLibrary(path, &openError);
        if (!handle) return fail(openError);
        auto entry = reinterpret_cast<ZintraRegisterClassesFn>(
            dlsym(handle, ZINTRA_REGISTER_CLASSES_SYMBOL));
        if (!entry) return fail("no entry point " ZINTRA_REGISTER_CLASSES_SYMBOL);
        // The entry registers into a registry of its own first: what it
        // registers joins this one only when the whole of it may.
        auto registered = std::make_shared<ClassRegistry>();
        try {
            KeptProcessState kept(path);
            entry(*registered);
            failed = kept.Refusal();
        } catch (const std::exception& e) {
            failed = std::string("registration failed: ") + e.what();
        } catch (...) {
            failed = "registration failed";
        }
        staged = std::move(registered);
    }
    const std::string refused = failed.empty() ? Refusal(*staged, mustRegister) : failed;
    if (!refused.empty()) {
        // The library stays loaded, since its code has run and may go on
        // running (a thread its constructors started); its factories join
        // no registry.
        if (stamp) Refused().Keep(key, *stamp, {staged, failed});
        return fail(refused);
    }
    std::lock_guard lock(mutex_);
    for (const auto& [progKey, staging] : staged->classes_) {
        Entry& entry = classes_[progKey] = staging;
        entry.library = key;
    }
    libraries_[key] = handle;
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
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(file.string());
    // A damaged library would end the process in the loader: each is tried
    // by the checker first, side by side.
    const std::vector<LibraryCheck> checks = CheckLibraries(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string message = checks[i].Reason;
        if (message.empty()) LoadLibrary(paths[i], &message);
        if (!message.empty()) errors.push_back({paths[i], message});
    }
    return errors;
}

}  // namespace com
