/*
 * Plays small files that ffmpeg makes on the spot through avi_source, demuxed_source and the clip
 * pipeline, and compares the output with ffmpeg's own decode or with the stored bytes. A source is
 * used in a set order: open_video, select_format, whose format argument carries the wish in and
 * the delivered format out, then frame reads, and close; sound has its own open_audio, seek and
 * read after open_video. Stored pictures and sound must match exactly, while decoded pictures need
 * a PSNR of 45 dB. gtest builds a new fixture, with its own TempDir, for each test.
 */
#include "vireo/sources/FileSources.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "vireo/sources/Pipeline.h"
#include "vireo/sources/testing/TestFiles.h"

namespace sources {
namespace {

using test::Bytes;

struct FileSources : ::testing::Test {
    test::TempDir dir;
    std::string err;
    void SetUp() override { REQUIRE_TOOL("ffmpeg"); }
    // The outside tool's fixed words, each {} in them one of `paths`.
    static void ffmpeg(const std::string& args, const std::vector<std::string>& paths) {
        const auto r =
            com::testing::RunProgram(com::testing::Words("ffmpeg -v error -y " + args, paths));
        ASSERT_EQ(r.status, 0) << args << ": " << r.err;
    }
    static Bytes bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // ffmpeg's own decode of `path` as packed 4:2:2.
    Bytes reference(const std::string& path) {
        std::string raw = dir.file("ref.yuv");
        ffmpeg("-i {} -map 0:v -f rawvideo -pix_fmt yuyv422 {}", {path, raw});
        return bytes(raw);
    }
};

// Peak signal-to-noise ratio in dB over n bytes; equal buffers give 99, as their zero error cannot
// be divided by. An error of 1 in each byte gives 48.1 dB and passes the 45 asked for by the
// tests, an error of 2 gives 42.1 and fails.
double psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double se = 0;
    for (size_t i = 0; i < n; ++i) se += double(a[i] - b[i]) * (a[i] - b[i]);
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se);
}

// Codecs the own reader does not decode go to the media layer: compressed ones, and
// uncompressed layouts of its own (planar 4:2:2, "Y42B").
TEST_F(FileSources, OtherCodecsDecodeLikeFfmpegSequentialOrRandom) {
    // With -g 5 the mpeg4 clip has predicted frames between its key frames, so a random read such
    // as frame 7 may have to decode from an earlier key frame on.
    for (std::string codec :
         {"mjpeg -q:v 3 -pix_fmt yuv420p", "mpeg4 -bf 0 -g 5 -q:v 3 -pix_fmt yuv420p",
          "rawvideo -pix_fmt yuv422p"}) {
        SCOPED_TRACE(codec);
        std::string avi = dir.file("c.avi");
        ffmpeg("-f lavfi -i testsrc=size=176x144:rate=25 -frames:v 12 -c:v " + codec + " {}",
               {avi});
        Bytes ref = reference(avi);
        const size_t fb = 176 * 144 * 2;
        ASSERT_EQ(ref.size(), 12 * fb);

        avi_source src;
        ASSERT_EQ(src.open_video(err, avi), 0) << err;
        int32_t fmt = PF_YUY2;
        ASSERT_EQ(src.select_format(err, &fmt), 0) << err;
        EXPECT_EQ(fmt, PF_YUY2);
        std::vector<Bytes> seq(12, Bytes(fb));
        ASSERT_EQ(src.seek_video(err, 0), 0);
        for (int i = 0; i < 12; ++i) {
            ASSERT_EQ(src.read_frame(err, i, seq[i].data()), 0) << err;
            EXPECT_GE(psnr(seq[i].data(), ref.data() + i * fb, fb), 45.0) << i;
        }
        Bytes pic(fb);
        // Jumps back and forth. The result has to equal the sequential read byte for byte,
        // stricter than the 45 dB against ffmpeg, since the same source made both.
        for (int i : {7, 2, 11, 3, 9}) {
            ASSERT_EQ(src.read_frame_at(err, i, pic.data()), 0) << err;
            EXPECT_EQ(pic, seq[i]) << i;
        }
        // A frame that fails to decode still returns 0 with the previous picture, so the return
        // codes above do not reveal it; the counter does.
        EXPECT_EQ(src.decode_failures(), 0u);
        video_info info;
        src.get_video_info(err, &info);
        EXPECT_EQ(info.frame_count, 12u);
        EXPECT_EQ(frame_rate_index(info.scale, info.rate), 3);
        EXPECT_EQ(src.close(err), 0);
        EXPECT_FALSE(src.is_video_open());
    }
}

