#include "win/Settings.h"

#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "FolderChoice.h"
#include "HiveFiles.h"
#include "com/Error.h"
#include "com/Names.h"
#include "win/Registry.h"

namespace win {

namespace {

const char* const kSource = "Settings";

detail::FolderChoice settingsRoot("ZINTRA_CONFIG_DIR");

std::string SectionPath(const std::string& app, const std::string& section) {
    return "Software/VB and VBA Program Settings/" + app + "/" + section;
}

// VB refuses empty names. An app or section name with a separator would
// reach another key; a key (value) name may hold anything.
void CheckName(const std::string& name, bool isKey = false) {
    if (name.empty() || (!isKey && name.find_first_of("/\\") != std::string::npos))
        com::Raise(com::err::InvalidProcedureCall, kSource);
}

// The writes of one section that the store has not taken.
struct KeptSection {
    std::string app, section;  // as first written
    // Deleted as a whole: what the store holds in it no longer counts.
    bool cleared = false;
    // By the name folded, as the store compares names: the name as written
    // and the value, none for a deleted key.
    std::map<std::string, std::pair<std::string, std::optional<std::string>>> keys;

    // A key keeps the spelling it was first written with, as the store does.
    void Set(const std::string& key, std::optional<std::string> value) {
        auto [it, made] = keys.try_emplace(com::LowerAscii(key), key, std::nullopt);
        it->second.second = std::move(value);
    }
};

using SectionId = std::pair<std::string, std::string>;  // app and section, folded

SectionId IdOf(const std::string& app, const std::string& section) {
    return {com::LowerAscii(app), com::LowerAscii(section)};
}

// What the session wrote that the store refused, for one settings folder,
// the first refusal's reason, and who is to be told of it.
struct Kept {
    std::mutex mutex;
    std::string root;
    std::map<SectionId, KeptSection> sections;
    std::string refusal;
    std::function<void(const std::string&)> tell;

    // The sections kept for the current settings folder; what was kept for
    // another goes. Called under the lock.
    std::map<SectionId, KeptSection>& Sections() {
        std::string now = SettingsRoot();
        if (now != root) {
            sections.clear();
            refusal.clear();
            root = std::move(now);
        }
        return sections;
    }
};

Kept& TheKept() {
    // Never destroyed: a write at exit may come after the statics went.
    static auto* kept = new Kept;
    return *kept;
}

// The system's reason that the settings folder takes no file: what the
// store says of its file, else what a file made in the store's folder
// meets, or where that folder is missing, a folder made beside its nearest
// folder that is there. Nothing is left made: a folder that has gone is not
// made again, so that one put back finds its place. The store's own result
// when that goes through.
std::string WhyUnwritable(RegResult r) {
    if (std::string problem = RegHiveProblem(Hive::CurrentUser); !problem.empty()) return problem;
    const std::string root = SettingsRoot();
    std::string there = root + "/registry";
    struct stat st {};
    while (::stat(there.c_str(), &st) != 0 && errno == ENOENT) {
        const size_t up = there.rfind('/');
        if (up == std::string::npos || up == 0) break;
        there.resize(up);
    }
    int error = 0;
    std::string probe = there + "/.zintra-XXXXXX";
    if (there == root + "/registry") {
        const int fd = ::mkstemp(probe.data());
        if (fd < 0 || ::write(fd, "\n", 1) != 1) error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    } else if (::mkdtemp(probe.data())) {
        ::rmdir(probe.c_str());
    } else {
        error = errno;
    }
    // What the write itself met (a full disk), where the folder takes a file.
    if (!error)
        if (std::string failure = RegWriteFailure(Hive::CurrentUser); !failure.empty())
            return failure;
    // A reason the way strerror gives it: the caller ends the sentence.
    std::string why = error ? std::strerror(error) : RegResultText(r);
    if (!why.empty() && why.back() == '.') why.pop_back();
    return root + ": " + why;
}

// Has the store take a section's kept writes, in one write. A store that
// refuses them does so before a look at them: a refused write costs the
// same however many were kept before it.
RegResult StoreKept(const KeptSection& s);
RegResult Store(const KeptSection& s) {
    RegBatch batch;
    const RegResult r = StoreKept(s);
    const RegResult written = batch.Commit();
    return r != RegResult::Success ? r : written;
}

RegResult StoreKept(const KeptSection& s) {
    const std::string path = SectionPath(s.app, s.section);
    if (s.cleared) {
        const RegResult r = RegDeleteTree(Hive::CurrentUser, path);
        if (r != RegResult::Success && r != RegResult::FileNotFound) return r;
    }
    const auto kept = [&](const auto& key) { return key.second.second || !s.cleared; };
    if (std::none_of(s.keys.begin(), s.keys.end(), kept)) return RegResult::Success;
    RegKey k;
    if (const RegResult r = RegKey::Create(Hive::CurrentUser, path, k); r != RegResult::Success)
        return r;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> deleted;
    for (const auto& [folded, named] : s.keys) {
        if (named.second)
            values.emplace_back(named.first, *named.second);
        else if (!s.cleared)
            deleted.push_back(named.first);
    }
    return k.SetStrings(values, deleted);
}

// Makes a change to a section's kept writes (false: nothing to change) and
// has the store take them; once it takes writes again, the other kept
// sections go with them. A refusal keeps them all in memory.
bool Write(const std::string& app, const std::string& section,
           const std::function<bool(KeptSection&)>& change) {
    Kept& kept = TheKept();
    std::function<void(const std::string&)> tell;
    std::string why;
    {
        std::lock_guard lock(kept.mutex);
        auto& sections = kept.Sections();
        auto [it, made] = sections.try_emplace(IdOf(app, section));
        if (made) {
            it->second.app = app;
            it->second.section = section;
        }
        if (!change(it->second)) {
            if (made) sections.erase(it);
            return false;
        }
        RegResult r = Store(it->second);
        if (r == RegResult::Success) {
            sections.erase(it);
            for (auto next = sections.begin();
                 next != sections.end() && (r = Store(next->second)) == RegResult::Success;)
                next = sections.erase(next);
        }
        if (!made || r != RegResult::Success) CountRegStoreChange();
        if (r != RegResult::Success && kept.refusal.empty()) {
            kept.refusal = WhyUnwritable(r);
            why = kept.refusal;
            tell = std::move(kept.tell);
            kept.tell = nullptr;
        }
    }
    if (tell) tell(why);
    return true;
}

// The session's own word on a key: its value, none for a key it deleted;
// nullopt when the store has it.
std::optional<std::optional<std::string>> KeptValue(const std::string& app,
                                                    const std::string& section,
                                                    const std::string& key) {
    Kept& kept = TheKept();
    std::lock_guard lock(kept.mutex);
    auto& sections = kept.Sections();
    if (sections.empty()) return std::nullopt;
    auto it = sections.find(IdOf(app, section));
    if (it == sections.end()) return std::nullopt;
    if (auto k = it->second.keys.find(com::LowerAscii(key)); k != it->second.keys.end())
        return k->second.second;
    if (it->second.cleared) return std::optional<std::string>();
    return std::nullopt;
}

bool StoreHas(const std::string& app, const std::string& section, const std::string& key) {
    RegKey k;
    RegType type;
    return RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) == RegResult::Success &&
           (key.empty() || k.QueryType(key, type) == RegResult::Success);
}

}  // namespace

