/*
 * Finds the user's data and documents folders, with fallbacks where the environment or the desktop
 * names none.
 */
#include "win/UserFolders.h"

#include "win/Environment.h"
#include "win/Files.h"

#include <QStandardPaths>

#include <filesystem>

namespace win {

std::string UserDataFolder() {
    // A relative XDG_DATA_HOME is passed over, since it would depend on the current directory.
    if (auto data = GetEnv("XDG_DATA_HOME"); data && !data->empty() && data->front() == '/')
        return JoinPath(*data, "zintra");
    const auto home = GetEnv("HOME");
    return JoinPath(JoinPath(home && !home->empty() ? *home : std::string("/tmp"), ".local/share"),
                    "zintra");
}

std::string UserDataPath(const std::string& relative) {
    const std::string path = JoinPath(UserDataFolder(), relative);
    std::error_code ec;
    // Makes the parent folders only, not the last part. The error code decides, because the call
    // also returns false for folders already there.
    std::filesystem::create_directories(FolderOf(path), ec);
    return ec ? std::string() : path;
}

std::string DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::error_code ec;
    if (!documents.isEmpty() && std::filesystem::is_directory(documents.toStdString(), ec))
        return documents.toStdString();
    const auto home = GetEnv("HOME");
    return home && !home->empty() ? *home : std::string("/");
}

}  // namespace win
