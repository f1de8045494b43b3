/*
 * Loads the program settings from the registry into one shared object, writing defaults back where
 * a value is missing or unusable. read_program_settings() rebuilds that object and then passes the
 * writer and decoder choices on to the code that uses them, while write_extension_settings()
 * changes only the file extensions. Both group their writes in a RegBatch and report the first
 * refused write or, failing that, the result of the commit.
 */
#include "vireosp/model/Settings.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "vireo/fexp/FileWriter.h"
#include "vireo/sources/MediaSource.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// Ties a registry value name to its settings member and default. Reading and writing both walk the
// same table, so a new extension needs a single row.
struct text_value {
    const char* name;
    std::string program_settings::*field;
    const char* fallback;
};

constexpr text_value kExtensions[] = {
    {"eclext", &program_settings::eclext, "ecl"},
    {"video2ext", &program_settings::video2ext, "mpv"},
    {"video1ext", &program_settings::video1ext, "mpv"},
    {"audioext", &program_settings::audioext, "mpa"},
    {"programext", &program_settings::programext, "mpg"},
    {"systemext", &program_settings::systemext, "mpg"},
    {"svcdext", &program_settings::svcdext, "mpg"},
    {"vcdext", &program_settings::vcdext, "mpg"},
    {"vinfoext", &program_settings::vinfoext, "vaf"},
};

void warn_write(win::RegResult r) {
    if (r != win::RegResult::Success)
        win::MsgBox("RegSetValueEx : " + store_result_text(r), win::vbExclamation);
}

// The writes of one batch: the first refused, or the batch's own result.
win::RegResult written(win::RegBatch& batch, win::RegResult first) {
    const win::RegResult r = batch.Commit();
    return first != win::RegResult::Success ? first : r;
}

std::string program_path() {
    char buffer[PATH_MAX];
    // readlink() adds no terminating zero, so the string is built from the returned length. A
    // failed call gives an empty string, and read_program_settings() then reports errno.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

}  // namespace

std::string store_result_text(win::RegResult r) {
    std::string text = win::RegResultText(r);
    if (r == win::RegResult::AccessDenied)
        if (const std::string why = win::RegWriteFailure(win::Hive::CurrentUser); !why.empty())
            text += "\n" + why + ".";
    return text;
}

// Gives the specific reason alone when there is one, where store_result_text() appends it to the
// general text.
std::string store_failure(win::RegResult r) {
    const std::string why = win::RegWriteFailure(win::Hive::CurrentUser);
    return why.empty() ? win::RegResultText(r) : why;
}

program_settings& settings() {
    static program_settings s;
    return s;
}

win::RegResult open_product_key(win::RegKey& key, bool create) {
    return create ? win::RegKey::Create(win::Hive::CurrentUser, kProductKey, key)
                  : win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key);
}

