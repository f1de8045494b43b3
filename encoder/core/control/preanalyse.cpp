#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "vireo/control/analysis.h"
#include "vireo/control/control.h"
#include "vireo/control/fetch.h"
#include "vireo/os/helper_pool.h"

namespace vireo {
namespace {

constexpr int kGroupMacroblocks = 400;  // at least, in a group measured on a helper

bool isBlack(const vireo_picture& pic) {
    return pic.top_line == picture_pool_black() + 3584;
}

// Variance test of one field line against the previous frame's line over n luminance samples.
int64_t lineVariance(const uint8_t* a, const uint8_t* b, int n) {
    int64_t d1 = 0, d2 = 0;
    for (int i = 0; i < n; ++i) {
        const int d = a[2 * i] - b[2 * i];
        d1 += d;
        d2 += d * d;
    }
    return n * d2 - d1 * d1;
}

void unchangedCheck(vireo_picture& pic) {
    vireo_core& c = core();
    const vireo_setup& s = c.setup;
    pic.top_unchanged = pic.bottom_unchanged = 0;
    if (pic.frame_number < 1 || isBlack(pic) || pic.coded_number < 1) return;
    const coded_frame& prev = coded(pic.coded_number - 1);
    if (prev.top_line == nullptr || prev.bottom_line == nullptr) return;
    const int y0 = pic.zone != nullptr && pic.zone->letterbox_hint ? 96 : 32;
    const int n = (s.source_width - 64) / 32 * 32;
    if (n <= 0) return;
    const int64_t n2 = int64_t(n) * n;
    const int rowBytes = s.source_row_bytes2;
    const uint8_t* cur[2] = {pic.top_line, pic.bottom_line};
    const uint8_t* ref[2] = {prev.top_line, prev.bottom_line};
    bool same[2] = {true, true};
    int64_t total[2] = {0, 0};
    int64_t lines[2] = {0, 0};
    for (int y = y0 + (y0 & 1); y <= s.height - y0 - 1; y += 2) {
        const ptrdiff_t off = static_cast<ptrdiff_t>(y) * rowBytes + 64;
        for (int k = 0; k < 2; ++k) {
            if (!same[k]) continue;
            const int64_t v = lineVariance(cur[k] + off, ref[k] + off, n);
            total[k] += v;
            ++lines[k];
            if (v > 16 * n2) same[k] = false;
        }
    }
    pic.top_unchanged = same[0] && total[0] <= lines[0] * n2;
    pic.bottom_unchanged = same[1] && total[1] <= lines[1] * n2;
}

// The zone's adaptive vertical smoothing threshold; 0 is off.
int smoothingThreshold(const vireo_picture& pic) {
    return pic.zone != nullptr ? std::clamp(pic.zone->smoothing_threshold, 0, 255) : 0;
}

// The smoothing reads two frame lines above and two below every macroblock. Rows whose
// neighbours lie outside the picture work on a copy of their lines with each field's edge line
// repeated, and their lines are copied back.
void smoothRow(kernels::mb_stats_fn fn, vireo_picture& pic, int row, kernels::mb_luma_stats* stats,
               const kernels::mb_layout_record* layout, uint8_t* plane, uint8_t threshold) {
    const vireo_setup& s = core().setup;
    const int pitch = s.source_row_bytes2, cols = s.mb_cols;
    if (row > 0 && row * 16 + 18 <= s.height) {
        fn(stats, layout, cols, pic.top_line, pic.bottom_line, pitch, plane, threshold, threshold);
        return;
    }
    auto frameLine = [&](int j) {  // frame line j of the row, clamped into its field
        const int field = j & 1;
        const int m = std::clamp((row * 16 + j - field) / 2, 0, s.height / 2 - 1);
        return (field ? pic.bottom_line : pic.top_line) + ptrdiff_t(m) * 2 * pitch;
    };
    thread_local std::vector<uint8_t> lines;
    lines.resize(size_t(20) * pitch);
    for (int j = -2; j < 18; ++j)
        std::memcpy(&lines[size_t(j + 2) * pitch], frameLine(j), size_t(pitch));
    std::vector<kernels::mb_layout_record> local(layout, layout + cols);
    for (kernels::mb_layout_record& l : local) l.packed_offset -= row * 16 * pitch;
    fn(stats, local.data(), cols, &lines[size_t(2) * pitch], &lines[size_t(3) * pitch], pitch,
       plane, threshold, threshold);
    for (int j = 0; j < 16; ++j)
        std::memcpy(frameLine(j), &lines[size_t(j + 2) * pitch], size_t(pitch));
}

void macroblockMeasures(vireo_picture& pic) {
    vireo_core& c = core();
    const vireo_setup& s = c.setup;
    if (isBlack(pic)) {
        for (int i = 0; i < s.mb_count; ++i) pic.activity[i] = mb_activity{4096, 0, 0.0f};
        return;
    }
    // Only macroblock rows wholly inside the source are measured; the rest keep what they had.
    const int rows = std::min(s.mb_rows, s.height / 16);
    const int count = rows * s.mb_cols;
    std::vector<kernels::mb_layout_record> layout(count);
    std::vector<kernels::mb_luma_stats> stats(count);
    for (int i = 0; i < count; ++i) {
        const mb_entry& e = s.mb_table[i];
        layout[i] = kernels::mb_layout_record{e.source_offset,  {0, 0, 0}, e.quarter_pos,
                                              e.dv_luma_offset, e.mb_col,  e.mb_row};
    }
    if (count > 0 && s.dv_luma_stride != 0) {
        // DV input: one pass of the planar measures over the whole picture, no smoothing.
        const kernels::preanalysis_dsp& k = preanalysis_kernels();
        const kernels::mb_stats_fn fn =
            pic.progressive_frame ? k.mb_stats_planar_frame : k.mb_stats_planar_field;
        uint8_t* plane = decimated_plane(pic.frame_number) != nullptr
                             ? decimated_plane(pic.frame_number)
                             : pic.quarter;
        fn(stats.data(), layout.data(), count, const_cast<uint8_t*>(pic.dv_lines[0]),
           const_cast<uint8_t*>(pic.dv_lines[1]), s.dv_luma_stride, plane, 0, 0);
    } else if (count > 0) {
        const kernels::preanalysis_dsp& k = preanalysis_kernels();
        const int smooth = smoothingThreshold(pic);
        kernels::mb_stats_fn fn =
            pic.progressive_frame ? k.mb_stats_packed_frame : k.mb_stats_packed_field;
        if (smooth > 0)
            fn = pic.progressive_frame ? k.mb_smooth_stats_frame : k.mb_smooth_stats_field;
        const auto t = static_cast<uint8_t>(smooth);
        uint8_t* plane = decimated_plane(pic.frame_number) != nullptr
                             ? decimated_plane(pic.frame_number)
                             : pic.quarter;
        // Each macroblock's measures, and its smoothing, use only its own columns: groups of
        // columns are measured side by side on the helper threads, every group top-down.
        const int cols = s.mb_cols;
        // A group of fewer macroblocks takes less time than waking the helper that measures it.
        const int groups =
            std::clamp(count / kGroupMacroblocks, 1, std::min(cols, helpers_threads()));
        auto columns = [&](int first_row, int end_row, uint8_t threshold) {
            helpers_run(groups, [&](int g) {
                const int c0 = cols * g / groups, c1 = cols * (g + 1) / groups;
                for (int r = first_row; r < end_row; ++r) {
                    const size_t at = size_t(r) * size_t(cols) + size_t(c0);
                    fn(&stats[at], &layout[at], c1 - c0, pic.top_line, pic.bottom_line,
                       s.source_row_bytes2, plane, threshold, threshold);
                }
            });
        };
        if (smooth == 0) {
            columns(0, rows, 0);
        } else {
            // The first row and the rows reaching past the picture's end smooth copies of whole
            // lines: they run alone, in order around the rows between.
            auto inside = [&](int r) { return r > 0 && r * 16 + 18 <= s.height; };
            int r = 0;
            for (; r < rows && !inside(r); ++r)
                smoothRow(fn, pic, r, &stats[size_t(r) * cols], &layout[size_t(r) * cols], plane,
                          t);
            const int first = r;
            while (r < rows && inside(r)) ++r;
            columns(first, r, t);
            for (; r < rows; ++r)
                smoothRow(fn, pic, r, &stats[size_t(r) * cols], &layout[size_t(r) * cols], plane,
                          t);
        }
    }
    for (int i = 0; i < count; ++i)
        pic.activity[i] =
            mb_activity{stats[i].luma_sum, static_cast<int16_t>(stats[i].luma_deviation), 0.0f};
}

}  // namespace

float mb_act_factor(int a, int b, float qCharF) {
    const double l = std::log(a + 2.0);
    const double q = qCharF * 0.005;
    const double x = b / l + 1.0;
    // Characters 25 (the default), 50 and 100 raise to an eighth, a quarter and a half: square
    // roots, far cheaper than pow. For every luminance sum and activity a macroblock can have
    // they give pow's float.
    if (q == 0.125) return static_cast<float>(l * std::sqrt(std::sqrt(std::sqrt(x))));
    if (q == 0.25) return static_cast<float>(l * std::sqrt(std::sqrt(x)));
    if (q == 0.5) return static_cast<float>(l * std::sqrt(x));
    return static_cast<float>(l * std::pow(x, q));
}

void gop_timecode_advance(int fields) {
    vireo_core& c = core();
    vireo_fetch_state& f = c.setup.fetch;
    static const int kFrames[9] = {0, 24, 24, 25, 30, 30, 50, 60, 60};
    const int idx = c.params.ve_frame_rate_idx;
    const int perSecond = idx >= 0 && idx < 9 ? kFrames[idx] : 30;
    for (int k = 0; k < fields; ++k) {
        if (++f.field_phase < 2) continue;
        f.field_phase = 0;
        uint32_t t = f.gop_time_code;
        int frames = t & 0xFF, seconds = t >> 8 & 0xFF, minutes = t >> 16 & 0xFF,
            hours = t >> 24 & 0xFF;
        if (++frames >= perSecond) {
            frames = 0;
            if (++seconds >= 60) {
                seconds = 0;
                if (++minutes >= 60) {
                    minutes = 0;
                    if (++hours >= 24) hours = 0;
                }
            }
            if (idx == 4 && c.params.ve_drop_frame && seconds == 0 && minutes % 10 != 0) frames = 2;
        }
        f.gop_time_code = VIREO_KEY(hours, minutes, seconds, frames);
    }
}

int picture_preanalyse(int, int frame, char*) {
    vireo_core& c = core();
    vireo_picture& pic = picture(frame);
    vector_fields_forget(frame);
    // Line work and smoothing change the source lines in place. Only a fetch that looks for
    // repeated fields compares them with the next frame's, so only then do they hold it off.
    // DV input has neither: its planes are the core's own, coded as decoded.
    const bool dv = c.setup.dv_luma_stride != 0;
    const bool inPlace =
        !dv && !isBlack(pic) && (picture_line_work_wanted(pic) || smoothingThreshold(pic) > 0);
    std::unique_lock<os::Lock> fetching(c.fetch_lock, std::defer_lock);
    if (inPlace && vireo_intake_fetch_mode(frame) != kFetchPlain) fetching.lock();
    if (inPlace) picture_line_work(pic);
    macroblockMeasures(pic);
    if (fetching.owns_lock()) fetching.unlock();

    // The GOP time code runs in coded-frame order and the unchanged-field check reads the
    // previous picture's final lines: both wait for the previous picture.
    if (vireo_preanalysis_wait_previous(frame) < 0) return -1;
    pic.gop_time_code = c.setup.fetch.gop_time_code;
    gop_timecode_advance(2);
    if (pic.repeat_first_field) gop_timecode_advance(1);
    if (dv)
        pic.top_unchanged = pic.bottom_unchanged = 0;
    else
        unchangedCheck(pic);

    const int count = c.setup.mb_count;
    const float qCharF = pic.zone != nullptr ? pic.zone->q_char_f : 100.0f;
    double sumA = 0.0, sumX = 0.0;
    int64_t sumB = 0;
    for (int i = 0; i < count; ++i) {
        mb_activity& m = pic.activity[i];
        sumA += m.luma_sum;
        sumB += m.activity;
        m.act_factor = mb_act_factor(m.luma_sum, m.activity, qCharF);
        sumX += m.act_factor;
    }
    pic.luma_sum = static_cast<float>(sumA);
    pic.luma_sum_int = static_cast<int32_t>(sumA);
    pic.activity_sum = static_cast<int32_t>(sumB);
    const float mean = static_cast<float>(sumX * c.setup.mb_count_recip);
    pic.complexity = pic.source_complexity = mean;
    pic.presearch_cost_sum = pic.vector_cost_sum = pic.refined_cost_sum = -1;
    for (vireo_vector_field* f : {&pic.prev_field, &pic.fwd_field, &pic.next_field, &pic.bwd_field})
        f->position_count = -1;
    vireo_preanalysis_done(frame);
    return 0;
}

}  // namespace vireo
