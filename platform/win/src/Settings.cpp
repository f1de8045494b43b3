#include "win/Settings.h"

#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "FolderChoice.h"
#include "com/Error.h"
#include "win/Registry.h"

namespace win {

namespace {

const char* const kSource = "Settings";

detail::FolderChoice settingsRoot("ZINTRA_CONFIG_DIR");

// The writes passed over while an UnsavedSettings lives.
struct Refusals {
    std::mutex mutex;
    int scopes = 0;
    std::string first;
};

Refusals& TheRefusals() {
    static Refusals refusals;
    return refusals;
}

// The system's reason that the settings folder takes no file: the folder
// made where it is missing, and a byte written into a new file in it. The
// store's own result when that goes through.
std::string WhyUnwritable(RegResult r) {
    const std::string root = SettingsRoot(), store = root + "/registry";
    int error = 0;
    for (size_t at = 1; !error; ++at) {
        at = store.find('/', at);
        if (::mkdir(store.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) error = errno;
        if (at == std::string::npos) break;
    }
    if (!error) {
        std::string probe = store + "/.zintra-XXXXXX";
        const int fd = ::mkstemp(probe.data());
        if (fd < 0 || ::write(fd, "\n", 1) != 1) error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    }
    return root + ": " + (error ? std::strerror(error) : RegResultText(r));
}

// Whether a write the store refused is passed over; the first one's reason
// is kept.
bool PassedOver(RegResult r) {
    Refusals& refusals = TheRefusals();
    std::lock_guard lock(refusals.mutex);
    if (refusals.scopes == 0) return false;
    if (refusals.first.empty()) refusals.first = WhyUnwritable(r);
    return true;
}

void RaiseUnsaved(RegResult r) {
    if (!PassedOver(r))
        com::Raise(com::err::PermissionDenied, kSource, "Cannot save setting: " + RegResultText(r));
}

std::string SectionPath(const std::string& app, const std::string& section) {
    return "Software/VB and VBA Program Settings/" + app + "/" + section;
}

// VB refuses empty names. An app or section name with a separator would
// reach another key; a key (value) name may hold anything.
void CheckName(const std::string& name, bool isKey = false) {
    if (name.empty() || (!isKey && name.find_first_of("/\\") != std::string::npos))
        com::Raise(com::err::InvalidProcedureCall, kSource);
}

}  // namespace

UnsavedSettings::UnsavedSettings() {
    std::lock_guard lock(TheRefusals().mutex);
    ++TheRefusals().scopes;
}

UnsavedSettings::~UnsavedSettings() {
    std::lock_guard lock(TheRefusals().mutex);
    if (--TheRefusals().scopes == 0) TheRefusals().first.clear();
}

std::string UnsavedSettings::Refusal() const {
    std::lock_guard lock(TheRefusals().mutex);
    return TheRefusals().first;
}

void SetSettingsRoot(const std::string& folder) {
    settingsRoot.Set(folder);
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
    RegKey k;
    std::string value;
    if (RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) != RegResult::Success ||
        k.QueryString(key, value) != RegResult::Success)
        return defaultValue;
    return value;
}

void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
    CheckName(app);
    CheckName(section);
    CheckName(key, true);
    RegKey k;
    RegResult r = RegKey::Create(Hive::CurrentUser, SectionPath(app, section), k);
    if (r == RegResult::Success) r = k.SetString(key, value);
    if (r != RegResult::Success) RaiseUnsaved(r);
}

void SaveSettings(const std::string& app, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& values,
                  const std::vector<std::string>& deleted) {
    CheckName(app);
    CheckName(section);
    for (const auto& [key, value] : values) CheckName(key, true);
    if (values.empty() && deleted.empty()) return;
    RegKey k;
    RegResult r = RegKey::Create(Hive::CurrentUser, SectionPath(app, section), k);
    if (r == RegResult::Success) r = k.SetStrings(values, deleted);
    if (r != RegResult::Success) RaiseUnsaved(r);
}

void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    CheckName(app);
    CheckName(section);
    RegResult r;
    if (key.empty()) {
        r = RegDeleteTree(Hive::CurrentUser, SectionPath(app, section));
    } else {
        RegKey k;
        r = RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k);
        if (r == RegResult::Success) r = k.DeleteValue(key);
    }
    if (r == RegResult::AccessDenied && PassedOver(r)) return;
    if (r != RegResult::Success) com::Raise(com::err::InvalidProcedureCall, kSource);
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> all;
    RegKey k;
    if (RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) != RegResult::Success ||
        k.EnumStrings(all) != RegResult::Success)
        all.clear();
    return all;
}

}  // namespace win