void read_program_settings() {
    program_settings& s = settings();
    // Starting from a fresh object keeps values of an earlier read from surviving, and leaves
    // usable defaults if the key cannot be opened.
    s = program_settings{};
    const std::string self = program_path();
    if (self.empty()) {
        win::MsgBox("GetModuleFileName() : " + error_text(errno), win::vbExclamation);
    } else {
        // A dot counts only in the last path component. /opt/enc.bin becomes /opt/enc.hlp, but
        // /opt/app.d/enc keeps its whole path and becomes /opt/app.d/enc.hlp.
        const size_t dot = self.find_last_of('.'), slash = self.find_last_of('/');
        s.help_path = (dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? self.substr(0, dot)
                           : self) +
                      ".hlp";
    }
    std::error_code ec;
    s.startup_folder = std::filesystem::current_path(ec).string();
    // The folder always ends in a slash, so names can be appended directly. A failed lookup gives
    // an empty path, which becomes "/".
    if (s.startup_folder.empty() || s.startup_folder.back() != '/') s.startup_folder += '/';

    // The defaults written back go in one write, and a refusal is said once.
    win::RegBatch batch;
    win::RegResult refused = win::RegResult::Success;
    const auto note = [&](win::RegResult r) {
        if (refused == win::RegResult::Success) refused = r;
    };
    win::RegKey key;
    if (open_product_key(key, true) == win::RegResult::Success) {
        for (const text_value& v : kExtensions) {
            std::string text;
            // Extensions longer than 7 characters are treated like missing ones: the default is
            // used and written back.
            if (key.QueryString(v.name, text) == win::RegResult::Success && text.size() <= 7) {
                s.*v.field = text;
            } else {
                s.*v.field = v.fallback;
                note(key.SetString(v.name, v.fallback));
            }
        }
        // The "output" value has two forms. The number 1 means choice 1 and any other number means
        // 0, while a string is a folder with choice 2, or choice 0 when empty. Anything else,
        // including a folder over 259 characters, is replaced by an empty string.
        win::RegType type = win::RegType::None;
        key.QueryType("output", type);
        uint32_t number = 0;
        std::string folder;
        if (type == win::RegType::DWord &&
            key.QueryDWord("output", number) == win::RegResult::Success) {
            s.output_choice = number == 1 ? 1 : 0;
            if (number > 1) s.output_choice = 0;
        } else if (type == win::RegType::String &&
                   key.QueryString("output", folder) == win::RegResult::Success &&
                   folder.size() <= 259) {
            s.output_choice = folder.empty() ? 0 : 2;
            s.output_folder = folder;
        } else {
            s.output_choice = 0;
            note(key.SetString("output", ""));
        }
        struct number_value {
            const char* name;
            uint32_t fallback;
            uint32_t* into;
        };
        uint32_t avidecfmt = 0, qtread = 0, chaptc = 0, viewtv = 0, viewds = 0, overlapped = 0;
        const number_value numbers[] = {
            {"avidecfmt", 3, &avidecfmt}, {"qtreadmethod", 0, &qtread},
            {"chaptc", 0, &chaptc},       {"viewtv", 0, &viewtv},
            {"viewds", 0, &viewds},       {"overlapped", 1, &overlapped}};
        for (const number_value& v : numbers) {
            if (key.QueryDWord(v.name, *v.into) != win::RegResult::Success) {
                *v.into = v.fallback;
                note(key.SetDWord(v.name, v.fallback));
            }
        }
        // The masks bound what a stored number can do: a chaptc of 2 has its lowest bit clear and
        // reads as 0.
        s.avidecfmt = int32_t(avidecfmt & 0xff);
        s.qtreadmethod = int32_t(qtread & 0xff);
        s.chaptc = int32_t(chaptc & 1);
        s.viewtv = int32_t(viewtv & 1);
        s.viewds = int32_t(viewds & 1);
        s.overlapped = overlapped;
    }
    warn_write(written(batch, refused));
    s.nt = true;
    // Passed on last, when the values are final, whether they came from the registry or from the
    // defaults.
    fexp::choose_writer_set(s.overlapped != 0);
    sources::app_settings().avidecfmt = s.avidecfmt;
    sources::app_settings().qtreadmethod = s.qtreadmethod;
}

// The shared settings change first and stay changed even if the store refuses the write; the
// return value tells only whether it was stored. With tell false no message is shown.
bool write_extension_settings(const program_settings& values, bool tell) {
    program_settings& s = settings();
    // The cut to 7 characters matches the limit in read_program_settings(), which would otherwise
    // replace the value by its default at the next read.
    for (const text_value& v : kExtensions) s.*v.field = (values.*v.field).substr(0, 7);
    win::RegBatch batch;
    win::RegKey key;
    win::RegResult r = open_product_key(key, true);
    if (r != win::RegResult::Success) {
        batch.Commit();
        if (tell) win::MsgBox("RegCreateKeyEx : " + store_result_text(r), win::vbExclamation);
        return false;
    }
    win::RegResult first = win::RegResult::Success;
    for (const text_value& v : kExtensions) {
        const win::RegResult w = key.SetString(v.name, s.*v.field);
        // The remaining values are still written after a refusal, but the first refusal is the one
        // reported.
        if (first == win::RegResult::Success) first = w;
    }
    r = written(batch, first);
    if (tell) warn_write(r);
    return r == win::RegResult::Success;
}

}  // namespace vireosp
