#include "scene/AbiProbe.h"

#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Registry.h>
#include <win/Settings.h>

#include <sys/stat.h>
#include <unistd.h>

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
// The note of the file the program is loading is a small file of its own in
// the settings folder, written in place for each load: through the store,
// each note would write the whole store and sync it, some milliseconds for
// each library of every start, while a note need only outlive the process.
// What the scan kept so far is written to the store before a note, so that a
// start that ends in that load keeps it.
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
    int Note(const std::string& note) override {
        std::lock_guard lock(mutex_);
        Load();
        if (!note.empty() && !unwritten_.empty()) Write(false);
        return WriteNote(root_, note);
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
        if (root != root_) {
            unwritten_.clear();
            left_ = com::NoteOfEndedLoad([&root] { return ReadNote(root); });
        }
        kept_.clear();
        for (auto& [key, value] : win::GetAllSettings(util::kSettingsApp, kSection))
            kept_.emplace(std::move(key), std::move(value));
        for (const auto& [key, value] : unwritten_) kept_[key] = value;
        root_ = std::move(root);
        revision_ = win::RegStoreRevision();
    }

    // With `dropGone`, the records of files that no longer exist go too.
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
        if (unwritten_.empty() && gone.empty()) return;
        // A store that cannot be written costs a child at the next start.
        try {
            win::SaveSettings(util::kSettingsApp, kSection, {unwritten_.begin(), unwritten_.end()},
                              gone);
        } catch (...) {
        }
        unwritten_.clear();
        revision_ = win::RegStoreRevision();
    }

    static std::string NoteFile(const std::string& root) { return root + "/" + kNoteFile; }
    static std::string ReadNote(const std::string& root) {
        return com::ReadNoteFile(NoteFile(root));
    }
    // A folder that takes no file keeps no note; the load goes on.
    static int WriteNote(const std::string& root, const std::string& note) {
        const std::string file = NoteFile(root);
        if (note.empty()) {
            ::unlink(file.c_str());
            return -1;
        }
        int fd = com::WriteNoteFile(file, note);
        if (fd < 0 && errno == ENOENT && win::MakeFolder(root)) fd = com::WriteNoteFile(file, note);
        return fd;
    }

    static constexpr const char* kSection = "PlugInChecks";
    static constexpr const char* kNoteFile = "plugin-loading";
    std::mutex mutex_;
    std::string root_;
    uint64_t revision_ = ~uint64_t(0);
    int scans_ = 0;
    std::map<std::string, std::string> kept_, unwritten_;
    std::string left_;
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

std::vector<AbiProbe> AbiProbe::All(const std::vector<std::string>& paths, const char* symbol,
                                    const char* questions) {
    std::vector<AbiProbe> probes;
    for (auto& check : com::CheckLibraries(paths, symbol, &Verdicts(), questions))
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

void KeepRefusal(const std::string& path, const std::string& reason, const char* symbol,
                 const char* questions) {
    com::KeepRefusal(path, reason, symbol, &Verdicts(), questions);
}

void TellLeftOut(const std::string& path, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "zintra: the plug-in %s is left out: %s\n", path.c_str(), reason.c_str());
}

}  // namespace scene
