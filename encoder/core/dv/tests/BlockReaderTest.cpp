// Reading single DV blocks: headers, codes, escapes, and continuation across areas.
#include <gtest/gtest.h>

#include <vector>

#include "dv_bits.h"
#include "vireo/dv/block.h"

namespace {

using namespace vireo::dv;
using dv_testing::header;
using dv_testing::kEob;
using dv_testing::pack;
using dv_testing::repeat;

// A block over its own area of `bytes` bytes.
struct area_block {
    std::vector<uint8_t> bytes;
    alignas(16) int16_t coefs[64];
    dv_block_state st;
    int result = -1;

    area_block(const std::string& bits, size_t size, int qno = 15) : bytes(pack(bits, size)) {
        st.data = bytes.data();
        st.bit_pos = 0;
        st.bit_end = uint32_t(8 * size);
        st.coefs = coefs;
        result = dv_block_first_pass(st, dv_shift_tables(qno));
    }
};

TEST(DvBlockReader, HeaderAndEndOfBlock) {
    struct row {
        int dc, mode, klass;
        size_t size;
        int16_t expected_dc;
    };
    for (const row& r : {row{255, 0, 0, 14, 255}, row{-256, 1, 3, 10, -256}, row{-1, 0, 2, 14, -1},
                         row{5, 1, 1, 10, 5}}) {
        area_block b(header(r.dc, r.mode, r.klass) + kEob, r.size);
        EXPECT_EQ(b.result, 0);
        EXPECT_EQ(b.coefs[0], r.expected_dc);
        EXPECT_EQ(b.st.dct_mode, r.mode);
        EXPECT_EQ(b.st.scan, r.mode ? dv_scan_248 : dv_scan_88);
        for (int i = 1; i < 64; ++i) EXPECT_EQ(b.coefs[i], 0);
        // Everything after the end-of-block code is left for other blocks: 96 or 64 bits.
        EXPECT_EQ(b.st.leftover_bits(), r.size * 8 - 16);
    }
}

TEST(DvBlockReader, CodesPlaceShiftedAmplitudes) {
    // (0,1)+ (1,1)- run code (0,0) (0,22)+ escape 100- ; QNO 0 class 3: shifts 4 4 5 5 by area.
    const std::string codes =
        "000"
        "01111"
        "1111110000000"
        "1111011110"
        "1111111011001001";
    area_block b(header(0, 0, 3) + codes + kEob, 14, 0);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(b.coefs[dv_scan_88[1]], 1 << 4);
    EXPECT_EQ(b.coefs[dv_scan_88[3]], -(1 << 4));
    EXPECT_EQ(b.coefs[dv_scan_88[4]], 0);  // the run code advanced one position and placed 0
    EXPECT_EQ(b.coefs[dv_scan_88[5]], 22 << 4);
    EXPECT_EQ(b.coefs[dv_scan_88[6]], -(100 << 4));  // position 6 is area 1
    EXPECT_EQ(b.coefs[dv_scan_88[2]], 0);
    // The same codes in a 2-4-8 block land on that mode's scan.
    area_block c(header(0, 1, 0) + "000" + kEob, 10, 15);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.coefs[32], 1);
}

TEST(DvBlockReader, UnfinishedBlockContinuesFromLeftoverBits) {
    // Y: header + 33 codes of (0,1)+ + the first bit of (0,5)+ fills 112 bits exactly.
    area_block target(header(0, 0, 0) + repeat("000", 33) + "1", 14);
    EXPECT_EQ(target.result, 34);
    EXPECT_EQ(target.st.buffered_bits, 1);
    // The end-of-block code begins in the area but needs one more bit.
    area_block eob_cut(header(0, 0, 0) + repeat("000", 20) + "01111" + "011", 10);
    EXPECT_EQ(eob_cut.result, 23);

    area_block source(header(0, 0, 0) + kEob + "01100" + kEob + "0" + kEob, 10);
    ASSERT_EQ(source.result, 0);
    EXPECT_EQ(dv_block_continue(target.st, source.st), 0);
    EXPECT_EQ(target.coefs[dv_scan_88[34]], 5);
    EXPECT_EQ(target.st.leftover_bits(), 64u - 9);
    // The completed block serves as a source: its first leftover bit ends the cut block.
    EXPECT_EQ(dv_block_continue(eob_cut.st, target.st), 0);
    EXPECT_EQ(eob_cut.st.leftover_bits(), 64u - 10);
}

