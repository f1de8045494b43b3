// The core's raw-file host on inputs that do and do not end on a frame.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The output takes every name the system allows and is written through a link; one that
// cannot be made is named with the reason.
TEST(RawEncode, WritesLongNamesAndThroughLinksAndSaysWhyItCannot) {
    com::testing::TempDir dir{"raw_encode"};
    const std::string in = dir.file("in.yuv");
    std::ofstream(in, std::ios::binary) << std::string(2 * 38016, '\x50');
    fs::create_directory(dir.file("real"));
    std::ofstream(dir.file("real/cut.m2v")) << "old";
    fs::create_symlink("real/cut.m2v", dir.file("cut.m2v"));
    const struct {
        std::string out;      // what -o names
        std::string written;  // the file that gets the stream, or "" for none
        const char* said;
    } cases[] = {
        {dir.file(std::string(251, 'o') + ".m2v"), dir.file(std::string(251, 'o') + ".m2v"), ""},
        {dir.file("cut.m2v"), dir.file("real/cut.m2v"), ""},
        {dir.file("gone/cut.m2v"), "", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.size());
        const auto run =
            com::testing::RunProgram({VIREO_RAW_ENCODE, "-i", in, "-s", "176x144", "-o", c.out});
        const int status = run.status;
        const std::string& err = run.err;
        if (c.written.empty()) {
            EXPECT_NE(status, 0);
            EXPECT_NE(err.find("cannot create " + c.out + ": " + c.said), std::string::npos) << err;
            continue;
        }
        ASSERT_EQ(status, 0) << err;
        EXPECT_EQ(pictures(read(c.written)), 2);
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("cut.m2v")));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cut.m2v", "in.yuv", std::string(251, 'o') + ".m2v",
                                               "real"}));
}

// Each number is read whole: one with more after it is refused with its text, never taken in
// part; a bit rate may be written with an exponent when it is whole. The frame rate is the
// one named: 30 is 30, 29.97 is 30000/1001.
TEST(RawEncode, ReadsEachNumberWholeOrRefusesItWithItsText) {
    com::testing::TempDir dir{"raw_encode"};
    const std::string in = dir.file("in.yuv"), out = dir.file("out.m2v");
    std::ofstream(in, std::ios::binary) << std::string(2 * 38016, '\x50');
    const struct {
        std::vector<std::string> words;
        const char* refusal;  // null: coded
        int rate_code;        // the sequence header's frame_rate_code
        long bits;            // its bit rate in bit/s
    } cases[] = {
        {{"-b", "4500000"}, nullptr, 3, 4500000},
        {{"-b", "4.5e6"}, nullptr, 3, 4500000},
        {{"-b", "4500000.5"},
         "-b \"4500000.5\": the bit rate is a whole number of bits a second",
         0,
         0},
        {{"-b", "4.5e-6"}, "-b \"4.5e-6\": the bit rate", 0, 0},
        {{"-b", "6M"}, "-b \"6M\": the bit rate", 0, 0},
        {{"-b", "0"}, "-b \"0\": the bit rate", 0, 0},
        {{"-b", "1e400"}, "-b \"1e400\": the bit rate", 0, 0},
        {{"-threads", "2,5"}, "-threads \"2,5\": not a whole number, 1 or more", 0, 0},
        {{"-threads", "2"}, nullptr, 3, 6000000},
        {{"-g", "12x"}, "-g \"12x\": not a whole number, 1 or more", 0, 0},
        {{"-g", "0"}, "-g \"0\": not a whole number, 1 or more", 0, 0},
        {{"-bf", " 1"}, "-bf \" 1\": not a whole number, 0 or more", 0, 0},
        {{"-bf", "99999999999"}, "-bf \"99999999999\": not a whole number", 0, 0},
        {{"-r", "30"}, nullptr, 5, 6000000},
        {{"-r", "29.97"}, nullptr, 4, 6000000},
        {{"-r", "25"}, nullptr, 3, 6000000},
        {{"-r", "30.5"}, "-r \"30.5\": the frame rate is 25, 29.97 or 30", 0, 0},
        {{"-r", "24"}, "-r \"24\": the frame rate is 25, 29.97 or 30", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        fs::remove(out);
        std::vector<std::string> words = {VIREO_RAW_ENCODE, "-i", in, "-s", "176x144", "-o", out};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto run = com::testing::RunProgram(words);
        if (c.refusal) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err.rfind(std::string("vireo_raw_encode: ") + c.refusal, 0), 0u)
                << run.err;
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string stream = read(out);
        // The sequence header: 12 bits of width, 12 of height, 4 of aspect, 4 of rate, 18 of
        // bit rate in 400 bit/s.
        ASSERT_EQ(stream.rfind(std::string("\0\0\1\xB3", 4), 0), 0u);
        const auto byte = [&](size_t at) { return long(uint8_t(stream[at])); };
        EXPECT_EQ(byte(7) & 0xF, c.rate_code);
        EXPECT_EQ(((byte(8) << 10 | byte(9) << 2 | byte(10) >> 6) & 0x3FFFF) * 400, c.bits);
    }
}

}  // namespace
