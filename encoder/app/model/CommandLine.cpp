#include "vireosp/model/CommandLine.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "com/MessageText.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Templates.h"
#include "vireosp/model/Text.h"
#include "win/Files.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// A relative word names a file of the folder it was given in.
std::string full_path(const std::string& path, const std::string& folder) {
    std::error_code ec;
    std::filesystem::path p = !folder.empty() && !path.empty() && path[0] != '/'
                                  ? std::filesystem::path(folder) / path
                                  : std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// The translated message with its "%s" replaced by the text.
std::string with_text(const char* message, const std::string& text) {
    std::string out = tr_text(message);
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// A word that names what is not there is not done: its message, and the run's status.
void word_not_done(JobList& list, const std::string& text) {
    win::MsgBox(text, win::vbExclamation);
    ++list.files_failed;
}

}  // namespace

namespace {

bool same_text(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The letters the options use, and the uninstall switch the entry point tests.
bool names_an_option(const std::string& w) {
    if (w.size() < 2) return false;
    const char letter = char(std::tolower(static_cast<unsigned char>(w[1])));
    return std::strchr("vbaet", letter) != nullptr ||
           w.compare(1, std::string::npos, "uninstall") == 0;
}

}  // namespace

bool is_option_word(const std::string& w) {
    if (w.size() >= 1 && w[0] == '-') return true;
    // "/" also begins every absolute path: a word with a further "/" is a
    // path, and so is a file at the root whose letter no option uses.
    if (w.empty() || w[0] != '/' || w.find('/', 1) != std::string::npos) return false;
    return names_an_option(w) || !win::FileExists(w);
}

bool is_uninstall_command(const std::vector<std::string>& words) {
    return words.size() == 2 && words[1].size() == 10 && is_option_word(words[1]) &&
           words[1].compare(1, std::string::npos, "uninstall") == 0;
}

bool process_command_line(JobList& list, const std::vector<std::string>& words,
                          const std::string& folder) {
    bool started = false, control_list = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty()) continue;
        if (!is_option_word(word)) {
            size_t position = list.size();
            ++list.files_named;
            std::string extension;
            const std::string path = full_path(word, folder);
            // A control list that cannot be read is a file that was not added.
            const bool added = path_extension(word, extension) && extension == settings().eclext
                                   ? list.read_control_list(path)
                                   : list.add_file(path, position, false);
            if (!added) ++list.files_failed;
            list.set_modified(true);
            continue;
        }
        if (word.size() < 2) continue;
        const char letter = char(std::tolower(static_cast<unsigned char>(word[1])));
        const std::string text = word.substr(1), rest = word.substr(2);
        auto next_word = [&](std::string& out) {
            if (!rest.empty()) {
                out = rest;
                return true;
            }
            if (i + 1 >= words.size()) return false;
            out = words[++i];
            return true;
        };
        switch (letter) {
            case 'v':
                if (same_text(text, "verbose")) list.verbose = true;
                break;
            case 'b':
                if (same_text(text, "batch")) {
                    started = true;
                    list.run_mode = 2;
                }
                break;
            case 'a':
                if (same_text(text, "auto")) {
                    if (!started && list.run_mode == 0) list.run_mode = 1;
                    started = true;
                } else {
                    std::string path;
                    if (!next_word(path)) break;
                    path = full_path(path, folder);
                    ++list.files_named;
                    struct stat st {};
                    const int code = ::stat(path.c_str(), &st) != 0 ? errno
                                     : S_ISDIR(st.st_mode)          ? EISDIR
                                                                    : 0;
                    if (code != 0) {
                        word_not_done(list, "CreateFile(\"" + com::DisplayPath(path) +
                                                "\") : " + std::strerror(code));
                        break;
                    }
                    if (list.size() == 0) {
                        word_not_done(list, with_text("No job takes the audio file %s.",
                                                      com::DisplayPath(path)));
                        break;
                    }
                    sources::job& last = list.at(list.size() - 1);
                    if (last.first_clip) last.first_clip->audio_path = path;
                    list.set_modified(true);
                }
                break;
            case 'e':
                if (same_text(text, settings().eclext) && !control_list) {
                    if (i + 1 >= words.size()) break;
                    control_list = true;
                    ++list.files_named;
                    if (!list.read_control_list(full_path(words[++i], folder))) ++list.files_failed;
                }
                break;
            case 't': {
                std::string name;
                if (next_word(name) && !load_template_by_name(name, list.defaults()))
                    word_not_done(list, with_text("No template is named %s.", com::Quoted(name)));
                break;
            }
            default:
                break;
        }
    }
    return started;
}

}  // namespace vireosp
