#include "media/AviWriter.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Run(const std::vector<std::string>& words) {
    std::string out = com::testing::RunProgram(words).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string Probe(const std::string& path, const std::string& entry) {
    return Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                "-show_entries", "stream=" + entry, "-of", "default=nw=1:nk=1", path});
}

// A picture that differs in every frame and every line.
std::vector<uint8_t> Frame(int k, int w, int h) {
    std::vector<uint8_t> p(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(size_t(y) * w + x) * 3];
            px[0] = uint8_t(k), px[1] = uint8_t(y * 5), px[2] = uint8_t(x * 3 + k);
        }
    return p;
}

class AviWriterFiles : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_TOOL("ffprobe"); }
    com::testing::TempDir dir_;
};

TEST_F(AviWriterFiles, FramesAreCountedAtTheRateAndDecodeUnchanged) {
    const int w = 34, h = 20, n = 151;  // odd width: lines are padded
    const std::string path = dir_.file("walk.avi");
    std::string error;
    auto avi = media::AviWriter::open(path, w, h, 15, error);
    ASSERT_TRUE(avi) << error;
    std::vector<uint8_t> all;
    for (int k = 0; k < n; ++k) {
        auto f = Frame(k, w, h);
        ASSERT_TRUE(avi->write(k, f.data(), w * 3, error)) << error;
        all.insert(all.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(avi->close());
    EXPECT_EQ(Probe(path, "nb_read_frames"), "151");
    EXPECT_EQ(Probe(path, "r_frame_rate"), "15/1");
    const std::string raw = dir_.file("walk.raw");
    ASSERT_EQ(com::testing::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", path, "-f", "rawvideo",
                                        "-pix_fmt", "bgr24", raw})
                  .status,
              0);
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> decoded{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(decoded == all);
}

TEST_F(AviWriterFiles, UnfinishedAndEmptyFilesAreClosedAndPlayable) {
    std::string error;
    const std::string empty = dir_.file("empty.avi"), cut = dir_.file("cut.avi");
    {
        auto avi = media::AviWriter::open(empty, 16, 16, 10, error);
        ASSERT_TRUE(avi);
    }  // destroyed without close
    {
        auto avi = media::AviWriter::open(cut, 16, 16, 10, error);
        auto f = Frame(0, 16, 16);
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(avi->write(k, f.data(), 48, error));
    }
    EXPECT_EQ(Probe(empty, "width"), "16");
    EXPECT_EQ(Probe(cut, "nb_read_frames"), "3");
}

TEST(AviWriter, RefusesWhatItCannotWrite) {
    std::string error;
    com::testing::TempDir dir;
    // Where the file cannot be made, the folder is the cause.
    std::filesystem::create_directory(dir.file("shut"));
    std::filesystem::permissions(
        dir.file("shut"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string path, reason;
    };
    std::vector<Case> cases = {{"/nonexistent-folder/x.avi", "No such file or directory"},
                               {dir.file(std::string(256, 'n') + ".avi"), "File name too long"}};
    if (::geteuid() != 0) cases.push_back({dir.file("shut/x.avi"), "Permission denied"});
    for (const Case& c : cases) {
        EXPECT_FALSE(media::AviWriter::open(c.path, 16, 16, 10, error));
        EXPECT_EQ(error, "The file " + c.path + " could not be written: " + c.reason);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("shut")));
    EXPECT_FALSE(media::AviWriter::open(dir.file("x.avi"), 0, 16, 10, error));
    EXPECT_EQ(error, "Unable to configure compressor.");
    auto avi = media::AviWriter::open(dir.file("a.avi"), 4, 4, 10, error);
    ASSERT_TRUE(avi);
    std::vector<uint8_t> f(48);
    ASSERT_TRUE(avi->write(2, f.data(), 12, error));
    EXPECT_FALSE(avi->write(2, f.data(), 12, error));  // indexes go forward
    avi->close();
    EXPECT_FALSE(avi->write(3, f.data(), 12, error));
}

}  // namespace
