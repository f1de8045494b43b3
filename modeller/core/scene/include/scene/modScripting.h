// Script files of the program's Scripts folder: the "Language = name" header
// that starts every script, reading and writing whole files, and the folder's
// listing of enabled scripts.
//
// Failures of the file functions raise com::Error with source "modScripting"
// and a description naming the file and the reason; nothing else is raised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modScripting {

// Splits the header off the first line. When the first line is exactly the
// three tokens "Language" (any case), "=" and a name, sets language to the
// name and bodyStart to the 1-based position of the first control character
// (the text's length + 1 for a one-line text) and returns true; otherwise
// leaves both as passed and returns false.
bool ParseScriptHeader(const std::string& text, std::string& language, int32_t& bodyStart);
// The header's language, or "" when the text has none.
std::string GetScriptLanguage(const std::string& text);
// The code from the line break that ends the header on, so that line
// numbers match the whole text; "" for ""; error 5 without a header.
std::string GetScriptBody(const std::string& text);

// Above this a script is refused: the script engine holds no longer string.
inline constexpr uint64_t kMaxScriptFileBytes = uint64_t{1} << 24;

// The whole file as UTF-8: its bytes when they are valid UTF-8, else read as
// Windows-1252. Refuses a path that is not a regular file (53) and a file
// above kMaxScriptFileBytes (7); a read failure is 75.
std::string ReadScriptFile(const std::string& path);
// Writes text followed by CR LF, with every lone LF of the text made CR LF,
// to a new file renamed over the old one; a failure (75) leaves the old file.
void WriteScriptFile(const std::string& path, const std::string& text);
// Deletes a script file; a failure is 75 with the reason.
void DeleteScriptFile(const std::string& path);

// "<program folder>/Scripts": the scripts the program ships, read-only.
std::string ScriptsFolder();
// "Scripts" in the user's data folder: the user's own scripts, and the
// user's changes of shipped ones.
std::string UserScriptsFolder();
// The folders the Tools menu lists, the user's first.
std::vector<std::string> ScriptFolders();
// The path of the script named name: the user's file, else the shipped one,
// else "<name>.zs" in the user's folder. In `folder`: its file with the
// extension in any letter case, else "<name>.zs".
std::string ScriptPath(const std::string& name);
std::string ScriptPathIn(const std::string& folder, const std::string& name);

// Bytes a script's calls may allocate: the "ScriptMemoryLimit" setting of
// the "Application" section in MiB when it is a positive whole number, else
// `defaultBytes`.
size_t ScriptMemoryLimit(size_t defaultBytes);

// The folder's regular, not hidden "*.zs" files, extension matched and
// names ordered without regard to case.
std::vector<std::string> ListScriptFiles(const std::string& folder);
// Their names: the file names without the last extension.
std::vector<std::string> ListScriptNames(const std::string& folder);
// The names of those whose "Script" setting in the section of their name is
// exactly "Enabled" (the default when missing).
std::vector<std::string> ListEnabledScripts(const std::string& folder);
// The same over several folders: a name once, ordered without regard to case.
std::vector<std::string> ListEnabledScripts(const std::vector<std::string>& folders);

}  // namespace modScripting
