/*
 * Builds WAVE and AIFF files in memory, writes them to a temporary folder and reads them back
 * through the reader. The builders take options for extra chunks, a wrong block alignment, a sound
 * data offset or another rate exponent, so that a test can disturb one thing at a time. Each
 * reader is opened first and then read from its current position, which one read leaves for the
 * next. The last test cuts and alters whole files to cover damage at every length and nearly every
 * byte.
 */
#include "vireo/sources/WavReader.h"

#include <gtest/gtest.h>

#include "vireo/sources/testing/TestFiles.h"

namespace sources {
namespace {

using namespace test;

// A 16-bit WAVE file; `between` goes between fmt and data, `after` after data.
Bytes wave(uint16_t channels, const std::vector<int16_t>& samples, const Bytes& between = {},
           const Bytes& after = {}, uint16_t block_align = 0) {
    Bytes body;
    put(body, "WAVE");
    put(body, "fmt ");
    le32(body, 16);
    le16(body, 1);
    le16(body, channels);
    le32(body, 48000);
    // A block_align of 0 means the natural size, channels * 2. The value 0xffff is a marker that
    // writes a zero alignment, and other values are written as given.
    uint16_t align = block_align ? block_align : channels * 2;
    le32(body, 48000u * align);
    le16(body, block_align == 0xffff ? 0 : align);
    le16(body, 16);
    body.insert(body.end(), between.begin(), between.end());
    put(body, "data");
    le32(body, samples.size() * 2);
    for (int16_t s : samples) le16(body, static_cast<uint16_t>(s));
    body.insert(body.end(), after.begin(), after.end());
    Bytes file;
    put(file, "RIFF");
    le32(file, body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes aiff(uint16_t channels, const std::vector<int16_t>& samples, uint32_t ssnd_offset = 0,
           uint16_t exponent = 0x400E) {
    // AIFF numbers are stored high byte first, samples included. The COMM chunk counts sample
    // frames, so the sample total is divided by the channels.
    Bytes body;
    put(body, "AIFF");
    put(body, "COMM");
    be32(body, 18);
    be16(body, channels);
    be32(body, samples.size() / channels);
    be16(body, 16);
    be16(body, exponent);
    // The exponent 0x400E is 15 above the bias of 0x3FFF, which makes the top 16 bits of the
    // mantissa the whole part: 0xAC44 is 44,100.
    be32(body, 0xAC440000);  // 44,100 with exponent 0x400E
    be32(body, 0);
    put(body, "SSND");
    // The chunk size covers the offset and block size fields (8 bytes), the filler and the
    // samples.
    be32(body, 8 + ssnd_offset + samples.size() * 2);
    be32(body, ssnd_offset);
    be32(body, 0);
    for (uint32_t i = 0; i < ssnd_offset; ++i) body.push_back(0xEE);
    for (int16_t s : samples) be16(body, static_cast<uint16_t>(s));
    Bytes file;
    put(file, "FORM");
    be32(file, body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<int16_t> read_all(wav_reader& r, uint32_t count = 1000, uint32_t capacity = 4000) {
    std::vector<uint8_t> buf(capacity);
    uint32_t bytes = 0, samples = 0;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(r.wav_read_fn(0, count, buf.data(), capacity, &bytes, &samples), 0);
    std::vector<int16_t> out(bytes / 2);
    if (!out.empty()) std::memcpy(out.data(), buf.data(), out.size() * 2);
    return out;
}

TEST(WavReader, WaveStopsAtTheEndOfDataAndStepsOverOddChunks) {
    TempDir dir;
    Bytes odd;  // an odd-sized chunk, padded to even
    put(odd, "junk");
    // The size says 3 although 4 bytes follow. A reader that ignores the padding byte would look
    // for "data" one byte too early.
    le32(odd, 3);
    odd.insert(odd.end(), {1, 2, 3, 0});
    Bytes list;
    put(list, "LIST");
    le32(list, 4);
    put(list, "INFO");
    write_file(dir.file("a.wav"), wave(2, {1, -1, 2, -2, 3, -3}, odd, list));

    wav_reader r;
    ASSERT_EQ(r.wav_open(dir.file("a.wav")), 0) << r.message();
    // The unary plus hands the check a copy of the value instead of a reference to the field.
    EXPECT_EQ(+r.format().channels, 2);
    EXPECT_EQ(+r.format().samples_per_sec, 48000u);
    EXPECT_EQ(r.total_samples(), 3);
    ASSERT_EQ(r.wav_seek_fn(0), 0);
    EXPECT_EQ(read_all(r), (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
    // At the end of the data a read still succeeds and gives no samples. The LIST chunk behind it
    // must not be taken for sound.
    EXPECT_EQ(read_all(r), std::vector<int16_t>{});
}

TEST(WavReader, SeekMovesForwardAndReadsRespectCapacity) {
    TempDir dir;
    write_file(dir.file("a.wav"), wave(1, {10, 11, 12, 13, 14}));
    wav_reader r;
    ASSERT_EQ(r.wav_open(dir.file("a.wav")), 0);
    ASSERT_EQ(r.wav_seek_fn(2), 0);
    // Room for one sample frame only: one is read, the rest stay.
    EXPECT_EQ(read_all(r, 10, 3), std::vector<int16_t>{12});
    EXPECT_EQ(read_all(r), (std::vector<int16_t>{13, 14}));
}

TEST(WavReader, AiffGivesTheRateAndSwapsEverySample) {
    TempDir dir;
    // The two bytes of each sample differ, so a missing swap would show.
    write_file(dir.file("a.aif"), aiff(1, {0x0102, 0x0304, -2}));
    wav_reader r;
    ASSERT_EQ(r.wav_open(dir.file("a.aif")), 0) << r.message();
    EXPECT_EQ(+r.format().samples_per_sec, 44100u);
    EXPECT_EQ(+r.format().block_align, 2);
    EXPECT_EQ(+r.format().avg_bytes_per_sec, 88200u);
    EXPECT_EQ(read_all(r), (std::vector<int16_t>{0x0102, 0x0304, -2}));
}

TEST(WavReader, AiffHonoursTheSsndOffset) {
    TempDir dir;
    write_file(dir.file("a.aif"), aiff(2, {5, 6, 7, 8}, 4));
    wav_reader r;
    ASSERT_EQ(r.wav_open(dir.file("a.aif")), 0) << r.message();
    EXPECT_EQ(r.total_samples(), 2);
    EXPECT_EQ(read_all(r), (std::vector<int16_t>{5, 6, 7, 8}));
}

TEST(WavReader, RefusesBadFilesWithTheirMessages) {
    TempDir dir;
    Bytes other;
    put(other, "RIFF");
    le32(other, 4);
    put(other, "RMID");
    Bytes no_fmt = wave(1, {1});
    // Offset 12 follows "RIFF", the size and "WAVE", so this renames the fmt chunk.
    std::memcpy(no_fmt.data() + 12, "fmtX", 4);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"other.wav", other, "RMID : unknown file type."},
        {"nofmt.wav", no_fmt, "Can't find fmt chunk."},
        {"align0.wav", wave(1, {1}, {}, {}, 0xffff), "Invalid block alignment 0."},
        {"exp.aif", aiff(1, {1}, 0, 0x4030), "Invalid AIFF sample rate."},
    };
    for (auto& c : cases) {
        write_file(dir.file(c.name), c.bytes);
        wav_reader r;
        EXPECT_NE(r.wav_open(dir.file(c.name)), 0) << c.name;
        EXPECT_EQ(r.message(), c.message) << c.name;
        EXPECT_FALSE(r.is_open());
    }
    wav_reader r;
    EXPECT_EQ(r.wav_open(dir.file("missing.wav")), -1);
    EXPECT_EQ(r.message().rfind("CreateFile(\"" + dir.file("missing.wav") + "\") : ", 0), 0u);
}

TEST(WavReader, TruncatedAndGarbledFilesNeverReadPastTheirEnd) {
    TempDir dir;
    for (const Bytes& good : {wave(2, {1, 2, 3, 4, 5, 6}), aiff(2, {1, 2, 3, 4}, 2)}) {
        for (size_t len = 0; len < good.size(); ++len) {
            Bytes cut(good.begin(), good.begin() + len);
            write_file(dir.file("t"), cut);
            wav_reader r;
            if (r.wav_open(dir.file("t")) == 0) {
                auto samples = read_all(r);
                // The samples returned can never take more bytes than the cut file holds.
                EXPECT_LE(samples.size() * 2, len);
            } else {
                EXPECT_FALSE(r.message().empty());
            }
        }
        // Starting at 4 keeps the "RIFF" or "FORM" mark, so the damage lands behind the file type
        // check. A file that still opens must also read without an error.
        for (size_t at = 4; at < good.size(); ++at) {
            Bytes bad = good;
            bad[at] ^= 0xA5;
            write_file(dir.file("g"), bad);
            wav_reader r;
            if (r.wav_open(dir.file("g")) == 0) read_all(r);
        }
    }
}

}  // namespace
}  // namespace sources
