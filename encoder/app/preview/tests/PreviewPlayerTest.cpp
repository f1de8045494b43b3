/*
 * Drives the preview player on clips of ten frames, calling dshow_preview_tick() directly instead
 * of waiting for the window's timer, so that each step is known. For sound, a factory swaps in a
 * sink that appends to a file, and the result is compared byte for byte with the clip's own
 * samples. The player and the dshow_ globals are shared by the whole process, so the fixture
 * closes the preview after each test. A damaged file and the time conversions are tested as well.
 */
#include "vireo/preview/PreviewPlayer.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/Media.h"
#include "vireo/preview/SoundSink.h"

#include "vireo/sources/Pipeline.h"
#include "vireo/sources/testing/TestFiles.h"

namespace preview {

using namespace sources;
namespace {

struct Preview : ::testing::Test {
    test::TempDir dir;
    clip c;
    QWidget dialog;
    std::vector<int32_t> posted;

    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "preview_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        REQUIRE_TOOL("ffmpeg");
        preview_post_position = [this](int32_t f) { posted.push_back(f); };
    }
    void TearDown() override {
        // The player keeps a pointer to the fixture's clip and the callback captures the fixture,
        // so both are released before it is destroyed.
        dshow_preview_close();
        preview_post_position = nullptr;
    }
    dshow_seek_fn open(const std::string& path) {
        c.video_path = path;
        std::string err;
        clip_open_source(&c, err, 0);
        c.first_frame = 0;
        // The end is exclusive, which makes frame 9 the last of the ten that the tests generate.
        c.end_frame = 10;
        return dshow_preview_open(&dialog, &c);
    }
};

TEST_F(Preview, ControlsMoveThroughTheClip) {
    std::string avi = dir.file("p.avi");
    ASSERT_EQ(com::testing::RunProgram(
                  com::testing::Words("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 "
                                      "-frames:v 10 -c:v mjpeg {}",
                                      {avi}))
                  .status,
              0);
    dshow_seek_fn seek = open(avi);
    ASSERT_NE(seek, nullptr);
    ASSERT_NE(dshow_preview_window(), nullptr);
    EXPECT_EQ(dshow_preview_window()->windowTitle().toStdString(), avi);
    EXPECT_FALSE(dshow_preview_window()->picture().isNull());
    EXPECT_EQ(dshow_state, 0);

    seek(6);  // stopped: shows the frame, does not play
    EXPECT_EQ(dshow_frame, 6);
    EXPECT_EQ(dshow_state, 0);
    EXPECT_EQ(posted.back(), 6);

    dshow_preview_play();
    EXPECT_EQ(dshow_state, 1);
    dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 7);
    dshow_preview_pause();
    EXPECT_EQ(dshow_state, 2);
    // A tick counts only in state 1, so the paused frame must stay.
    dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 7);
    dshow_preview_play();  // resumes from the current frame
    // From 7, two ticks reach 8 and 9, the third halts at the stop frame, and the last two find
    // the player stopped and do nothing.
    for (int i = 0; i < 5; ++i) dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 9);  // the last available frame
    EXPECT_EQ(dshow_state, 0);

    dshow_preview_play();
    // Play began on the last frame, where the next tick would have halted. The seek moves the
    // frame to 2 and sets the stop frame to 9 again, so the tick after it goes on to 3.
    seek(2);  // playing: plays on from there
    EXPECT_EQ(dshow_state, 1);
    dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 3);
    dshow_preview_stop();
    EXPECT_EQ(dshow_state, 0);
    dshow_preview_end();
    EXPECT_EQ(dshow_frame, 9);
    // Playing from the end has nothing left to show: the state is 1 until this tick finds the stop
    // frame and halts.
    dshow_preview_tick();
    EXPECT_EQ(dshow_state, 0);
    dshow_preview_begin();
    EXPECT_EQ(dshow_frame, 0);
}

// Keeps the samples in a file and notes each hand-over.
class file_sink : public sound_sink {
public:
    struct handed {
        int64_t position;
        int32_t picture;
        uint32_t frames;
    };
    explicit file_sink(std::string path) : path_(std::move(path)) {}
    std::vector<handed> writes;
    int starts = 0, stops = 0;
    sound_format format;

    bool start(const sound_format& f) override {
        format = f;
        ++starts;
        return true;
    }
    void write(const int16_t* samples, uint32_t frames, int64_t position,
               int32_t picture) override {
        // Opened for appending on each call, so the file is complete after every write. The size
        // is frames times channels times 2 bytes a sample.
        std::ofstream(path_, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(samples),
                   std::streamsize(frames) * format.channels * 2);
        writes.push_back({position, picture, frames});
    }
    // Nothing already written is taken back, so sound handed over before a pause stays in the
    // file.
    void stop() override { ++stops; }

private:
    std::string path_;
};

