#include "vireo/setup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vireo/core.h"
#include "vireo/dv.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform.h"
#include "vireo/kernels/vlc.h"
#include "vireo/os/helper_pool.h"
#include "vireo/os/os.h"
#include "vireo/params.h"
#include "vireo/text.h"

namespace vireo {

namespace {

// Half-kernels of the horizontal filters: seven outer taps from the outermost in, then the
// centre. The cut-off rises with the index; 0 is the identity.
const double kFilterKernels[12][8] = {
    {0, 0, 0, 0, 0, 0, 0, 1.0},
    {0.0012340, 0.0067700, 0.0203234, 0.0450005, 0.0799369, 0.1182220, 0.1484917, 0.1600429},
    {-0.0003897, 0.0, 0.0064178, 0.0274526, 0.0689650, 0.1249181, 0.1750018, 0.1952688},
    {-0.0004807, -0.0036027, -0.0079172, 0.0, 0.0425386, 0.1258241, 0.2158872, 0.2555016},
    {0.0005765, 0.0, -0.0094943, -0.0234475, 0.0, 0.1066937, 0.2588907, 0.3335619},
    {0.0001722, 0.0035256, 0.0028359, -0.0234349, -0.0416287, 0.0615664, 0.2885996, 0.4167277},
    {-0.0006650, 0.0, 0.0109520, 0.0, -0.0588440, 0.0, 0.2986388, 0.4998365},
    {0.0001722, -0.0035254, 0.0028357, 0.0234334, -0.0416261, -0.0615626, 0.2885815, 0.5833824},
    {0.0005762, 0.0, -0.0094888, 0.0234340, 0.0, -0.1066321, 0.2587414, 0.6667388},
    {-0.0004703, 0.0035247, -0.0077459, 0.0, 0.0416181, -0.1231015, 0.2112156, 0.7499185},
    {-0.0003326, 0.0, 0.0054779, -0.0234319, 0.0588643, -0.1066224, 0.1493708, 0.8333479},
    {0.0006426, -0.0035252, 0.0105826, -0.0234322, 0.0416238, -0.0615592, 0.0773209, 0.9166933},
};

const uint8_t kDitherMatrices[8][16] = {
    {3, 11, 1, 9, 15, 7, 13, 5, 0, 8, 2, 10, 12, 4, 14, 6},
    {13, 5, 15, 7, 1, 9, 3, 11, 16, 8, 14, 6, 4, 12, 2, 10},
    {15, 7, 16, 8, 3, 11, 4, 12, 14, 6, 13, 5, 2, 10, 1, 9},
    {1, 9, 0, 8, 13, 5, 12, 4, 2, 10, 3, 11, 14, 6, 15, 7},
    {2, 10, 3, 11, 14, 6, 15, 7, 1, 9, 0, 8, 13, 5, 12, 4},
    {14, 6, 13, 5, 2, 10, 1, 9, 15, 7, 16, 8, 3, 11, 4, 12},
    {16, 8, 14, 6, 4, 12, 2, 10, 13, 5, 15, 7, 1, 9, 3, 11},
    {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5},
};

const int32_t kQvalueLinear[32] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                   32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62};
const int32_t kQvalueNonLinear[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10, 12,
                                      14, 16, 18, 20, 22, 24, 28, 32, 36,  40, 44,
                                      48, 52, 56, 64, 72, 80, 88, 96, 104, 112};

struct QcodeMaps {
    int32_t linear[113], nonLinear[113], mpeg1[113];
    QcodeMaps() {
        for (int v = 0; v <= 112; ++v) {
            linear[v] = std::min(31, std::max(1, v / 2));
            mpeg1[v] = std::min(31, std::max(2, v / 2));
            int best = 1;
            for (int c = 1; c < 32; ++c)
                if (std::abs(kQvalueNonLinear[c] - v) < std::abs(kQvalueNonLinear[best] - v))
                    best = c;
            nonLinear[v] = best;
        }
    }
};
const QcodeMaps kQcodeMaps;

// Ascending Shell sort with gaps 1, 4, 13, 40, ...; keys compare without sign.
template <typename T, typename Key>
void shellSort(T* items, int count, Key key) {
    int gap = 1;
    while (gap <= count) gap = 3 * gap + 1;
    gap = std::max(1, gap / 9);
    for (;;) {
        for (int i = gap; i < count; ++i) {
            T item = items[i];
            int j = i;
            for (; j >= gap && key(items[j - gap]) > key(item); j -= gap) items[j] = items[j - gap];
            items[j] = item;
        }
        if (gap == 1) break;
        gap = std::max(1, gap / 3);
    }
}

// Picture pool storage, carved once per process.
struct PicturePool {
    vireo_picture records[kPictureRecords];
    uint8_t* storage = nullptr;
    uint8_t* shared_work = nullptr;
    uint8_t* black = nullptr;
};
PicturePool* g_pool = nullptr;

constexpr size_t align128(size_t n) {
    return (n + 127) & ~size_t{127};
}
constexpr size_t kQuarterBytes = kQuarterStride * kQuarterRows;
constexpr size_t kVectorArrayBytes = kPaddedCells * 8;
constexpr size_t kSharedWorkBytes = 5406720;
constexpr size_t kBlackBytes = 1154048;

void resetVectorField(vireo_vector_field& f, int mbCount) {
    f.position_count = -1;
    std::memset(f.work, 0, size_t(mbCount) * 16);
    for (int a = 0; a < 3; ++a) {
        for (int cell = 0; cell < kPaddedCells; ++cell) {
            const int row = cell / kPaddedCols, col = cell % kPaddedCols;
            const int pos = (row - 2) * 1024 + (col - 4) * 4 + kQuarterOrigin + (a == 1 ? 256 : 0);
            uint16_t* e = f.vectors[a][cell];
            e[0] = e[2] = static_cast<uint16_t>(pos);
            e[1] = e[3] = 0;
        }
    }
}

int16_t ditherValue(int d, int amplitude, bool inter) {
    const double v = (d - 8) / 16.0 * amplitude / (inter ? 2.0 : 1.0);
    return static_cast<int16_t>(std::floor(v + 0.5));
}

void buildDither(vireo_zone_record& z, int amplitude) {
    for (int l = 0; l < 8; ++l) {
        for (int inter = 0; inter < 2; ++inter) {
            int16_t* table = inter ? z.dither_inter[l] : z.dither_intra[l];
            for (int t = 0; t < 16; ++t) {
                const uint8_t* m = kDitherMatrices[(l + 1 + t) % 8];
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        table[(t / 4 * 4 + r) * 16 + t % 4 * 4 + c] =
                            ditherValue(m[r * 4 + c], amplitude, inter != 0);
            }
        }
    }
}

}  // namespace

