/*
 * Pins the exact bits that the variable-length coding kernels write for MPEG-1 and MPEG-2, for
 * intra and non-intra blocks and for both scan orders. Results are compared as strings of 0 and 1:
 * code_string() makes one from a packed table entry and coded() makes one from a kernel's output.
 * Bit writing, scans and tables are checked first, and the macroblock tests after them build on
 * the same codes. Kernels take a mutable mb_coeffs and may change it, by clamping a level or by
 * dequantising in place, so several tests check the block as well as the bits.
 */
#include "vireo/kernels/vlc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"
#include "vireo/kernels/vlc_scan.h"

namespace vireo::kernels {
namespace {

using test::bit_string;
using test::bits_of;

// The length in the packed word is what keeps leading zeros: vlc_pack(0, 2) reads back as "00",
// not as an empty code.
std::string code_string(uint32_t word) {
    return bits_of(vlc_code(word), vlc_length(word));
}

// Runs a kernel on a fresh buffer and returns the bits it wrote.
template <typename F>
std::string coded(F f, uint32_t start = 0) {
    std::vector<uint32_t> words(64, 0);
    uint32_t end = f(words.data(), start);
    // Searches from the end position to bit 2048, the end of the buffer, so a kernel that leaves
    // stray ones behind its last code fails here even when the returned string is right.
    EXPECT_EQ(bit_string(words.data(), end, 64 * 32).find('1'), std::string::npos);
    return bit_string(words.data(), start, end);
}

TEST(BitsPut, FillsWordsMostSignificantBitFirstAndAcrossBoundaries) {
    // Word 1 starts as junk to show that it is cleared once the position reaches it. In word 0,
    // 101 and 29 ones give 0xa0000000 | 0x1fffffff = 0xbfffffff.
    uint32_t w[3] = {0, 0xdeadbeef, 0};
    uint32_t pos = bits_put(w, 0, 0x5, 3);   // 101
    pos = bits_put(w, pos, 0x1fffffff, 29);  // ends exactly on the boundary
    EXPECT_EQ(pos, 32u);
    EXPECT_EQ(w[0], 0xbfffffffu);
    EXPECT_EQ(w[1], 0u);            // the word at the new position starts from zero
    // The position is set back to 30 by hand: two of the four ones land in the last bits of word 0
    // and two in the top bits of word 1, hence 0xc0000000.
    pos = bits_put(w, 30, 0xf, 4);  // crosses into word 1
    EXPECT_EQ(pos, 34u);
    EXPECT_EQ(w[1], 0xc0000000u);
}

// Both forms of the coders' scan mark exactly the scan positions of the non-zero levels, for
// blocks from empty to full and levels at the ends of their range.
TEST(ScanOrders, NonZeroMasksFollowTheScan) {
    std::mt19937 rng(7);
    // No value here is zero, so density 0 gives an empty mask and density 64, which every rng() %
    // 64 is below, gives a full one.
    const int16_t extremes[] = {1, -1, 2047, -2048, INT16_MAX, INT16_MIN};
    for (int density : {0, 1, 4, 16, 40, 64})
        for (int round = 0; round < 200; ++round) {
            int16_t blk[64] = {};
            for (int i = 0; i < 64; ++i)
                if (int(rng() % 64) < density) blk[i] = extremes[rng() % 6];
            for (bool alternate : {false, true}) {
                const uint8_t* scan = alternate ? scan_alternate : scan_zigzag;
                uint64_t want = 0;
                // Bit i stands for scan position i, not for the raster index: a level at raster
                // index 8 sets bit 2 in zigzag order and bit 1 in the alternate order.
                for (int i = 0; i < 64; ++i) want |= uint64_t{blk[scan[i]] != 0} << i;
                for (bool wide : {false, true})
                    ASSERT_EQ(vlc_nonzero_scan_mask(blk, alternate, wide), want)
                        << "density " << density << (alternate ? ", alternate" : ", zigzag")
                        << (wide ? ", wide" : ", narrow");
            }
        }
}

TEST(ScanOrders, ArePermutationsStartingAtTheDc) {
    for (const uint8_t* s : {scan_zigzag, scan_alternate}) {
        std::vector<int> v(s, s + 64);
        // A sorted permutation of 0 to 63 equals its own indices, so a repeated or absent position
        // shows up as a mismatch.
        std::sort(v.begin(), v.end());
        for (int i = 0; i < 64; ++i) EXPECT_EQ(v[i], i);
        EXPECT_EQ(s[0], 0);
    }
    // Zigzag: anti-diagonals, odd ones walked down-left, even ones up-right.
    int i = 0;
    for (int d = 0; d < 15; ++d)
        for (int k = 0; k <= d; ++k) {
            // For d = 1 this gives (0,1) then (1,0), raster 1 and 8; for d = 2 it gives 16, 9, 2.
            // Diagonals past the seventh run partly outside the block, and the test below skips
            // those cells without advancing i.
            int r = d & 1 ? k : d - k, c = d - r;
            if (r < 8 && c < 8) {
                EXPECT_EQ(scan_zigzag[i++], 8 * r + c) << i;
            }
        }
    EXPECT_EQ(scan_alternate[1], 8);
    EXPECT_EQ(scan_alternate[63], 63);
}

// Every code of a table, EOB and escape included, must be decodable: no code
// is a prefix of another. The Kraft sum, in units of 2^-12, shows the code
// space the table leaves unused: the all-zero prefix in both tables, and in
// the intra table the long codes it gave short forms.
void expect_prefix_free(const uint32_t* table, const std::string& eob, uint64_t kraft_4096) {
    // The escape goes in once as its six-bit prefix, which stands for every escaped pair; the loop
    // then leaves those pairs out, or they would count as clashes with it.
    std::vector<std::string> codes{eob, "000001"};
    for (int l = 1; l <= 40; ++l)
        for (int r = 0; r < 32; ++r)
            for (int s : {l, -l}) {
                // The index takes the signed level first and the run second, the reverse of the
                // usual "run, level" wording.
                std::string c = code_string(table[vlc_run_level_index(s, r)]);
                if (c.rfind("000001", 0) == 0) continue;  // escape form
                codes.push_back(c);
            }
    // Sorting makes a check of neighbours enough: if one code is a prefix of another, every string
    // sorted between them starts with it too, so its direct successor does.
    std::sort(codes.begin(), codes.end());
    uint64_t kraft = 0;  // units of 2^-24
    for (size_t i = 0; i < codes.size(); ++i) {
        // A code of n bits takes 2^(24 - n) units, so "10" takes 2^22, a quarter of the space.
        // Codes must not be longer than 24 bits for the shift to hold.
        kraft += uint64_t{1} << (24 - codes[i].size());
        if (i + 1 < codes.size()) {
            EXPECT_NE(codes[i + 1].rfind(codes[i], 0), 0u) << codes[i] << " / " << codes[i + 1];
        }
    }
    EXPECT_EQ(kraft, kraft_4096 << 12);
}

TEST(RunLevelTables, AreDecodableAndHoldKnownCodes) {
    // 4095 of 4096 leaves exactly one 12-bit prefix free, while 4087 in the intra table leaves
    // nine.
    expect_prefix_free(vlc_run_level_inter_mpeg2(), "10", 4095);
    expect_prefix_free(vlc_run_level_intra_mpeg2(), "0110", 4087);
    expect_prefix_free(vlc_run_level_mpeg1(), "10", 4095);
    const uint32_t* b14 = vlc_run_level_inter_mpeg2();
    const uint32_t* b15 = vlc_run_level_intra_mpeg2();
    EXPECT_EQ(code_string(b14[vlc_run_level_index(1, 0)]), "110");
    EXPECT_EQ(code_string(b14[vlc_run_level_index(-1, 3)]), "001111");
    EXPECT_EQ(code_string(b14[vlc_run_level_index(40, 0)]), "0000000000100000");
    EXPECT_EQ(code_string(b14[vlc_run_level_index(-1, 31)]), "00000000000110111");
    EXPECT_EQ(code_string(b15[vlc_run_level_index(1, 0)]), "100");
    EXPECT_EQ(code_string(b15[vlc_run_level_index(-15, 0)]), "111111111");
    // Pairs the standard lacks hold the escape.
    EXPECT_EQ(code_string(b14[vlc_run_level_index(-2, 31)]),
              "000001" + bits_of(31, 6) + bits_of(-2 & 0xfff, 12));
    EXPECT_EQ(code_string(vlc_run_level_mpeg1()[vlc_run_level_index(19, 2)]),
              "000001" + bits_of(2, 6) + bits_of(19, 8));
}

TEST(DcTables, HoldTheSizeCodeAndTheDifferentialBits) {
    struct {
        const uint32_t* table;
        int diff;
        const char* bits;
    } cases[] = {
        {vlc_dc_luma(), 0, "100"},
        {vlc_dc_luma(), 1, "001"},
        {vlc_dc_luma(), -1, "000"},
        {vlc_dc_luma(), 5, "101101"},
        {vlc_dc_luma(), -5, "101010"},
        {vlc_dc_luma(), 2047, "11111111111111111111"},
        {vlc_dc_chroma(), 0, "00"},
        {vlc_dc_chroma(), -3, "1000"},
        {vlc_dc_chroma(), 1024, "111111111110000000000"},
    };
    // Tables are indexed by difference + 2048. A negative difference is sent as its magnitude with
    // the bits inverted: luma 5 is size code 101 plus 101, and -5 is 101 plus 010.
    for (auto c : cases) EXPECT_EQ(code_string(c.table[c.diff + 2048]), c.bits) << c.diff;
}

// The codes for a zero DC difference, "100" for the four luma blocks and "00" for the two chroma
// blocks, as DcTables expects them.
const uint32_t dc6[6] = {vlc_pack(0x4, 3), vlc_pack(0x4, 3), vlc_pack(0x4, 3),
                         vlc_pack(0x4, 3), vlc_pack(0, 2),   vlc_pack(0, 2)};

TEST(IntraVlc, EmptyBlocksGiveTheDcCodeAndEndOfBlock) {
    mb_coeffs c{};
    std::string m2 =
        coded([&](uint32_t* w, uint32_t p) { return mb_vlc_intra_mpeg2(w, p, dc6, &c); }, 5);
    // Each block is its DC code and the end of block 0110: four of 7 bits and two of 6 make 40.
    // MPEG-1 ends blocks with 10 instead, which makes 28.
    EXPECT_EQ(m2, "1000110100011010001101000110000110000110");
    std::string m1 =
        coded([&](uint32_t* w, uint32_t p) { return mb_vlc_intra_mpeg1(w, p, dc6, &c); });
    EXPECT_EQ(m1,
              "10010100101001010010"
              "0010"
              "0010");
}

// Codes written after earlier bits of a partly filled word keep those bits, and a macroblock
// of many codes reads the same from any start.
TEST(IntraVlc, AppendsAfterEarlierBitsFromAnyStart) {
    mb_coeffs c{};
    for (int j = 0; j < 6; ++j)
        for (int i = 1; i < 64; i += 1 + (i + j) % 3)
            c.block[j][i] = static_cast<int16_t>(i % 7 - 3);
    c.block[2][9] = 300;  // an escape
    // Each run gets its own copy because a kernel may write to the coefficients, and a changed
    // block would make the later runs code something else.
    mb_coeffs fresh = c;
    const std::string alone =
        coded([&](uint32_t* w, uint32_t p) { return mb_vlc_intra_mpeg2(w, p, dc6, &fresh); });
    // These starts leave 31 bits of a word free, just one bit, a word boundary, and a place inside
    // the second word.
    for (uint32_t start : {1u, 31u, 32u, 37u}) {
        std::vector<uint32_t> words(64, 0);
        for (uint32_t b = 0; b < start; ++b) words[b >> 5] |= 0x80000000u >> (b & 31);
        mb_coeffs again = c;
        const uint32_t end = mb_vlc_intra_mpeg2(words.data(), start, dc6, &again);
        EXPECT_EQ(bit_string(words.data(), 0, start), std::string(start, '1')) << start;
        EXPECT_EQ(bit_string(words.data(), start, end), alone) << start;
        EXPECT_EQ(bit_string(words.data(), end, 64 * 32).find('1'), std::string::npos) << start;
    }
}

TEST(IntraVlc, AlternateKernelScansVertically) {
    mb_coeffs c{};
    c.block[0][8] = 1;  // alternate position 1, zigzag position 2
    auto first_block = [&](auto kernel) {
        std::string s = coded([&](uint32_t* w, uint32_t p) { return kernel(w, p, dc6, &c); });
        // An empty block is DC code plus 0110, so cutting 3 x 7 + 2 x 6 = 33 bits off the end
        // leaves block 0 alone.
        return s.substr(0, s.size() - 3 * 7 - 2 * 6);  // the other blocks are empty
    };
    EXPECT_EQ(first_block(mb_vlc_intra_alt_mpeg2),
              "100"
              "100"
              "0110");  // run 0, level 1
    EXPECT_EQ(first_block(mb_vlc_intra_mpeg2),
              "100"
              "0100"
              "0110");  // run 1, level 1
}

// One coded non-intra block (Y0 only) of a B kernel.
std::string inter_block(uint32_t (*kernel)(uint32_t*, uint32_t, mb_coeffs*, uint32_t),
                        mb_coeffs& c) {
    // Bit 5 - j of the pattern selects block j, so 0x20 is block 0 and 0x01 is block 5.
    return coded([&](uint32_t* w, uint32_t p) { return kernel(w, p, &c, 0x20); });
}

TEST(InterVlc, FirstCoefficientShortCodeOnlyAtPositionZero) {
    mb_coeffs c{};
    // At position 0 a level of one is "1" plus the sign, here 11, followed by the end of block 10.
    // Later in a block that short form would read as the end of block, so the table has 110 there.
    c.block[0][0] = -1;
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c), "1110");
    c.block[0][0] = 0;
    c.block[0][scan_zigzag[3]] = 1;
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c),
              "001110"
              "10");  // run 3, level 1
    // The one at scan position 3 is still in the block, so it now follows two zeros, positions 1
    // and 2, and is coded with run 2.
    c.block[0][0] = 2;
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c),
              "01000"
              "01010"
              "10");  // run 0 level 2; run 2
}

