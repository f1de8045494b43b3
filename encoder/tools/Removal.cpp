#include "vireo/tools/Removal.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "win/Files.h"
#include "win/Registry.h"

namespace vireo_removal {

namespace {

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (path.empty() || ::realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

}  // namespace

std::string read_install_path(std::string* error) {
    win::RegKey key;
    win::RegResult r = win::RegKey::Open(win::Hive::LocalMachine, kProductKey, key);
    if (r != win::RegResult::Success) {
        if (error) *error = "RegOpenKeyEx: " + win::RegResultText(r);
        return {};
    }
    std::string value;
    r = key.QueryString("InstallPath", value);
    if (r != win::RegResult::Success) {
        if (error) *error = "RegQueryValueEx: " + win::RegResultText(r);
        return {};
    }
    if (value.size() > 259) value.resize(259);
    // The root folder keeps its one separator: without it, it would read as no folder at all.
    if (value.size() > 1 && (value.back() == '/' || value.back() == '\\')) value.pop_back();
    return value;
}

std::string own_install_folder(const std::string& install_path, const std::string& own_folder) {
    const std::string a = canonical(install_path), b = canonical(own_folder);
    return !a.empty() && a == b ? a : std::string();
}

Outcome remove_in_folder(const std::string& folder, const std::string& name, std::string* why) {
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos)
        return Outcome::outside;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Outcome::gone;
    } else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        // A folder or a device under a file's name is never the installation's to remove.
        if (why) *why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file";
        return Outcome::kept;
    } else if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return Outcome::gone;
    }
    if (why) *why = std::strerror(errno);
    return Outcome::kept;
}

std::string name_in_folder(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return {};
    const size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (canonical(parent) != folder) return {};
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

Outcome remove_named_file(const std::string& folder, const std::string& path, std::string* why) {
    const std::string name = name_in_folder(folder, path);
    if (name.empty()) return Outcome::outside;
    return remove_in_folder(folder, name, why);
}

Outcome kept_files::remove(const std::string& folder, const std::string& name) {
    std::string why;
    const Outcome outcome = remove_in_folder(folder, name, &why);
    note(outcome, folder + "/" + name, why);
    return outcome;
}

void kept_files::note(Outcome outcome, const std::string& path, const std::string& why) {
    if (outcome == Outcome::kept) lines_.push_back("\"" + path + "\": " + why);
}

std::string program_folder() {
    // "." is the platform's guess when the system does not tell: never a folder to remove from.
    const std::string folder = win::ProgramFolder();
    return folder == "." ? std::string() : folder;
}

std::string folder_of_binary(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return address == nullptr ? program_folder() : std::string();
    const std::string path = canonical(info.dli_fname);
    // The main program reports its name as invoked, which may not resolve from here.
    if (path.empty()) return program_folder();
    return path.substr(0, path.find_last_of('/'));
}

}  // namespace vireo_removal
