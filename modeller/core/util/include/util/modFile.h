// File paths: taking them apart, the relocatable ".\" form of paths inside
// the program folder, and the favourite folders the file dialogs start in.
//
// Documents carry Windows paths (".\Media\Textures\stone.bmp"), so "\" and
// "/" both separate folders here, and stored paths are looked up without
// regard to letter case.
#pragma once

#include <string>
#include <vector>

namespace win {
struct FileDialogRequest;
}

namespace modFile {

// Folder = up to and including the last separator (empty without one);
// Name = the file name without extension; Extension = the extension without
// its dot, upper-cased, left unchanged when the path has none (a dot in a
// folder name is no extension).
void SplitPath(const std::string& path, std::string& folder, std::string& name,
               std::string& extension);

// Name "." Extension as SplitPath gives them ("Stone.BMP", "README.").
std::string GetFileName(const std::string& path);

// The program folder (no trailing separator). Tests may set another.
std::string ApplicationFolder();
void SetApplicationFolder(const std::string& folder);
// A file of the program folder's "System" folder, where the program's own
// pictures and tables are.
std::string SystemFile(const std::string& name);

// The canonical form of an existing path, found without regard to letter
// case and with either separator; empty when the path does not exist.
std::string GetShortPath(const std::string& longPath);

// ".\" and the rest (with "\" separators, as documents store it) for an
// existing path inside the program folder; any other path unchanged.
std::string MakeApplicationRelativePath(const std::string& path);

// A path beginning with "." gets the program folder in place of that first
// character, and is then looked up without regard to letter case; any other
// path comes back unchanged.
std::string ResolveApplicationPath(const std::string& path);

// Favourite folders: the folder a file dialog starts in (the stored folder
// while it exists, else the user's documents folder), and, after the user
// chose a file, remembering the folder of that file in the user's data
// folder (where it cannot be kept, a full home, nothing is raised: the
// command goes on). The process's current folder is never changed.
std::string GetFavouriteDocumentFolder();
std::string GetFavouriteObjectFolder();
std::string GetFavouriteTextureFolder();
void SaveFavouriteDocumentFolder(const std::string& chosenPath);
void SaveFavouriteObjectFolder(const std::string& chosenPath);
void SaveFavouriteTextureFolder(const std::string& chosenPath);

inline constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";
// The open dialog until the user chooses a file with the extension asked for
// (compared upper-cased) or cancels: another extension gives "File Type not
// Correct." and the dialog again. The chosen path (a leading "." resolved),
// "" when cancelled.
std::string ChooseFileOfType(const win::FileDialogRequest& request, const std::string& extension);
// The names without extension of the regular files beside `file` whose
// extension is `extension` (any case), sorted without regard to case.
// The folder's twin counts too: a library shipped in the program folder lists
// the user's own beside it, and the other way round.
std::vector<std::string> SiblingFileNames(const std::string& file, const std::string& extension);

// The program folder is read-only at run time: a shipped file the user
// changes (a library) is changed in a copy at the same place under the
// user's data folder, which from then on stands in for it. A file counts as
// shipped inside the running program's folder and inside any other copy of
// the program (a folder with the executable `zintra` beside its System and
// Operations folders), such as one a setting kept from an earlier start.
bool InProgramFolder(const std::string& path);
// The twin of a shipped path in the user's data folder, and of a path in the
// user's data folder under the program folder; empty for any other path.
std::string UserTwin(const std::string& path);
// How a setting keeps a path: a shipped file as ".\" and its place in its
// program folder (any copy of the program finds its own there), any other
// path as it is.
std::string StoredPath(const std::string& path);
// The path a setting kept, read back: the stored form resolved in the
// running program's folder, so an absolute path into another copy of the
// program comes to this one's file.
std::string PathFromStored(const std::string& stored);
// The file to read for `path`: the user's copy of a shipped file when there
// is one (else the running program's own when another copy's is gone), the
// shipped file for a user's path that has none yet, else path.
std::string FileToRead(const std::string& path);
// The file to write for `path`: for a shipped file the user's copy, made
// from it first when missing (a failure raises 75 with the reason); any
// other path as it is.
std::string FileToWrite(const std::string& path);

}  // namespace modFile
