/*
 * Scalar forward and inverse 8x8 transforms for whole macroblocks of four luminance and two
 * chrominance blocks. Going forward, samples are scaled, dithered and clamped, a 16-bit column
 * pass leaves a different scale on each row, and the row pass removes that scale and quantises in
 * the same multiplication, using tables built beforehand. Going back, levels must be dequantised
 * before the reconstruct functions run the inverse transform and store clamped samples. The init
 * functions publish these routines as function pointers. Block j is bit 5 - j of the coded block
 * pattern throughout.
 */
#include "vireo/kernels/transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "arith.h"
#include "vireo/kernels/arch.h"
#include "vireo/kernels/transform_ref.h"

namespace vireo::kernels {

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

long double cos16(int k) {
    return std::cos(k * pi / 16);
}

// Column basis of the row pass: B[c][k].
void column_basis(long double b[8][4]) {
    for (int k = 0; k < 4; ++k) b[0][k] = cos16(4);
    // Four entries per column suffice: even columns are symmetric about the middle of the row and
    // odd ones antisymmetric, so the row pass folds eight values into sums and differences first.
    for (int c = 1; c < 8; ++c)
        for (int k = 0; k < 4; ++k) b[c][k] = std::cos((2 * k + 1) * c * pi / 16);
}

// Scale the column pass leaves on each row (rows 0 and 4 carry its 1/16 or 1/8).
void row_factors(long double r[8], long double dc_row) {
    r[0] = r[4] = dc_row;
    r[1] = 1 / cos16(5);
    r[2] = 1 / cos16(6);
    r[3] = 1 / cos16(1);
    r[5] = 1 / cos16(7);
    r[6] = 1 / cos16(2);
    r[7] = 1 / cos16(3);
}

// Folds transform scale, quantiser step and a 2^16 fixed-point factor into one multiplier. The
// numerators follow from the input scale: 65536 x 16 / (8 x 16) = 8192 for intra samples times 16,
// and 65536 x 16 / (8 x 8) = 16384 for inter samples times 8.
void build(quant_table* table, const uint16_t* matrix, int scale, long double numerator,
           long double dc_row) {
    long double b[8][4], r[8];
    column_basis(b);
    row_factors(r, dc_row);
    for (int v = 0; v < 8; ++v)
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 4; ++k) {
                // Scale and matrix entries must not be zero. From scale 1 and entry 8 upwards the
                // largest multiplier is about 22725, which fits 16 bits.
                long double m = numerator * r[v] * b[c][k] / (scale * matrix[8 * v + c]);
                table->m[8 * v + c][k] = static_cast<int16_t>(std::floor(0.5L + m));
            }
}

// A level of row v is a sum of four products m x y, each y the sum or difference of two of
// the row's values, so its magnitude is at most the row's largest |m| times the row's absolute
// sum; rows whose bound stays within `zero_sum` give only zeros.
void set_row_limits(quant_table* table, int32_t zero_sum) {
    for (int v = 0; v < 8; ++v) {
        int largest = 0;
        for (int u = 0; u < 8; ++u)
            for (int k = 0; k < 4; ++k)
                largest = std::max(largest, std::abs(table->m[8 * v + u][k]));
        // The division rounds down, which keeps the bound valid: a largest multiplier of 500 with
        // 32767 gives 65, and 65 x 500 = 32500. A row of zero multipliers has no limit.
        table->row_limit[v] = largest == 0 ? INT32_MAX : zero_sum / largest;
    }
}

}  // namespace

