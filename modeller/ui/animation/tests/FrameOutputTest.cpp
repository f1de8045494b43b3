#include "animation/FrameOutput.h"

#include <com/Error.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <media/AviWriter.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

QImage Filled(QColor c, int w = 8, int h = 6) {
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(c);
    return p;
}

TEST(FrameOutput, ImageNumbersTakeTheWidthOfTheFrameCount) {
    struct Case {
        int32_t number, frames;
        const char* name;
    };
    const Case cases[] = {
        {1, 9, "/a/walk1.BMP"},         {1, 10, "/a/walk01.BMP"},       {1, 150, "/a/walk001.BMP"},
        {1234, 150, "/a/walk1234.BMP"}, {7, 99999, "/a/walk00007.BMP"}, {7, 100000, "/a/walk7.BMP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(animation::NumberedFileName("/a/walk.bmp", c.number, c.frames), c.name);
}

TEST(FrameOutput, MotionBlurMixesEightPicturesPerFrame) {
    std::array<QImage, 8> eight;
    for (size_t i = 0; i < 8; ++i) eight[i] = Filled(i < 4 ? Qt::red : Qt::black);
    const QImage mean = animation::AverageFrames(eight);
    const QColor c = mean.pixelColor(3, 2);
    EXPECT_TRUE(c.red() == 127 || c.red() == 128) << c.red();
    EXPECT_EQ(c.green(), 0);

    // Pass n paints grey level n: frame 0 is pass 0 alone, frame k the
    // mean of passes 8k-7 to 8k.
    com::testing::TempDir dir;
    const std::string target = dir.file("blur.bmp");
    QImage frame = Filled(Qt::black);
    animation::FrameOutput out(frame, {nullptr, target, true, false});
    for (int32_t n = 0; n <= 16; ++n) {
        frame = Filled(QColor(n * 10, n * 10, n * 10));
        const std::string caption = out.WriteFrame(n, 3);
        if (n == 9) {
            EXPECT_EQ(caption, "Recording Animation Frame 3 of 3");
        }
    }
    EXPECT_EQ(out.FramesWritten(), 3);
    const int expected[] = {0, 45, 125};  // 10 x mean(1..8), 10 x mean(9..16)
    for (int k = 0; k < 3; ++k) {
        QImage written(QString::fromStdString(dir.file("blur" + std::to_string(k + 1) + ".BMP")));
        ASSERT_FALSE(written.isNull()) << k;
        EXPECT_EQ(qRed(written.pixel(0, 0)), expected[k]) << k;
    }
}

TEST(FrameOutput, BitmapsAre24BitAndReadable) {
    com::testing::TempDir dir;
    const std::string target = dir.file("shot.bmp");
    QImage frame = Filled(Qt::green, 5, 3);
    animation::FrameOutput out(frame, {nullptr, target, false, true});
    for (int32_t n = 0; n < 12; ++n)
        EXPECT_EQ(out.WriteFrame(n, 12), "Recording Animation Frame " + std::to_string(n + 1));
    std::FILE* f = std::fopen(dir.file("shot01.BMP").c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char header[34] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    EXPECT_EQ(header[28], 24);  // bits per pixel
    EXPECT_EQ(header[30], 0);   // BI_RGB
    if (com::testing::HaveToolForCheck("identify"))
        for (int n = 1; n <= 12; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "shot%02d.BMP", n);
            EXPECT_EQ(com::testing::RunProgram({"identify", "-quiet", dir.file(name)}).status, 0)
                << name;
        }
}

// A picture that cannot be written gives the system's reason alone (the
// words around it name the file the user gave, never a staged one); a
// full disk is said as such.
TEST(FrameOutput, APictureThatCannotBeWrittenGivesTheReasonAlone) {
    com::testing::TempDir dir;
    std::ofstream(dir.file("plain")) << "a file, not a folder";
    struct Case {
        std::string path;
        int reason;
    };
    const Case cases[] = {{"/dev/full", ENOSPC},
                          {dir.file("missing/shot.bmp"), ENOENT},
                          {dir.file("plain/shot.bmp"), ENOTDIR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_FALSE(animation::SaveBitmap(Filled(Qt::red), c.path, &why));
        EXPECT_EQ(why, std::strerror(c.reason));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "plain");

    // A picture of a sequence: its own name, once, and the reason.
    QImage frame = Filled(Qt::blue);
    animation::FrameOutput out(frame, {nullptr, dir.file("missing/shot.bmp"), false, true});
    try {
        out.WriteFrame(0, 1);
        ADD_FAILURE() << "the frame was taken";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Description(), "The picture could not be saved as " +
                                       dir.file("missing/shot1.BMP") + ": " +
                                       std::strerror(ENOENT));
    }
}

TEST(FrameOutput, AviFramesGoToTheirIndexAndFiltersRunOnEachPicture) {
    com::testing::TempDir dir;
    std::string error;
    auto avi = media::AviWriter::open(dir.file("f.avi"), 8, 6, 10, error);
    ASSERT_TRUE(avi) << error;
    QImage frame = Filled(Qt::white);
    int filtered = 0;
    animation::FrameOutput out(frame, {avi.get(), "", true, false}, [&](QImage& p) {
        ++filtered;
        p.fill(Qt::blue);
    });
    for (int32_t n = 0; n <= 8; ++n) out.WriteFrame(n, 2);
    EXPECT_EQ(filtered, 9);
    EXPECT_EQ(avi->frames_written(), 2);
    // A frame index already written is an error, not a silent success.
    EXPECT_THROW(out.WriteFrame(0, 2), com::Error);
}

}  // namespace
