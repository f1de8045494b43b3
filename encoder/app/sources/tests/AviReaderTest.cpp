/*
 * Tests the AVI reader on files made in memory by build_avi and written to a temporary folder. The
 * same frames and sound are stored under different index forms and must read back byte for byte,
 * in order and after seeks. Further tests damage such files, or ask for too much, and check the
 * return code and message. The reader keeps its own place in the sound, so the order of seeks and
 * reads is part of what is tested. A last test compares the frames with those of a file written by
 * ffmpeg.
 */
#include "vireo/sources/AviReader.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "AviBuilder.h"

namespace sources {
namespace {

using namespace test;

// Frames of 10 to 15 bytes whose high four bits hold the frame number, so a mixed-up or shifted
// frame can't compare equal. The audio chunks hold 2, 4, 6, 8, 10 and 12 sample frames, 42 in all,
// which makes reads cross chunk borders at uneven places. Frames 0 and 3 are the key frames.
AviSpec sample_spec(AviIndex index) {
    AviSpec s;
    s.index = index;
    for (int i = 0; i < 6; ++i) {
        Bytes f(10 + i);  // odd and even sizes: pad bytes are stepped over
        for (size_t k = 0; k < f.size(); ++k) f[k] = static_cast<uint8_t>(i * 16 + k);
        s.frames.push_back(f);
        Bytes a(8 * (i + 1));
        for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<uint8_t>(100 + i + k);
        s.audio.push_back(a);
    }
    s.key = {true, false, false, true, false, false};
    return s;
}

// Returns just the bytes the reader reports, so a comparison with the stored frame checks the size
// as well.
Bytes read_frame(avi_reader& r, uint32_t n) {
    Bytes buf(64);
    uint32_t size = 0, flags = 0;
    EXPECT_EQ(r.avi_read_video(n, buf.data(), buf.size(), &size, &flags), 0) << r.message();
    buf.resize(size);
    return buf;
}

Bytes all_audio(const AviSpec& s) {
    Bytes all;
    for (auto& c : s.audio) all.insert(all.end(), c.begin(), c.end());
    return all;
}

// The first argument of the read stays 0 even when reading goes on from an earlier call: the sound
// comes from the reader's current position, which a seek or the previous read has set.
Bytes read_audio(avi_reader& r, uint32_t samples) {
    Bytes buf(samples * 4);
    uint32_t bytes = 0, got = 0;
    EXPECT_EQ(r.avi_read_audio(0, samples, buf.data(), buf.size(), &bytes, &got), 0) << r.message();
    EXPECT_EQ(bytes, got * 4);
    buf.resize(bytes);
    return buf;
}

// Relies on the names being in the order of the AviIndex values.
std::string index_name(const ::testing::TestParamInfo<AviIndex>& info) {
    static const char* const names[] = {"Idx1Relative", "Idx1Absolute", "NoIndex", "OpenDml"};
    return names[static_cast<int>(info.param)];
}

class AviIndexKinds : public ::testing::TestWithParam<AviIndex> {};

TEST_P(AviIndexKinds, FramesAndAudioReadBackInOrderAndAtRandom) {
    TempDir dir;
    AviSpec s = sample_spec(GetParam());
    write_file(dir.file("a.avi"), build_avi(s));
    avi_reader r;
    ASSERT_EQ(r.avi_open(dir.file("a.avi"), true), 0) << r.message();
    EXPECT_EQ(r.total_frames(), 6u);
    EXPECT_EQ(r.video_format().width(), 8);
    EXPECT_EQ(r.video_format().height(), 4);
    ASSERT_TRUE(r.has_auds());

    ASSERT_EQ(r.avi_seek_video(0), 0);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(read_frame(r, i), s.frames[i]) << i;
    uint32_t size, flags;
    Bytes buf(64);
    // Reading just past the last frame returns 1, the end of the stream, while seeking there is an
    // error with -1.
    EXPECT_EQ(r.avi_read_video(6, buf.data(), buf.size(), &size, &flags), 1);

    // Jumps both backward and forward, and on to the last frame, so a reader that can only go
    // ahead would fail.
    for (uint32_t i : {4u, 1u, 5u, 0u}) {
        ASSERT_EQ(r.avi_seek_video(i), 0) << r.message();
        EXPECT_EQ(read_frame(r, i), s.frames[i]) << i;
    }
    EXPECT_EQ(r.avi_seek_video(6), -1);
    EXPECT_EQ(r.message(), "index (6) out of range.");

    Bytes audio = all_audio(s);
    uint32_t total = audio.size() / 4;
    ASSERT_EQ(r.avi_seek_audio(0), 0) << r.message();
    // Five samples take the whole first chunk of 2 and 3 of the 4 in the second, so the next read
    // has to start inside a chunk.
    EXPECT_EQ(read_audio(r, 5), Bytes(audio.begin(), audio.begin() + 20));
    EXPECT_EQ(read_audio(r, 1000),
              Bytes(audio.begin() + 20, audio.end()));  // past the end: fewer samples
    // The chunks start at samples 0, 2, 6 and 12, so sample 7 is the second one of the third
    // chunk, at byte 28.
    ASSERT_EQ(r.avi_seek_audio(7), 0) << r.message();
    EXPECT_EQ(read_audio(r, 3), Bytes(audio.begin() + 28, audio.begin() + 40));
    // The last sample is 41; seeking to 42 is refused, although a read that runs past the end
    // merely gives fewer samples.
    EXPECT_EQ(r.avi_seek_audio(total), -1);
}

// Without an index there is nothing to preroll from.
class IndexedAviKinds : public AviIndexKinds {};

TEST_P(IndexedAviKinds, PrerollDecodesFromThePrecedingKeyFrame) {
    TempDir dir;
    AviSpec s = sample_spec(GetParam());
    write_file(dir.file("a.avi"), build_avi(s));
    avi_reader r;
    ASSERT_EQ(r.avi_open(dir.file("a.avi"), true), 0) << r.message();
    std::vector<Bytes> seen;
    std::vector<uint32_t> seen_flags;
    Bytes raw(64);
    // Frame 5 depends on key frame 3, so the preroll has to hand over frames 3 and 4, in that
    // order, and stop before 5 itself. The read that follows then delivers frame 5.
    ASSERT_EQ(r.avi_seek_video(5), 0);
    ASSERT_EQ(r.avi_preroll(
                  5,
                  [&](const uint8_t* d, uint32_t n, uint32_t f) {
                      seen.emplace_back(d, d + n);
                      seen_flags.push_back(f);
                  },
                  raw.data(), raw.size()),
              0)
        << r.message();
    EXPECT_EQ(seen, (std::vector<Bytes>{s.frames[3], s.frames[4]}));
    // The key frame comes with flags of 0 and the dependent one with the not-a-key-frame flag of
    // the decompressor.
    EXPECT_EQ(seen_flags, (std::vector<uint32_t>{0, ICDECOMPRESS_NOTKEYFRAME}));
    EXPECT_EQ(read_frame(r, 5), s.frames[5]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AviIndexKinds,
                         ::testing::Values(AviIndex::Idx1Relative, AviIndex::Idx1Absolute,
                                           AviIndex::None, AviIndex::OpenDml),
                         index_name);
// Tests of the base suite aren't inherited by this one, so the preroll test alone runs here,
// without the form that has no index.
INSTANTIATE_TEST_SUITE_P(Kinds, IndexedAviKinds,
                         ::testing::Values(AviIndex::Idx1Relative, AviIndex::Idx1Absolute,
                                           AviIndex::OpenDml),
                         index_name);

TEST(AviReader, RefusesFilesWithTheirMessages) {
    TempDir dir;
    AviSpec no_video = sample_spec(AviIndex::Idx1Relative);
    no_video.length_override = 0;
    Bytes good = build_avi(sample_spec(AviIndex::Idx1Relative));
    Bytes not_avi = good;
    // Byte 8 holds the file's form type, after "RIFF" and the size. Byte 20 is the type of the
    // first list and byte 24 the id of the first chunk in it, so each copy breaks one step of the
    // parsing while the steps before it still succeed.
    std::memcpy(not_avi.data() + 8, "WAVE", 4);
    Bytes no_hdrl = good;
    std::memcpy(no_hdrl.data() + 20, "xxxx", 4);
    Bytes no_avih = good;
    std::memcpy(no_avih.data() + 24, "xxxx", 4);
    AviSpec empty = sample_spec(AviIndex::Idx1Relative);
    empty.frames.clear();
    empty.audio.clear();

    struct Case {
        Bytes bytes;
        const char* message;
    } cases[] = {{not_avi, "This is not an AVI file."},
                 {no_hdrl, "Can't find header list."},
                 {no_avih, "Can't find AVI header."},
                 {build_avi(empty), "couldn't find video data."}};
    for (auto& c : cases) {
        write_file(dir.file("x.avi"), c.bytes);
        avi_reader r;
        EXPECT_EQ(r.avi_open(dir.file("x.avi"), true), -1);
        EXPECT_EQ(r.message(), c.message);
        // A failed open must not leave either stream marked as open.
        EXPECT_FALSE(r.video_open());
        EXPECT_FALSE(r.audio_open());
    }
}

TEST(AviReader, SuperIndexOfMoreThan4096EntriesIsRefused) {
    TempDir dir;
    Bytes file = build_avi(sample_spec(AviIndex::OpenDml));
    // The first "indx" chunk: bump its entries-in-use word.
    auto it = std::search(file.begin(), file.end(), std::begin("indx"), std::end("indx") - 1);
    ASSERT_NE(it, file.end());
    // Past the 8-byte chunk header and the 4 bytes of entry size and index type.
    size_t at = (it - file.begin()) + 8 + 4;
    for (uint32_t count : {4096u, 4097u}) {
        for (int i = 0; i < 4; ++i) file[at + i] = (count >> (8 * i)) & 0xff;
        write_file(dir.file("x.avi"), file);
        avi_reader r;
        int rc = r.avi_open(dir.file("x.avi"), true);
        EXPECT_EQ(rc, -1);  // 4096 entries do not fit in this small chunk either
        // The two messages show the order of the checks. 4097 is stopped by the limit, while 4096
        // passes it and then fails because its 65,536 bytes of entries exceed the chunk, which has
        // room for one.
        EXPECT_EQ(r.message(), count == 4097 ? "Index size too big (4097)" : "Invalid index.");
    }
}

TEST(AviReader, FrameLargerThanTheBufferIsRefused) {
    TempDir dir;
    write_file(dir.file("a.avi"), build_avi(sample_spec(AviIndex::Idx1Relative)));
    avi_reader r;
    ASSERT_EQ(r.avi_open(dir.file("a.avi"), true), 0);
    // Frame 0 is 10 bytes long, so it can't fit in 4.
    Bytes small(4);
    uint32_t size, flags;
    EXPECT_EQ(r.avi_read_video(0, small.data(), small.size(), &size, &flags), -1);
    EXPECT_NE(r.message().find("larger than the buffer"), std::string::npos);
}

TEST(AviReader, TruncatedAndGarbledFilesGiveErrorsNotCrashes) {
    TempDir dir;
    for (AviIndex kind : {AviIndex::Idx1Relative, AviIndex::OpenDml, AviIndex::None}) {
        Bytes good = build_avi(sample_spec(kind));
        // Runs through open, read, seek, preroll and sound with results mostly ignored, as damage
        // may or may not be noticed. What must hold is that a failed open leaves a message and
        // that the calls come back.
        auto exercise = [&](const Bytes& b) {
            write_file(dir.file("f.avi"), b);
            avi_reader r;
            if (r.avi_open(dir.file("f.avi"), true) != 0) {
                EXPECT_FALSE(r.message().empty());
                return;
            }
            Bytes buf(64), raw(64);
            uint32_t size, flags, bytes, samples;
            r.avi_seek_video(0);
            // A damaged header can claim a huge number of frames, so at most 16 are tried.
            for (uint32_t i = 0; i < r.total_frames() && i < 16; ++i)
                if (r.avi_read_video(i, buf.data(), buf.size(), &size, &flags) != 0) break;
            r.avi_seek_video(3);
            r.avi_preroll(3, {}, raw.data(), raw.size());
            if (r.has_auds() && r.avi_seek_audio(1) == 0)
                r.avi_read_audio(0, 100, buf.data(), buf.size(), &bytes, &samples);
        };
        // Cuts the file at every third length, starting with an empty file, and then inverts each
        // byte in turn, so every header, size and index field gets damaged once.
        for (size_t len = 0; len < good.size(); len += 3)
            exercise(Bytes(good.begin(), good.begin() + len));
        for (size_t at = 0; at < good.size(); ++at) {
            Bytes bad = good;
            bad[at] ^= 0xFF;
            exercise(bad);
        }
    }
}

// Cross-check against an AVI written by ffmpeg: the stored frames equal the
// stream copied out by ffmpeg.
TEST(AviReader, FfmpegWrittenFilesGiveTheSameFrameBytes) {
    // The test depends on an installed program and not only on the code under test.
    REQUIRE_TOOL("ffmpeg");
    TempDir dir;
    std::string avi = dir.file("in.avi"), raw = dir.file("out.raw");
    // 12 frames at 25 per second last 0.48 seconds. Lines of 64 pixels x 3 bytes are 192 bytes,
    // already a multiple of four, so the stored frames have no line padding.
    const auto make = com::testing::Words(
        "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=r=48000 "
        "-frames:v 12 -t 0.48 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le {}",
        {avi});
    ASSERT_EQ(com::testing::RunProgram(make).status, 0);
    const auto copy =
        com::testing::Words("ffmpeg -v error -y -i {} -map 0:v -c copy -f rawvideo {}", {avi, raw});
    ASSERT_EQ(com::testing::RunProgram(copy).status, 0);
    std::ifstream in(raw, std::ios::binary);
    Bytes expected((std::istreambuf_iterator<char>(in)), {});

    avi_reader r;
    ASSERT_EQ(r.avi_open(avi, true), 0) << r.message();
    ASSERT_EQ(r.total_frames(), 12u);
    // The buffer holds exactly one frame of 9,216 bytes, so a chunk reported as larger would be
    // refused.
    Bytes got, buf(64 * 48 * 3);
    r.avi_seek_video(0);
    for (uint32_t i = 0; i < 12; ++i) {
        uint32_t size, flags;
        ASSERT_EQ(r.avi_read_video(i, buf.data(), buf.size(), &size, &flags), 0) << r.message();
        got.insert(got.end(), buf.begin(), buf.begin() + size);
    }
    EXPECT_EQ(got, expected);
    ASSERT_TRUE(r.has_auds());
    // The unary plus passes a temporary: EXPECT_EQ takes its arguments by reference, which
    // compilers may refuse for a field of a packed struct such as wave_format.
    EXPECT_EQ(+r.audio_format().samples_per_sec, 48000u);
    ASSERT_EQ(r.avi_seek_audio(0), 0) << r.message();
    Bytes pcm(4000);
    uint32_t bytes, samples;
    ASSERT_EQ(r.avi_read_audio(0, 1000, pcm.data(), pcm.size(), &bytes, &samples), 0);
    EXPECT_EQ(samples, 1000u);
}

}  // namespace
}  // namespace sources
