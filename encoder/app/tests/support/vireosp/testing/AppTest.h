// Shared pieces of the program's tests: a private folder with its own key
// store, small movies made by the outside encoder, and outside commands.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vireo/sources/testing/TestFiles.h"
#include "win/Settings.h"

namespace vireosp::test {

using sources::test::TempDir;

// A temporary folder that is also the key store's root while it lives.
struct Sandbox : TempDir {
    Sandbox() { win::SetSettingsRoot(file("config")); }
    ~Sandbox() { win::SetSettingsRoot(""); }
};

// Runs a shell command; its exit status, with its standard output (and error,
// when asked) in `out`.
inline int run(const std::string& command, std::string* out = nullptr, bool with_stderr = false) {
    FILE* p = ::popen((command + (with_stderr ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (p == nullptr) return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        if (out) out->append(buffer, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An AVI of uncompressed pictures (or of the given codec) (and 16-bit stereo sound when audio_rate
// > 0).
inline std::string make_avi(const TempDir& dir, const std::string& name, int w, int h,
                            const std::string& rate, double seconds, int audio_rate,
                            const std::string& codec = "rawvideo -pix_fmt bgr24") {
    const std::string path = dir.file(name);
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(w) +
                      "x" + std::to_string(h) + ":rate=" + rate +
                      ":duration=" + std::to_string(seconds);
    if (audio_rate > 0)
        cmd += " -f lavfi -i sine=f=440:sample_rate=" + std::to_string(audio_rate) +
               ":duration=" + std::to_string(seconds) + " -c:a pcm_s16le -ac 2";
    cmd += " -c:v " + codec + " " + path;
    return run(cmd) == 0 ? path : std::string();
}

// A folder under `base`, made, such that the folder, "/" and `leaf` make a path of exactly
// `length` bytes; its parts are at most 200 bytes long.
inline std::string folder_for_length(const std::string& base, const std::string& leaf,
                                     size_t length) {
    std::string folder = base;
    // Each part takes a "/" of its own: a room of one byte cannot be filled.
    while (folder.size() + 1 + leaf.size() + 1 < length) {
        const size_t room = length - folder.size() - 1 - leaf.size();
        size_t part = std::min<size_t>(200, room - 1);
        if (room - part - 1 == 1) --part;
        folder += "/" + std::string(part, 'd');
    }
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string program() {
    return std::string(ZINTRA_BIN_DIR) + "/vireosp";
}

}  // namespace vireosp::test
