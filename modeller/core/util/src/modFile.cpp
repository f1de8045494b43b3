/*
 * Finds, splits and converts file paths, remembers the folders last used, and keeps changed copies
 * of shipped files in the user's data folder. Shipped decides whether a path belongs to a copy of
 * the program, and UserTwin maps such a path to the same place in the data folder, or back.
 * FileToRead and FileToWrite build on both: reading prefers the user's copy, and writing makes
 * that copy first if it is needed. Paths to be stored take the form ".\System\x", which
 * ResolveApplicationPath turns back into a real path.
 */
#include "util/modFile.h"

#include "util/AppSettings.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/UserFolders.h>

#include <QSettings>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace modFile {

namespace {

constexpr const char* kSource = "modFile";
constexpr int32_t kFileAccessError = 75;

// The optional tells "no override" apart from a folder that was set.
std::optional<std::string>& ApplicationFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                            Qt::CaseInsensitive) == 0;
}

// The existing path that `path` names when letter case is ignored and "\"
// counts as a separator; nullopt when there is none.
std::optional<fs::path> FindPath(const std::string& path) {
    // An empty path must leave here, since slashed.front() below needs at least one character.
    if (path.empty()) return std::nullopt;
    if (Exists(path)) return fs::path(path);
    std::string slashed = WithSlashes(path);
    if (Exists(slashed)) return fs::path(slashed);
    // The search walks down from the root or the current folder, one part at a time. If the disk
    // holds data/maps, "Data\Maps" is found as "./data/maps".
    fs::path found = slashed.front() == '/' ? fs::path("/") : fs::path(".");
    size_t start = 0;
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        std::string part = slashed.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // An exact name wins over one that differs in case, and saves reading the folder. "." and
        // ".." are taken as they are because a directory iterator does not list them.
        if (part == "." || part == ".." || Exists(found / part)) {
            found /= part;
            continue;
        }
        std::error_code ec;
        std::optional<std::string> match;
        // The error code forms of the constructor and increment are used so that an unreadable
        // folder ends the loop as "no match" instead of throwing. Where several names differ only
        // in case, the first one listed is taken.
        for (fs::directory_iterator it(found, ec), last; !ec && it != last; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (SameIgnoringCase(name, part)) {
                match = name;
                break;
            }
        }
        if (!match) return std::nullopt;
        found /= *match;
    }
    return found;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The folders last used are the user's own: a file in the user's data
// folder, beside what else the user keeps there.
constexpr const char* kRecentFolders = "RecentFolders.ini";

// A QSettings cannot be copied, so it has to be returned as a temporary, which is built directly
// in the caller's variable.
QSettings RecentFolders() {
    return QSettings(QString::fromStdString(win::JoinPath(win::UserDataFolder(), kRecentFolders)),
                     QSettings::IniFormat);
}

std::string FavouriteFolder(const char* key) {
    std::string folder = RecentFolders().value(key).toString().toStdString();
    // Earlier versions kept the folders in the settings.
    if (folder.empty())
        com::ResumeNext(
            [&] { folder = win::GetSetting(util::kSettingsApp, util::kSectionApplication, key); });
    std::error_code ec;
    // A remembered folder may have been removed or renamed since, so it is checked before use.
    return !folder.empty() && fs::is_directory(folder, ec) ? folder : win::DocumentsFolder();
}

// Remembering the folder is a convenience: where the data folder cannot take
// it (a full home) the next dialog starts in the documents folder, and the
// command that chose the file goes on.
void SaveFavouriteFolder(const char* key, const std::string& chosenPath) {
    if (chosenPath.empty()) return;
    std::error_code ec;
    // A relative path would mean another folder if a later start had a different working
    // directory.
    fs::path chosen = fs::absolute(chosenPath, ec);
    if (ec) chosen = chosenPath;
    // A chosen folder is remembered itself; for a file it is the folder that holds it.
    fs::path folder = fs::is_directory(chosen, ec) ? chosen : chosen.parent_path();
    if (win::UserDataPath(kRecentFolders).empty()) return;
    QSettings recent = RecentFolders();
    recent.setValue(key, QString::fromStdString(folder.string()));
    // Writes the value out now. A failed write only sets the status of the QSettings object and
    // does not throw, so the caller carries on.
    recent.sync();
}

}  // namespace

// Reads backwards up to the last separator, so dots in folder names do not count and the last dot
// of the file name starts the extension: "C:\a.b\map.tar.gz" gives "C:\a.b\", "map.tar" and "GZ".
// Without a dot, extension keeps the value the caller passed in. The folder argument must not be
// the same string as path, because it is assigned before the name is cut out.
void SplitPath(const std::string& path, std::string& folder, std::string& name,
               std::string& extension) {
    const size_t none = std::string::npos;
    size_t dot = none, separator = none;
    for (size_t i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i])) {
            separator = i;
            break;
        }
        if (path[i] == '.' && dot == none) dot = i;
    }
    size_t nameStart = separator == none ? 0 : separator + 1;
    size_t nameEnd = dot == none ? path.size() : dot;
    folder = separator == none ? std::string() : path.substr(0, separator + 1);
    name = path.substr(nameStart, nameEnd - nameStart);
    if (dot != none)
        extension = QString::fromStdString(path.substr(dot + 1)).toUpper().toStdString();
}

