#include "win/Settings.h"

#include <QStandardPaths>
#include <QString>

#include "FolderChoice.h"
#include "com/Error.h"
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

}  // namespace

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
    if (r != RegResult::Success)
        com::Raise(com::err::PermissionDenied, kSource, "Cannot save setting: " + RegResultText(r));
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
    if (r != RegResult::Success) com::Raise(com::err::InvalidProcedureCall, kSource);
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> all;
    RegKey k;
    std::vector<std::string> names;
    if (RegKey::Open(Hive::CurrentUser, SectionPath(app, section), k) != RegResult::Success ||
        k.EnumValues(names) != RegResult::Success)
        return all;
    for (const auto& name : names) {
        std::string value;
        if (k.QueryString(name, value) == RegResult::Success) all.emplace_back(name, value);
    }
    return all;
}

}  // namespace win
