// Removal of the export plug-in's installation: the installation folder as the
// product key names it, file deletion confined to that folder, and the keys.
// Shared by the plug-in's own uninstall entry and the remover program.
#pragma once

#include <string>
#include <vector>

namespace vireo_removal {

// Product key under HKLM (with InstallPath) and under HKCU (the settings).
inline constexpr const char* kProductKey = "Software\\Ternwood\\Vireo Studio for Adobe Premiere";
inline constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vireo Studio for Adobe Premiere";

// The installation folder that HKLM's InstallPath names, without a trailing
// separator ("/" stays); empty when the key or the value is missing (`error`
// then holds the failing call and its text) or the value is empty.
std::string read_install_path(std::string* error = nullptr);

// The canonical form of `install_path` when it names the same folder as
// `own_folder` (the folder the running binary lies in); else empty. Files are
// removed only there, so a rewritten InstallPath cannot aim the removal
// anywhere else.
std::string own_install_folder(const std::string& install_path, const std::string& own_folder);

// What became of a file the installation names.
enum class Outcome {
    gone,     // removed, or not there to begin with
    kept,     // still there: it could not be removed, or it is no file
    outside,  // not in the folder, so left alone
};

// Removes folder/name when it is a regular file or a link (the link itself,
// never its target). An empty folder or a name with a separator is outside;
// `why` says why a kept file is still there.
Outcome remove_in_folder(const std::string& folder, const std::string& name,
                         std::string* why = nullptr);

// The name of the file `path` names when it lies directly in `folder`; else
// empty.
std::string name_in_folder(const std::string& folder, const std::string& path);

// Removes the file a settings value names, only when it lies directly in
// `folder` and is a regular file or a link there.
Outcome remove_named_file(const std::string& folder, const std::string& path,
                          std::string* why = nullptr);

// The files a removal could not remove, each as "\"<path>\": <why>", for
// the message that names them. The records and the remover itself go only
// while it is empty: a second run then finishes.
class kept_files {
public:
    // Removes folder/name as remove_in_folder does, noting it when kept.
    Outcome remove(const std::string& folder, const std::string& name);
    // Notes the outcome of a removal made otherwise.
    void note(Outcome outcome, const std::string& path, const std::string& why);
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The folder the running program's file lies in, links followed; empty when
// the system does not tell.
std::string program_folder();

// The folder of the binary holding `address` (a function of it); null: the
// running program.
std::string folder_of_binary(const void* address);

}  // namespace vireo_removal