// The extension comes back in upper case: "maps/a.txt" gives "a.TXT".
std::string GetFileName(const std::string& path) {
    std::string folder, name, extension;
    SplitPath(path, folder, name, extension);
    return name + "." + extension;
}

std::string ApplicationFolder() {
    if (auto& folder = ApplicationFolderOverride()) return *folder;
    return win::ProgramFolder();
}

std::string SystemFile(const std::string& name) {
    return (std::filesystem::path(ApplicationFolder()) / "System" / name).string();
}

// An empty folder removes the override, and ApplicationFolder then returns win::ProgramFolder
// again. Shipped calls win::ProgramFolder itself and does not see the override.
void SetApplicationFolder(const std::string& folder) {
    if (folder.empty())
        ApplicationFolderOverride().reset();
    else
        ApplicationFolderOverride() = folder;
}

// Returns the absolute path with links and ".." resolved, in the letter case found on disk. The
// result is empty when nothing exists there or the path cannot be resolved.
std::string GetShortPath(const std::string& longPath) {
    auto found = FindPath(longPath);
    if (!found) return {};
    std::error_code ec;
    fs::path canonical = fs::canonical(*found, ec);
    return ec ? std::string() : canonical.string();
}

std::string MakeApplicationRelativePath(const std::string& path) {
    return com::WithSource(kSource, [&]() -> std::string {
        // Both paths go through GetShortPath, so that links, letter case and separators are
        // settled before they are compared as text.
        std::string shortPath = GetShortPath(path);
        std::string shortFolder = GetShortPath(ApplicationFolder());
        if (shortPath.empty() || shortFolder.empty()) return path;
        bool folderEndsInSeparator = IsSeparator(shortFolder.back());
        // The folder itself also comes back unchanged, as nothing would be left after the prefix.
        if (!StartsWithIgnoringCase(shortPath, shortFolder) ||
            shortPath.size() <= shortFolder.size())
            return path;
        // The prefix has to end at a separator: "/opt/app2/x" starts with "/opt/app" but does not
        // lie inside it.
        if (!folderEndsInSeparator && !IsSeparator(shortPath[shortFolder.size()])) return path;
        // With the folder "/opt/app", "/opt/app/System/a.txt" is cut after nine characters, giving
        // ".\System\a.txt".
        std::string rest = shortPath.substr(shortFolder.size() + (folderEndsInSeparator ? 0 : 1));
        std::replace(rest.begin(), rest.end(), '/', '\\');
        return ".\\" + rest;
    });
}

std::string ResolveApplicationPath(const std::string& path) {
    return com::WithSource(kSource, [&]() -> std::string {
        if (path.empty() || path.front() != '.') return path;
        // Only the dot is dropped, as the separator after it joins the two parts: "/opt/app" and
        // ".\System\a.txt" give "/opt/app\System\a.txt". FindPath copes with the mixed separators.
        std::string joined = ApplicationFolder() + path.substr(1);
        if (auto found = FindPath(joined)) return found->string();
        // A file that does not exist still gets a full path, with forward slashes.
        return WithSlashes(joined);
    });
}

std::string GetFavouriteDocumentFolder() {
    return FavouriteFolder("FavouriteDocumentFolder");
}
std::string GetFavouriteObjectFolder() {
    return FavouriteFolder("FavouriteObjectFolder");
}
std::string GetFavouriteTextureFolder() {
    return FavouriteFolder("FavouriteTextureFolder");
}

void SaveFavouriteDocumentFolder(const std::string& chosenPath) {
    SaveFavouriteFolder("FavouriteDocumentFolder", chosenPath);
}
void SaveFavouriteObjectFolder(const std::string& chosenPath) {
    SaveFavouriteFolder("FavouriteObjectFolder", chosenPath);
}
void SaveFavouriteTextureFolder(const std::string& chosenPath) {
    SaveFavouriteFolder("FavouriteTextureFolder", chosenPath);
}

namespace {
std::string Upper(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}
}  // namespace

// Asks again until the file has the wanted extension, given without its dot and in either case. An
// empty choice ends the loop and is returned.
std::string ChooseFileOfType(const win::FileDialogRequest& request, const std::string& extension) {
    for (;;) {
        const std::string chosen = win::ShowOpen(request);
        if (chosen.empty()) return chosen;
        // Declared inside the loop because SplitPath leaves ext alone for a name without a dot;
        // the extension of an earlier choice would otherwise be compared again.
        std::string folder, name, ext;
        SplitPath(chosen, folder, name, ext);
        if (ext == Upper(extension)) return ResolveApplicationPath(chosen);
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
    }
}