void filter_taps_build(int16_t* taps, int lowpass_on, int lowpass_index, int lowpass_strength,
                       int sharpen_on, int sharpen_index, int sharpen_strength) {
    double t[8] = {0, 0, 0, 0, 0, 0, 0, 1.0};  // outer taps outermost first, then the centre
    auto kernel = [](int n) { return kFilterKernels[std::clamp(n, 0, 11)]; };
    if (lowpass_on) {
        const double g = lowpass_strength * 0.01;
        const double* k = kernel(lowpass_index);
        for (int i = 0; i < 7; ++i) t[i] += g * k[i];
        t[7] += g * (k[7] - 1.0);
    }
    if (sharpen_on) {
        const double h = sharpen_strength * 0.01;
        const double* k = kernel(sharpen_index);
        for (int i = 0; i < 7; ++i) t[i] -= h * k[i];
        t[7] += h * (1.0 - k[7]);
    }
    int q[15];
    auto tapAt = [&t](int i) { return t[i < 8 ? i : 14 - i]; };
    double s = 1.0;
    int sum = 0;
    for (int round = 0; round < 10; ++round) {
        sum = 0;
        for (int i = 0; i < 15; ++i)
            sum += q[i] = static_cast<int>(std::floor(tapAt(i) * 4096 * s + 0.5));
        if (sum >= 4095 && sum <= 4097) break;
        if (sum != 0) s = s * 4096 / sum;
    }
    q[7] += 4096 - sum;
    std::memset(taps, 0, 128 * sizeof(int16_t));
    for (int copy : {1, 22, 43, 64})
        for (int i = 0; i < 15; ++i) taps[copy + i] = static_cast<int16_t>(q[i]);
}

