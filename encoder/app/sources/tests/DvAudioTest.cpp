/*
 * Checks the sound of type-1 DV AVI files, where a frame's data holds picture and sound together,
 * from the format helpers up to the clip pipeline. The fixture has ffmpeg make ten PAL frames,
 * wraps them into an AVI and keeps ffmpeg's own PCM decode as the reference. The same file is then
 * read through avi_reader, wav_reader, avi_source and a job with one clip, and the sound must
 * match the reference byte for byte. Sound positions are sample counts, four bytes each in the
 * 16-bit stereo data.
 */
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "AviBuilder.h"
#include "vireo/sources/AviReader.h"
#include "vireo/sources/FileSources.h"
#include "vireo/sources/Pipeline.h"
#include "vireo/sources/WavReader.h"

namespace sources {
namespace {

using namespace test;

Bytes slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

TEST(DvAudio, SampleCountsFormatAndExpansion) {
    // 1920 is 48000 / 25, one PAL frame. An NTSC frame lasts 1001 / 30000 s, 1601.6 samples on
    // average, so DV frames vary in length and 1600 is a short one; the count has to come from the
    // frame at hand.
    const uint8_t pal48[4] = {24, 0x00, 0x20, 0x00}, ntsc48[4] = {20, 0x00, 0x00, 0x00},
                  pal32_12bit_mono[4] = {0, 0x02, 0x20, 0x11};
    EXPECT_EQ(dv_samples_in_frame(pal48), 1920u);
    EXPECT_EQ(dv_samples_in_frame(ntsc48), 1600u);
    wave_format f;
    aaux_to_format(pal32_12bit_mono, &f);
    EXPECT_EQ(+f.channels, 1);
    EXPECT_EQ(+f.samples_per_sec, 32000u);
    EXPECT_EQ(+f.bits_per_sample, 12);
    EXPECT_EQ(+f.block_align, 2);

    // Codes up to 512 pass unchanged, larger ones are stretched: 2047 gives (2047 - 1536) * 64 =
    // 32704. Negative codes mirror by complement, so -2048, which is ~2047, gives ~32704 = -32705.
    struct {
        int code, sample;
    } table[] = {{0, 0},          {255, 255}, {-256, -256}, {2047, 32704},
                 {-2048, -32705}, {512, 512}, {-512, -512}};
    for (auto c : table) EXPECT_EQ(dv_expand12(c.code), c.sample) << c.code;
}

// A type-1 DV AVI made of ffmpeg's DV frames: our sound equals ffmpeg's DV
// demux, also after a seek into the middle (an in point).
class DvFixture : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on expected and
    // dv.avi. 0.4 s at 25 frames a second make 10 frames, 19200 samples or 76800 bytes of PCM.
    void SetUp() override {
        REQUIRE_TOOL("ffmpeg");
        std::string dv = dir.file("t.dv"), pcm = dir.file("t.pcm");
        const auto make = com::testing::Words(
            "ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i "
            "sine=f=440:r=48000 -t 0.4 -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv {}",
            {dv});
        ASSERT_EQ(com::testing::RunProgram(make).status, 0);
        const auto decode =
            com::testing::Words("ffmpeg -v error -y -i {} -f s16le -c:a pcm_s16le {}", {dv, pcm});
        ASSERT_EQ(com::testing::RunProgram(decode).status, 0);
        Bytes frames = slurp(dv);
        expected = slurp(pcm);
        // A PAL DV frame has a fixed 144000 bytes, so the raw stream can be cut at multiples of
        // that without parsing; a remainder would mean a truncated frame.
        ASSERT_EQ(frames.size() % 144000, 0u);
        AviSpec s;
        s.iavs = true;
        for (size_t at = 0; at < frames.size(); at += 144000)
            s.frames.emplace_back(frames.begin() + at, frames.begin() + at + 144000);
        write_file(dir.file("dv.avi"), build_avi(s));
    }

    Bytes read(avi_reader& r, uint32_t samples) {
        Bytes out(samples * 4);
        uint32_t bytes = 0, got = 0;
        EXPECT_EQ(r.avi_read_audio(0, samples, out.data(), out.size(), &bytes, &got), 0)
            << r.message();
        out.resize(bytes);
        return out;
    }

