// First-pass and continuation reading of DV blocks (see vireo/dv/block.h).
#include <algorithm>
#include <cstring>

#include "vireo/dv/block.h"

namespace vireo::dv {

const uint8_t dv_scan_88[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

const uint8_t dv_scan_248[64] = {0,  32, 1, 33, 8,  40, 2,  34, 9,  41, 16, 48, 24, 56, 17, 49,
                                 10, 42, 3, 35, 4,  36, 11, 43, 18, 50, 25, 57, 26, 58, 19, 51,
                                 12, 44, 5, 37, 6,  38, 13, 45, 20, 52, 27, 59, 28, 60, 21, 53,
                                 14, 46, 7, 39, 15, 47, 22, 54, 29, 61, 30, 62, 23, 55, 31, 63};

namespace {

// Shifts of areas 0..3 (scan positions 1..5, 6..20, 21..42, 43..63) by QNO and class.
constexpr uint8_t kAreaShifts[16][4][4] = {
    {{1, 2, 2, 3}, {2, 3, 3, 4}, {3, 3, 4, 4}, {4, 4, 5, 5}},
    {{1, 2, 2, 3}, {2, 2, 3, 3}, {3, 3, 4, 4}, {3, 4, 4, 5}},
    {{1, 1, 2, 2}, {2, 2, 3, 3}, {2, 3, 3, 4}, {3, 4, 4, 5}},
    {{1, 1, 2, 2}, {1, 2, 2, 3}, {2, 3, 3, 4}, {3, 3, 4, 4}},
    {{0, 1, 1, 2}, {1, 2, 2, 3}, {2, 2, 3, 3}, {3, 3, 4, 4}},
    {{0, 1, 1, 2}, {1, 1, 2, 2}, {2, 2, 3, 3}, {2, 3, 3, 4}},
    {{0, 0, 1, 1}, {1, 1, 2, 2}, {1, 2, 2, 3}, {2, 3, 3, 4}},
    {{0, 0, 1, 1}, {0, 1, 1, 2}, {1, 2, 2, 3}, {2, 2, 3, 3}},
    {{0, 0, 0, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}, {2, 2, 3, 3}},
    {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 2, 2}, {1, 2, 2, 3}},
    {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 2}, {1, 2, 2, 3}},
    {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 2, 2}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 2}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}},
};

int area_of(int position) {
    return position <= 5 ? 0 : position <= 20 ? 1 : position <= 42 ? 2 : 3;
}

struct shift_tables {
    uint8_t t[16][8][64];
    shift_tables() {
        for (int q = 0; q < 16; ++q)
            for (int mode = 0; mode < 2; ++mode)
                for (int c = 0; c < 4; ++c) {
                    const uint8_t* scan = mode == 0 ? dv_scan_88 : dv_scan_248;
                    uint8_t* out = t[q][mode * 4 + c];
                    out[0] = 0;
                    for (int p = 1; p < 64; ++p) out[scan[p]] = kAreaShifts[q][c][area_of(p)];
                }
    }
};

// Bits of a block's pending code followed by a range of bytes, most significant first.
struct reader {
    uint64_t acc = 0;  // left-aligned
    int acc_bits = 0;
    const uint8_t* data = nullptr;
    uint32_t pos = 0, end = 0;

    void fill() {
        while (acc_bits <= 56 && pos < end) {
            const int in_byte = 8 - int(pos & 7);
            const int n = std::min<int>(std::min(in_byte, int(end - pos)), 64 - acc_bits);
            const uint32_t byte = data[pos >> 3];
            const uint64_t v = (byte >> (in_byte - n)) & ((1u << n) - 1);
            acc |= v << (64 - acc_bits - n);
            acc_bits += n;
            pos += uint32_t(n);
        }
    }
    uint32_t available() const { return uint32_t(acc_bits) + (end - pos); }
    uint32_t peek16() const { return uint32_t(acc >> 48); }
    void skip(int n) {
        acc <<= n;
        acc_bits -= n;
        fill();
    }
};

// Reads codes until the block ends, stops at a code that does not fit, or is damaged.
int read_codes(dv_block_state& b, reader& r) {
    int position = b.next_pos - 1;
    for (;;) {
        const uint32_t avail = r.available();
        const dv_code c = dv_code_lookup(r.peek16());
        if (c.length > avail) break;  // continues with another block's bits
        if (c.kind == kCodeEob) {
            r.skip(c.length);
            b.next_pos = 0;
            // The block keeps what it did not use, for other blocks: the rest of the range.
            // Whole bits still in the accumulator go back to the range first.
            b.bit_buffer = 0;
            b.buffered_bits = 0;
            b.data = r.data;
            b.bit_pos = r.pos - uint32_t(r.acc_bits);
            b.bit_end = r.end;
            return 0;
        }
        if (c.kind == kCodeInvalid || position + c.run + 1 > 63) {
            b.damaged = 1;
            break;
        }
        r.skip(c.length);
        position += c.run + 1;
        const int n = b.scan[position];
        b.coefs[n] = int16_t(c.amplitude * (1 << b.shifts[n]));
    }
    b.next_pos = position + 1;
    // An unfinished block keeps its partial code (fewer than 16 bits); a damaged one nothing.
    const int left = b.damaged ? 0 : int(r.available());
    b.bit_buffer = left > 0 ? uint32_t(r.acc >> (64 - left)) << (32 - left) : 0;
    b.buffered_bits = left;
    b.data = nullptr;
    b.bit_pos = b.bit_end = 0;
    return b.next_pos;
}

}  // namespace

const uint8_t* dv_shift_tables(int qno) {
    static const shift_tables s;
    return &s.t[qno & 15][0][0];
}

int dv_block_first_pass(dv_block_state& b, const uint8_t* shift_tables) {
    std::memset(b.coefs, 0, 64 * sizeof(int16_t));
    reader r;
    r.data = b.data;
    r.pos = b.bit_pos;
    r.end = b.bit_end;
    r.fill();
    b.damaged = 0;
    b.bit_buffer = 0;
    b.buffered_bits = 0;
    if (r.available() < 12) {  // no room for the header: nothing to read
        b.damaged = 1;
        b.next_pos = 1;
        b.data = nullptr;
        b.bit_pos = b.bit_end = 0;
        return 1;
    }
    const uint32_t header = r.peek16() >> 4;
    r.skip(12);
    const int dc = int(header >> 3);
    b.coefs[0] = int16_t(dc >= 256 ? dc - 512 : dc);
    b.dct_mode = int(header >> 2) & 1;
    const int klass = int(header & 3);
    b.scan = b.dct_mode == 0 ? dv_scan_88 : dv_scan_248;
    b.shifts = shift_tables + (b.dct_mode * 4 + klass) * 64;
    b.next_pos = 1;
    return read_codes(b, r);
}

int dv_block_continue(dv_block_state& t, dv_block_state& s) {
    if (t.next_pos == 0) return 0;
    if (t.damaged) return t.next_pos;
    reader r;
    r.acc = uint64_t(t.bit_buffer) << 32;
    r.acc_bits = t.buffered_bits;
    r.data = s.data;
    r.pos = s.bit_pos;
    r.end = s.bit_end;
    r.fill();
    s.bit_pos = s.bit_end;  // whatever is left now belongs to the target
    return read_codes(t, r);
}

}  // namespace vireo::dv
