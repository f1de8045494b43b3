// Pictures through an encoder, checked against their source: short clips of
// the kinds people hand the encoder, made by the outside tool from its moving
// test source; decoded luminance; the best alignment of a coded picture with
// the source; and the core's own result on the same frames through its small
// raw-file host.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <gtest/gtest.h>

namespace sources::test {

struct clip_kind {
    const char* name;
    const char* video;  // the outside tool's video options
    const char* extension;
    const char* audio;  // its audio codec
    int width = 720, height = 576;
    const char* rate = "25";
    bool bottom_up = false;  // an uncompressed RGB file turned into a bottom-up bitmap
    bool mpeg1 = false;      // the job writes MPEG-1
};

inline const std::vector<clip_kind>& clip_kinds() {
    static const std::vector<clip_kind> kinds = {
        {"rgb24-topdown", "-c:v rawvideo -pix_fmt bgr24", "avi", "pcm_s16le"},
        {"rgb24-bottomup", "-vf vflip -c:v rawvideo -pix_fmt bgr24", "avi", "pcm_s16le", 720, 576,
         "25", true},
        {"yuy2", "-c:v rawvideo -pix_fmt yuyv422", "avi", "pcm_s16le"},
        {"i420", "-c:v rawvideo -pix_fmt yuv420p", "avi", "pcm_s16le"},
        {"mjpeg", "-c:v mjpeg -q:v 2", "avi", "pcm_s16le"},
        {"dv", "-c:v dvvideo -pix_fmt yuv420p", "dv", "pcm_s16le"},
        {"h264", "-c:v libx264 -crf 12 -pix_fmt yuv420p", "mp4", "aac"},
        {"prores", "-c:v prores_ks", "mov", "pcm_s16le"},
        {"h264-704x480", "-c:v libx264 -crf 12 -pix_fmt yuv420p", "mp4", "aac", 704, 480,
         "30000/1001"},
        {"i420-352x288-mpeg1", "-c:v rawvideo -pix_fmt yuv420p", "avi", "pcm_s16le", 352, 288, "25",
         false, true},
    };
    return kinds;
}

inline constexpr int kClipFrames = 12;

// Runs an outside tool with its words; its exit status (-1 where a signal
// ended it), what it wrote left unread.
inline int run_tool(const std::vector<std::string>& words) {
    return com::testing::RunProgram(words).status;
}

inline std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the clip `folder/<name>.<extension>`; its path, or empty on failure.
inline std::string make_clip(const std::string& folder, const clip_kind& k) {
    const std::string path = folder + "/" + k.name + "." + k.extension;
    const std::string size = std::to_string(k.width) + "x" + std::to_string(k.height);
    using com::testing::Joined;
    using com::testing::Words;
    const std::vector<std::string> command =
        Joined(Joined(Words("ffmpeg -nostdin -v error -y -f lavfi -i"),
                      {"testsrc2=size=" + size + ":rate=" + k.rate,
                       // By duration alone: the DV muxer wants its sound with every frame.
                       "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000", "-t",
                       std::to_string(std::string(k.rate) == "25" ? kClipFrames / 25.0
                                                                  : kClipFrames * 1001 / 30000.0)}),
               Joined(Words(k.video), {"-c:a", k.audio, "-ac", "2", path}));
    if (run_tool(command) != 0) return {};
    if (k.bottom_up) {
        // The outside tool stores RGB top-down (a negative height); with the picture turned
        // upside down and the height made positive, the file is a bottom-up bitmap.
        std::vector<uint8_t> b = file_bytes(path);
        const std::string strf = "strf";
        auto at = std::search(b.begin(), b.end(), strf.begin(), strf.end());
        if (at == b.end()) return {};
        const size_t h = size_t(at - b.begin()) + 16;
        const int32_t height = k.height;
        std::memcpy(&b[h], &height, 4);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    return path;
}

// The luminance of every picture of a file (frames of width x height bytes).
struct luma_frames {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;
};

inline luma_frames decode_luma(const std::string& path, int width, int height,
                               const std::string& input_options = {}) {
    luma_frames f{width, height, {}};
    const std::string raw = path + ".gray";
    using com::testing::Joined;
    using com::testing::Words;
    if (run_tool(Joined(Joined(Words("ffmpeg -nostdin -v error -y " + input_options), {"-i", path}),
                        Joined(Words("-fps_mode passthrough -f rawvideo -pix_fmt gray"), {raw}))) !=
        0)
        return f;
    const std::vector<uint8_t> b = file_bytes(raw);
    std::filesystem::remove(raw);
    const size_t n = size_t(width) * size_t(height);
    for (size_t at = 0; n > 0 && at + n <= b.size(); at += n)
        f.frames.emplace_back(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
    return f;
}

// The luminance of a coded stream at its own picture size.
inline luma_frames decode_stream_luma(const std::string& path) {
    int width = 0, height = 0;
    const auto probe = com::testing::RunProgram(com::testing::Joined(
        com::testing::Words(
            "ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0"),
        {path}));
    if (probe.ok()) std::sscanf(probe.out.c_str(), "%d,%d", &width, &height);
    if (width <= 0 || height <= 0) return {};
    return decode_luma(path, width, height);
}

struct alignment {
    int dy = 0, dx = 0;
    bool flip = false;
    double psnr = 0;  // over every frame, dB
};

// PSNR of coded picture area against the source, the coded picture read at
// (x + left + dx, y + top + dy) for source (x, y), the source turned upside
// down when `flip`; pixels that fall outside either picture are left out.
inline double psnr_at(const luma_frames& source, const luma_frames& coded, int left, int top,
                      int dx, int dy, bool flip) {
    double sum = 0;
    size_t count = 0;
    const size_t frames = std::min(source.frames.size(), coded.frames.size());
    for (size_t i = 0; i < frames; ++i) {
        const std::vector<uint8_t>& s = source.frames[i];
        const std::vector<uint8_t>& c = coded.frames[i];
        for (int y = 0; y < source.height; ++y) {
            const int cy = y + top + dy;
            if (cy < 0 || cy >= coded.height) continue;
            const int sy = flip ? source.height - 1 - y : y;
            for (int x = 0; x < source.width; ++x) {
                const int cx = x + left + dx;
                if (cx < 0 || cx >= coded.width) continue;
                const double d = double(s[size_t(sy) * size_t(source.width) + size_t(x)]) -
                                 double(c[size_t(cy) * size_t(coded.width) + size_t(cx)]);
                sum += d * d;
                ++count;
            }
        }
    }
    if (count == 0) return 0;
    const double mse = sum / double(count);
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The best of ±3 lines, ±2 columns and a vertical flip around the place of
// the source in the coded picture: centred on whole pixel pairs, as a picture
// smaller than its frame is placed.
inline alignment best_alignment(const luma_frames& source, const luma_frames& coded) {
    const int left = (coded.width - source.width) / 2 & ~1;
    const int top = (coded.height - source.height) / 2;
    alignment best;
    best.psnr = -1;
    for (bool flip : {false, true})
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const double p = psnr_at(source, coded, left, top, dx, dy, flip);
                if (p > best.psnr) best = {dy, dx, flip, p};
            }
    return best;
}

// What the core reaches on the frames of `clip` through its raw-file host
// (`host`, the program vireo_raw_encode) at the program's default rate, GOP
// and interlaced frame coding: the coded luminance's PSNR against `source`.
inline double core_reference(const std::string& host, const std::string& clip,
                             const luma_frames& source, bool mpeg1, const std::string& rate,
                             const std::string& input_options = {}) {
    const std::string yuv = clip + ".ref.yuv", stream = clip + ".ref.m2v";
    using com::testing::Joined;
    using com::testing::Words;
    if (run_tool(Joined(Joined(Words("ffmpeg -nostdin -v error -y " + input_options), {"-i", clip}),
                        Joined(Words("-f rawvideo -pix_fmt yuv422p"), {yuv}))) != 0)
        return -1;
    const std::string size = std::to_string(source.width) + "x" + std::to_string(source.height);
    std::vector<std::string> words = {
        host, "-i", yuv, "-s", size, "-pix_fmt", "yuv422p", "-r", rate == "25" ? "25" : "29.97"};
    words = Joined(Joined(words, Words("-b 6000000 -g 15 -bf 2 -interlaced -o")), {stream});
    if (mpeg1) words.push_back("-mpeg1");
    const int rc = run_tool(words);
    std::filesystem::remove(yuv);
    if (rc != 0) return -1;
    const luma_frames coded = decode_stream_luma(stream);
    std::filesystem::remove(stream);
    return psnr_at(source, coded, 0, 0, 0, 0, false);
}

// The clips of every kind, made in a folder of their own; an empty path for a
// clip the outside tool could not make.
struct clip_set {
    com::testing::TempDir dir{"clips"};
    std::vector<std::string> paths;
    clip_set() {
        for (const clip_kind& k : clip_kinds()) paths.push_back(make_clip(dir.path().string(), k));
    }
};

// A coded stream against its source and the core's own result on the same
// frames: every picture there, in place (no shift, no flip) and within 0.5 dB.
inline void expect_in_place(const clip_kind& k, const luma_frames& source, const luma_frames& coded,
                            double reference) {
    ASSERT_EQ(source.frames.size(), size_t(kClipFrames));
    ASSERT_EQ(coded.frames.size(), source.frames.size());
    const alignment a = best_alignment(source, coded);
    EXPECT_EQ(a.dy, 0);
    EXPECT_EQ(a.dx, 0);
    EXPECT_FALSE(a.flip);
    ASSERT_GT(reference, 0);
    EXPECT_GE(a.psnr, reference - 0.5) << "core alone: " << reference;
    std::printf("%-20s PSNR-Y %.2f dB, core alone %.2f dB\n", k.name, a.psnr, reference);
}

}  // namespace sources::test
