/*
 * Checks the video reader, the audio reader and the resampler of the media layer, the readers
 * against ffmpeg's own output. A file test makes a short synthetic clip, converts it to raw frames
 * or samples as the reference, then reads the clip by index or sample position and compares.
 * Pictures are compared with ffmpeg's by `psnr`, sound byte for byte. The resampler test needs no
 * files and looks at sample counts.
 */
#include "media/Media.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loops reuse the same file names in `dir_`; the `-y` option lets ffmpeg overwrite the previous
// round's file.
class MediaFiles : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_TOOL("ffmpeg"); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // The outside tool: fixed options (never a path), then the file it writes.
    static void run(const std::string& options, const std::string& output) {
        const auto r = com::testing::RunProgram(
            com::testing::Joined(com::testing::Words("ffmpeg -v error -y " + options), {output}));
        // A fatal assertion leaves this helper and not the test that called it; the test is marked
        // failed but runs on to its own checks.
        ASSERT_EQ(r.status, 0) << options << ": " << r.err;
    }
    // `input` turned into `output` with fixed options between.
    static void convert(const std::string& input, const std::string& options,
                        const std::string& output) {
        const auto r = com::testing::RunProgram(
            com::testing::Joined(com::testing::Joined({"ffmpeg", "-v", "error", "-y", "-i", input},
                                                      com::testing::Words(options)),
                                 {output}));
        ASSERT_EQ(r.status, 0) << options << ": " << r.err;
    }
    static std::vector<uint8_t> bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string probe(const std::string& path, const std::string& entry) {
        // `-count_packets` makes ffprobe read through the stream, without which `nb_read_packets`
        // has no value.
        std::string s = com::testing::RunProgram(
                            {"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                             "-show_entries", "stream=" + entry, "-of", "default=nw=1:nk=1", path})
                            .out;
        // Keeps the first line; without a newline `find` gives npos and the whole text stays.
        s = s.substr(0, s.find('\n'));
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    com::testing::TempDir dir_{"zmedia"};
};

double psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double se = 0;
    for (size_t i = 0; i < n; ++i) se += double(a[i] - b[i]) * (a[i] - b[i]);
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * n / se);
}

// Decoded frames match ffmpeg's own decode, and random access gives the same
// pictures as reading in order.
TEST_F(MediaFiles, CompressedAviDecodesLikeFfmpegInAnyOrder) {
    // MJPEG pictures stand alone. With `-g 5` the MPEG-4 pictures between key frames build on
    // earlier ones, so reaching one at random means decoding from a key frame before it.
    for (std::string codec : {"mjpeg -q:v 3", "mpeg4 -bf 0 -g 5 -q:v 3"}) {
        SCOPED_TRACE(codec);
        std::string avi = file("c.avi"), raw = file("c.yuv");
        run("-f lavfi -i testsrc=size=176x144:rate=30000/1001 -frames:v 12 -c:v " + codec +
                " -pix_fmt yuv420p",
            avi);
        convert(avi, "-f rawvideo -pix_fmt yuyv422", raw);
        std::vector<uint8_t> ref = bytes(raw);
        std::string err;
        auto vf = media::VideoFile::open(avi, err);
        ASSERT_TRUE(vf) << err;
        EXPECT_EQ(vf->info().frame_count, 12);
        EXPECT_EQ(vf->info().rate_num, 30000);
        EXPECT_EQ(vf->info().rate_den, 1001);
        // YUY2 takes two bytes a pixel: 176 x 144 x 2 = 50688 bytes a frame, with no padding
        // between lines.
        size_t fb = 176 * 144 * 2;
        ASSERT_EQ(ref.size(), fb * 12);
        std::vector<std::vector<uint8_t>> seq(12, std::vector<uint8_t>(fb));
        for (int i = 0; i < 12; ++i) {
            ASSERT_EQ(vf->read(i, media::Layout::YUY2, seq[i].data(), fb, err), 0) << err;
            EXPECT_GE(psnr(seq[i].data(), ref.data() + i * fb, fb), 45.0) << "frame " << i;
        }
        std::vector<uint8_t> pic(fb);
        // The order covers a jump forward, jumps back, the last frame, the same frame twice and a
        // return to the first.
        for (int i : {7, 2, 11, 3, 3, 0, 9}) {
            ASSERT_EQ(vf->read(i, media::Layout::YUY2, pic.data(), fb, err), 0) << err;
            // Equality, not closeness: the same decoder must give the same bytes whichever way it
            // reached the frame.
            EXPECT_EQ(pic, seq[i]) << "frame " << i;
        }
        // Indexes run from 0 to 11. One past the end returns 1, apart from the -1 for an error
        // such as the buffer one byte too small below.
        EXPECT_EQ(vf->read(12, media::Layout::YUY2, pic.data(), fb, err), 1);
        EXPECT_EQ(vf->read(0, media::Layout::YUY2, pic.data(), fb - 1, err), -1);
    }
}

