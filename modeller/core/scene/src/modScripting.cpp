/*
 * Reads, writes and finds script files and works out which are enabled and how much memory a
 * script may use. A script starts with a header line such as "language = X"; ParseScriptHeader
 * splits it off, and GetScriptLanguage and GetScriptBody build on it. Text is brought to UTF-8 on
 * reading and given CR LF line ends on writing. Scripts lie in a user folder and a program folder,
 * searched in that order, so a user's script hides a program script of the same name.
 */
#include "scene/modScripting.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <com/Names.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Registry.h>
#include <win/Settings.h>
#include <win/UserFolders.h>
#include <outfile/Output.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace modScripting {

namespace {

constexpr const char* kSource = "modScripting";
constexpr int32_t kFileAccessError = 75;

[[noreturn]] void Fail(int32_t number, const std::string& path, const std::string& reason) {
    com::Raise(number, kSource, "Script file \"" + com::DisplayPath(path) + "\": " + reason);
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == 9 || c == 8;
}

// A strict UTF-8 check: no overlong forms, surrogates or code points past
// U+10FFFF.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms; for that reason
        // two-byte sequences need no range check below.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence would run past the end of the text.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // E0 80 80, for instance, has well-formed bytes but yields 0, which is below 0x800 and so
        // overlong.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// Three bytes are enough for its caller, whose code points all lie below 0x10000. 0xE9 becomes C3
// A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252's 0x80 to 0x9F; the five unassigned bytes keep their C1 code.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string FromWindows1252(const std::string& s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c);
    }
    return out;
}

// Puts a CR before a line feed that lacks one, then adds a line end even if the text already has
// one: "a\nb" becomes "a\r\nb\r\n". A CR on its own stays as it is.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    out += "\r\n";
    return out;
}

}  // namespace

// Splits the first line into the keyword, "=", the language and a slot that must stay empty. In
// "language=X\nrun" reading stops at the line feed, index 10, so bodyStart is 11 and the body is
// "\nrun", line break included. Without a valid header it returns false and leaves both outputs
// alone.
bool ParseScriptHeader(const std::string& text, std::string& language, int32_t& bodyStart) {
    // The fifth slot is needed: in "language = X y=" the last "=" moves j from 3 to 4 and is
    // stored there before the loop ends.
    std::string slot[5];
    size_t j = 0;
    size_t i = 0;  // 0-based here; reported 1-based
    while (i < text.size() && j < 4) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsBlank(c)) {
            if (!slot[j].empty()) ++j;
        } else if (c == '=') {
            if (!slot[j].empty()) ++j;
            slot[j] = "=";
            ++j;
        } else if (c >= 32) {
            slot[j] += static_cast<char>(c);
        } else {
            break;
        }
        ++i;
    }
    // The keyword may be in any case, while the language is returned as written. Blanks after the
    // language are fine, a further word or "=" is not.
    if (com::LowerAscii(slot[0]) != "language" || slot[1] != "=" || slot[2].empty() ||
        !slot[3].empty())
        return false;
    language = slot[2];
    bodyStart = static_cast<int32_t>(i + 1);
    return true;
}

std::string GetScriptLanguage(const std::string& text) {
    std::string language;
    int32_t start = 0;
    ParseScriptHeader(text, language, start);
    return language;
}

// Empty text gives an empty body. Other text without a valid header leaves start at 0 and raises.
std::string GetScriptBody(const std::string& text) {
    if (text.empty()) return {};
    std::string language;
    int32_t start = 0;
    ParseScriptHeader(text, language, start);
    if (start < 1) com::Raise(com::err::InvalidProcedureCall, kSource);
    return text.substr(static_cast<size_t>(start - 1));
}

std::string ReadScriptFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) Fail(com::err::FileNotFound, path, "File not found");
    if (!fs::is_regular_file(status)) Fail(com::err::FileNotFound, path, "Not a regular file");
    // Measured before reading, so that an oversized file is refused without being loaded.
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) Fail(kFileAccessError, path, ec.message());
    if (size > kMaxScriptFileBytes)
        Fail(com::err::OutOfMemory, path, "Larger than the 16 MiB a script may hold");
    std::string data;
    std::string reason;
    if (!win::ReadFile(path, data, &reason)) Fail(kFileAccessError, path, reason);
    // The file may have grown since it was measured.
    if (data.size() > kMaxScriptFileBytes)
        Fail(com::err::OutOfMemory, path, "Larger than the 16 MiB a script may hold");
    // Plain ASCII passes the check and comes back unchanged; one invalid sequence makes the whole
    // file count as Windows-1252.
    return IsValidUtf8(data) ? data : FromWindows1252(data);
}