void SetSettingsRoot(const std::string& folder) {
    Kept& kept = TheKept();
    std::lock_guard lock(kept.mutex);
    settingsRoot.Set(folder);
    detail::ForgetHiveFiles();
    kept.sections.clear();
    kept.refusal.clear();
    kept.root.clear();
}

std::string SettingsRoot() {
    return settingsRoot.Get([] {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                   .toStdString() +
               "/zintra";
    });
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    if (auto kept = KeptValue(app, section, key)) return kept->value_or(defaultValue);
    RegKey k;
    std::string value;
    if (RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) != RegResult::Success ||
        k.QueryString(key, value) != RegResult::Success)
        return defaultValue;
    return value;
}

void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
    SaveSettings(app, section, {{key, value}});
}

void SaveSettings(const std::string& app, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& values,
                  const std::vector<std::string>& deleted) {
    CheckName(app);
    CheckName(section);
    for (const auto& [key, value] : values) CheckName(key, true);
    if (values.empty() && deleted.empty()) return;
    Write(app, section, [&](KeptSection& s) {
        for (const std::string& key : deleted) s.Set(key, std::nullopt);
        for (const auto& [key, value] : values) s.Set(key, value);
        return true;
    });
}

void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    CheckName(app);
    CheckName(section);
    const bool deleted = Write(app, section, [&](KeptSection& s) {
        if (key.empty()) {
            bool any = !s.cleared && StoreHas(app, section, key);
            for (const auto& [folded, named] : s.keys) any = any || named.second.has_value();
            if (!any) return false;
            s.cleared = true;
            s.keys.clear();
            return true;
        }
        const auto named = s.keys.find(com::LowerAscii(key));
        if (named == s.keys.end() ? s.cleared || !StoreHas(app, section, key)
                                  : !named->second.second)
            return false;
        s.Set(key, std::nullopt);
        return true;
    });
    if (!deleted) com::Raise(com::err::InvalidProcedureCall, kSource);
}

void TellSettingsRefusal(std::function<void(const std::string& why)> tell) {
    Kept& kept = TheKept();
    std::string why;
    {
        std::lock_guard lock(kept.mutex);
        kept.Sections();
        if (kept.refusal.empty()) {
            kept.tell = std::move(tell);
            return;
        }
        why = kept.refusal;
    }
    tell(why);
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section) {
    std::optional<KeptSection> kept;
    {
        Kept& all = TheKept();
        std::lock_guard lock(all.mutex);
        auto& sections = all.Sections();
        if (auto it = sections.find(IdOf(app, section)); it != sections.end()) kept = it->second;
    }
    std::vector<std::pair<std::string, std::string>> all;
    RegKey k;
    if ((kept && kept->cleared) ||
        RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) != RegResult::Success ||
        k.EnumStrings(all) != RegResult::Success)
        all.clear();
    if (!kept) return all;
    // The store's names stay as stored, as a write through it keeps them.
    std::map<std::string, std::pair<std::string, std::string>> merged;
    for (auto& value : all) merged.emplace(com::LowerAscii(value.first), std::move(value));
    for (const auto& [folded, named] : kept->keys) {
        if (!named.second) {
            merged.erase(folded);
            continue;
        }
        auto [at, made] = merged.try_emplace(folded, named.first, *named.second);
        if (!made) at->second.second = *named.second;
    }
    all.clear();
    for (auto& [folded, value] : merged) all.push_back(std::move(value));
    return all;
}

}  // namespace win