void picture_pool_init() {
    if (g_pool != nullptr) return;
    auto* pool = new PicturePool;
    const size_t perField = align128(size_t(kMaxMb) * 16) + 3 * align128(kVectorArrayBytes);
    const size_t perRecord =
        align128(kQuarterBytes) + align128(size_t(kMaxMb) * sizeof(mb_activity)) + 4 * perField;
    const size_t total = kPictureRecords * perRecord + kSharedWorkBytes + kBlackBytes;
    pool->storage = static_cast<uint8_t*>(os::largeAlloc(total));
    if (pool->storage == nullptr) throw std::bad_alloc();
    uint8_t* p = pool->storage;
    for (vireo_picture& rec : pool->records) {
        rec.quarter = p;
        p += align128(kQuarterBytes);
        rec.activity = reinterpret_cast<mb_activity*>(p);
        p += align128(size_t(kMaxMb) * sizeof(mb_activity));
        for (vireo_vector_field* f :
             {&rec.prev_field, &rec.fwd_field, &rec.next_field, &rec.bwd_field}) {
            f->work = p;
            p += align128(size_t(kMaxMb) * 16);
            for (auto& v : f->vectors) {
                v = reinterpret_cast<uint16_t(*)[4]>(p);
                p += align128(kVectorArrayBytes);
            }
        }
    }
    pool->shared_work = p;  // zero as mapped
    p += kSharedWorkBytes;
    pool->black = p;
    for (size_t i = 0; i + 1 < kBlackBytes; i += 2) {
        p[i] = 0x10;  // 0x8010 little-endian: Y 16, then Cb or Cr 128
        p[i + 1] = 0x80;
    }
    // The records' first writes fault their pages in: shared among the helpers, they do not
    // hold up the start.
    helpers_run(kPictureRecords, [pool](int i) {
        uint8_t* q = pool->records[i].quarter;
        for (int r = 0; r < kQuarterRows; ++r)
            for (int c = 0; c < kQuarterStride; ++c)
                q[r * kQuarterStride + c] = ((c ^ (r / 2)) & 1) ? 255 : 0;
    });
    g_pool = pool;
}

vireo_picture& picture(int frame) {
    return g_pool->records[frame & (kPictureRecords - 1)];
}

uint8_t* picture_pool_work_area() {
    return g_pool->shared_work;
}
const uint8_t* picture_pool_black() {
    return g_pool->black;
}