namespace {

// `path` relative to `folder` when it lies inside it.
std::optional<fs::path> Inside(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return std::nullopt;
    std::error_code ec;
    // The comparison works on the text of the paths, so the file need not exist and links are not
    // followed.
    const fs::path p = fs::absolute(path, ec).lexically_normal();
    const fs::path f = fs::absolute(folder, ec).lexically_normal();
    const fs::path relative = p.lexically_relative(f);
    // An empty result means that no relative path can be formed, and a leading ".." that the path
    // lies outside. The folder itself gives "." and counts as inside.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return relative;
}

// Another copy of the program: its executable beside the folders it ships.
bool IsProgramFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "zintra", ec) && fs::is_directory(folder / "System", ec) &&
           fs::is_directory(folder / "Operations", ec);
}

// Where a shipped file lies: the program folder that holds it (the running
// program's, or another copy's that a setting kept from an earlier start)
// and its place there.
struct ShippedPlace {
    fs::path folder, relative;
};

std::optional<ShippedPlace> Shipped(const std::string& path) {
    if (auto relative = Inside(path, win::ProgramFolder()))
        return ShippedPlace{win::ProgramFolder(), *relative};
    // Files in the user's data folder are ruled out before the search for other copies, so that
    // data kept below such a copy is not taken for a shipped file.
    if (path.empty() || Inside(path, win::UserDataFolder())) return std::nullopt;
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec).lexically_normal();
    // Climbs from the file towards the root, and the nearest program folder wins. For
    // "/old/app/System/a.txt", "/old/app/System" fails the test and "/old/app" passes, leaving
    // "System/a.txt". At the root there is no relative part and the loop ends.
    for (fs::path folder = p.parent_path(); folder.has_relative_path();
         folder = folder.parent_path())
        if (IsProgramFolder(folder)) return ShippedPlace{folder, p.lexically_relative(folder)};
    return std::nullopt;
}

}  // namespace

bool InProgramFolder(const std::string& path) {
    return Shipped(path).has_value();
}

// Works both ways: a shipped file gives its place in the user's data folder, and a file there
// gives its place in the running program's folder. Other paths give an empty string.
std::string UserTwin(const std::string& path) {
    if (auto place = Shipped(path))
        return (fs::path(win::UserDataFolder()) / place->relative).string();
    if (auto relative = Inside(path, win::UserDataFolder()))
        return (fs::path(win::ProgramFolder()) / *relative).string();
    return {};
}

std::string StoredPath(const std::string& path) {
    const auto place = Shipped(path);
    if (!place) return path;
    std::string rest = place->relative.string();
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return ".\\" + rest;
}

// Going through StoredPath first moves a file of another copy over to this one:
// "/old/app/System/a.txt" becomes ".\System\a.txt" and is then resolved against ApplicationFolder.
std::string PathFromStored(const std::string& stored) {
    return ResolveApplicationPath(StoredPath(stored));
}

std::string FileToRead(const std::string& path) {
    const std::string twin = UserTwin(path);
    if (twin.empty()) return path;
    std::error_code ec;
    if (const auto place = Shipped(path)) {
        // The user's own copy hides the shipped file.
        if (fs::is_regular_file(twin, ec)) return twin;
        // A copy of the program that is gone: the running one ships the file too.
        const fs::path here = fs::path(win::ProgramFolder()) / place->relative;
        return !fs::exists(path, ec) && fs::is_regular_file(here, ec) ? here.string() : path;
    }
    // Here path lies in the user's data folder; the shipped file stands in only while the user has
    // none.
    return !fs::exists(path, ec) && fs::is_regular_file(twin, ec) ? twin : path;
}

std::string FileToWrite(const std::string& path) {
    if (!Shipped(path)) return path;
    const std::string own = UserTwin(path);
    const std::string source = FileToRead(path);
    std::error_code ec;
    // An existing copy holds the user's changes and is not copied over.
    if (fs::is_regular_file(own, ec)) return own;
    fs::create_directories(fs::path(own).parent_path(), ec);
    // A missing source is no error: the folder is ready by now, and the caller gets the path at
    // which to create the file.
    if (!ec && fs::exists(source, ec)) {
        fs::copy_file(source, own, ec);
        // The copy is the user's: writable, whatever the shipped file's mode.
        if (!ec)
            fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ec);
    }
    // ec still holds the first failure, whether from making the folder, copying or setting
    // permissions, because each step runs only if the one before it succeeded.
    if (ec)
        com::Raise(kFileAccessError, kSource,
                   "The copy " + com::DisplayPath(own) + " of " + com::DisplayPath(source) +
                       " cannot be made: " + ec.message());
    return own;
}

// Lists names without extension from the folder of the file and that of its twin, so shipped files
// and the user's own appear together. The file itself is included if its extension matches.
std::vector<std::string> SiblingFileNames(const std::string& file, const std::string& extension) {
    std::vector<std::string> names;
    if (file.empty()) return names;
    const std::string wanted = "." + Upper(extension);
    const std::string twin = UserTwin(file);
    for (const std::string& one : {file, twin}) {
        if (one.empty()) continue;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(one).parent_path(), ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const auto& p = entry.path();
            // A name present in both folders is listed once.
            if (Upper(p.extension().string()) == wanted &&
                std::find(names.begin(), names.end(), p.stem().string()) == names.end())
                names.push_back(p.stem().string());
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    return names;
}

}  // namespace modFile