    TempDir dir;
    Bytes expected;
};

TEST_F(DvFixture, SoundEqualsTheReferenceDemuxAndHonoursTheSeekTarget) {
    avi_reader r;
    ASSERT_EQ(r.avi_open(dir.file("dv.avi"), true), 0) << r.message();
    EXPECT_TRUE(r.is_iavs());
    EXPECT_EQ(r.video_format().height(), 576);
    ASSERT_EQ(r.dv_audio_init(0), 0) << r.message();
    EXPECT_EQ(+r.audio_format().channels, 2);
    EXPECT_EQ(+r.audio_format().samples_per_sec, 48000u);

    ASSERT_EQ(r.avi_seek_audio(0), 0);
    Bytes all;
    // Requests of 1000 do not divide the 1920 samples of a frame, so samples left over at one read
    // have to survive into the next one.
    for (Bytes part; !(part = read(r, 1000)).empty();)
        all.insert(all.end(), part.begin(), part.end());
    EXPECT_EQ(all, expected);

    // An in point of 3 frames and 100 samples.
    uint32_t target = 3 * 1920 + 100;
    // Sample 5860 lies 100 samples inside frame 3 (counted from 0), byte 23440 of the reference;
    // landing on the frame's start would return sample 5760 and fail.
    ASSERT_EQ(r.avi_seek_audio(target), 0);
    EXPECT_EQ(read(r, 500),
              Bytes(expected.begin() + target * 4, expected.begin() + (target + 500) * 4));

    // The video cursor is not moved by the sound.
    Bytes frame(144000);
    uint32_t size, flags;
    ASSERT_EQ(r.avi_seek_video(2), 0);
    read(r, 3000);
    ASSERT_EQ(r.avi_read_video(2, frame.data(), frame.size(), &size, &flags), 0);
    ASSERT_EQ(r.avi_read_video(3, frame.data(), frame.size(), &size, &flags), 0);
}

TEST_F(DvFixture, SeparateAudioReaderTakesTheSoundOfAnAviFile) {
    wav_reader w;
    ASSERT_EQ(w.wav_open(dir.file("dv.avi")), 0) << w.message();
    EXPECT_EQ(+w.format().channels, 2);
    EXPECT_EQ(w.total_samples(), 10 * 48000 / 25);
    // The read below passes 0, yet the bytes expected start at sample 1920, so the seek decides
    // the position.
    ASSERT_EQ(w.wav_seek_fn(1920), 0);
    Bytes out(400);
    uint32_t bytes, samples;
    ASSERT_EQ(w.wav_read_fn(0, 100, out.data(), out.size(), &bytes, &samples), 0);
    EXPECT_EQ(out, Bytes(expected.begin() + 1920 * 4, expected.begin() + 2020 * 4));
}

// The DV AVI as a clip: pictures through the DV decoder, sound in step with
// an in point through the clip pipeline's audio delivery.
TEST_F(DvFixture, DvClipPicturesAndSoundThroughTheSource) {
    std::string raw = dir.file("t.yuv");
    ASSERT_EQ(com::testing::RunProgram(
                  com::testing::Words("ffmpeg -v error -y -i {} -f rawvideo -pix_fmt yuyv422 {}",
                                      {dir.file("t.dv"), raw}))
                  .status,
              0);
    Bytes ref = slurp(raw);
    const size_t fb = 720 * 576 * 2;
    avi_source src;
    std::string err;
    ASSERT_EQ(src.open_video(err, dir.file("dv.avi")), 0) << err;
    int32_t fmt = PF_YUY2;
    ASSERT_EQ(src.select_format(err, &fmt), 0) << err;
    ASSERT_EQ(fmt, PF_YUY2);
    Bytes pic(fb);
    ASSERT_EQ(src.read_frame_at(err, 4, pic.data()), 0) << err;
    double se = 0;
    for (size_t i = 0; i < fb; ++i)
        se += double(pic[i] - ref[4 * fb + i]) * (pic[i] - ref[4 * fb + i]);
    EXPECT_GE(10 * std::log10(255.0 * 255.0 * fb / std::max(se, 1.0)), 45.0);
    src.close(err);

    job j;
    job_init(&j);
    j.video_out = j.vaf_out = 0;
    j.audio.output_format.samples_per_sec = 48000;
    job_set_frame_rate(&j, 3);
    clip* c = new clip;
    c->video_path = dir.file("dv.avi");
    c->in_point = 3;
    c->out_point = 10;
    job_append_clip(&j, c);
    j.clip_count = 1;
    ASSERT_EQ(clip_open_source(c, err, 0), 0) << err;
    j.settings.current_video_clip = c;
    ASSERT_EQ(open_clip_video(&j, err), 0) << err;
    j.audio.current_audio_clip = c;
    ASSERT_EQ(source_open_audio(&j, err), 0) << err;
    // In point 3 becomes sample 3 * 1920 = 5760; the fetch below counts from there, its 0 being
    // byte 23040 of the reference.
    EXPECT_EQ(c->audio_offset, 3 * 1920);
    Bytes out(1152 * 4);
    uint32_t bytes = 0, samples = 0;
    ASSERT_EQ(j.core_audio_fetch(&j, err, 0, 1152, out.data(), out.size(), &bytes, &samples), 0);
    EXPECT_EQ(out,
              Bytes(expected.begin() + 3 * 1920 * 4, expected.begin() + (3 * 1920 + 1152) * 4));
    source_close(&j, err);
    job_clear_clips(&j);
}

}  // namespace
}  // namespace sources
