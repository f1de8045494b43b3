// A folder that a call can set, else an environment variable names (when
// there is one), else a default gives: the temp, settings and program folders.
#pragma once

#include <mutex>
#include <string>

#include "win/Environment.h"

namespace win::detail {

class FolderChoice {
public:
    explicit FolderChoice(const char* envName) : envName_(envName) {}

    void Set(const std::string& folder) {
        std::lock_guard lock(mutex_);
        chosen_ = folder;
    }

    template <class Default>
    std::string Get(Default fallback) const {
        {
            std::lock_guard lock(mutex_);
            if (!chosen_.empty()) return chosen_;
        }
        if (envName_)
            if (auto env = GetEnv(envName_); env && !env->empty()) return *env;
        return fallback();
    }

private:
    const char* envName_;
    mutable std::mutex mutex_;
    std::string chosen_;
};

}  // namespace win::detail
