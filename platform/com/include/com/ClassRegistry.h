// Creating objects by ProgID ("ZintraOperation6.Bend") in place of COM's
// class factories and registration.
//
// A plug-in is a shared library that exports one C entry point,
// zintra_register_classes, which registers its classes with the registry it
// is given. LoadFolder loads every such library of a folder.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/Error.h"
#include "com/Ref.h"

namespace com {

class ClassRegistry;

}  // namespace com

// The entry point a plug-in library exports. It must not let an exception out.
#define ZINTRA_REGISTER_CLASSES_SYMBOL "zintra_register_classes"
extern "C" {
using ZintraRegisterClassesFn = void (*)(com::ClassRegistry& registry);
}

namespace com {

using ClassFactory = std::function<Ref<Object>()>;

class ClassRegistry {
public:
    struct LoadError {
        std::string path;
        std::string message;
    };

    // The process-wide registry.
    static ClassRegistry& Instance();

    // Registers (or replaces) the factory of a ProgID. ProgIDs compare without
    // regard to case.
    void Register(std::string_view progId, ClassFactory factory);
    void Unregister(std::string_view progId);
    bool IsRegistered(std::string_view progId) const;
    std::vector<std::string> ProgIds() const;

    // CreateObject: raises ActiveX component can't create object (429) when the
    // ProgID is unknown or its factory gives Nothing; a factory's own error
    // passes as raised.
    Ref<Object> Create(std::string_view progId) const;

    // Loads one library and runs its entry point. False with a message when it
    // cannot be loaded, has no entry point, its entry point throws, it does
    // not register `mustRegister` (when given), or it registers a ProgID that
    // the program or another library file, still there, registered already:
    // the first keeps it.
    // A library refused after its entry ran leaves none of its factories; it
    // stays loaded, as no library is unloaded once its code has run.
    bool LoadLibrary(const std::string& path, std::string* error = nullptr,
                     std::string_view mustRegister = {});
    // Loads every "*.so" file of a folder (in name order) that CheckLibrary
    // passes; returns the libraries that were skipped and why. A missing
    // folder is one error.
    std::vector<LoadError> LoadFolder(const std::string& folder);

    // Calls `visit` with each class's ProgID and factory, unlocked. Inline:
    // the checker that tries a library's classes links none of this library.
    template <class Visit>
    void ForEachClass(Visit&& visit) const {
        std::vector<std::pair<std::string, ClassFactory>> all;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, entry] : classes_) all.emplace_back(entry.progId, entry.factory);
        }
        for (const auto& [progId, factory] : all) visit(progId, factory);
    }

private:
    struct Entry {
        std::string progId;
        ClassFactory factory;
        std::string library;  // the file that registered it, or "" for the program
    };
    static std::string Key(std::string_view progId);
    // Why the classes `staged` registered cannot join these, or "".
    std::string Refusal(const ClassRegistry& staged, std::string_view mustRegister) const;

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> classes_;
    std::unordered_map<std::string, void*> libraries_;  // loaded once, never unloaded
};

// CreateObject(progId) as the interface T: Type mismatch (13) when the
// object does not implement T.
template <class T>
Ref<T> CreateObject(std::string_view progId) {
    Ref<T> r = As<T>(ClassRegistry::Instance().Create(progId));
    if (!r) Raise(err::TypeMismatch, std::string(progId));
    return r;
}

}  // namespace com