TEST(DvBlockReader, TwoSourcesGiveWhatOneSourceWithTheSameBitsGives) {
    // The tail codes (1,7)- (0,17)+ EOB, split across two sources at every bit, or whole.
    const std::string tail =
        "111010011"
        "111011110" +
        kEob;
    const std::string head = header(3, 0, 0) + repeat("000", 33) + "1";  // tail starts "1..."
    area_block whole_target(head, 14);
    area_block whole_source(header(0, 0, 0) + kEob + tail.substr(1), 14);
    ASSERT_EQ(dv_block_continue(whole_target.st, whole_source.st), 0);
    for (size_t cut = 1; cut < tail.size() - 1; ++cut) {
        SCOPED_TRACE(cut);
        area_block t(head, 14);
        // The first source's leftover is exactly the tail's bits 1..cut - 1; it runs out
        // and the second source, holding the rest, finishes the block.
        const std::string part1 = tail.substr(1, cut - 1);
        area_block s1(header(0, 0, 0) + kEob + part1, 14);
        s1.st.bit_end = s1.st.bit_pos + uint32_t(part1.size());
        area_block s2(header(0, 0, 0) + kEob + tail.substr(cut), 14);
        const int first = dv_block_continue(t.st, s1.st);
        const int second = first == 0 ? 0 : dv_block_continue(t.st, s2.st);
        EXPECT_EQ(second, 0);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(t.coefs[i], whole_target.coefs[i]) << i;
    }
}

TEST(DvBlockReader, DamagedCodesEndTheBlockWithoutTakingBits) {
    struct row {
        const char* name;
        std::string bits;
        int placed;  // coefficients placed before the damage
    };
    const row rows[] = {
        {"small escape amplitude",
         "000"
         "1111111000101100",
         1},
        {"run 62", "1111110111110", 0},
        {"past position 63", repeat("000", 10) + "1111110111101", 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        area_block b(header(0, 0, 0) + r.bits + kEob + repeat("0", 40), 14);
        EXPECT_NE(b.result, 0);
        EXPECT_EQ(b.st.damaged, 1);
        int nonzero = 0;
        for (int i = 1; i < 64; ++i) nonzero += b.coefs[i] != 0;
        EXPECT_EQ(nonzero, r.placed);
        area_block source(header(0, 0, 0) + kEob + "000" + kEob, 14);
        const uint32_t before = source.st.leftover_bits();
        EXPECT_NE(dv_block_continue(b.st, source.st), 0);
        EXPECT_EQ(source.st.leftover_bits(), before);
    }
    // An area too short for a header reads nothing.
    std::vector<uint8_t> one(1, 0xFF);
    alignas(16) int16_t coefs[64];
    dv_block_state st;
    st.data = one.data();
    st.bit_end = 8;
    st.coefs = coefs;
    EXPECT_NE(dv_block_first_pass(st, dv_shift_tables(0)), 0);
    EXPECT_EQ(st.damaged, 1);
}

TEST(DvBlockReader, CodeTableIsACompletePrefixCode) {
    // Every 16-bit pattern decodes to exactly one code, and the Kraft sum of the distinct
    // codes (sign included, escapes with their payload) is 1: no gap, no overlap.
    double kraft = 0;
    for (uint32_t v = 0; v < 65536; ++v) {
        const dv_code c = dv_code_lookup(v);
        ASSERT_GE(c.length, 3);
        ASSERT_LE(c.length, 16);
        // Count each code once: at the pattern whose bits after the code are all zero.
        if ((v & ((1u << (16 - c.length)) - 1)) == 0) kraft += 1.0 / double(1u << c.length);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
}

}  // namespace
