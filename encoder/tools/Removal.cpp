#include "vireo/tools/Removal.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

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
    if (!value.empty() && (value.back() == '/' || value.back() == '\\')) value.pop_back();
    return value;
}

std::string own_install_folder(const std::string& install_path, const std::string& own_folder) {
    const std::string a = canonical(install_path), b = canonical(own_folder);
    return !a.empty() && a == b ? a : std::string();
}

void remove_in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlink(path.c_str());
}

void remove_named_file(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return;
    const size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (canonical(parent) != folder) return;
    remove_in_folder(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));
}

std::string folder_of_binary(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = canonical(info.dli_fname);
    if (path.empty()) {
        // The main program reports its name as invoked.
        char self[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return {};
        path.assign(self, size_t(n));
    }
    return path.substr(0, path.find_last_of('/'));
}

}  // namespace vireo_removal
