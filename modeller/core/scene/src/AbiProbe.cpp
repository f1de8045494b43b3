#include "scene/AbiProbe.h"

#include <util/AppSettings.h>
#include <win/Registry.h>
#include <win/Settings.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace scene {

namespace {

// The verdicts on plug-in files, in the user's settings: a start that finds
// the same files tries none of them again. The section is read once for a
// folder's files, and again only after a write or in another settings folder.
class SettingsVerdicts final : public com::LibraryVerdicts {
public:
    std::optional<std::string> Find(const std::string& path) override {
        std::lock_guard lock(mutex_);
        const std::string root = win::SettingsRoot();
        if (root != root_ || win::RegStoreRevision() != revision_) {
            kept_.clear();
            for (auto& [key, value] : win::GetAllSettings(util::kSettingsApp, kSection))
                kept_.emplace(std::move(key), std::move(value));
            root_ = root;
            revision_ = win::RegStoreRevision();
        }
        auto it = kept_.find(path);
        if (it == kept_.end() || it->second.empty()) return std::nullopt;
        return it->second;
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
    std::mutex mutex_;
    std::string root_;
    uint64_t revision_ = ~uint64_t(0);
    std::map<std::string, std::string> kept_;
};

SettingsVerdicts& Verdicts() {
    static SettingsVerdicts verdicts;
    return verdicts;
}

}  // namespace

AbiProbe::AbiProbe(const std::string& path, const char* symbol)
    : AbiProbe(com::CheckLibrary(path, symbol, &Verdicts())) {}

AbiProbe::AbiProbe(com::LibraryCheck check) : abi_(check.Abi), reason_(std::move(check.Reason)) {}

std::vector<AbiProbe> AbiProbe::All(const std::vector<std::string>& paths, const char* symbol) {
    std::vector<AbiProbe> probes;
    for (auto& check : com::CheckLibraries(paths, symbol, &Verdicts()))
        probes.push_back(AbiProbe(std::move(check)));
    return probes;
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
