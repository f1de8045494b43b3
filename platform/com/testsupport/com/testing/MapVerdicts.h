// For tests: verdicts on libraries kept in memory, as the settings keep them
// between starts; a copy of `kept` stands for the next start.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "com/CheckLibrary.h"

namespace com::testing {

class MapVerdicts final : public LibraryVerdicts {
public:
    std::optional<std::string> Find(const std::string& path) override {
        auto it = kept.find(path);
        if (it == kept.end()) return std::nullopt;
        return it->second;
    }
    void Keep(const std::string& path, const std::string& record) override { kept[path] = record; }
    std::map<std::string, std::string> kept;
};

}  // namespace com::testing