void fdct_column_pass(const int16_t in[64], int dc_shift, int16_t t[64]) {
    const int16_t round = static_cast<int16_t>(1 << (dc_shift - 1));
    for (int x = 0; x < 8; ++x) {
        const int16_t* s = in + x;
        // Folds the column about its middle: sums feed the even output rows, differences the odd
        // ones.
        int16_t a07 = w16(s[0] + s[56]), d07 = w16(s[0] - s[56]);
        int16_t a16 = w16(s[8] + s[48]), d16 = w16(s[8] - s[48]);
        int16_t a25 = w16(s[16] + s[40]), d25 = w16(s[16] - s[40]);
        int16_t a34 = w16(s[24] + s[32]), d34 = w16(s[24] - s[32]);
        int16_t e0p = w16(a07 + a34), e0m = w16(a07 - a34);
        int16_t e1p = w16(a16 + a25), e1m = w16(a16 - a25);
        int16_t* v = t + x;
        v[0] = static_cast<int16_t>(w16(e0p + e1p + round) >> dc_shift);
        v[32] = static_cast<int16_t>(w16(e0p - e1p + round) >> dc_shift);
        // A signed 16-bit constant over 65536 stays below one half, so for a factor of 0.7071 the
        // operand is doubled: 2 x 23170 / 65536. The added 1 offsets the truncation of the
        // product.
        int16_t z = mulh(w16(2 * (e0m - e1m) + 1), 23170);
        v[16] = w16(z + e1m);
        v[48] = w16(z - e1m);
        int16_t g = w16(d16 + d34), h = w16(d34 - d07), w = w16(d07 - d25);
        // This product is shared by m1 and m3, which saves a multiplication in the odd half.
        int16_t m2 = mulh(w16(w - g + 1), 25081);
        // The factor here is 1.3066, too large for the constant, so 20093 / 65536 = 0.3066 is
        // multiplied and g itself added.
        int16_t m3 = w16(mulh(w16(g + 2), 20093) + g + m2);
        int16_t m1 = w16(mulh(w16(2 * w + 2), 17734) + m2);
        int16_t m0 = mulh(w16(2 * h + 1), 23170);
        int16_t a = w16(d25 - m0), b = w16(d25 + m0);
        v[8] = w16(a + m3);
        v[56] = w16(a - m3);
        v[40] = w16(m1 + b);
        v[24] = w16(m1 - b);
    }
}

namespace {

void fdct_intra_mb(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                   const dither_set* dither, bool field) {
    for (int j = 0; j < 6; ++j) {
        // Only the four luminance blocks can take alternate lines; chrominance blocks are placed
        // the same way in both modes.
        block_place bp = mb_block_place(j, field && j < 4);
        const uint8_t* p = &in->row[0][0] + bp.buf_offset;
        int16_t blk[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int16_t v = w16(16 * p[y * bp.buf_step + x] + dither->block[j][8 * y + x]);
                // 4080 is 16 x 255. The limit also protects the column pass: eight such inputs sum
                // to 32640, and with the rounding term of 8 that still fits 16 bits.
                blk[8 * y + x] = v < 0 ? 0 : (v > 4080 ? 4080 : v);
            }
        fdct_quant_block_ref(blk, table, true, out->block[j]);
    }
}

void mb_fdct_quant_intra_ref(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                             const dither_set* dither) {
    fdct_intra_mb(out, in, table, dither, false);
}
void mb_fdct_quant_intra_field_ref(mb_coeffs* out, const mb_work_buffer* in,
                                   const quant_table* table, const dither_set* dither) {
    fdct_intra_mb(out, in, table, dither, true);
}

uint32_t fdct_inter_mb(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                       const quant_table* table, const dither_set* dither, bool field) {
    uint32_t cbp = 63;
    for (int j = 0; j < 6; ++j) {
        block_place bp = mb_block_place(j, field && j < 4);
        const uint8_t* s = &src->row[0][0] + bp.buf_offset;
        const uint8_t* p = &pred->row[0][0] + bp.buf_offset;
        int16_t blk[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int o = y * bp.buf_step + x;
                int16_t a = w16(8 * s[o] + dither->block[j][8 * y + x]);
                // Dither is applied and clamped on the source before the prediction is subtracted,
                // so the residual stays within +-2040 and a column sum within +-16320.
                a = a < 0 ? 0 : (a > 2040 ? 2040 : a);
                blk[8 * y + x] = w16(a - 8 * p[o]);
            }
        fdct_quant_block_ref(blk, table, false, out->block[j]);
        int16_t any = 0;
        for (int i = 0; i < 64; ++i) any |= out->block[j][i];
        // A block whose levels are all zero loses its bit. If only blocks 0 and 4 have levels, the
        // result is 32 + 2 = 34.
        if (any == 0) cbp &= ~(1u << (5 - j));
    }
    return cbp;
}

uint32_t mb_fdct_quant_ref(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                           const quant_table* table, const dither_set* dither) {
    return fdct_inter_mb(out, src, pred, table, dither, false);
}
uint32_t mb_fdct_quant_field_ref(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                                 const quant_table* table, const dither_set* dither) {
    return fdct_inter_mb(out, src, pred, table, dither, true);
}

// Compares residual lines one apart with lines two apart, so a positive result means neighbouring
// lines differ more and points to field coding. Lines alternating between 0 and 10 give 192 x 100
// = 19200. Each half of eight lines is measured separately, with no difference taken across the
// middle.
int32_t mb_residual_field_frame_measure_ref(const mb_work_buffer* src, const mb_pred* pred) {
    int32_t sum = 0;
    for (int h = 0; h <= 8; h += 8)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 16; ++c) {
                int e0 = src->row[h + r][c] - pred->row[h + r][c];
                int e1 = src->row[h + r + 1][c] - pred->row[h + r + 1][c];
                int e2 = src->row[h + r + 2][c] - pred->row[h + r + 2][c];
                sum += (e0 - e1) * (e0 - e1) - (e0 - e2) * (e0 - e2);
            }
    return sum;
}