TEST_F(Preview, SoundPlaysInStepWithThePictures) {
    const std::string avi = dir.file("s.avi"), heard = dir.file("heard.pcm");
    // A rising tone, so that samples out of order or from the wrong place differ.
    ASSERT_EQ(com::testing::RunProgram(
                  com::testing::Words(
                      "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i "
                      "aevalsrc=0.5*sin(2*PI*(200+400*t)*t)|0.4*sin(2*PI*300*t):s=48000 "
                      "-t 0.4 -c:v mjpeg -c:a pcm_s16le {}",
                      {avi}))
                  .status,
              0);
    // Only watches the sink. The player owns it until the preview is closed, which happens in
    // TearDown(), after the checks below.
    file_sink* sink = nullptr;
    const sound_sink_factory saved = set_sound_sink_factory([&] {
        auto s = std::make_unique<file_sink>(heard);
        sink = s.get();
        return s;
    });
    dshow_seek_fn seek = open(avi);
    ASSERT_NE(seek, nullptr);
    ASSERT_NE(sink, nullptr);

    dshow_preview_play();  // 0 to 3, then a seek while playing, then on to the end
    // Play hands over picture 0 and the ticks 1, 2 and 3.
    for (int i = 0; i < 3; ++i) dshow_preview_tick();
    seek(6);
    dshow_preview_pause();
    dshow_preview_tick();  // paused: neither pictures nor sound move
    dshow_preview_play();
    // Play has handed over 6 once more; three ticks bring 7, 8 and 9, the fourth halts, and the
    // other two do nothing.
    for (int i = 0; i < 6; ++i) dshow_preview_tick();
    EXPECT_EQ(dshow_state, 0);
    // The test's factory refers to local variables, so it must not stay installed after they are
    // gone.
    set_sound_sink_factory(saved);

    // 1920 sample frames a picture; the 0.4 seconds of the clip hold ten pictures, or 19200 sample
    // frames.
    constexpr int64_t kPerFrame = 48000 / 25;
    // The pause drops picture 6's sound; playing on, picture 6 shows a frame's time again.
    const int32_t pictures[] = {0, 1, 2, 3, 6, 6, 7, 8, 9};
    ASSERT_EQ(sink->writes.size(), std::size(pictures));
    for (size_t i = 0; i < sink->writes.size(); ++i) {
        const auto& w = sink->writes[i];
        EXPECT_EQ(w.picture, pictures[i]) << i;
        // Each picture's sound is handed over with it, not a frame early or late.
        EXPECT_LT(std::abs(w.position - w.picture * kPerFrame), kPerFrame) << i;
        EXPECT_EQ(w.frames, uint32_t(kPerFrame)) << i;
    }
    EXPECT_EQ(sink->format.rate, 48000);
    EXPECT_EQ(sink->format.channels, 2);
    EXPECT_EQ(sink->starts, 3);  // play, the seek and the resume after the pause
    // The seek, the pause and the halt at the end each stop a running sink.
    EXPECT_GE(sink->stops, 3);

    // The samples are the clip's own, in order: frames 0 to 3, 6, then 6 to 9.
    std::string why;
    // Opened with two channels, as the player does, so that the samples can be compared directly.
    auto sound = media::AudioFile::open(avi, 2, why);
    ASSERT_NE(sound, nullptr) << why;
    std::vector<int16_t> all(size_t(10 * kPerFrame) * 2);
    uint32_t got = 0;
    ASSERT_EQ(sound->read(all.data(), uint32_t(10 * kPerFrame), &got, why), 0) << why;
    ASSERT_EQ(got, uint32_t(10 * kPerFrame));
    // Offsets count single values, two to a sample frame: pictures 0 to 3 are the first 4 * 1920 *
    // 2 = 15360. With picture 6 and then 6 to 9 added, want holds 34560 values, nine pictures'
    // worth.
    std::vector<int16_t> want(all.begin(), all.begin() + 4 * kPerFrame * 2);
    want.insert(want.end(), all.begin() + 6 * kPerFrame * 2, all.begin() + 7 * kPerFrame * 2);
    want.insert(want.end(), all.begin() + 6 * kPerFrame * 2, all.end());
    std::ifstream in(heard, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), want.size() * 2);
    EXPECT_EQ(std::memcmp(bytes.data(), want.data(), bytes.size()), 0);
}

TEST_F(Preview, UnplayableFileLeavesNoWindow) {
    std::string bad = dir.file("x.avi");
    test::write_file(bad, test::Bytes(100, 7));
    // Each failing path in dshow_preview_open() returns before the window is created.
    EXPECT_EQ(open(bad), nullptr);
    EXPECT_EQ(dshow_preview_window(), nullptr);
}

TEST(PreviewTimes, MediaTimeConversions) {
    preview_times t;
    t.frame_format = false;
    t.rate = 25;
    t.scale = 1;
    EXPECT_EQ(t.frame_to_time(25), 10000000);
    EXPECT_EQ(t.time_to_frame(10000000), 25);
    // A frame lasts 400000 units here, so 199999 is just under half of one and still rounds down
    // to 25.
    EXPECT_EQ(t.time_to_frame(10000000 + 199999), 25);
    // With frame_format set, times are frame numbers, and rate and scale play no part.
    t.frame_format = true;
    EXPECT_EQ(t.frame_to_time(25), 25);
}

}  // namespace
}  // namespace preview
