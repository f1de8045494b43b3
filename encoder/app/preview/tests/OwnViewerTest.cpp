/*
 * Tests picture_upright() on hand-built 2 x 2 pictures, and own_viewer on small movies that ffmpeg
 * writes into a temporary directory. The movies are made so that a pixel tells which clip or frame
 * was read, and the tests compare it along with the window title. The last test opens a path with
 * no movie behind it to see the error text come back. The viewer tests share a fixture that
 * provides the QApplication which widgets need.
 */
#include "vireo/preview/OwnViewer.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <vector>

#include "vireo/sources/FrameConvert.h"
#include "vireo/sources/testing/TestFiles.h"

namespace preview {

using namespace sources;
namespace {

// A 2 x 2 picture whose top row is red, bottom row blue, in each source format.
TEST(OwnViewer, PicturesArePaintedUpright) {
    // YUY2 packs two pixels as Y U Y V, so four bytes make one whole row of this picture.
    const uint8_t red_yuy2[4] = {82, 90, 82, 240}, blue_yuy2[4] = {41, 240, 41, 110};
    std::vector<uint8_t> yuy2, rgb32_bottom, rgb32_top, rgb24_bottom;
    for (const uint8_t* row : {red_yuy2, blue_yuy2}) yuy2.insert(yuy2.end(), row, row + 4);
    const uint8_t red32[8] = {0, 0, 255, 0, 0, 0, 255, 0}, blue32[8] = {255, 0, 0, 0, 255, 0, 0, 0};
    const uint8_t red24[6] = {0, 0, 255, 0, 0, 255}, blue24[6] = {255, 0, 0, 255, 0, 0};
    // Bottom-up formats store the bottom row first, hence blue before red; the top-down one below
    // has red first.
    for (const uint8_t* row : {blue32, red32})
        rgb32_bottom.insert(rgb32_bottom.end(), row, row + 8);
    for (const uint8_t* row : {red32, blue32}) rgb32_top.insert(rgb32_top.end(), row, row + 8);
    for (const uint8_t* row : {blue24, red24})
        rgb24_bottom.insert(rgb24_bottom.end(), row, row + 6);
    struct row {
        int32_t format;
        const std::vector<uint8_t>* data;
    } rows[] = {{PF_YUY2, &yuy2},
                {PF_RGB32, &rgb32_bottom},
                {PF_RGB32_TOPDOWN, &rgb32_top},
                {PF_RGB24, &rgb24_bottom}};
    for (const row& r : rows) {
        const QImage image = picture_upright(r.format, 2, 2, r.data->data(), r.data->size());
        ASSERT_FALSE(image.isNull()) << r.format;
        for (int x = 0; x < 2; ++x) {
            // Loose bounds, since the YUY2 conversion need not give exactly 255 and 0.
            EXPECT_GT(qRed(image.pixel(x, 0)), 200) << r.format;
            EXPECT_LT(qBlue(image.pixel(x, 0)), 60) << r.format;
            EXPECT_GT(qBlue(image.pixel(x, 1)), 200) << r.format;
            EXPECT_LT(qRed(image.pixel(x, 1)), 60) << r.format;
        }
    }
    // 3 is not a format code, and 15 bytes is one short of the 2 * 2 * 4 = 16 that the picture
    // needs. Both must give a null image.
    EXPECT_TRUE(picture_upright(3, 2, 2, yuy2.data(), yuy2.size()).isNull());
    EXPECT_TRUE(picture_upright(PF_RGB32, 2, 2, rgb32_top.data(), 15).isNull());
}

struct JobViewer : ::testing::Test {
    test::TempDir dir;
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "preview_tests";
        static char* argv[] = {name, nullptr};
        // Only one QApplication may exist in a process, so an existing one is kept. It refers to
        // argc and argv for its whole life, which is why they are static.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    std::string movie(const std::string& name, const std::string& colour) {
        const std::string path = dir.file(name);
        // Raw bgr24 video is stored without loss, so the colours survive. An empty path reports
        // that ffmpeg failed.
        const auto cmd = com::testing::Words("ffmpeg -v error -y -f lavfi -i color=c=" + colour +
                                                 ":size=32x16:rate=25 -frames:v 10 -c:v rawvideo "
                                                 "-pix_fmt bgr24 {}",
                                             {path});
        return com::testing::RunProgram(cmd).ok() ? path : std::string();
    }
};

TEST_F(JobViewer, SwitchesClipAndTitleAcrossClips) {
    REQUIRE_TOOL("ffmpeg");
    job j;
    job_init(&j);
    const std::string paths[2] = {movie("red.avi", "red"), movie("blue.avi", "blue")};
    for (const std::string& p : paths) {
        ASSERT_FALSE(p.empty());
        auto* c = new clip;
        c->video_path = p;
        // Frames 2 to 9 make 8 job frames a clip: the first clip holds job frames 0 to 7, the
        // second 8 to 15.
        c->in_point = 2;
        c->out_point = c->end_frame = 10;
        job_append_clip(&j, c);
    }
    QWidget owner;
    own_viewer viewer;
    std::string err;
    ASSERT_EQ(viewer.open_job(&owner, &j, err), 0) << err;
    struct row {
        int32_t job_frame;
        int clip;
        int32_t clip_frame;
        bool red;
    } rows[] = {{0, 0, 2, true}, {9, 1, 3, false}, {7, 0, 9, true}, {15, 1, 9, false}};
    // Crosses the boundary forward, back and forward again. Job frame 9 is frame 2 + 9 - 8 = 3 of
    // the second clip, 7 is frame 2 + 7 = 9 of the first, and 15 is frame 2 + 15 - 8 = 9 of the
    // second.
    for (const row& r : rows) {
        ASSERT_TRUE(viewer.show(r.job_frame)) << r.job_frame;
        EXPECT_EQ(viewer.window()->windowTitle().toStdString(),
                  paths[r.clip] + " (" + std::to_string(r.clip_frame) + ")");
        const QRgb p = viewer.window()->picture().pixel(4, 4);
        EXPECT_EQ(qRed(p) > qBlue(p), r.red) << r.job_frame;
    }
    EXPECT_FALSE(viewer.show(16));  // past the last clip
    // Closed before the job's clips are cleared, because the viewer holds a plain pointer to the
    // current clip.
    viewer.close(err);
    EXPECT_EQ(viewer.window(), nullptr);
    job_clear_clips(&j);
}

// Frame n of a stored movie is grey 2n + 10, so the picture tells which frame was read.
TEST_F(JobViewer, ShowsTheFrameAtTheSliderInAnyOrder) {
    REQUIRE_TOOL("ffmpeg");
    const std::string path = dir.file("ramp.avi");
    // Four seconds at 25 frames make frames 0 to 99. The brightest is 2 * 99 + 10 = 208, so no
    // grey is cut off at 255 and each frame has its own.
    const auto cmd = com::testing::Words(
        "ffmpeg -v error -y -f lavfi -i color=c=black:size=32x16:rate=25:d=4,format=gray,"
        "geq=lum='N*2+10' -c:v rawvideo -pix_fmt bgr24 {}",
        {path});
    ASSERT_EQ(com::testing::RunProgram(cmd).status, 0);
    clip c;
    c.video_path = path;
    own_viewer viewer;
    std::string err;
    ASSERT_EQ(viewer.open(nullptr, &c, err), 0) << err;
    // Mixes far jumps both ways with a step to the next frame, 10 to 11.
    for (int32_t frame : {0, 50, 99, 10, 11, 98}) {
        ASSERT_TRUE(viewer.show(frame)) << frame;
        const QRgb p = viewer.window()->picture().pixel(4, 4);
        EXPECT_NEAR(qGreen(p), 2 * frame + 10, 1) << frame;
        EXPECT_EQ(viewer.window()->windowTitle().toStdString(),
                  path + " (" + std::to_string(frame) + ")");
    }
    viewer.close(err);
}

TEST_F(JobViewer, AnUnreadableClipGivesTheSourceText) {
    clip c;
    c.video_path = dir.file("missing.avi");
    own_viewer viewer;
    std::string err;
    EXPECT_EQ(viewer.open(nullptr, &c, err), -1);
    EXPECT_FALSE(err.empty());
    // The source is opened before the window is created, so a failure leaves none.
    EXPECT_EQ(viewer.window(), nullptr);
}

}  // namespace
}  // namespace preview
