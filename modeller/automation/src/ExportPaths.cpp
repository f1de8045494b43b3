#include "ExportPaths.h"

#include <com/Error.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace Zintra6 {

namespace fs = std::filesystem;

namespace {

// "$HOME/Documents" or "/abs/path" as user-dirs.dirs writes them.
fs::path Expand(std::string value, const fs::path& home) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
    return value;
}

// The absolute path with every symbolic link followed, a dangling one
// included (writing through it would make its target), and `..` taken
// after the link before it, as the system does. Empty when it cannot tell.
fs::path Resolved(const fs::path& p, int& links) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return {};
    fs::path result = absolute.root_path();
    for (const fs::path& part : absolute.relative_path()) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            result = result.parent_path();
            continue;
        }
        const fs::path next = result / part;
        const auto status = fs::symlink_status(next, ec);
        if (ec && status.type() != fs::file_type::not_found) return {};
        if (status.type() != fs::file_type::symlink) {
            result = next;
            continue;
        }
        if (++links > 40) return {};
        fs::path target = fs::read_symlink(next, ec);
        if (ec) return {};
        result = Resolved(target.is_absolute() ? target : result / target, links);
        if (result.empty()) return {};
    }
    return result;
}

fs::path Resolved(const fs::path& p) {
    int links = 0;
    return Resolved(p, links);
}

// Whether `inner` lies below `folder` (not the folder itself).
bool Inside(const fs::path& inner, const fs::path& folder) {
    auto f = folder.begin(), i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty()) continue;  // the trailing separator of "a/b/"
        if (i == inner.end() || *i != *f) return false;
    }
    for (; i != inner.end(); ++i)
        if (!i->empty()) return true;
    return false;
}

}  // namespace

fs::path UserDocumentsFolder() {
    const char* homeText = std::getenv("HOME");
    const fs::path home = homeText && *homeText ? homeText : "/";
    if (const char* dir = std::getenv("XDG_DOCUMENTS_DIR"); dir && *dir) return Expand(dir, home);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path dirs =
        (config && *config ? fs::path(config) : home / ".config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    const std::string key = "XDG_DOCUMENTS_DIR=";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return Expand(line.substr(key.size()), home);
    return home / "Documents";
}

fs::path AllowedWritePath(const std::string& path, const std::vector<fs::path>& folders,
                          const char* source) {
    auto refuse = [&]() -> fs::path {
        com::Raise(com::err::PermissionDenied, source,
                   "Permission denied: \"" + path +
                       "\" is outside the document's folder and the documents folder");
    };
    if (path.empty() || folders.empty()) refuse();
    fs::path p(path);
    if (p.is_relative()) p = folders.front() / p;
    const fs::path target = Resolved(p);
    if (target.empty()) refuse();
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        const fs::path root = Resolved(folder);
        if (!root.empty() && Inside(target, root)) return target;
    }
    return refuse();
}

}  // namespace Zintra6
