/*
 * Codes one plan entry, either whole or as one of two bands, by filling a coder_job and passing it
 * to code_band. vireo_dispatch_reset must first set up the bit buffers and work areas, and
 * vireo_dispatch_prepare must run before the bands of each picture, because they read the DC
 * precision it picks. The band that starts the picture also writes the headers and does the GOP
 * accounting. A probe codes another entry into its own plane pairs and writes no headers, which
 * leaves the references of normal coding untouched.
 */
#include "vireo/control/dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "vireo/control/analysis.h"
#include "vireo/control/decide.h"
#include "vireo/control/headers.h"
#include "vireo/control/rate.h"
#include "vireo/params.h"
#include "vireo/picture/band.h"

namespace vireo {
namespace {

constexpr size_t kPlaneBufferBytes = 960 * 704;

// Owns the memory that dispatch_state() points into. It is kept between resets, so buffers and
// tables are reused.
struct dispatch_storage {
    std::vector<uint32_t> bits[2];
    std::unique_ptr<coder_work> work[2];
    std::vector<kernels::vector_summary> candidates;
    kernels::kernel_tables tables;
    bool tablesReady = false;
};

dispatch_storage& storage() {
    static dispatch_storage s;
    return s;
}

struct plane_pair {
    uint8_t* luma;
    uint8_t* chroma;
};

// Pairs 0 and 1 hold the anchors of normal coding, 2 and 3 those of a probe.
plane_pair pair(int k) {
    uint8_t* base = picture_pool_work_area();
    // Each pair takes two buffers of 675840 bytes, so pair 3 starts at byte 4055040 and the work
    // area must hold eight buffers.
    return {base + (2 * k) * kPlaneBufferBytes, base + (2 * k + 1) * kPlaneBufferBytes};
}

// The f_code that reaches every vector the windows allow.
int windowFcode(bool vertical) {
    const vireo_setup& s = core().setup;
    int m = 0;
    for (int i = 0; i < s.mb_count; ++i) {
        const mv_window& w = s.mv_windows[i];
        // Both ends count by magnitude: a window from -40 to 24 needs a range of 40.
        m = std::max({m, vertical ? std::abs(int(w.y_min)) : std::abs(int(w.x_min)),
                      vertical ? std::abs(int(w.y_max)) : std::abs(int(w.x_max))});
    }
    return kernels::f_code_for_range(m);
}

const vireo_coding_entry& currentEntry() {
    const vireo_loop_state& L = core().loop;
    // A probe has its own index, so coding_index stays on the picture being coded normally.
    const int i = L.probe ? dispatch_state().probe_index : L.coding_index;
    return L.plan[i & (kPlanEntries - 1)];
}

}  // namespace

vireo_dispatch_state& dispatch_state() {
    static vireo_dispatch_state d;
    return d;
}

// Must run again when the setup changes, since buffer sizes follow the macroblock count.
void vireo_dispatch_reset() {
    vireo_dispatch_state& D = dispatch_state();
    dispatch_storage& S = storage();
    const vireo_setup& s = core().setup;
    // A macroblock never takes more than its bit limit; headers and slices add a little.
    const size_t words = size_t(s.mb_count) * 4480 / 32 + 8192;
    for (int k = 0; k < 2; ++k) {
        // Buffers grow but never shrink. The raw pointer is taken again below because assign may
        // move the data.
        if (S.bits[k].size() < words) S.bits[k].assign(words, 0);
        if (!S.work[k]) S.work[k] = std::make_unique<coder_work>();
        D.bits[k] = S.bits[k].data();
        D.bit_pos[k] = 0;
    }
    D.capacity_words = static_cast<uint32_t>(words);
    if (!S.tablesReady) {
        kernels::kernel_tables_init(&S.tables);
        S.tablesReady = true;
    }
    // At least one element, so that data() can be used as a start list; the zeroed summaries stand
    // for no motion.
    S.candidates.assign(size_t(std::max(s.mb_count, 1)), kernels::vector_summary{});
    D.dc_precision = -1;
    // A negative quantiser means that no precision has been chosen, so the first anchor picks one.
    D.dc_quantiser = -1.0f;
    D.gop_first = 0;
    D.gops_since_sequence = 0;
    D.last_closed_gop = 0;
    D.bytes_at_report = 0;
    D.fields_at_report = 0;
    D.target = 0;
    D.newest_anchor = -1;
    D.probe_index = -1;
    D.header_byte_pos = 0;
}

void vireo_progress_report(uint32_t timeCode) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_dispatch_state& D = dispatch_state();
    const double fr = frameRate(c.params.ve_frame_rate_idx);
    const int fields = L.fields_coded;
    const int64_t bytes = L.bytes_written;
    const int df = fields - D.fields_at_report;
    // Bytes times 8 bits times 2 fields per frame, divided by a million, gives the factor 1.6e-05:
    // 750000 bytes over 60 fields at 30 frames per second is 6.0 Mbit/s.
    const double current = df > 0 ? (bytes - D.bytes_at_report) * 1.6e-05 * fr / df : 0.0;
    const double average = fields > 0 ? bytes * 1.6e-05 * fr / fields : 0.0;
    const int frames = fields / 2;
    // Packs hours, minutes, seconds and frames into one byte each, counting 30 frames to the
    // second whatever the real rate: 1835 frames give 0x00010105.
    const int elapsed = (frames / 108000) << 24 | (frames / 1800 % 60) << 16 |
                        (frames / 30 % 60) << 8 | frames % 30;
    auto q = [&L](int t) { return L.q_count[t] ? L.q_sum[t] / L.q_count[t] : 0.0; };
    const uint64_t b = static_cast<uint64_t>(bytes);
    app_notify_progress(L.coding_index, fields, static_cast<uint32_t>(b),
                        static_cast<uint32_t>(b >> 32), current, average, elapsed,
                        static_cast<int>(timeCode), q(1), q(2), q(3), D.last_closed_gop);
}