TEST_F(FileSources, UncompressedYuy2IsDeliveredAsStored) {
    std::string avi = dir.file("u.avi"), raw = dir.file("u.raw");
    ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 5 -c:v rawvideo -pix_fmt yuyv422 {}",
           {avi});
    // -c copy takes the stored frames out without decoding, so ref is the file's own picture data
    // and the comparison can be exact.
    ffmpeg("-i {} -c copy -f rawvideo {}", {avi, raw});
    Bytes ref = bytes(raw);
    avi_source src;
    ASSERT_EQ(src.open_video(err, avi), 0) << err;
    int32_t fmt = PF_YUY2;
    ASSERT_EQ(src.select_format(err, &fmt), 0) << err;
    ASSERT_EQ(fmt, PF_YUY2);
    Bytes got(64 * 48 * 2);
    for (int i : {3, 0, 4}) {
        ASSERT_EQ(src.read_frame_at(err, i, got.data()), 0) << err;
        EXPECT_EQ(0, std::memcmp(got.data(), ref.data() + i * got.size(), got.size())) << i;
    }
    // As RGB: the YUY2 arithmetic, bottom line first.
    fmt = PF_RGB32;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    ASSERT_EQ(fmt, PF_RGB32);
    Bytes rgb(64 * 48 * 4), expect(64 * 48 * 4);
    ASSERT_EQ(src.read_frame_at(err, 4, rgb.data()), 0) << err;
    yuy2_to_rgb32(expect.data(), ref.data() + 4 * 64 * 48 * 2, 64, 48);
    EXPECT_EQ(rgb, expect);
}

// Reads a frame and some sound of an uncompressed AVI; 0 when that loaded no media module, 1
// when it did, 2 when the reads failed.
int ReadWithoutMediaModule(const std::string& avi) {
    std::string e;
    avi_source src;
    int32_t fmt = PF_YUY2;
    Bytes pic(64 * 48 * 2), sound(1000 * 4);
    uint32_t b = 0, s = 0;
    const bool read =
        src.open_video(e, avi) == 0 && src.select_format(e, &fmt) == 0 &&
        src.read_frame_at(e, 2, pic.data()) == 0 && src.open_audio(e, "", 48000, 2) == 0 &&
        src.audio_read_fn(e, 0, 1000, sound.data(), 1000 * 4, &b, &s) == 0 && s == 1000;
    // Linux lists the files mapped into the process here. src is still open, so a module it had
    // loaded would still show.
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), {}};
    return !read ? 2 : text.find("zmedia_ff") != std::string::npos ? 1 : 0;
}

// An uncompressed AVI with 16-bit sound is read without the media module: a YUY2 run loads
// none of FFmpeg's libraries. In a process of its own, which nothing loaded anything into before.
TEST_F(FileSources, UncompressedAviLoadsNoMediaModule) {
    const std::string avi = dir.file("p.avi");
    ffmpeg(
        "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=f=330:r=48000 -frames:v 5 "
        "-t 0.2 -ac 2 -c:v rawvideo -pix_fmt yuyv422 -c:a pcm_s16le {}",
        {avi});
    // In this style the child runs the test binary afresh, up to the statement below, rather than
    // as a plain fork, which would inherit libraries loaded by earlier tests. _Exit hands the
    // result over as the exit status without running exit handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ReadWithoutMediaModule(avi)), ::testing::ExitedWithCode(0), "");
}

// A frame that cannot be decoded gives the picture before it again.
TEST_F(FileSources, UndecodableFrameRepeatsTheLastPicture) {
    std::string avi = dir.file("g.avi");
    ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 4 -c:v mjpeg {}", {avi});
    Bytes file = bytes(avi);
    std::string text(file.begin(), file.end());
    // Searching from the movi list on skips the headers; each round then starts one byte past the
    // last hit, so the third 00dc chunk, frame 2, is found.
    size_t at = text.find("movi");
    for (int n = 0; n < 3; ++n) {  // the third stored frame
        at = text.find("00dc", at + 1);
        ASSERT_NE(at, std::string::npos);
    }
    // After the four-byte id comes the chunk size, low byte first, then the data at offset 8.
    // Three size bytes do for a file this small. Zeroing the data alone leaves the sizes and later
    // offsets valid.
    uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16;
    std::fill(file.begin() + at + 8, file.begin() + at + 8 + size, 0);
    test::write_file(avi, file);

    avi_source src;
    ASSERT_EQ(src.open_video(err, avi), 0) << err;
    int32_t fmt = PF_YUY2;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    Bytes a(64 * 48 * 2), b(64 * 48 * 2), c(64 * 48 * 2);
    ASSERT_EQ(src.seek_video(err, 0), 0);
    ASSERT_EQ(src.read_frame(err, 0, a.data()), 0);
    ASSERT_EQ(src.read_frame(err, 1, b.data()), 0);
    ASSERT_EQ(src.read_frame(err, 2, c.data()), 0) << err;
    EXPECT_EQ(c, b);
    EXPECT_EQ(src.decode_failures(), 1u);
}

