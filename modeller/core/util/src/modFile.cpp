#include "util/modFile.h"

#include "util/AppSettings.h"

#include <com/Error.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace modFile {

namespace {

constexpr const char* kSource = "modFile";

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
    if (path.empty()) return std::nullopt;
    if (Exists(path)) return fs::path(path);
    std::string slashed = WithSlashes(path);
    if (Exists(slashed)) return fs::path(slashed);
    fs::path found = slashed.front() == '/' ? fs::path("/") : fs::path(".");
    size_t start = 0;
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        std::string part = slashed.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (part == "." || part == ".." || Exists(found / part)) {
            found /= part;
            continue;
        }
        std::error_code ec;
        std::optional<std::string> match;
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

std::string FavouriteFolder(const char* key) {
    std::string application = ApplicationFolder();
    std::string folder = application;
    com::ResumeNext([&] {
        folder = win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, application);
    });
    std::error_code ec;
    return fs::is_directory(folder, ec) ? folder : application;
}

void SaveFavouriteFolder(const char* key, const std::string& chosenPath) {
    com::WithSource(kSource, [&] {
        if (chosenPath.empty()) return;
        std::error_code ec;
        fs::path chosen = fs::absolute(chosenPath, ec);
        if (ec) chosen = chosenPath;
        fs::path folder = fs::is_directory(chosen, ec) ? chosen : chosen.parent_path();
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, folder.string());
    });
}

}  // namespace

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

void SetApplicationFolder(const std::string& folder) {
    if (folder.empty())
        ApplicationFolderOverride().reset();
    else
        ApplicationFolderOverride() = folder;
}

std::string GetShortPath(const std::string& longPath) {
    auto found = FindPath(longPath);
    if (!found) return {};
    std::error_code ec;
    fs::path canonical = fs::canonical(*found, ec);
    return ec ? std::string() : canonical.string();
}

std::string MakeApplicationRelativePath(const std::string& path) {
    return com::WithSource(kSource, [&]() -> std::string {
        std::string shortPath = GetShortPath(path);
        std::string shortFolder = GetShortPath(ApplicationFolder());
        if (shortPath.empty() || shortFolder.empty()) return path;
        bool folderEndsInSeparator = IsSeparator(shortFolder.back());
        if (!StartsWithIgnoringCase(shortPath, shortFolder) ||
            shortPath.size() <= shortFolder.size())
            return path;
        if (!folderEndsInSeparator && !IsSeparator(shortPath[shortFolder.size()])) return path;
        std::string rest = shortPath.substr(shortFolder.size() + (folderEndsInSeparator ? 0 : 1));
        std::replace(rest.begin(), rest.end(), '/', '\\');
        return ".\\" + rest;
    });
}

std::string ResolveApplicationPath(const std::string& path) {
    return com::WithSource(kSource, [&]() -> std::string {
        if (path.empty() || path.front() != '.') return path;
        std::string joined = ApplicationFolder() + path.substr(1);
        if (auto found = FindPath(joined)) return found->string();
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

std::string ChooseFileOfType(const win::FileDialogRequest& request, const std::string& extension) {
    for (;;) {
        const std::string chosen = win::ShowOpen(request);
        if (chosen.empty()) return chosen;
        std::string folder, name, ext;
        SplitPath(chosen, folder, name, ext);
        if (ext == Upper(extension)) return ResolveApplicationPath(chosen);
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
    }
}

std::vector<std::string> SiblingFileNames(const std::string& file, const std::string& extension) {
    std::vector<std::string> names;
    if (file.empty()) return names;
    const std::string wanted = "." + Upper(extension);
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const auto& p = entry.path();
        if (Upper(p.extension().string()) == wanted) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    return names;
}

}  // namespace modFile