void store_block(const int16_t s[64], uint8_t* dst, int pitch) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) dst[y * pitch + x] = clamp_u8(s[8 * y + x]);
}

template <bool Field>
void mb_reconstruct_intra_ref(const mb_coeffs* c, uint8_t* luma, int pitch, uint8_t* cb,
                              uint8_t* cr, int cpitch) {
    for (int j = 0; j < 6; ++j) {
        int16_t s[64];
        idct_block_ref(c->block[j], s);
        int dp;
        // mb_block_dest also sets dp, which is twice the luminance pitch for a field block so that
        // its lines interleave with the other field's.
        uint8_t* d = mb_block_dest(j, Field && j < 4, luma, pitch, cb, cr, cpitch, &dp);
        store_block(s, d, dp);
    }
}

template <bool Field>
void mb_reconstruct_inter_ref(const mb_coeffs* c, uint32_t cbp, const mb_pred* pred, uint8_t* luma,
                              int pitch, uint8_t* cb, uint8_t* cr, int cpitch) {
    for (int j = 0; j < 6; ++j) {
        const bool fld = Field && j < 4;
        const block_place bp = mb_block_place(j, fld);
        // Prediction and destination use the same field flag, so each residual line meets the
        // picture line it was computed from.
        const uint8_t* p = &pred->row[0][0] + bp.buf_offset;
        int dp;
        uint8_t* d = mb_block_dest(j, fld, luma, pitch, cb, cr, cpitch, &dp);
        if (cbp & (1u << (5 - j))) {
            int16_t s[64];
            idct_block_ref(c->block[j], s);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    d[y * dp + x] = clamp_u8(p[y * bp.buf_step + x] + s[8 * y + x]);
        } else {
            // An uncoded block has no residual, so its coefficients are not read and the
            // prediction is copied.
            for (int y = 0; y < 8; ++y) std::memcpy(d + y * dp, p + y * bp.buf_step, 8);
        }
    }
}

void mb_store_ref(const mb_pred* pred, uint8_t* luma, int pitch, uint8_t* cb, uint8_t* cr,
                  int cpitch) {
    for (int y = 0; y < 16; ++y) std::memcpy(luma + y * pitch, pred->row[y], 16);
    for (int k = 0; k < 8; ++k) {
        // Chrominance rows of the buffer hold eight Cb bytes followed by eight Cr bytes, as
        // mb_block_place lays them out.
        std::memcpy(cb + k * cpitch, pred->row[16 + k], 8);
        std::memcpy(cr + k * cpitch, pred->row[16 + k] + 8, 8);
    }
}

}  // namespace