namespace {

void setupGeometry(vireo_setup& s, const vireo_params& p) {
    s.source_width = p.ve_w;
    s.coded_width = p.ve_w;
    if (p.ve_coded_width_mode == 1) s.coded_width = 2 * p.ve_w / 3 / 16 * 16;
    if (p.ve_coded_width_mode == 2) s.coded_width = p.ve_w / 2 / 16 * 16;
    s.height = p.ve_h;
    s.source_row_bytes2 = 2 * s.source_width;
    s.source_row_bytes4 = 4 * s.source_width;
    s.coded_row_bytes2 = 2 * s.coded_width;
    s.coded_row_bytes4 = 4 * s.coded_width;
    s.mb_cols = (s.coded_width + 15) / 16;
    s.mb_rows = p.ve_mpeg1 ? (s.height + 15) / 16 : 2 * ((s.height + 31) / 32);
    s.coded_height = 16 * s.mb_rows;
    s.mb_count = s.mb_cols * s.mb_rows;
    s.mb_count_recip = 1.0f / static_cast<float>(s.mb_count);

    static const double bExponent[5] = {0.55, 0.45, 0.35, 0.25, 0.15};
    for (int c = 0; c < 5; ++c) {
        for (int t = 0; t < 8; ++t) {
            const float w = t == 3 ? static_cast<float>(std::pow(2.0, bExponent[c])) : 1.0f;
            s.type_weight[c][t] = w;
            s.type_weight[5 + c][t] = 1.0f / w;
        }
    }
}

void setupMacroblocks(vireo_setup& s, const vireo_params& p) {
    if (p.ve_mpeg1)
        s.xl = s.yl = p.ve_mpeg1_cpf ? 127 : 255;
    else
        s.xl = 4095, s.yl = 255;
    int i = 0;
    for (int row = 0; row < s.mb_rows; ++row) {
        for (int col = 0; col < s.mb_cols; ++col, ++i) {
            mb_entry& e = s.mb_table[i];
            e.source_offset = row * 16 * s.source_row_bytes2 + col * 32;
            e.luma_offset = row * 15360 + col * 16 + kPlaneOrigin;
            e.cb_offset = row * 7680 + col * 8 + kPlaneOrigin;
            e.cr_offset = row * 7680 + col * 8 + kCrOrigin;
            e.quarter_pos = row * 1024 + col * 4 + kQuarterOrigin;
            e.dv_luma_offset = row * 16 * s.dv_luma_stride + col * 16;
            e.dv_chroma_offset = row * 16 * s.dv_chroma_stride + col * 4;
            e.mb_col = static_cast<uint8_t>(col);
            e.mb_row = static_cast<uint8_t>(row);
            e.row_edge = col == 0 || col == s.mb_cols - 1;
            mv_window& w = s.mv_windows[i];
            w.x_min = static_cast<int16_t>(std::max(-32 * col, -s.xl));
            w.x_max = static_cast<int16_t>(std::min(2 * s.coded_width - 32 * col - 32, s.xl));
            w.y_min = w.yt_min = w.yb_min = static_cast<int16_t>(std::max(-32 * row, -s.yl));
            w.y_max = w.yt_max = w.yb_max =
                static_cast<int16_t>(std::min(2 * s.height - 32 * row - 32, s.yl));
            s.padded_index[i] = row * kPaddedCols + col + 132;
        }
    }
    for (int k = 0; k < 16; ++k) s.mb_table[s.mb_count + k] = s.mb_table[s.mb_count - 1];

    int n = 0;
    s.serpentine[n++] = -1;
    for (int row = 0; row < s.mb_rows; ++row)
        for (int k = 0; k < s.mb_cols; ++k) {
            const int col = row % 2 == 0 ? k : s.mb_cols - 1 - k;
            s.serpentine[n++] = s.padded_index[row * s.mb_cols + col];
        }
    s.serpentine[n] = -1;
    std::memset(s.colour, 0, sizeof s.colour);
    for (int row = 0; row < s.mb_rows; ++row)
        for (int col = 0; col < s.mb_cols; ++col)
            s.colour[row * kPaddedCols + col + 132] = (row ^ col) & 1;
}

void setupQuarterPlane(vireo_setup& s) {
    for (int y = 0; y < kQuarterRows; ++y)
        for (int x = 0; x < kQuarterStride; ++x) {
            const int col = std::clamp((x - 32) / 4, 0, s.mb_cols - 1);
            const int row = std::clamp((y - 32) / 4, 0, s.mb_rows - 1);
            s.quarter_map[y * kQuarterStride + x] =
                static_cast<int16_t>(row * kPaddedCols + col + 132);
        }
    auto fill = [&s](search_window* table, int a, int b) {
        for (int cell = 0; cell < kPaddedCells; ++cell) {
            const int x = 4 * (cell % kPaddedCols - 4), y = 4 * (cell / kPaddedCols - 2);
            const int top = std::max(y - b + 1, 0), left = std::max(x - a + 1, 0);
            const int bottom = std::min(y + b - 1, s.height / 4 - 4);
            const int right = std::min(x + a - 1, s.coded_width / 4 - 4);
            table[cell].top_left = static_cast<uint16_t>((top << 8) + left + kQuarterOrigin);
            table[cell].bottom_right =
                static_cast<uint16_t>((bottom << 8) + right + kQuarterOrigin);
        }
    };
    fill(s.window1, (s.xl - 21) / 8, (s.yl - 21) / 8);
    fill(s.window2, (s.xl - 19) / 8, (s.yl - 25) / 8);
}

void setupQuantiser(vireo_setup& s, vireo_params& p) {
    if (p.ve_q_scale_type) {
        s.qvalue_of_code = kQvalueNonLinear;
        s.qcode_of_value = kQcodeMaps.nonLinear;
    } else if (p.ve_mpeg1) {
        s.qvalue_of_code = kQvalueLinear;
        s.qcode_of_value = kQcodeMaps.mpeg1;
    } else {
        s.qvalue_of_code = kQvalueLinear;
        s.qcode_of_value = kQcodeMaps.linear;
    }
    if (p.ve_intra_matrix_custom == 0) loadDefaultIntraMatrix(p.ve_intra_matrix);
    if (p.ve_nonintra_matrix_custom == 0)
        std::memcpy(p.ve_nonintra_matrix, kDefaultNonIntraMatrix, 64);
    static const float strength[8] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 2.0f, 1.0f, 0.5f};
    std::memcpy(s.matrix_strength, strength, sizeof strength);
    uint16_t intra[64], nonintra[64];
    std::copy(p.ve_intra_matrix, p.ve_intra_matrix + 64, intra);
    std::copy(p.ve_nonintra_matrix, p.ve_nonintra_matrix + 64, nonintra);
    for (int k = 0; k < 4; ++k) {
        // Strength k scales the matrix by 4 << k sixteenths.
        kernels::matrix_variant(reinterpret_cast<uint16_t*>(s.intra_weighted[k]), intra, 4 << k);
        kernels::matrix_variant(reinterpret_cast<uint16_t*>(s.nonintra_weighted[k]), nonintra,
                                4 << k);
    }
    for (int k = 0; k < 4; ++k)
        for (int m = 1; m < 32; ++m) {
            const int q = s.qvalue_of_code[m];
            for (int d = 0; d < 3; ++d)
                kernels::quant_table_build_intra(
                    &s.intra_quant[k][d][m], reinterpret_cast<const uint16_t*>(s.intra_weighted[k]),
                    q, d);
            kernels::quant_table_build_inter(
                &s.inter_quant[k][m], reinterpret_cast<const uint16_t*>(s.nonintra_weighted[k]), q);
            for (int i = 0; i < 64; ++i) {
                s.intra_dequant[k][m][i] = static_cast<int16_t>(s.intra_weighted[k][i] * q);
                s.inter_dequant[k][m][i] = static_cast<int16_t>(s.nonintra_weighted[k][i] * q);
            }
        }
}

