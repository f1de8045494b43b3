#include "scene/AbiProbe.h"

#include <util/AppSettings.h>
#include <win/Registry.h>
#include <win/Settings.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace scene {

namespace {

// The verdicts on plug-in files, in the user's settings: a start that finds
// the same files tries none of them again. The section is read once, and
// again only after another write to the settings or in another settings
// folder; what a scan keeps is written in one go when it ends, since each
// write of the store writes the whole file.
//
// The same section holds the note of the file the program is loading: it is
// written before each load with what the scan kept so far, so that a start
// that ends in the load finds both. A note cleared during a scan is cleared
// with the next note or at the scan's end: between two loads of a scan only
// the plug-in just loaded runs.
class SettingsVerdicts final : public com::LibraryVerdicts, public com::LoadNotes {
public:
    SettingsVerdicts() { com::SetLoadNotes(this); }
    ~SettingsVerdicts() override { com::SetLoadNotes(nullptr); }

    std::optional<std::string> Find(const std::string& path) override {
        std::lock_guard lock(mutex_);
        Load();
        auto it = kept_.find(path);
        if (it == kept_.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    void Keep(const std::string& path, const std::string& record) override {
        std::lock_guard lock(mutex_);
        Load();
        kept_[path] = record;
        unwritten_[path] = record;
        if (scans_ == 0) Write(false);
    }
    std::string Left() override {
        std::lock_guard lock(mutex_);
        Load();
        return left_;
    }
    void Note(const std::string& note) override {
        std::lock_guard lock(mutex_);
        Load();
        if (note.empty() && scans_ > 0) {
            clearNote_ = true;
            return;
        }
        note_ = note;
        Write(false);
    }
    void BeginScan() {
        std::lock_guard lock(mutex_);
        ++scans_;
    }
    void EndScan() {
        std::lock_guard lock(mutex_);
        if (--scans_ != 0 || root_.empty()) return;
        Load();
        Write(true);
    }

private:
    void Load() {
        std::string root = win::SettingsRoot();
        if (root == root_ && win::RegStoreRevision() == revision_) return;
        // What was kept for another settings folder is not written here; the
        // note found in a folder first read is the last start's.
        const bool otherFolder = root != root_;
        if (otherFolder) {
            unwritten_.clear();
            note_.reset();
            clearNote_ = false;
        }
        kept_.clear();
        std::string stored;
        for (auto& [key, value] : win::GetAllSettings(util::kSettingsApp, kSection))
            if (key == kNoteKey)
                stored = std::move(value);
            else
                kept_.emplace(std::move(key), std::move(value));
        if (otherFolder) left_ = stored;
        for (const auto& [key, value] : unwritten_) kept_[key] = value;
        root_ = std::move(root);
        revision_ = win::RegStoreRevision();
    }

    // With `dropGone`, the records of files that no longer exist go too; a
    // note to clear is cleared.
    void Write(bool dropGone) {
        std::vector<std::string> gone;
        if (dropGone && !kept_.empty())
            for (auto it = kept_.begin(); it != kept_.end();) {
                struct stat st {};
                if (::stat(it->first.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
                    gone.push_back(it->first);
                    unwritten_.erase(it->first);
                    it = kept_.erase(it);
                } else {
                    ++it;
                }
            }
        std::vector<std::pair<std::string, std::string>> values(unwritten_.begin(),
                                                                unwritten_.end());
        if (note_ && !note_->empty()) {
            values.emplace_back(kNoteKey, *note_);
        } else if (note_ || (dropGone && clearNote_)) {
            gone.push_back(kNoteKey);
        }
        note_.reset();
        clearNote_ = false;
        if (values.empty() && gone.empty()) return;
        // A store that cannot be written costs a child at the next start, and
        // a note the net it gives.
        try {
            win::SaveSettings(util::kSettingsApp, kSection, values, gone);
        } catch (...) {
        }
        unwritten_.clear();
        revision_ = win::RegStoreRevision();
    }

    static constexpr const char* kSection = "PlugInChecks";
    // Beside the records, whose keys are paths.
    static constexpr const char* kNoteKey = "Loading";
    std::mutex mutex_;
    std::string root_;
    uint64_t revision_ = ~uint64_t(0);
    int scans_ = 0;
    std::map<std::string, std::string> kept_, unwritten_;
    std::string left_;
    std::optional<std::string> note_;  // to write: a note, or "" to clear
    bool clearNote_ = false;           // a clear held for the scan's end
};

SettingsVerdicts& Verdicts() {
    static SettingsVerdicts verdicts;
    return verdicts;
}

// Installed with the library: every load through the class registry is
// noted, whichever host asks for it.
[[maybe_unused]] const bool kNotesInstalled = (Verdicts(), true);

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

ProbeScan::ProbeScan() {
    Verdicts().BeginScan();
}

ProbeScan::~ProbeScan() {
    Verdicts().EndScan();
}

void TellLeftOut(const std::string& path, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "zintra: the plug-in %s is left out: %s\n", path.c_str(), reason.c_str());
}

}  // namespace scene