// Orthonormal basis indexed by frequency, then sample. It is built on the first call and kept in a
// static, so the returned reference stays valid.
const double (&idct_basis())[8][8] {
    static const auto basis = [] {
        struct {
            double c[8][8];
        } b;
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                b.c[u][x] =
                    (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
        return b;
    }();
    return basis.c;
}

// Offsets count bytes in rows of 16. Block 3 starts at 136 (row 8, column 8) in frame mode, but at
// 24 (row 1, column 8) with a step of two rows in field mode.
block_place mb_block_place(int j, bool field) {
    if (j >= 4) return {256 + (j - 4) * 8, 16};
    int x = (j & 1) * 8;
    if (field) return {(j >> 1) * 16 + x, 32};
    return {(j >> 1) * 128 + x, 16};
}

void quant_table_build_intra(quant_table* table, const uint16_t* matrix, int quantiser_scale,
                             int intra_dc_precision) {
    build(table, matrix, quantiser_scale, 8192, 16 * std::sqrt(2.0L));
    // The DC multipliers ignore matrix and scale, so the level is the block mean times
    // 2^intra_dc_precision. A flat block of 100 at precision 0 has pair sums of 1600, and 4 x 1600
    // x 1024 / 65536 = 100. This must precede set_row_limits, which scans these entries too.
    for (int k = 0; k < 4; ++k)
        table->m[0][k] = static_cast<int16_t>(1 << (10 + intra_dc_precision));
    // Intra sums round to nearest: -32768..32767 give level 0.
    set_row_limits(table, 32767);
}

void quant_table_build_inter(quant_table* table, const uint16_t* matrix, int quantiser_scale) {
    build(table, matrix, quantiser_scale, 16384, 8 * std::sqrt(2.0L));
    // Non-intra sums truncate toward zero: -65535..65535 give level 0.
    set_row_limits(table, 65535);
}

void fdct_quant_block_ref(const int16_t in[64], const quant_table* table, bool intra,
                          int16_t out[64]) {
    int16_t t[64];
    fdct_column_pass(in, intra ? 4 : 3, t);
    for (int v = 0; v < 8; ++v) {
        const int16_t* x = t + 8 * v;
        int16_t s[4], d[4];
        for (int k = 0; k < 4; ++k) {
            s[k] = sat16(x[k] + x[7 - k]);
            d[k] = sat16(x[k] - x[7 - k]);
        }
        for (int u = 0; u < 8; ++u) {
            const int16_t* m = table->m[8 * v + u];
            const int16_t* y = (u & 1) ? d : s;
            uint32_t acc = 0;
            // Accumulates unsigned so that an overflow wraps instead of being undefined.
            for (int k = 0; k < 4; ++k) acc += static_cast<uint32_t>(int32_t{m[k]} * y[k]);
            int32_t p = static_cast<int32_t>(acc);
            // Intra adds one half and rounds to nearest. Inter must truncate toward zero, but the
            // shift floors, so negative sums get 65535 first: -70000 becomes -4465 and then -1,
            // not -2.
            uint32_t add = intra ? 32768u : (p < 0 ? 65535u : 0u);
            out[8 * v + u] = static_cast<int16_t>(static_cast<int32_t>(acc + add) >> 16);
        }
    }
}

void idct_block_ref(const int16_t in[64], int16_t out[64]) {
    const auto& c = idct_basis();
    double t[8][8];
    int rows[8], n = 0;
    for (int v = 0; v < 8; ++v) {
        const int16_t* r = in + 8 * v;
        int last = 7;
        while (last >= 0 && r[last] == 0) --last;
        // Rows of zeros contribute nothing and are skipped. The others are packed at the front of
        // t, with their vertical frequency kept in `rows`.
        if (last < 0) continue;
        double even[4] = {}, odd[4] = {};
        for (int u = 0; u <= last; u += 2)
            if (r[u] != 0)
                for (int x = 0; x < 4; ++x) even[x] += c[u][x] * r[u];
        for (int u = 1; u <= last; u += 2)
            if (r[u] != 0)
                for (int x = 0; x < 4; ++x) odd[x] += c[u][x] * r[u];
        double* line = t[n];
        // Even frequencies are symmetric and odd ones antisymmetric, so four positions yield all
        // eight.
        for (int x = 0; x < 4; ++x) line[x] = even[x] + odd[x], line[7 - x] = even[x] - odd[x];
        rows[n++] = v;
    }
    // |v| stays below 2048 x 64 / 4 for coefficients within +-2048, so the offset keeps the sum
    // positive and truncation floors it.
    auto put = [](double v) {
        // Adding 0.5 before flooring rounds halves upwards: -2.5 becomes -2.
        const int r = static_cast<int>(v + 0.5 + 65536.0) - 65536;
        return static_cast<int16_t>(std::clamp(r, -256, 255));
    };
    for (int y = 0; y < 4; ++y) {
        double even[8] = {}, odd[8] = {};
        for (int i = 0; i < n; ++i) {
            const double w = c[rows[i]][y];
            double* acc = (rows[i] & 1) ? odd : even;
            for (int x = 0; x < 8; ++x) acc[x] += w * t[i][x];
        }
        for (int x = 0; x < 8; ++x) {
            out[8 * y + x] = put(even[x] + odd[x]);
            // The same symmetry used vertically: each pass of the loop fills line y and its mirror
            // 7 - y. With no rows kept, both come out zero.
            out[8 * (7 - y) + x] = put(even[x] - odd[x]);
        }
    }
}

void fdct_dsp_init(fdct_dsp* dsp, cpu_level level) {
    dsp->mb_fdct_quant_intra = mb_fdct_quant_intra_ref;
    dsp->mb_fdct_quant_intra_field = mb_fdct_quant_intra_field_ref;
    dsp->mb_fdct_quant = mb_fdct_quant_ref;
    dsp->mb_fdct_quant_field = mb_fdct_quant_field_ref;
    dsp->mb_residual_field_frame_measure = mb_residual_field_frame_measure_ref;
    // Must follow the assignments above, or the scalar pointers would overwrite those chosen for
    // the processor level.
    fdct_dsp_init_arch(dsp, cpu_clamp(level));
}

namespace {

template <bool Mpeg1>
void mb_dequant_intra_ref(mb_coeffs* coeffs, const recon_weights* weights, int dc_shift) {
    for (auto& blk : coeffs->block) {
        // The DC level is taken before the loop overwrites element 0. Multiplying keeps negative
        // values well defined where a left shift might not.
        const auto dc = static_cast<int16_t>(blk[0] * (1 << dc_shift));
        int32_t sum = 0;
        for (int i = 0; i < 64; ++i) {
            int32_t v = int32_t{blk[i]} * weights->w[i] / 16;
            // MPEG-1 moves even non-zero values one step toward zero, so 6 becomes 5 and -6
            // becomes -5.
            if (Mpeg1 && v != 0 && (v & 1) == 0) v += v > 0 ? -1 : 1;
            v = std::clamp(v, -2048, 2047);
            blk[i] = static_cast<int16_t>(v);
            sum += v;
        }
        const int32_t first = blk[0];
        blk[0] = dc;
        // The loop counted a weighted element 0, so the sum is corrected to the DC value really
        // stored before its parity is tested.
        sum += int32_t{dc} - first;
        // MPEG-2 mismatch control: flipping the lowest bit of the last coefficient makes an even
        // sum odd.
        if (!Mpeg1 && (sum & 1) == 0) blk[63] = static_cast<int16_t>(blk[63] ^ 1);
    }
}

}  // namespace

void recon_dsp_init(recon_dsp* dsp, cpu_level level) {
    dsp->mb_reconstruct_intra = mb_reconstruct_intra_ref<false>;
    dsp->mb_reconstruct_intra_field = mb_reconstruct_intra_ref<true>;
    dsp->mb_reconstruct_inter = mb_reconstruct_inter_ref<false>;
    dsp->mb_reconstruct_inter_field = mb_reconstruct_inter_ref<true>;
    dsp->mb_store = mb_store_ref;
    dsp->mb_dequant_intra = mb_dequant_intra_ref<false>;
    dsp->mb_dequant_intra_mpeg1 = mb_dequant_intra_ref<true>;
    recon_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
