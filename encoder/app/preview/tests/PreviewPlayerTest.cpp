#include "vireo/preview/PreviewPlayer.h"

#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <vector>

#include "vireo/sources/Pipeline.h"
#include "vireo/sources/testing/TestFiles.h"

namespace sources {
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
        dshow_preview_close();
        preview_post_position = nullptr;
    }
    dshow_seek_fn open(const std::string& path) {
        c.video_path = path;
        std::string err;
        clip_open_source(&c, err, 0);
        c.first_frame = 0;
        c.end_frame = 10;
        return dshow_preview_open(&dialog, &c);
    }
};

TEST_F(Preview, ControlsMoveThroughTheClip) {
    std::string avi = dir.file("p.avi");
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 10 "
                           "-c:v mjpeg \"" +
                           avi + "\"")
                              .c_str()),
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
    dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 7);
    dshow_preview_play();  // resumes from the current frame
    for (int i = 0; i < 5; ++i) dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 9);  // the last available frame
    EXPECT_EQ(dshow_state, 0);

    dshow_preview_play();
    seek(2);  // playing: plays on from there
    EXPECT_EQ(dshow_state, 1);
    dshow_preview_tick();
    EXPECT_EQ(dshow_frame, 3);
    dshow_preview_stop();
    EXPECT_EQ(dshow_state, 0);
    dshow_preview_end();
    EXPECT_EQ(dshow_frame, 9);
    dshow_preview_tick();
    EXPECT_EQ(dshow_state, 0);
    dshow_preview_begin();
    EXPECT_EQ(dshow_frame, 0);
}

TEST_F(Preview, UnplayableFileLeavesNoWindow) {
    std::string bad = dir.file("x.avi");
    test::write_file(bad, test::Bytes(100, 7));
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
    EXPECT_EQ(t.time_to_frame(10000000 + 199999), 25);
    t.frame_format = true;
    EXPECT_EQ(t.frame_to_time(25), 25);
}

}  // namespace
}  // namespace sources