void setupPictures(vireo_setup& s) {
    // Each record on its own: the helpers share the page faults of the first run.
    helpers_run(kPictureRecords, [&s](int i) {
        vireo_picture& r = g_pool->records[i];
        r.frame_number = -1;
        r.frame_key = 0;
        r.gop_time_code = 0;
        r.complexity = 0;
        r.top_line = r.bottom_line = nullptr;
        r.dither_phase = 0;
        r.preanalysed.store(0, std::memory_order_relaxed);
        std::memset(r.activity, 0, size_t(s.mb_count) * sizeof(mb_activity));
        for (vireo_vector_field* f : {&r.prev_field, &r.fwd_field, &r.next_field, &r.bwd_field})
            resetVectorField(*f, s.mb_count);
    });
}

void setupMarks(vireo_setup& s, const vireo_params& p) {
    s.mark_count = 0;
    for (const vireo_mark& m : p.ve_marks)
        if (m.key != 0) s.marks[s.mark_count++] = m.key;
    shellSort(s.marks, s.mark_count, [](uint32_t k) { return k; });
    s.marks[s.mark_count] = 0;
}

void setupZone(vireo_zone_record& z, vireo_zone& src, bool mpeg1) {
    z.start_key = src.zone_start_tc;
    z.source = &src;
    src.q_char_f = static_cast<uint8_t>(std::clamp<int>(src.q_char_f, 1, 200));
    if (mpeg1) src.alternate_scan = 0;
    if (src.h_filter == 0) src.h_filter_idx = 0;
    if (src.h_filter_idx == 0)
        src.h_filter = 0;
    else
        src.h_filter_idx = static_cast<uint8_t>(std::clamp<int>(src.h_filter_idx, 2, 10));
    if (src.h_filter2 == 0) src.h_filter2_idx = 0;
    if (src.h_filter2_idx == 0)
        src.h_filter2 = 0;
    else
        src.h_filter2_idx = static_cast<uint8_t>(std::clamp<int>(src.h_filter2_idx, 2, 10));
    if (src.v_filter == 0) src.v_filter_val = 0;
    if (src.v_filter_val == 0) src.v_filter = 0;

    z.filter_on = src.h_filter != 0 || src.h_filter2 != 0;
    std::memset(z.taps, 0, sizeof z.taps);
    if (z.filter_on)
        filter_taps_build(z.taps, src.h_filter, src.h_filter_idx, src.h_filter_param, src.h_filter2,
                          src.h_filter2_idx, src.h_filter2_param);
    z.smoothing_threshold = src.v_filter_val;
    z.black_frames = src.zone_black_frames;
    if (src.zone_black_frames) {
        src.v_filter = 0;
        z.filter_on = 0;
    }
    std::memset(z.dither_area, 0, sizeof z.dither_area);
    auto* patterns = reinterpret_cast<int16_t*>(z.dither_area);
    for (int l = 0; l < 8; ++l) {
        z.dither_intra[l] = patterns + l * 384;
        z.dither_inter[l] = patterns + (8 + l) * 384;
    }
    if (src.dither) buildDither(z, src.dither_max);
    z.q_char_f = static_cast<float>(src.q_char_f);
    z.progressive_frame = src.progressive_frame;
    z.alternate_scan = src.alternate_scan;
    z.letterbox_hint = src.letterbox_hint;
    std::memcpy(z.scan, z.alternate_scan ? kernels::scan_alternate : kernels::scan_zigzag, 64);
    for (int i = 0; i < 128; ++i)
        z.dc_precision[i] = mpeg1                          ? 0
                            : i < src.intra_dc_prec2_below ? 2
                            : i < src.intra_dc_prec1_below ? 1
                                                           : 0;
}

