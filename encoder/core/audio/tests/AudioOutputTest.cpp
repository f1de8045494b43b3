/*
 * Checks the audio output path from setup to the bytes a writer receives, with an in-memory stream
 * host in place of real input and files. Each test sets up a rate and mode, advances the audio to
 * a video time counted in fields, and compares sample counts, output size and error text. Stream
 * host, error state and parameters are global, so they are reset before each run. The PCM test
 * also runs the external tool soxi.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <com/testing/TempDir.h>

#include "vireo/audio/audio.h"
#include "vireo/audio/testing/l2_support.h"
#include "vireo/audio/testing/stream_host.h"
#include "vireo/core.h"

namespace vireo::test {
namespace {

class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        streamHost().reset();
        vireo_error_reset();
        vireo_params_default(&core().params);
        core().params.xe_exec_mode = XE_EXEC_MODE_ES;
        // The handle must match writers[1], which out() reads.
        audio_encoding_init(text, writerHandle(1));
        text[0] = '\0';
    }
    // Sets the audio side up for elementary output at 25 frames a second.
    int setUp(int exec, int mode, int kbps, int rate) {
        streamHost().rate = rate;
        streamHost().channels = mode == 0 ? 1 : 2;
        if (audio_setup(text, exec, mode, kbps, rate, 1, 25.0f, 0) < 0) return -1;
        return audio_reserve_header(text);
    }
    std::vector<uint8_t>& out() { return streamHost().writers[1].data; }
    char text[VIREO_ERRTEXT_MAX] = {};
};

TEST_F(AudioOutput, FollowsTheVideoTimeFrameByFrame) {
    ASSERT_EQ(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_STEREO, 192, 48000), 0);
    ASSERT_EQ(audio_advance(-1, text, 50), 0) << text;
    // 50 fields at 25 frames a second make one second. 41 audio frames hold just 47232 samples, so
    // 42 are coded, each of 144000 * 192 / 48000 = 576 bytes.
    EXPECT_EQ(audio_target_samples(), 48000);
    EXPECT_EQ(audio_done_samples(), 42 * 1152);
    EXPECT_EQ(out().size(), 42u * 576);
    // A smaller field count never lowers the target.
    ASSERT_EQ(audio_advance(-1, text, 40), 0);
    EXPECT_EQ(audio_target_samples(), 48000);
    // No frame is padded at this rate, so a sync byte must appear at every multiple of 576.
    for (size_t at = 0; at < out().size(); at += 576) ASSERT_EQ(out()[at], 0xFF);
}

TEST_F(AudioOutput, RefusesRatesLayerTwoCannotCarry) {
    EXPECT_LT(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_STEREO, 200, 48000), 0);
    EXPECT_STREQ(text, "MPEG/AUDIO: bitrate 200 kbps is not allowed phase 1/layer 2");
    EXPECT_LT(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_STEREO, 192, 22050), 0);
    EXPECT_STREQ(text, "MPEG/AUDIO: sampling frequency 22050 Hz is not allowed phase 1");
}

TEST_F(AudioOutput, AudioShorterThanVideoStopsTheAudioWithTheMessage) {
    ASSERT_EQ(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_JOINT_STEREO, 224, 44100), 0);
    streamHost().length = 44100;                 // one second of sound
    EXPECT_LT(audio_advance(-1, text, 100), 0);  // two seconds of video
    EXPECT_STREQ(text, "Audio data seems shorter than Video");
    EXPECT_TRUE(audio_failed());
    char error[VIREO_ERRTEXT_MAX];
    vireo_get_error(error);
    EXPECT_STREQ(error, "Audio data seems shorter than Video");
    const int64_t done = audio_done_samples();
    // One second holds 38 whole frames (43776 samples); a 39th would need 44928. The later call
    // checks that the failure lasts and codes nothing more.
    EXPECT_LE(done, 44100);
    EXPECT_LT(audio_advance(-1, text, 150), 0);
    EXPECT_EQ(audio_done_samples(), done);
}

TEST_F(AudioOutput, WriterFailureIsAThreadError) {
    ASSERT_EQ(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_STEREO, 192, 48000), 0);
    streamHost().writers[1].fail_after = 3;
    EXPECT_LT(audio_advance(-1, text, 50), 0);
    EXPECT_STREQ(text, "disk full");
    // Only the three frames that were written count as done.
    EXPECT_EQ(audio_done_samples(), 3 * 1152);
}

// PCM with a WAV or AIFF header that an independent reader accepts.
TEST_F(AudioOutput, PcmFilesWithHeadersReadBackWithRateChannelsAndLength) {
    struct Case {
        int exec, mode, rate;
        const char* extension;
        int header;
    };
    com::testing::TempDir tmp{"vireo_pcm"};
    const auto& dir = tmp.path();
    for (const Case c :
         {Case{2, 0, 44100, "wav", kWavHeaderBytes}, Case{3, 1, 48000, "aiff", kAiffHeaderBytes},
          Case{2, 1, 32000, "wav", kWavHeaderBytes}}) {
        SCOPED_TRACE(c.extension);
        // The fixture resets once per test, so each case has to repeat it for itself.
        SetUp();
        // Opposite signs keep the two channels apart, and 0x1234 has unequal bytes, so the first
        // output byte reveals the byte order.
        streamHost().sample = [](int64_t s, int ch) {
            return static_cast<int16_t>(s == 0 ? 0x1234 : (ch ? -1 : 1) * (s % 1000));
        };
        ASSERT_EQ(setUp(c.exec, c.mode, 0, c.rate), 0) << text;
        ASSERT_EQ(out().size(), static_cast<size_t>(c.header));
        ASSERT_EQ(audio_advance(-1, text, 100), 0) << text;  // two seconds
        ASSERT_EQ(audio_finish(), 0);
        const int channels = c.mode == 0 ? 1 : 2;
        const int64_t samples = 2 * int64_t{c.rate};
        EXPECT_EQ(out().size(), c.header + samples * channels * 2);
        // Setup only reserves space for the header; it is filled in at the front of the buffer
        // once the length is known.
        if (c.exec == 2)
            audio_wav_header_copy(out().data());
        else
            audio_aiff_header_copy(out().data());
        // Sample 0x1234 little-endian in WAV, big-endian in AIFF.
        EXPECT_EQ(out()[c.header], c.exec == 3 ? 0x12 : 0x34);
        if (c.exec == 2 && channels == 1) {
            EXPECT_EQ(out()[32], 2);  // block align
            // Byte rate is rate * channels * 2, here 88200, which fits in the three low bytes
            // read.
            EXPECT_EQ(out()[28] | out()[29] << 8 | out()[30] << 16, c.rate * 2);
        }
        const std::string path = (dir / (std::string("out.") + c.extension)).string();
        writeFile(path, out());
        int status = 0;
        const std::string r = runCommand("soxi -r {}", {path}, &status);
        ASSERT_EQ(status, 0) << r;
        EXPECT_EQ(std::stoi(r), c.rate);
        EXPECT_EQ(std::stoi(runCommand("soxi -c {}", {path})), channels);
        EXPECT_EQ(std::stoll(runCommand("soxi -s {}", {path})), samples);
    }
}

TEST_F(AudioOutput, AudioThreadCodesUpToTheTargetBeforeFinishReturns) {
    ASSERT_EQ(audio_thread_start(0), 0);
    ASSERT_EQ(setUp(AE_EXEC_MODE_MPG, AE_MPG_MODE_SINGLE, 128, 32000), 0);
    // Field 100 is two seconds, 64000 samples. That takes 56 frames or 64512 samples, inside the
    // range checked below, and audio_finish has to wait for them.
    for (int field = 2; field <= 100; field += 2) ASSERT_EQ(audio_advance(0, text, field), 0);
    EXPECT_EQ(audio_finish(), 0);
    EXPECT_GE(audio_done_samples(), 64000);
    EXPECT_LT(audio_done_samples(), 64000 + 1152);
    audio_thread_stop();
    // 128 kbps at 32 kHz also gives 576 bytes a frame. The size is read after the thread has
    // stopped, so nothing is still writing.
    EXPECT_EQ(out().size(), static_cast<size_t>(audio_done_samples() / 1152 * 576));
}

TEST(SwapRoutines, ReverseWordsAndExchangeSampleBytes) {
    const uint32_t in[2] = {0x11223344u, 0xAABBCCDDu};
    uint32_t out[2];
    swap_words(out, in, 2);
    EXPECT_EQ(out[0], 0x44332211u);
    EXPECT_EQ(out[1], 0xDDCCBBAAu);
    // Bytes swap within each 16-bit half while the halves keep their places, unlike the full
    // reversal above.
    swap_samples(out, in, 2);
    EXPECT_EQ(out[0], 0x22114433u);
    EXPECT_EQ(out[1], 0xBBAADDCCu);
}

}  // namespace
}  // namespace vireo::test
