#include "scene/AbiProbe.h"

#include <com/CheckLibrary.h>
#include <util/AppSettings.h>
#include <win/Settings.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace scene {

namespace {

// The verdicts on plug-in files, in the user's settings: a start that finds
// the same files tries none of them again.
class SettingsVerdicts final : public com::LibraryVerdicts {
public:
    std::optional<std::string> Find(const std::string& path) override {
        std::string record = win::GetSetting(util::kSettingsApp, kSection, path);
        if (record.empty()) return std::nullopt;
        return record;
    }
    void Keep(const std::string& path, const std::string& record) override {
        // A store that cannot be written costs a child at the next start.
        try {
            win::SaveSetting(util::kSettingsApp, kSection, path, record);
        } catch (...) {
        }
    }

private:
    static constexpr const char* kSection = "PlugInChecks";
};

}  // namespace

AbiProbe::AbiProbe(const std::string& path, const char* symbol) {
    static SettingsVerdicts verdicts;
    com::LibraryCheck check = com::CheckLibrary(path, symbol, &verdicts);
    abi_ = check.Abi;
    reason_ = std::move(check.Reason);
}

std::string AbiProbe::Mismatch(int32_t wanted) const {
    if (!abi_) return reason_;
    if (*abi_ != wanted)
        return "ABI " + std::to_string(*abi_) + ", this host needs " + std::to_string(wanted);
    return {};
}

void TellLeftOut(const std::string& path, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "zintra: the plug-in %s is left out: %s\n", path.c_str(), reason.c_str());
}

}  // namespace scene
