// For tests that run as root: the words that start a program as another
// user, so that it meets what an installed program's user meets. That user
// may not pass the folders of the checkout or of the test's own temp folder;
// a sanitizer that cannot read a suppressions file the environment names
// there ends the program with a failure of its own. The sanitizer builds
// carry the tree's suppressions in every executable, so the program goes
// without such files.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace com::testing {

// A sanitizer's options (words apart at blanks, commas or colons, a value
// in quotes whole) without its `suppressions=`.
inline std::string WithoutSuppressions(const std::string& options) {
    std::string kept, word;
    const auto keep = [&] {
        if (!word.empty() && word.rfind("suppressions=", 0) != 0)
            kept += (kept.empty() ? "" : " ") + word;
        word.clear();
    };
    char quote = 0;
    for (const char c : options) {
        if (quote) {
            word += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            word += quote = c;
        } else if (c == ' ' || c == ',' || c == ':' || c == '\t' || c == '\n' || c == '\r') {
            keep();
        } else {
            word += c;
        }
    }
    keep();
    return kept;
}

// `command` as `user` (its own group, no others), the sanitizers' options of
// this process without their suppressions files.
inline std::vector<std::string> AsUser(uid_t user, const std::vector<std::string>& command) {
    std::vector<std::string> unset, set;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        if (!options || std::string(options).find("suppressions=") == std::string::npos) continue;
        const std::string kept = WithoutSuppressions(options);
        if (kept.empty())
            unset.insert(unset.end(), {"-u", name});
        else
            set.push_back(std::string(name) + "=" + kept);
    }
    std::vector<std::string> words;
    if (!unset.empty() || !set.empty()) {
        // env before setpriv, so that no word of the command is taken for a setting.
        words.push_back("env");
        words.insert(words.end(), unset.begin(), unset.end());
        words.insert(words.end(), set.begin(), set.end());
    }
    const std::string id = std::to_string(user);
    words.insert(words.end(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

}  // namespace com::testing