void setupZones(vireo_setup& s, vireo_params& p) {
    vireo_zone* sources[kMaxZones];
    int n = 0;
    sources[n++] = &p.ve_zone;
    for (vireo_zone& z : p.ve_zones)
        if (z.zone_start_tc != 0) sources[n++] = &z;
    shellSort(sources, n, [](const vireo_zone* z) { return z->zone_start_tc; });

    std::memset(s.width_taps, 0, sizeof s.width_taps);
    if (p.ve_coded_width_mode == 1 || p.ve_coded_width_mode == 2)
        filter_taps_build(s.width_taps, 1, p.ve_coded_width_mode == 1 ? 8 : 6, 100, 0, 0, 0);

    for (int i = 0; i < n; ++i) setupZone(s.zones[i], *sources[i], p.ve_mpeg1 != 0);
    s.zone_count = n;
    vireo_zone_record& end = s.zones[n];
    end.start_key = 0;
    end.source = nullptr;
    end.filter_on = 0;
}

}  // namespace

void encoding_setup(const vireo_params& params) {
    vireo_core& c = core();
    vireo_setup& s = c.setup;
    picture_pool_init();

    uint32_t x = 1;
    for (uint32_t& v : s.dither_start) v = x = x * 1103515245u + 12345u;

    if (&c.params != &params) c.params = params;
    vireo_params& p = c.params;
    // The caller's name text need not outlive this call.
    textCopy(c.source_name, params.ve_vinfo_source_name, sizeof c.source_name);
    p.ve_vinfo_source_name = params.ve_vinfo_source_name != nullptr ? c.source_name : nullptr;
    applyRules(p);

    s.dv_luma_stride = s.dv_chroma_stride = 0;
    if (p.ve_dv_input) {
        p.ve_w = 720;
        p.ve_h = 480;
        s.dv_luma_stride = VIREO_DV_LUMA_PITCH;
        s.dv_chroma_stride = VIREO_DV_CHROMA_PITCH;
        pair_table_init(nullptr, 0, VIREO_DV_LUMA_PITCH, VIREO_DV_CHROMA_PITCH);
    }

    s.fetch = vireo_fetch_state{};
    s.fetch.last_repeat_position = -6;
    s.fetch.gop_time_code = p.ve_gop_tc_start;
    std::memset(s.pulldown_out, 0, sizeof s.pulldown_out);
    s.pulldown_write = 0;
    s.pulldown_read =
        p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR || p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR
            ? nullptr
            : p.ve_pulldown_list;

    setupGeometry(s, p);
    setupMacroblocks(s, p);
    helpers_set_threads(s.mb_count >= kHelpersFromMacroblocks ? c.helper_threads : 1);
    setupQuarterPlane(s);
    setupQuantiser(s, p);
    setupPictures(s);
    setupMarks(s, p);
    setupZones(s, p);
}

}  // namespace vireo