// Pictures stored out of display order (B-frames) still come by index.
TEST_F(MediaFiles, ReorderedPicturesComeByDisplayIndex) {
    std::string mp4 = file("b.mp4"), raw = file("b.yuv");
    // `-bf 2` allows up to two B-frames in a row. These need a later picture decoded first, so
    // storage order differs from display order.
    run("-f lavfi -i testsrc=size=128x96:rate=25 -frames:v 24 -c:v mpeg4 -bf 2 -g 6 -q:v 2", mp4);
    convert(mp4, "-f rawvideo -pix_fmt yuyv422", raw);
    std::vector<uint8_t> ref = bytes(raw);
    std::string err;
    auto vf = media::VideoFile::open(mp4, err);
    ASSERT_TRUE(vf) << err;
    ASSERT_EQ(vf->info().frame_count, 24);
    size_t fb = 128 * 96 * 2;
    ASSERT_EQ(ref.size(), 24 * fb);
    std::vector<uint8_t> pic(fb);
    // Reads forward from 0 to 7, skips to 17, goes back to 9, takes the last picture and the one
    // before it, then reads on from 10. The last pictures matter because a reordering decoder can
    // hold them until its input ends.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 17, 9, 23, 22, 10, 11, 12}) {
        ASSERT_EQ(vf->read(i, media::Layout::YUY2, pic.data(), fb, err), 0) << err;
        EXPECT_GE(psnr(pic.data(), ref.data() + i * fb, fb), 45.0) << "frame " << i;
    }
}

// Bottom-up layouts are the top-down picture with its lines reversed.
TEST_F(MediaFiles, BottomUpLayoutsReverseTheLines) {
    std::string avi = file("r.avi");
    run("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 1 -c:v mjpeg", avi);
    std::string err;
    auto vf = media::VideoFile::open(avi, err);
    ASSERT_TRUE(vf) << err;
    // At 64 pixels a 24-bit line is 192 bytes, a multiple of four, so no line padding enters the
    // index sums below.
    std::vector<uint8_t> td(64 * 48 * 4), bu(64 * 48 * 4), b24(64 * 48 * 3);
    ASSERT_EQ(vf->read(0, media::Layout::BGRX_TopDown, td.data(), td.size(), err), 0);
    ASSERT_EQ(vf->read(0, media::Layout::BGRX_BottomUp, bu.data(), bu.size(), err), 0);
    ASSERT_EQ(vf->read(0, media::Layout::BGR24_BottomUp, b24.data(), b24.size(), err), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t top = td[(y * 64 + x) * 4 + c];
                ASSERT_EQ(bu[((47 - y) * 64 + x) * 4 + c], top);
                ASSERT_EQ(b24[((47 - y) * 64 + x) * 3 + c], top);
            }
}