// Sets the DC precision and scan that vireo_dispatch reads, so it belongs after the quantiser is
// chosen and before any band starts.
void vireo_dispatch_prepare() {
    const vireo_loop_state& L = core().loop;
    vireo_dispatch_state& D = dispatch_state();
    const bool probe = L.probe != 0;
    const vireo_coding_entry& e = currentEntry();
    const vireo_picture& pic = picture(e.frame);
    const vireo_zone_record* zone = pic.zone != nullptr ? pic.zone : &core().setup.zones[0];
    const float q = rate().quantiser;
    if (e.picture_type != 3) {
        // Keeps the precision while the quantiser stays within 2 of the value it was chosen for:
        // chosen at 8, it holds at 9.5 and is looked up again at 10.5. Type 3 pictures take over
        // what the last anchor used.
        const bool keep =
            !e.seq_start && D.dc_quantiser >= 0.0f && std::fabs(q - D.dc_quantiser) <= 2.0f;
        if (!keep) {
            // A probe may change the precision but not the reference quantiser.
            if (!probe) D.dc_quantiser = q;
            const int idx = std::clamp(static_cast<int>(std::lround(q)), 0, 127);
            D.dc_precision = zone->dc_precision[idx];
        }
    }
    if (D.dc_precision < 0) D.dc_precision = 0;
    std::memcpy(D.scan, zone->scan, 64);
    if (e.picture_type != 3 && !probe) D.newest_anchor = e.frame;
}

