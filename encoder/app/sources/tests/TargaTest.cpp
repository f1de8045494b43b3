/*
 * Builds small Targa files byte by byte and checks what the reader makes of them. One picture is
 * stored both as run-length packets with the top line first and as plain pixels with the bottom
 * line first, and both must decode to the same buffer. Other cases pair a bad header, a missing
 * body or a buffer that is too small with the exact message expected.
 */
#include "vireo/sources/Targa.h"

#include <gtest/gtest.h>

#include "vireo/sources/testing/TestFiles.h"

namespace sources {
namespace {

using namespace test;

// The 18-byte header stores its sizes low byte first, and bit 0x20 of byte 17 marks the top line
// as first. The id bytes follow the header and push the pixels back by id_length.
Bytes header(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, bool top_first,
             uint8_t id_length = 0) {
    Bytes b(18, 0);
    b[0] = id_length;
    b[2] = type;
    b[12] = w & 0xff;
    b[13] = w >> 8;
    b[14] = h & 0xff;
    b[15] = h >> 8;
    b[16] = bits;
    b[17] = top_first ? 0x20 : 0;
    for (int i = 0; i < id_length; ++i) b.push_back('i');
    return b;
}

// A 3 x 2 24-bit picture with distinct pixels, stored bottom line first.
Bytes pixels_bottom_first() {
    Bytes p;
    for (int i = 0; i < 6; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i)});
    return p;
}

TEST(Targa, TopFirstRunLengthEqualsItsBottomFirstUncompressedTwin) {
    TempDir dir;
    // The two id bytes make the reader prove that it skips them: otherwise the pixels in `a` would
    // be shifted by two.
    Bytes raw = header(2, 3, 2, 24, false, 2);
    Bytes px = pixels_bottom_first();
    raw.insert(raw.end(), px.begin(), px.end());
    write_file(dir.file("raw.tga"), raw);

    // Top line first: pixels 3..5 then 0..2; pixel 3 and 4 made equal for a run packet.
    Bytes twin_px = px;
    // Bytes 9 to 11 hold pixel 3 and overwrite bytes 12 to 14, pixel 4.
    std::copy(twin_px.begin() + 9, twin_px.begin() + 12, twin_px.begin() + 12);
    Bytes twin_raw = header(2, 3, 2, 24, false);
    twin_raw.insert(twin_raw.end(), twin_px.begin(), twin_px.end());
    write_file(dir.file("twin.tga"), twin_raw);

    Bytes rle = header(10, 3, 2, 24, true);
    rle.push_back(0x81);  // run of 2: pixel 3 twice
    rle.insert(rle.end(), twin_px.begin() + 9, twin_px.begin() + 12);
    rle.push_back(0x00);  // one raw pixel: pixel 5
    rle.insert(rle.end(), twin_px.begin() + 15, twin_px.begin() + 18);
    rle.push_back(0x02);  // three raw pixels: 0..2
    rle.insert(rle.end(), twin_px.begin(), twin_px.begin() + 9);
    write_file(dir.file("rle.tga"), rle);

    std::string err;
    int32_t w, h, bits;
    ASSERT_EQ(tga_read_header(err, dir.file("rle.tga"), &w, &h, &bits), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bits, 24);
    Bytes a(18), b(18), c(18);
    // Comparing with `px` unchanged fixes the output order: the bottom line comes first, whatever
    // the order in the file.
    ASSERT_EQ(tga_read(err, dir.file("raw.tga"), a.data(), a.size()), 0) << err;
    EXPECT_EQ(a, px);
    ASSERT_EQ(tga_read(err, dir.file("rle.tga"), b.data(), b.size()), 0) << err;
    ASSERT_EQ(tga_read(err, dir.file("twin.tga"), c.data(), c.size()), 0) << err;
    EXPECT_EQ(b, c);
}

TEST(Targa, RefusedTypesTruncationAndOversizeGiveMessages) {
    TempDir dir;
    // A capacity of 12 is exactly 2 x 2 x 3 bytes, so those cases pass the size check and fail on
    // the absent pixels instead.
    struct Case {
        Bytes bytes;
        size_t capacity;
        const char* message;
    } cases[] = {
        {header(0, 1, 1, 24, false), 3, "No Image Data Included."},
        {header(1, 1, 1, 8, false), 3, "Uncompressed, Color-mapped Image is not supported."},
        {header(9, 1, 1, 8, false), 3, "Run-length encoded, Color-mapped Image is not supported."},
        {header(7, 1, 1, 24, false), 3, "Unknown image type."},
        {header(2, 2, 2, 24, false), 12, "ReadFile failed : 5"},  // no pixel data
        {header(10, 2, 2, 24, false), 12, "ReadFile failed : 5"},
        {header(2, 1000, 1000, 32, false), 1024, "Picture 1000x1000 is too large."},
    };
    int i = 0;
    for (auto& c : cases) {
        std::string name = dir.file("c" + std::to_string(i++) + ".tga");
        write_file(name, c.bytes);
        Bytes buf(c.capacity);
        std::string err;
        EXPECT_EQ(tga_read(err, name, buf.data(), buf.size()), -1);
        EXPECT_EQ(err, c.message);
    }
    std::string err;
    Bytes buf(4);
    EXPECT_EQ(tga_read(err, dir.file("none.tga"), buf.data(), buf.size()), -1);
    // Only the start is compared, because the rest of the message depends on the temporary path.
    EXPECT_EQ(err.rfind("CreateFile(", 0), 0u);
}

TEST(Targa, SixteenBitHeaderReportsItsDepth) {
    TempDir dir;
    Bytes b = header(2, 2, 1, 16, false);
    // Two 16-bit pixels take 4 bytes.
    b.resize(b.size() + 4);
    write_file(dir.file("a.tga"), b);
    std::string err;
    int32_t w, h, bits;
    ASSERT_EQ(tga_read_header(err, dir.file("a.tga"), &w, &h, &bits), 0);
    EXPECT_EQ(bits, 16);  // the image source offers no pixel format for it
}

}  // namespace
}  // namespace sources