// Movies give ffprobe's frame count and exact rate; frame N is frame N.
TEST_F(MediaFiles, MovieCountRateAndIndex) {
    // The rate is compared as an exact fraction, since 30000/1001 rounded to 29.97 would drift
    // from the sound over a long movie.
    struct Case {
        const char* rate;
        int num, den;
    } cases[] = {{"30000/1001", 30000, 1001}, {"25", 25, 1}, {"24000/1001", 24000, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::string mov = file("m.mov"), raw = file("m.yuv");
        run(std::string("-f lavfi -i testsrc=size=96x64:rate=") + c.rate +
                " -frames:v 20 -c:v mjpeg -q:v 2",
            mov);
        convert(mov, "-f rawvideo -pix_fmt yuyv422", raw);
        std::string err;
        auto vf = media::VideoFile::open(mov, err);
        ASSERT_TRUE(vf) << err;
        // MJPEG stores one picture to a packet, so the packet count is the frame count.
        EXPECT_EQ(std::to_string(vf->info().frame_count), probe(mov, "nb_read_packets"));
        EXPECT_EQ(vf->info().rate_num, c.num);
        EXPECT_EQ(vf->info().rate_den, c.den);
        std::vector<uint8_t> ref = bytes(raw), pic(96 * 64 * 2);
        for (int i : {13, 5, 19}) {
            ASSERT_EQ(vf->read(i, media::Layout::YUY2, pic.data(), pic.size(), err), 0);
            EXPECT_GE(psnr(pic.data(), ref.data() + i * pic.size(), pic.size()), 45.0);
        }
    }
}

// Seeking sound lands on the exact sample, for PCM and ADPCM.
TEST_F(MediaFiles, AudioSeekIsSampleExact) {
    // ADPCM codes samples as differences within a block, so a seek into a block has to decode from
    // its start and drop what precedes the target. PCM has no such dependence.
    for (std::string codec : {"pcm_s16le", "adpcm_ima_wav", "adpcm_ms"}) {
        SCOPED_TRACE(codec);
        std::string wav = file("a.wav"), pcm = file("a.pcm");
        // 1.5 seconds at 44100 Hz are 66150 sample frames, so the furthest read, 40000 to 41000,
        // stays inside the file.
        run("-f lavfi -i sine=f=440:r=44100:d=1.5 -ac 2 -c:a " + codec, wav);
        convert(wav, "-f s16le -c:a pcm_s16le", pcm);
        std::vector<uint8_t> ref = bytes(pcm);
        std::string err;
        auto af = media::AudioFile::open(wav, 2, err);
        ASSERT_TRUE(af) << err;
        EXPECT_EQ(af->info().sample_rate, 44100);
        // 1017 and 3 come after 40000, so seeking backwards is covered too.
        for (int64_t at : {0, 12345, 40000, 1017, 3}) {
            ASSERT_EQ(af->seek(at, err), 0) << err;
            // Positions and counts are in sample frames: 1000 of them need 2000 values in stereo.
            std::vector<int16_t> got(1000 * 2);
            uint32_t n = 0;
            ASSERT_EQ(af->read(got.data(), 1000, &n, err), 0) << err;
            ASSERT_EQ(n, 1000u);
            // A stereo frame of 16-bit samples takes 4 bytes, so position 12345 is at byte 49380
            // of the reference, and 1000 frames are 4000 bytes.
            EXPECT_EQ(std::memcmp(got.data(), ref.data() + at * 4, 4000), 0) << "at " << at;
        }
    }
}

// Only plain files open: no other protocol, no list that names other files.
TEST_F(MediaFiles, RefusesListsAndOtherProtocols) {
    std::string avi = file("ok.avi");
    run("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 2 -c:v mjpeg", avi);
    std::string list = file("list.avi");
    // The list carries a video file's ending, so it has to be refused by its content and not by
    // its name.
    std::ofstream(list) << "ffconcat version 1.0\nfile '" << avi << "'\n";
    std::string m3u = file("play.mov");
    std::ofstream(m3u) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n"
                       << avi << "\n#EXT-X-ENDLIST\n";
    std::string err;
    EXPECT_FALSE(media::VideoFile::open(list, err));
    EXPECT_FALSE(media::VideoFile::open(m3u, err));
    EXPECT_FALSE(media::VideoFile::open("http://127.0.0.1:9/x.avi", err));
    // The clip that both lists name opens by itself, so their refusal does not come from a bad
    // clip.
    EXPECT_TRUE(media::VideoFile::open(avi, err)) << err;
}

TEST(Resampler, ConvertsRateAndKeepsSurplus) {
    media::Resampler r(44100, 48000, 2);
    ASSERT_TRUE(r.ok());
    std::vector<int16_t> in(4410 * 2, 1000), out(10000 * 2);
    uint32_t total = 0;
    // Ten runs of 4410 frames are one second at 44100 Hz, so about 48000 should come out. Each
    // yields near 4800, well within the room for 10000.
    for (int i = 0; i < 10; ++i) total += r.run(in.data(), 4410, out.data(), 10000);
    // Null input with a count of 0 fetches what the resampler still holds; the tolerance of 64
    // frames allows for its filter's edges.
    total += r.run(nullptr, 0, out.data(), 10000);
    EXPECT_NEAR(double(total), 48000.0, 64.0);
    // A small output room keeps the rest for the next call.
    media::Resampler small(48000, 48000, 2);
    // Equal rates make the count exact: 300 of the 1000 frames come out now, and the other 700
    // must follow on the next call.
    uint32_t a = small.run(in.data(), 1000, out.data(), 300);
    uint32_t b = small.run(nullptr, 0, out.data(), 10000);
    EXPECT_EQ(a, 300u);
    EXPECT_EQ(a + b, 1000u);
}

}  // namespace