TEST(InterVlc, Mpeg2EscapesAndClampsTo2047) {
    mb_coeffs c{};
    c.block[0][scan_zigzag[1]] = 41;
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c),
              "000001" + bits_of(1, 6) + bits_of(41, 12) + "10");
    c = {};
    c.block[0][0] = 5;
    // Positions 1 to 32 are zero, one run more than the 0 to 31 that the table test walks, so the
    // pair goes out as an escape.
    c.block[0][scan_zigzag[33]] = 1;  // run 32
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c),
              "001001100"
              "000001" +
                  bits_of(32, 6) + bits_of(1, 12) + "10");
    c = {};
    c.block[0][scan_zigzag[2]] = 3000;
    // The clamp is symmetric: -3000 becomes -2047, sent as 0x801, and not -2048. The clamped
    // values are also stored back, so that later steps see the levels that were really coded.
    c.block[0][scan_zigzag[4]] = -3000;
    EXPECT_EQ(inter_block(mb_vlc_inter_mpeg2, c), "000001" + bits_of(2, 6) + bits_of(2047, 12) +
                                                      "000001" + bits_of(1, 6) +
                                                      bits_of(-2047 & 0xfff, 12) + "10");
    EXPECT_EQ(c.block[0][scan_zigzag[2]], 2047);
    EXPECT_EQ(c.block[0][scan_zigzag[4]], -2047);
}