void WriteScriptFile(const std::string& path, const std::string& text) {
    std::string reason;
    // The user's own Scripts folder is made by the first script saved there.
    const std::string folder = win::FolderOf(path);
    // Only the user's folder is made on demand; for another folder this step does nothing.
    if (folder == UserScriptsFolder() && !win::MakeFolder(folder, &reason))
        Fail(kFileAccessError, path, reason);
    if (!outfile::WriteWhole(path, WithCrLf(text), &reason)) Fail(kFileAccessError, path, reason);
}

void DeleteScriptFile(const std::string& path) {
    std::string reason;
    if (!win::DeleteFile(path, &reason)) Fail(kFileAccessError, path, reason);
}

std::string ScriptsFolder() {
    return win::JoinPath(win::ProgramFolder(), "Scripts");
}

std::string UserScriptsFolder() {
    return win::JoinPath(win::UserDataFolder(), "Scripts");
}

std::vector<std::string> ScriptFolders() {
    return {UserScriptsFolder(), ScriptsFolder()};
}

// When neither folder has the script, the result is the path it would have in the user's folder,
// so a returned path need not exist.
std::string ScriptPath(const std::string& name) {
    for (const std::string& folder : ScriptFolders()) {
        const std::string path = ScriptPathIn(folder, name);
        if (win::FileExists(path)) return path;
    }
    return ScriptPathIn(UserScriptsFolder(), name);
}

std::string ScriptPathIn(const std::string& folder, const std::string& name) {
    // Listed names match their extension in any case, as a save dialog's
    // default extension may have written it.
    for (const auto& file : win::ListFiles(folder, "*.zs"))
        if (file.size() == name.size() + 3 && file.compare(0, name.size(), name) == 0)
            return win::JoinPath(folder, file);
    return win::JoinPath(folder, name + ".zs");
}

std::vector<std::string> ListScriptFiles(const std::string& folder) {
    return win::ListVisibleFiles(folder, "*.zs");
}

std::vector<std::string> ListScriptNames(const std::string& folder) {
    std::vector<std::string> names = ListScriptFiles(folder);
    // Cuts at the last dot, so "a.b.zs" gives "a.b". This relies on the pattern: with no dot,
    // erase would throw.
    for (auto& name : names) name.erase(name.rfind('.'));
    return names;
}

// A name found in several folders is listed once. Names that differ in case both stay, and the
// stable sort leaves them in folder order.
std::vector<std::string> ListEnabledScripts(const std::vector<std::string>& folders) {
    std::vector<std::string> names;
    for (const std::string& folder : folders)
        for (auto& name : ListEnabledScripts(folder))
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
    // Takes unsigned char because std::tolower is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    });
    return names;
}

std::vector<std::string> ListEnabledScripts(const std::string& folder) {
    std::vector<std::string> enabled;
    for (auto& name : ListScriptNames(folder))
        if (win::GetSetting(util::kSettingsApp, name, "Script", "Enabled") == "Enabled")
            enabled.push_back(std::move(name));
    return enabled;
}

namespace {

// Every group and object makes a script engine: the setting is read again
// only once the settings have been written or moved.
std::string MemoryLimitSetting() {
    struct Kept {
        std::mutex mutex;
        bool known = false;
        uint64_t revision = 0;
        std::string root, text;
    };
    static Kept kept;
    // Read before the setting itself: a write that comes in between leaves an old revision here,
    // and the next call reads again.
    const uint64_t revision = win::RegStoreRevision();
    std::string root = win::SettingsRoot();
    std::lock_guard lock(kept.mutex);
    if (!kept.known || kept.revision != revision || kept.root != root) {
        kept.text = win::GetSetting(util::kSettingsApp, "Application", "ScriptMemoryLimit");
        kept.revision = revision;
        kept.root = std::move(root);
        kept.known = true;
    }
    // The copy is made while the lock is still held, so another thread cannot change the text
    // meanwhile.
    return kept.text;
}

}  // namespace

// The setting is a whole number of MiB: "256" gives 256 * 1048576 = 268435456 bytes. Empty text,
// zero or anything but digits gives the default.
size_t ScriptMemoryLimit(size_t defaultBytes) {
    const std::string text = MemoryLimitSetting();
    // Twelve digits at most keep stoull from overflowing, and the largest, shifted by 20 bits, is
    // about 1.05e18 and still fits in 64 bits.
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return defaultBytes;
    const unsigned long long mib = std::stoull(text);
    return mib > 0 ? size_t(mib) << 20 : defaultBytes;
}

}  // namespace modScripting