// A negative worker codes the whole picture in slot 0; workers 0 and 1 each code one band in their
// own slot, with separate job, bit buffer and work area.
int vireo_dispatch(int worker, char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    const vireo_setup& s = c.setup;
    vireo_dispatch_state& D = dispatch_state();
    dispatch_storage& S = storage();
    const int slot = std::max(worker, 0);
    const bool probe = L.probe != 0;
    D.bit_pos[slot] = 0;
    const vireo_coding_entry& e = currentEntry();
    vireo_picture& pic = picture(e.frame);
    const vireo_zone_record* zone = pic.zone != nullptr ? pic.zone : &s.zones[0];
    const float q = rate().quantiser;
    const int variant = 2;

    coder_job& j = D.jobs[slot];
    j = coder_job{};
    j.bits = D.bits[slot];
    j.picture = &pic;
    for (int k = 0; k < 4; ++k) j.neighbour_flags[k] = static_cast<int8_t>(e.neighbour_flags[k]);
    j.retry_count = L.retry_count;
    j.intra_dc_precision = D.dc_precision;
    j.top_field_first = pic.top_field_first;
    if (worker < 0) {
        j.first_mb = 0, j.end_mb = s.mb_count;
    } else {
        // The bands meet at the segment boundary nearest the split.
        const int rows = (probe ? 2 * s.mb_rows : L.row_split) / 4;
        const int split = s.mb_cols * std::min(s.mb_rows, (rows + kSegmentRows / 2) / kSegmentRows *
                                                              kSegmentRows);
        j.first_mb = worker == 0 ? 0 : split;
        j.end_mb = worker == 0 ? split : s.mb_count;
    }
    // The mean macroblock factor, as the f_code selection left it for predicted pictures, so
    // that the picture's average quantiser is the one rate control chose.
    const float normaliser = pic.complexity > 0.0f ? pic.complexity : 1.0f;
    // A complexity of zero or less counts as 1, which avoids a division by zero; q = 8 with a
    // complexity of 1.25 gives 6.4.
    j.qscale_factor = q / normaliser * 1.0f;
    j.intra_quant = s.intra_quant[variant][D.dc_precision];
    j.inter_quant = s.inter_quant[variant];
    j.intra_dequant = reinterpret_cast<const kernels::recon_weights*>(s.intra_dequant[variant]);
    j.inter_dequant = reinterpret_cast<const kernels::recon_weights*>(s.inter_dequant[variant]);
    j.zone_params = zone;
    j.fwd_ref_number = e.fwd_anchor;
    j.bwd_ref_number = e.bwd_anchor;
    j.frame_number = e.frame;
    j.progressive_frame = pic.progressive_frame;
    if (s.dv_luma_stride != 0) {
        j.dv_input = 1;
        for (int k = 0; k < 2; ++k) {
            j.dv_luma[k] = pic.dv_lines[k];
            j.dv_cb[k] = pic.dv_lines[2 + k];
            j.dv_cr[k] = pic.dv_lines[4 + k];
        }
    }
    j.frame_pred_frame_dct = pic.frame_pred_frame_dct;
    j.reconstruct = 1;
    j.setup = &s;
    j.kernels = &S.tables;
    j.batch_cap =
        kernels::cpu_selected() >= kernels::cpu_level::sse2 ? kBatchCapVector : kBatchCapScalar;
    j.work = S.work[slot].get();
    // The refinement jobs' vectors where they exist, else a start from zero motion.
    const kernels::vector_summary* fwdStart = vector_candidates(e.frame, kFwdField);
    const kernels::vector_summary* bwdStart = vector_candidates(e.frame, kBwdField);
    j.fwd_candidates = fwdStart != nullptr ? fwdStart : S.candidates.data();
    j.bwd_candidates = bwdStart != nullptr ? bwdStart : S.candidates.data();

    const int fh = windowFcode(false), fv = windowFcode(true);
    // MPEG-1 has a single f_code per direction, so both components take the larger one.
    const int fcH = p.ve_mpeg1 ? std::max(fh, fv) : fh, fcV = p.ve_mpeg1 ? std::max(fh, fv) : fv;
    const plane_pair target = probe ? pair(e.picture_type == 1 ? 2 : 3) : pair(D.target);
    const plane_pair other = probe ? pair(2) : pair(1 - D.target);
    switch (e.picture_type) {
        case 2:
            j.recon_luma = target.luma, j.recon_chroma = target.chroma;
            j.fwd_luma = other.luma, j.fwd_chroma = other.chroma;
            j.f_code[0] = fcH, j.f_code[1] = fcV;
            break;
        case 3: {
            // The target pair still holds the newest anchor here, so it is the backward reference
            // and the other pair the forward one. D.target must therefore not switch until the
            // next anchor is coded.
            const plane_pair fwd = probe ? pair(2) : pair(1 - D.target);
            const plane_pair bwd = probe ? pair(3) : pair(D.target);
            // No picture refers to a type 3 picture, so none is rebuilt.
            j.reconstruct = 0;
            j.fwd_luma = fwd.luma, j.fwd_chroma = fwd.chroma;
            j.bwd_luma = bwd.luma, j.bwd_chroma = bwd.chroma;
            j.f_code[0] = j.f_code[2] = fcH;
            j.f_code[1] = j.f_code[3] = fcV;
            break;
        }
        default:
            j.recon_luma = target.luma, j.recon_chroma = target.chroma;
            break;
    }
    uint32_t pos = 0;
    // Only the band that begins the picture writes headers. The second band and all probes start
    // at bit 0 of their buffer.
    if (worker <= 0 && !probe) {
        if (e.gop_start) {
            // Reported before the totals below are cleared, so the figures cover the GOP just
            // finished; the first GOP and retries report nothing.
            if (L.retry_count == 0 && L.coding_index >= 1) vireo_progress_report(pic.frame_key);
            D.bytes_at_report = L.bytes_written;
            D.fields_at_report = L.fields_coded;
            D.gop_first = L.coding_index;
            ++D.gops_since_sequence;
            for (int t = 0; t < 4; ++t) L.q_sum[t] = 0.0, L.q_count[t] = 0;
            if (D.gops_since_sequence >= p.ve_seq_header_interval || e.seq_start) {
                pos = write_sequence_header(
                    D.bits[slot], pos, reinterpret_cast<const uint16_t*>(s.intra_weighted[variant]),
                    reinterpret_cast<const uint16_t*>(s.nonintra_weighted[variant]));
                D.gops_since_sequence = 0;
            }
            D.last_closed_gop = e.closed_gop;
            // The coding index is also the number of the GOP's first displayed frame: in the order
            // 0, 3, 1, 2, 6, 4, 5, a GOP opening with frame 6 has coding index 4, and frame 4 is
            // shown first.
            const vireo_picture& first = picture(L.coding_index);
            const uint32_t tc = p.ve_gop_tc_counted ? first.gop_time_code : first.frame_key;
            pos = write_gop_header(D.bits[slot], pos, e.closed_gop, tc >> 24 & 0xFF,
                                   tc >> 16 & 0xFF, tc >> 8 & 0xFF, tc & 0xFF, p.ve_drop_frame);
        }
        // The length of the sequence and GOP headers, taken before the picture header is added.
        D.header_byte_pos = pos / 8;
        picture_header_args a{};
        a.display_index = e.frame;
        a.gop_first = D.gop_first;
        a.field_pos = e.field_pos;
        a.type = e.picture_type;
        a.top_field_first = pic.top_field_first;
        a.repeat_first_field = pic.repeat_first_field;
        a.progressive = pic.progressive_frame;
        a.frame_pred_frame_dct = pic.frame_pred_frame_dct;
        a.intra_dc_precision = D.dc_precision;
        a.alternate_scan = zone->alternate_scan;
        for (int k = 0; k < 4; ++k) a.f_code[k] = j.f_code[k];
        // vbv_delay counts every byte in front of the picture, its own headers included.
        a.bytes_written = L.bytes_written + pos / 8;
        pos = write_picture_header(D.bits[slot], pos, a);
    } else {
        D.bits[slot][0] = D.bits[slot][1] = 0;
    }
    j.bit_pos = pos;
    // code_band continues from j.bit_pos, and its result is stored as the slot's bit position.
    D.bit_pos[slot] = code_band(j, picture_coder_for(e.picture_type, p.ve_mpeg1 != 0), slot);
    (void)error_text;
    return 0;
}

}  // namespace vireo