TEST(InterVlc, Mpeg1EscapesUseEightOrSixteenLevelBits) {
    // Up to 127 in magnitude the level takes 8 bits. Beyond that a byte of 00000000 or 10000000
    // gives the sign and a second byte the low bits of the level: -255 + 256 = 1, so 00000001.
    // Magnitudes above 255 are clamped to it, and stored so.
    struct {
        int16_t level;
        std::string bits;
        int16_t stored;
    } cases[] = {
        {127, "000001000000" + bits_of(127, 8), 127},
        {128,
         "000001000000"
         "00000000"
         "10000000",
         128},
        {-128,
         "000001000000"
         "10000000"
         "10000000",
         -128},
        {-255,
         "000001000000"
         "10000000"
         "00000001",
         -255},
        {300,
         "000001000000"
         "00000000"
         "11111111",
         255},
        {-300,
         "000001000000"
         "10000000"
         "00000001",
         -255},
    };
    for (auto& t : cases) {
        mb_coeffs c{};
        c.block[0][0] = t.level;
        EXPECT_EQ(inter_block(mb_vlc_inter_mpeg1, c), t.bits + "10") << t.level;
        EXPECT_EQ(c.block[0][0], t.stored);
    }
}

TEST(DequantVlc, ReconstructsCodedLevelsInPlace) {
    recon_weights w;
    for (auto& x : w.w) x = 16;
    mb_coeffs c{};
    c.block[0][0] = 1;
    c.block[0][scan_zigzag[1]] = -1;
    c.block[0][scan_zigzag[5]] = 2;
    std::vector<uint32_t> words(16, 0);
    // The weight is 16 throughout, so a level of 1 becomes (2 x 1 + 1) x 16 / 32 = 1.5, cut to 1.
    // The levels then hold reconstructed values, no longer what was coded.
    mb_vlc_dequant_inter_mpeg2(words.data(), 0, &c, 0x20, &w);
    EXPECT_EQ(c.block[0][0], 1);                // (3 x 16) / 32
    EXPECT_EQ(c.block[0][scan_zigzag[1]], -1);  // toward zero
    EXPECT_EQ(c.block[0][scan_zigzag[5]], 2);   // (5 x 16) / 32
    EXPECT_EQ(c.block[0][63], 1);               // sum 2 is even: bit 0 of element 63 flips

    mb_coeffs d{};
    d.block[1][0] = 2;
    // MPEG-1 makes each even result odd instead of adjusting the block's sum: (5 x 16) / 32 = 2
    // becomes 1, and element 63 is left alone.
    mb_vlc_dequant_inter_mpeg1(words.data(), 0, &d, 0x10, &w);
    EXPECT_EQ(d.block[1][0], 1);  // 2 oddified toward zero
    EXPECT_EQ(d.block[1][63], 0);
    d.block[0][0] = 7;  // uncoded block stays
    mb_vlc_dequant_inter_mpeg1(words.data(), 0, &d, 0x00, &w);
    EXPECT_EQ(d.block[0][0], 7);
}

