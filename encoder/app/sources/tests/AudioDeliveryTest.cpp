/*
 * Checks that the job's audio fetches join the sound of successive clips into one stream. The
 * clips get a source whose samples tell which clip and which position they come from, so a wrong
 * join shows up in the values. The fixture sets up a job, each test appends clips and opens their
 * sound, and then the test fetches with a running position that it advances by what it received.
 * The source ignores the position passed to a read and goes on from its last seek, so the values
 * also depend on the order of seeks and reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "vireo/sources/Pipeline.h"

namespace sources {
namespace {

// A clip's sound: stereo 16-bit at `rate`, left = clip id, right = sample
// number (mod 30000), read sequentially from the last seek.
struct sound_source : media_source {
    int16_t id;
    uint32_t rate;
    int64_t length, pos = 0;
    sound_source(int16_t id, uint32_t rate, int64_t length) : id(id), rate(rate), length(length) {}
    // Built from the constructor arguments and not copied: the callbacks set in open_audio capture
    // `this`, so a copy's callbacks would go on moving the position of the original.
    std::unique_ptr<media_source> clone() const override {
        return std::make_unique<sound_source>(id, rate, length);
    }
    int close(std::string&) override { return 0; }
    int open_video(std::string&, const std::string&) override { return 0; }
    bool is_video_open() const override { return true; }
    int close_video(std::string&) override { return 0; }
    int get_video_info(std::string&, video_info*) override { return 0; }
    int select_format(std::string&, int32_t*) override { return -1; }
    // Installs the three callbacks through which the sound is read; until this has run, the source
    // has none of its own to offer.
    int open_audio(std::string&, const std::string&, int32_t, int32_t) override {
        audio_format_fn = [this](std::string&, wave_format* f) {
            *f = wave_format{};
            f->format_tag = 1;
            f->channels = 2;
            f->samples_per_sec = rate;
            f->block_align = 4;
            f->bits_per_sample = 16;
            return 0;
        };
        audio_seek_fn = [this](std::string&, int64_t first) {
            pos = first;
            return 0;
        };
        audio_read_fn = [this](std::string&, int64_t, uint32_t count, void* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
            // The smallest of request, room in whole 4-byte sample frames and remaining sound
            // wins. At the end of the sound this gives 0 samples with a return of 0, so running
            // dry is not an error.
            uint32_t n = uint32_t(std::min<int64_t>({count, capacity / 4, length - pos}));
            auto* out = static_cast<int16_t*>(buffer);
            for (uint32_t i = 0; i < n; ++i) {
                out[2 * i] = id;
                out[2 * i + 1] = int16_t((pos + i) % 30000);
            }
            pos += n;
            *samples = n;
            *bytes = n * 4;
            return 0;
        };
        return 0;
    }
};

// Frame rate code 5 makes 30 frames per second here, so at 48 kHz one picture lasts 1,600 samples.
struct Delivery : ::testing::Test {
    std::unique_ptr<job> j = std::make_unique<job>();
    std::string err;
    Delivery() {
        job_init(j.get());
        j->video_out = j->vaf_out = 0;
        j->audio.output_format.samples_per_sec = 48000;
        job_set_frame_rate(j.get(), 5);
    }
    // Runs while `j` still exists, since members are destroyed after the destructor's body; the
    // clips made by add() are held by plain pointers only.
    ~Delivery() override { job_clear_clips(j.get()); }
    // The default length of 1,048,576 samples is far longer than the in and out points used here,
    // so a clip ends at its out point and not because its source runs dry.
    clip* add(int16_t id, uint32_t rate, int32_t in, int32_t out, int64_t length = 1 << 20) {
        clip* c = new clip;
        c->video_path = "x.fake";
        c->source = std::make_unique<sound_source>(id, rate, length);
        c->in_point = in;
        c->out_point = out;
        job_append_clip(j.get(), c);
        ++j->clip_count;
        return c;
    }
};

TEST_F(Delivery, CoreFetchCrossesTheClipBoundary) {
    add(1, 48000, 0, 30);
    add(2, 48000, 0, 30);
    ASSERT_EQ(source_open(j.get(), err), 0) << err;
    EXPECT_EQ(j->audio.clip_end, 48000);
    std::vector<int16_t> buf(1152 * 2);
    uint32_t bytes = 0, samples = 0;
    // Step through the first clip, then the request that crosses its end.
    for (int64_t p = 0; p < 47616;) {
        // The steps are 41 full requests of 1,152 and one of 384, which stops 384 samples short of
        // the clip's end at 48,000.
        uint32_t n = uint32_t(std::min<int64_t>(1152, 47616 - p));
        ASSERT_EQ(j->core_audio_fetch(j.get(), err, p, n, buf.data(), 1152 * 4, &bytes, &samples),
                  0);
        ASSERT_EQ(samples, n);
        ASSERT_EQ(buf[1], int16_t(p % 30000));
        p += n;
    }
    ASSERT_EQ(
        j->core_audio_fetch(j.get(), err, 47616, 1152, buf.data(), 1152 * 4, &bytes, &samples), 0);
    EXPECT_EQ(samples, 1152u);
    EXPECT_EQ(bytes, 1152u * 4);
    EXPECT_EQ(j->audio.clip_end, 96000);
    // Samples 0 to 383 finish clip 1, whose last one is 47,999 mod 30,000 = 17,999. The other 768
    // start clip 2 at its sample 0 and end at 767.
    EXPECT_EQ(buf[383 * 2], 1);
    EXPECT_EQ(buf[383 * 2 + 1], int16_t(47999 % 30000));
    EXPECT_EQ(buf[384 * 2], 2);
    EXPECT_EQ(buf[384 * 2 + 1], 0);
    EXPECT_EQ(buf[1151 * 2 + 1], 767);

    // After the last clip: silence for the core, nothing for the file writer.
    ASSERT_EQ(
        j->core_audio_fetch(j.get(), err, 96000, 1152, buf.data(), 1152 * 4, &bytes, &samples), 0);
    EXPECT_EQ(samples, 1152u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[2303], 0);
    ASSERT_EQ(
        j->file_audio_fetch(j.get(), err, 96000, 1024, buf.data(), 1024 * 4, &bytes, &samples), 0);
    EXPECT_EQ(samples, 0u);
}

TEST_F(Delivery, FileFetchDeliversWhatThereIs) {
    add(1, 48000, 0, 1);  // 1,600 samples at 30 fps
    add(2, 48000, 0, 1);
    j->audio_out = 1;
    ASSERT_EQ(source_open(j.get(), err), 0) << err;
    std::vector<int16_t> buf(1024 * 2);
    uint32_t bytes = 0, samples = 0, total = 0;
    int64_t p = 0;
    for (;;) {
        ASSERT_EQ(
            j->file_audio_fetch(j.get(), err, p, 1024, buf.data(), 1024 * 4, &bytes, &samples), 0);
        if (samples == 0) break;
        if (p == 1024) {
            // The second request starts at 1,024, so 1,600 - 1,024 = 576 samples of the first clip
            // come before the second.
            EXPECT_EQ(buf[575 * 2], 1);
            EXPECT_EQ(buf[576 * 2], 2);
        }
        p += samples;
        total += samples;
    }
    EXPECT_EQ(total, 3200u);
    // Without a current audio clip the fetch fails with -1, unlike the end of the sound, which is
    // a success with 0 samples.
    j->audio.current_audio_clip = nullptr;
    EXPECT_EQ(j->file_audio_fetch(j.get(), err, 0, 1024, buf.data(), 4096, &bytes, &samples), -1);
}

TEST_F(Delivery, OffsetsAndConversionSizes) {
    job_set_frame_rate(j.get(), 4);
    clip* c = add(1, 48000, 15, 40);
    j->audio.current_audio_clip = c;
    ASSERT_EQ(open_clip_audio(j.get(), err), 0);
    // Code 4 is 30000/1001 frames per second: 15 frames x 48,000 x 1001 / 30000 = 24,024 samples.
    EXPECT_EQ(c->audio_offset, 24024);
    EXPECT_EQ(j->audio.source_position, 24024);
    c->no_audio_offset = 1;
    ASSERT_EQ(open_clip_audio(j.get(), err), 0);
    EXPECT_EQ(c->audio_offset, 0);

    clip* d = add(2, 44100, 0, 30);
    j->audio.current_audio_clip = d;
    ASSERT_EQ(open_clip_audio(j.get(), err), 0);
    // 1,088 samples at 44.1 kHz become about 1,184 at 48 kHz, enough to cover a request of 1,152.
    // The fetch hands over the surplus too, which is why the buffer has room for 4,000 and the
    // position moves by `samples`.
    EXPECT_EQ(j->audio.source_chunk, 1088u);
    std::vector<int16_t> buf(4000 * 2);
    uint32_t bytes = 0, samples = 0;
    int64_t p = j->audio.clip_base, total = 0;
    for (int i = 0; i < 20; ++i, p += samples) {
        ASSERT_EQ(
            j->core_audio_fetch(j.get(), err, p, 1152, buf.data(), 4000 * 4, &bytes, &samples), 0);
        ASSERT_GE(samples, 1152u);
        ASSERT_EQ(bytes, samples * 4);
        total += samples;
    }
    // Everything the converter made was delivered: no backlog builds up.
    EXPECT_NEAR(double(total), 20 * 1088 * 48000.0 / 44100, 64.0);
    // A short room is never overrun.
    ASSERT_EQ(j->core_audio_fetch(j.get(), err, p, 100, buf.data(), 100 * 4, &bytes, &samples), 0);
    EXPECT_EQ(samples, 100u);

    clip* e = add(3, 0, 10, 20);
    j->audio.current_audio_clip = e;
    c->no_audio_offset = 0;
    ASSERT_EQ(open_clip_audio(j.get(), err), 0);
    // With a source rate of 0 the offset has to come out as 0, although the in point is 10.
    EXPECT_EQ(e->audio_offset, 0);
}

}  // namespace
}  // namespace sources
