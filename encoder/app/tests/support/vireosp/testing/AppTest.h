// Shared pieces of the program's tests: a private folder with its own key
// store, small movies made by the outside encoder, and outside commands.
#pragma once

#include <com/testing/RunProgram.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vireo/sources/testing/TestFiles.h"
#include "win/Settings.h"

namespace vireosp::test {

using sources::test::TempDir;

// A temporary folder that is also the key store's root while it lives.
struct Sandbox : TempDir {
    Sandbox() { win::SetSettingsRoot(file("config")); }
    ~Sandbox() { win::SetSettingsRoot(""); }
};

// Runs a program with its words, in `folder` where one is given; its exit
// status (128 and the signal where one ended it), with its standard output
// (and error, when asked) in `out`.
inline int run(const std::vector<std::string>& words, std::string* out = nullptr,
               bool with_stderr = false, const std::string& folder = {}) {
    const auto r = com::testing::RunProgram(words, {.folder = folder, .errIntoOut = with_stderr});
    if (out) out->append(r.out);
    return r.signal != 0 ? 128 + r.signal : r.status;
}

// The pictures the outside decoder counts in a stream's video (0 where it
// reads none).
inline int frames_of(const std::string& file) {
    std::string out;
    run(com::testing::Joined(com::testing::Words("ffprobe -v error -count_frames "
                                                 "-show_entries stream=nb_read_frames -of "
                                                 "csv=p=0"),
                             {file}),
        &out);
    return std::atoi(out.c_str());
}

// An AVI of uncompressed pictures (or of the given codec) (and 16-bit stereo sound when audio_rate
// > 0).
inline std::string make_avi(const TempDir& dir, const std::string& name, int w, int h,
                            const std::string& rate, double seconds, int audio_rate,
                            const std::string& codec = "rawvideo -pix_fmt bgr24") {
    const std::string path = dir.file(name);
    using com::testing::Joined;
    using com::testing::Words;
    std::vector<std::string> cmd =
        Joined(Words("ffmpeg -nostdin -v error -y -f lavfi -i"),
               {"testsrc=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=" + rate +
                ":duration=" + std::to_string(seconds)});
    if (audio_rate > 0)
        cmd = Joined(Joined(cmd, Words("-f lavfi -i")),
                     Joined({"sine=f=440:sample_rate=" + std::to_string(audio_rate) +
                             ":duration=" + std::to_string(seconds)},
                            Words("-c:a pcm_s16le -ac 2")));
    cmd = Joined(Joined(cmd, {"-c:v"}), Joined(Words(codec), {path}));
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