TEST(DequantVlc, OddSumLeavesElement63) {
    recon_weights w;
    for (auto& x : w.w) x = 32;
    mb_coeffs c{};
    c.block[2][scan_alternate[3]] = 1;  // (3 x 32) / 32 = 3: odd sum
    std::vector<uint32_t> words(16, 0);
    uint32_t end = mb_vlc_dequant_inter_alt_mpeg2(words.data(), 0, &c, 0x08, &w);
    EXPECT_EQ(c.block[2][scan_alternate[3]], 3);
    EXPECT_EQ(c.block[2][63], 0);
    // The bits still carry the level 1 with run 3, though the block now holds 3: coding uses the
    // level from before the reconstruction.
    EXPECT_EQ(bit_string(words.data(), 0, end),
              "001110"
              "10");
}

TEST(InterVlc, CodesOnlyTheBlocksOfThePattern) {
    mb_coeffs c{};
    // Signs alternate by block, so the output shows which blocks were taken: 0x21 picks block 0
    // with +1 and block 5 with -1.
    for (int j = 0; j < 6; ++j) c.block[j][0] = static_cast<int16_t>(j & 1 ? -1 : 1);
    EXPECT_EQ(coded([&](uint32_t* w, uint32_t p) { return mb_vlc_inter_mpeg2(w, p, &c, 0x21); }),
              "1010"
              "1110");
}

}  // namespace
}  // namespace vireo::kernels
