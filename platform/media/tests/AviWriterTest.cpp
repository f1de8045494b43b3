#include "media/AviWriter.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <outfile/testing/NameKinds.h>
#include <outfile/testing/StoppingReader.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    ASSERT_TRUE(avi->close(error)) << error;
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

// A recording of no frame is a playable file; one dropped before it was
// closed (discarded, or its writer destroyed) leaves what stood under the
// name, and no file where there was none.
TEST_F(AviWriterFiles, OnlyAClosedFileReplacesTheOldOne) {
    std::string error;
    const std::string empty = dir_.file("empty.avi");
    {
        auto avi = media::AviWriter::open(empty, 16, 16, 10, error);
        ASSERT_TRUE(avi);
        ASSERT_TRUE(avi->close(error)) << error;
    }
    EXPECT_EQ(Probe(empty, "width"), "16");
    const auto f = Frame(0, 16, 16);
    for (const bool destroyed : {false, true})
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(destroyed ? "destroyed" : "discarded") +
                         (old ? ", over an old file" : ", new"));
            const std::string cut = dir_.file("cut.avi");
            std::filesystem::remove(cut);
            if (old) std::ofstream(cut) << "OLD-AVI";
            auto avi = media::AviWriter::open(cut, 16, 16, 10, error);
            ASSERT_TRUE(avi) << error;
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(avi->write(k, f.data(), 48, error));
            if (destroyed)
                avi.reset();
            else
                avi->discard();
            EXPECT_EQ(std::filesystem::exists(cut), old);
            if (old) {
                std::ifstream in(cut);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "OLD-AVI");
            }
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                    std::filesystem::directory_iterator()),
                      old ? 2 : 1);
        }
}

// Every kind of name a recording is given: a 0600 file stays 0600, a second
// link sees the new file, a link is followed and its target gets the file, a
// pipe's reader gets the whole file (the writer seeks back to fill in its
// headers: it writes a file of its own and the pipe gets that), a device
// stays a device; a name the user may not open is refused with its reason.
TEST(AviWriter, EveryKindOfNameGetsTheRecordingAsItsKindAllows) {
    const auto f = Frame(1, 16, 16);
    // The compressor's library loads from the program's folder with the first recording, as
    // the program's own user; the table's other user may not reach a build folder closed to
    // others, so it is loaded here first, as a program that records has it already.
    {
        com::testing::TempDir warm;
        std::string error;
        ASSERT_TRUE(media::AviWriter::open(warm.file("warm.avi"), 16, 16, 10, error)) << error;
    }
    outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
        auto avi = media::AviWriter::open(name, 16, 16, 10, error);
        if (!avi) return false;
        for (int k = 0; k < 3; ++k)
            if (!avi->write(k, f.data(), 48, error)) return false;
        return avi->close(error);
    });
}

// A pipe whose reader goes after 100 bytes: closing the recording fails with
// the file named and the reason, and the program goes on.
TEST(AviWriter, APipeWhoseReaderGoesFailsTheRecording) {
    com::testing::TempDir dir;
    const std::string name = dir.file("pipe.avi");
    const auto f = Frame(2, 64, 64);
    const auto run = outfile::testing::WriteToStoppingReader(name, [&](std::string& error) {
        auto avi = media::AviWriter::open(name, 64, 64, 10, error);
        if (!avi) return false;
        for (int k = 0; k < 20; ++k)  // 240 KiB, more than the pipe holds
            if (!avi->write(k, f.data(), 64 * 3, error)) return false;
        return avi->close(error);
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.said, "The file " + name +
                            " could not be written: the program reading this pipe stopped reading");
    EXPECT_EQ(run.got, 100u);
    EXPECT_TRUE(std::filesystem::is_fifo(name));
}

// A frame the disk does not take (here the limit on file size, as a full
// disk would) fails with the file named and the system's reason, and the
// old content and nothing staged are left.
TEST(AviWriter, AFrameThatCannotBeWrittenNamesTheFileAndTheReason) {
    com::testing::TempDir dir;
    const std::string name = dir.file("long.avi");
    std::ofstream(name) << "OLD";
    const auto f = Frame(3, 64, 64);
    std::string error;
    auto avi = media::AviWriter::open(name, 64, 64, 10, error);
    ASSERT_TRUE(avi) << error;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 200000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = true;
    for (int k = 0; k < 40 && written; ++k) written = avi->write(k, f.data(), 64 * 3, error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "The file " + name + " could not be written: " + std::strerror(EFBIG));
    avi.reset();
    std::ifstream in(name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "OLD");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "long.avi");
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
    ASSERT_TRUE(avi->close(error)) << error;
    EXPECT_FALSE(avi->write(3, f.data(), 12, error));
    EXPECT_FALSE(avi->close(error));
}

}  // namespace
