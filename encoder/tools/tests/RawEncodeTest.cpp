// The core's raw-file host on inputs that do and do not end on a frame.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "com/testing/RunProgram.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Pictures in an elementary stream: its picture start codes.
int pictures(const std::string& stream) {
    int n = 0;
    for (size_t at = 0; (at = stream.find(std::string("\0\0\1\0", 4), at)) != std::string::npos;
         at += 4)
        ++n;
    return n;
}

// The whole frames are coded; bytes of a last partial frame are said on stderr.
TEST(RawEncode, CodesTheWholeFramesAndSaysWhatIsLeft) {
    com::testing::TempDir dir{"raw_encode"};
    const struct {
        const char* what;
        const char* pixfmt;
        size_t frame;  // bytes of one 176x144 frame
        size_t rest;
        const char* said;  // null: no word
    } cases[] = {
        {"whole frames", "yuv420p", 38016, 0, nullptr},
        {"1,000 bytes over", "yuv420p", 38016, 1000,
         "ends 1000 bytes into frame 4 (a 176x144 yuv420p frame is 38016 bytes): the 3 whole "
         "frames are coded, those 1000 bytes are not\n"},
        {"one byte short of a frame, 4:2:2", "yuv422p", 50688, 50687,
         "ends 50687 bytes into frame 4 (a 176x144 yuv422p frame is 50688 bytes): the 3 whole "
         "frames are coded, those 50687 bytes are not\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir.file("in.yuv"), out = dir.file("out.m2v");
        std::string frames(3 * c.frame + c.rest, '\0');
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = char(16 + i * 7 % 200);
        std::ofstream(in, std::ios::binary) << frames;
        const auto run = com::testing::RunProgram(
            {VIREO_RAW_ENCODE, "-i", in, "-s", "176x144", "-pix_fmt", c.pixfmt, "-o", out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(pictures(read(out)), 3);
        const std::string& err = run.err;
        // The core's own log lines share the stream.
        if (c.said)
            EXPECT_NE(err.find("vireo_raw_encode: note: " + in + " " + c.said), std::string::npos)
                << err;
        else
            EXPECT_EQ(err.find("note:"), std::string::npos) << err;
    }
}

}  // namespace
