// Paths, files and the program's folders.
//
// Failing operations return false and, when asked, the reason in `error`;
// none of them raises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// The folder of the running executable, where its neighbours (plug-ins,
// System files) stand. Tests, which run from another folder, may set it; an
// empty path returns to the default.
void SetProgramFolder(const std::string& folder);
std::string ProgramFolder();

// The user's temp folder: the folder set here, else TMPDIR, else "/tmp".
// An empty path returns to the default.
void SetTempFolder(const std::string& folder);
std::string TempFolder();

// Path pieces. Folder and name split at the last "/"; the extension is what
// follows the last "." of the name, without the dot ("" when none).
std::string JoinPath(std::string_view folder, std::string_view name);
std::string FolderOf(std::string_view path);
std::string FileNameOf(std::string_view path);
std::string ExtensionOf(std::string_view path);
std::string BaseNameOf(std::string_view path);  // the name without its extension
// Case-insensitive extension test; `extension` with or without the dot.
bool HasExtension(std::string_view path, std::string_view extension);
// Case-insensitive "*"/"?" match of a file name, as Dir and Kill match.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

bool FileExists(const std::string& path);    // a regular file
bool FolderExists(const std::string& path);  // a directory

// The names (not paths) of the regular files of a folder that match the
// pattern, in name order; empty when the folder cannot be read.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern = "*");
// The file at `path`, or else the one in its folder whose name matches its
// name without regard to letter case (names stored by systems that ignore
// case); "" when there is none. A name holding "*" or "?" matches none.
std::string FindFileAnyCase(const std::string& path);
// The same without hidden files (names starting with "."), in name order
// without regard to case: the listings a user's menus show.
std::vector<std::string> ListVisibleFiles(const std::string& folder, std::string_view pattern);

bool CopyFile(const std::string& from, const std::string& to, std::string* error = nullptr);
// Renames, or copies and deletes across file systems. Replaces `to`.
bool MoveFile(const std::string& from, const std::string& to, std::string* error = nullptr);
bool DeleteFile(const std::string& path, std::string* error = nullptr);
// Makes the folder and its missing parents.
bool MakeFolder(const std::string& path, std::string* error = nullptr);

// Creates a new empty file named prefix + a unique part + extension (with its
// dot) in `folder` (TempFolder() when empty) and returns its path; the name
// is taken atomically, so two callers never get the same file. Empty on failure.
std::string CreateUniqueFile(const std::string& prefix, const std::string& extension = {},
                             const std::string& folder = {}, std::string* error = nullptr);

// The whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& data, std::string* error = nullptr);

}  // namespace win