// Movies: the count and rate as ffprobe gives them; an in point N gives frame N.
TEST_F(FileSources, MovieThroughThePipelineStartsAtTheInPoint) {
    std::string mov = dir.file("m.mov");
    ffmpeg("-f lavfi -i testsrc=size=96x64:rate=30000/1001 -frames:v 20 -c:v mjpeg -q:v 2 {}",
           {mov});
    Bytes ref = reference(mov);
    const size_t fb = 96 * 64 * 2;

    job j;
    job_init(&j);
    j.audio_out = 0;
    j.settings.source_width = j.settings.frame_width = 96;
    j.settings.source_height = j.settings.frame_height = 64;
    clip* c = new clip;
    c->video_path = mov;
    job_append_clip(&j, c);
    j.clip_count = 1;
    ASSERT_EQ(clip_open_source(c, err, 0), 0) << err;
    ASSERT_TRUE(dynamic_cast<demuxed_source*>(c->source.get()));
    video_info info;
    ASSERT_EQ(c->source->get_video_info(err, &info), 0);
    EXPECT_EQ(info.frame_count, 20u);
    EXPECT_EQ(frame_rate_index(info.scale, info.rate), 4);
    // Closed again so that source_open below starts the clip itself, with the in and out points
    // set after this look at the file.
    c->source->close(err);
    c->in_point = 13;
    // The out point is exclusive: 13 to 16 gives frames 13, 14 and 15 as output frames 0 to 2, and
    // asking for frame 3 returns 1, the end.
    c->out_point = 16;
    ASSERT_EQ(source_open(&j, err), 0) << err;
    Bytes pic(kSpareBufferBytes);
    int32_t chapter;
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(get_frame(&j, err, n, pic.data(), &chapter), 0) << err;
        EXPECT_GE(psnr(pic.data(), ref.data() + (13 + n) * fb, fb), 45.0) << n;
    }
    EXPECT_EQ(get_frame(&j, err, 3, pic.data(), &chapter), 1);
    source_close(&j, err);
    job_clear_clips(&j);
}

TEST_F(FileSources, DvStreamDecodes) {
    std::string dv = dir.file("s.dv");
    ffmpeg(
        "-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=r=48000 -t 0.2 "
        "-c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv {}",
        {dv});
    Bytes ref = reference(dv);
    clip c;
    c.video_path = dv;
    ASSERT_EQ(clip_open_source(&c, err, 0), 0) << err;
    video_info info;
    c.source->get_video_info(err, &info);
    EXPECT_EQ(info.width, 720u);
    EXPECT_EQ(info.height, 576u);
    EXPECT_EQ(frame_rate_index(info.scale, info.rate), 3);
    int32_t fmt = PF_YUY2;
    ASSERT_EQ(c.source->select_format(err, &fmt), 0);
    Bytes pic(720 * 576 * 2);
    ASSERT_EQ(c.source->read_frame_at(err, 2, pic.data()), 0) << err;
    EXPECT_GE(psnr(pic.data(), ref.data() + 2 * pic.size(), pic.size()), 45.0);
    EXPECT_TRUE(c.source->has_audio());
    c.source->close(err);
}

// Compressed sound of an AVI: the first read at a sample starts exactly there.
TEST_F(FileSources, AdpcmSoundStartsAtTheSampleAsked) {
    for (std::string codec : {"adpcm_ima_wav", "adpcm_ms", "pcm_u8"}) {
        SCOPED_TRACE(codec);
        std::string avi = dir.file("a.avi"), pcm = dir.file("a.pcm");
        ffmpeg(
            "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=f=330:r=44100 -frames:v 25 "
            "-t 1 -ac 2 -c:v mjpeg -c:a " +
                codec + " {}",
            {avi});
        ffmpeg("-i {} -map 0:a -f s16le -c:a pcm_s16le {}", {avi, pcm});
        Bytes ref = bytes(pcm);
        // ADPCM can be decoded from the start of a block, not from within one, so a position
        // inside a block means decoding from its start and dropping samples. A new source per
        // position makes the read after the seek a true first read.
        for (int64_t at : {0, 12345, 2041}) {
            avi_source src;
            ASSERT_EQ(src.open_video(err, avi), 0) << err;
            ASSERT_EQ(src.open_audio(err, "", 48000, 2), 0) << err;
            wave_format out;
            src.audio_format_fn(err, &out);
            EXPECT_EQ(+out.format_tag, 1);
            EXPECT_EQ(+out.bits_per_sample, 16);
            // 48000 was asked for, but the file's own 44100 is reported: the source turns the
            // codec into 16-bit PCM and leaves the rate alone.
            EXPECT_EQ(+out.samples_per_sec, 44100u);
            src.audio_seek_fn(err, at);
            Bytes got(3000 * 4);
            uint32_t b = 0, s = 0;
            ASSERT_EQ(src.audio_read_fn(err, at, 1500, got.data(), 1500 * 4, &b, &s), 0) << err;
            ASSERT_EQ(s, 1500u);
            uint32_t b2 = 0, s2 = 0;
            // Continues where the first read ended, b being 1500 * 4 = 6000 bytes, to show that no
            // sample is lost or doubled at the seam.
            ASSERT_EQ(src.audio_read_fn(err, at + 1500, 1500, got.data() + b, 1500 * 4, &b2, &s2),
                      0);
            ASSERT_EQ(s2, 1500u);
            ASSERT_LE(size_t(at) * 4 + got.size(), ref.size());
            EXPECT_EQ(0, std::memcmp(got.data(), ref.data() + at * 4, got.size())) << "at " << at;
            EXPECT_EQ(src.close(err), 0);
        }
    }
}

}  // namespace
}  // namespace sources
