/*
 * Exercises the multiplexer's parts below the level of a whole encoding: the picture and audio
 * queues, the decoder buffer model, the peak rate and the final drain. Most tests feed the queues
 * by hand, reserving space, filling it and committing it, then call a format's writer directly,
 * without vireo_streams_start. Queues, parameters and stream host are shared by the whole program,
 * so a test must initialise what it uses before its first commit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "vireo/audio/testing/stream_host.h"
#include "vireo/core.h"
#include "vireo/mux/mux.h"
#include "vireo/mux/testing/stream_check.h"

namespace vireo::test {
namespace {

TEST(MuxQueues, RefuseOversizedUnitsAndAFullRing) {
    char text[VIREO_ERRTEXT_MAX];
    mux_video_init(25.0, 6000000);
    // The stated maximum is itself refused: a unit must be shorter than 524,260 bytes, and an
    // audio unit below shorter than 2032.
    EXPECT_EQ(mux_video_reserve(text, 524260), nullptr);
    EXPECT_STREQ(text, "Mux video access unit size overflow (len = 524260, max = 524260)");
    // Nothing drains the queue here, so every commit keeps its slot. The units are tiny, which
    // makes the number of slots the limit that is reached.
    for (int i = 0; i < kMuxVideoSlots; ++i) {
        ASSERT_NE(mux_video_reserve(text, 100), nullptr);
        mux_video_commit(text, 100, 2 * i, 2 * i, 2, 1, 0);
    }
    EXPECT_EQ(mux_video_reserve(text, 100), nullptr);
    EXPECT_STREQ(text, "Mux video buffer overflow");

    mux_audio_init(48000, 224000);
    EXPECT_EQ(mux_audio_reserve(text, 2032), nullptr);
    EXPECT_STREQ(text, "Mux audio access unit size overflow (len = 2032, max = 2032)");
    for (int i = 0; i < kMuxAudioSlots; ++i) {
        // 672 bytes is one Layer II frame at 224 kbit/s and 48 kHz: 1152 samples last 24 ms.
        ASSERT_NE(mux_audio_reserve(text, 672), nullptr);
        mux_audio_commit(text, 672, 1152);
    }
    EXPECT_EQ(mux_audio_reserve(text, 672), nullptr);
    EXPECT_STREQ(text, "Mux audio buffer overflow");
}

TEST(MuxQueues, NothingIsWrittenBeforeTheFirstAudioFrame) {
    streamHost().reset();
    char text[VIREO_ERRTEXT_MAX];
    vireo_params_default(&core().params);
    core().params.xe_exec_mode = XE_EXEC_MODE_PS;
    mux_video_init(25.0, 6000000);
    mux_audio_init(48000, 224000);
    ASSERT_EQ(mux_ps_init(text, writerHandle(0), 1, 0, 0, 2048, 1), 0);
    std::vector<uint8_t> picture(50000, 0x5A);
    // A million bytes of video is far more than a packet needs, so it is the missing audio that
    // holds the writer back.
    for (int i = 0; i < 20; ++i) {
        std::memcpy(mux_video_reserve(text, 50000), picture.data(), picture.size());
        mux_video_commit(text, 50000, 2 * i, 2 * i, 2, 1, 0);
        EXPECT_EQ(mux_ps_write(text, 0), 0);
    }
    EXPECT_TRUE(streamHost().writers[0].data.empty());
    // A failing writer stops the multiplexer with its message.
    streamHost().writers[0].fail_after = 2;
    // The audio releases the video queued above. Output then starts, and the failure must reach
    // the caller as -1 with the writer's own text.
    for (int i = 0; i < 10; ++i) {
        std::memset(mux_audio_reserve(text, 672), 0x11, 672);
        mux_audio_commit(text, 672, 1152);
    }
    EXPECT_EQ(mux_ps_write(text, 0), -1);
    EXPECT_STREQ(text, "disk full");
    // The two units accepted before the failure remain in the output.
    EXPECT_EQ(streamHost().writers[0].data.size(), 2u * 2048);
}

TEST(MuxBufferModel, MergesEqualRemovalTimesAndReleasesInOrder) {
    static mux_buffer_model m;
    mux_buffer_init(m, "Video", 10000);
    // Adding returns the free space left. Zero bytes change nothing and leave no entry, as the
    // count of 1 below shows.
    EXPECT_EQ(mux_buffer_add(m, 0, 5), 10000);
    EXPECT_EQ(mux_buffer_add(m, 1000, 100), 9000);
    // The same removal time of 100 joins the existing entry: 10,000 - 1,000 - 500 = 8,500, still
    // one entry.
    EXPECT_EQ(mux_buffer_add(m, 500, 100), 8500);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(mux_buffer_add(m, 2000, 50), 6500);  // out of order: stays behind the first
    EXPECT_EQ(mux_buffer_add(m, 1000, 300), 5500);
    // The entry for time 50 is already due but waits behind the one for 100, so nothing is freed
    // yet.
    EXPECT_EQ(mux_buffer_release(m, 99), 5500);
    // Time 100 frees the first entry and then the one waiting behind it: 5,500 + 1,500 + 2,000 =
    // 9,000.
    EXPECT_EQ(mux_buffer_release(m, 100), 9000);
    EXPECT_EQ(mux_buffer_release(m, 299), 9000);
    EXPECT_EQ(mux_buffer_release(m, 1 << 30), 10000);
    EXPECT_EQ(m.count, 0);
}

TEST(MuxRate, FollowsThePeakRateOfTheRateMode) {
    vireo_params p;
    vireo_params_default(&p);
    // Three different values, so a mode that picked the wrong field would show up. Both constant
    // rate modes must use the first: 1000 * 400 = 400,000.
    p.ve_CBR_brate_avg_idx = 1000;
    p.ve_OPV_brate_max_idx = 2000;
    p.ve_VBR_brate_max_idx = 3000;
    struct Case {
        int mode;
        int64_t rate;
    };
    for (const Case c :
         {Case{VE_EXEC_MODE_CBR, 400000}, Case{VE_EXEC_MODE_MULTIPASS_CBR, 400000},
          Case{VE_EXEC_MODE_OPV, 800000}, Case{VE_EXEC_MODE_MULTIPASS_VBR, 1200000}}) {
        p.ve_exec_mode = c.mode;
        EXPECT_EQ(mux_peak_video_rate(p), c.rate) << c.mode;
    }
}

}  // namespace
}  // namespace vireo::test

namespace vireo::test {
namespace {

// One picture of `video` bytes and one audio frame, drained at once: the final packets leave
// gaps of every size in their units.
std::vector<uint8_t> flushTiny(int kind, int video, bool videoLast) {
    streamHost().reset();
    char text[VIREO_ERRTEXT_MAX];
    vireo_params_default(&core().params);
    core().params.xe_exec_mode = kind;
    mux_video_init(25.0, 6000000);
    mux_audio_init(48000, 224000);
    if (kind == XE_EXEC_MODE_VCD)
        mux_vcd_init(text, writerHandle(0));
    else if (kind == XE_EXEC_MODE_SVCD)
        mux_svcd_init(text, writerHandle(0));
    else
        mux_ps_init(text, writerHandle(0), kind == XE_EXEC_MODE_PS, 0, 0, 2048, 1);
    auto* v = static_cast<uint8_t*>(mux_video_reserve(text, video));
    std::memset(v, 0x5A, static_cast<size_t>(video));
    // Starts the unit like a real picture; the 0x5A filling after it cannot form a start code.
    const uint8_t picture[4] = {0, 0, 1, 0};
    std::memcpy(v, picture, 4);
    // A later decoding time lets the audio frame go first.
    mux_video_commit(text, video, videoLast ? 2 : 0, videoLast ? 2 : 0, 2, 1, 0);
    auto* a = static_cast<uint8_t*>(mux_audio_reserve(text, 100));
    std::memset(a, 0x33, 100);
    mux_audio_commit(text, 100, 1152);
    // Chooses the writer by kind as mux_write does. That function would return at once here, since
    // this helper does not open the writer through vireo_streams_start.
    auto write = [kind, &text](int final) {
        return kind == XE_EXEC_MODE_VCD    ? mux_vcd_write(text, final)
               : kind == XE_EXEC_MODE_SVCD ? mux_svcd_write(text, final)
                                           : mux_ps_write(text, final);
    };
    // The ordinary step reports 0, and the final one must report kMuxFinished once everything is
    // out.
    EXPECT_EQ(write(0), 0);
    EXPECT_EQ(write(1), kMuxFinished) << text;
    return streamHost().writers[0].data;
}

TEST(MuxFinalFlush, EveryUnitIsFullAndTheStreamEndsWithTheEndCode) {
    struct Case {
        int kind, unit, payload;  // payload of a full video packet
    };
    // Full payloads are the unit less pack and packet headers: 2012, 2018, 2294 and 2288 bytes.
    for (const Case c : {Case{XE_EXEC_MODE_PS, 2048, 2048 - 14 - 22},
                         Case{XE_EXEC_MODE_MPEG1_SYSTEM, 2048, 2048 - 12 - 18},
                         Case{XE_EXEC_MODE_VCD, 2324, 2294}, Case{XE_EXEC_MODE_SVCD, 2324, 2288}})
        for (int gap : {1, 3, 7, 8, 9, 11, 12, 40})
            for (bool videoLast : {false, true}) {
                SCOPED_TRACE(std::to_string(c.kind) + " gap " + std::to_string(gap) +
                             (videoLast ? " video last" : " audio last"));
                // Two full payloads less the gap, so the second video packet falls short by
                // exactly that much: a gap of 3 on Super Video CD gives 4573 bytes.
                const int video = 2 * c.payload - gap;
                const auto f = flushTiny(c.kind, video, videoLast);
                // Program streams append the four-byte end code after the last unit; the disc
                // formats keep it inside their last sector.
                const size_t tail =
                    c.kind == XE_EXEC_MODE_PS || c.kind == XE_EXEC_MODE_MPEG1_SYSTEM ? 4 : 0;
                ASSERT_EQ(f.size() % c.unit, tail);
                const ParsedStream s = parseStream(f);
                ASSERT_EQ(s.error, "");
                for (size_t u = 0; u < f.size() / c.unit; ++u)
                    EXPECT_TRUE(f[u * c.unit + 3] == 0xBA) << "unit " << u;
                EXPECT_EQ(s.video.size(), static_cast<size_t>(video));
                EXPECT_EQ(s.audio.size(), 100u);
                // Confirms that the decoding time set in flushTiny really decided which stream
                // finishes, so both endings are tested.
                EXPECT_EQ(s.chunks.back().stream, videoLast ? 0xE0 : 0xC0);
                ASSERT_EQ(s.end_codes.size(), 1u);
                for (size_t i = s.end_codes[0] + 4; i < f.size(); ++i) ASSERT_EQ(f[i], 0);
            }
}

}  // namespace
}  // namespace vireo::test
