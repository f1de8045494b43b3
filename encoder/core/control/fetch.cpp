/*
 * Pulls source frames from the host in order into a ring of 64 slots and deals them out as coded
 * frames of two fields, or of three where film pulldown is found. source_fetch_until fills the
 * slots and measures how fields differ from their neighbours; the repeat and cadence tests read
 * those measures, and frame_fetch_next chooses the fields and advances a position counted in
 * fields. coded_frame_release gives a host frame back once both of its fields are finished with.
 * fetch_reset forgets held frames without releasing them, so fetch_release_all has to run before
 * it.
 */
#include "vireo/control/fetch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vireo/core.h"
#include "vireo/dv.h"
#include "vireo/kernels/cpu.h"
#include "vireo/text.h"

namespace vireo {
namespace {

// Must stay a power of two, because slots are found by masking with kRing - 1: frame 70 lands in
// slot 6.
constexpr int kRing = 64;
// The largest 32-bit value, so as a reference in changeAllows it can never reject a repeat: no
// 32-bit sum exceeds five times it.
constexpr uint32_t kUnmeasured = 0xFFFFFFFFu;
// frame_fetch_next also writes the entry after the cursor, so stopping here keeps that write at
// index kPulldownOut - 1 at most.
constexpr int kPulldownLast = kPulldownOut - 2;  // the write cursor stops here

struct fetch_tables {
    fetched_frame frames[kRing];
    // Frames whose coded picture is taller than the host's: copies with whole macroblock rows.
    std::vector<uint8_t> padded[kRing];
    // DV input: each frame decoded into planes of the DV pitches.
    std::vector<uint8_t> dv[kRing];
    // Indexed by coded frame number, not source frame number; first_frame links back to the source
    // frame and is -1 once the slot is released.
    coded_frame coded[kRing];
    // Both sizes are left by the latest measureFrame call and scale the thresholds in
    // changeAllows.
    int32_t line_bytes = 0;
    int32_t blocks = 0;
    // Set once the host reported the end: look-ahead frames beyond it stay unmeasured.
    int32_t source_end = -1;
};

fetch_tables& tables() {
    static fetch_tables t;
    return t;
}

fetched_frame& entry(int i) {
    return tables().frames[i & (kRing - 1)];
}

// The index comparison rejects a slot that was reset or has been reused by a frame 64 later. A
// frame whose buffer went back to the host still counts as available, since release clears the
// pointers but keeps the index and the measures.
bool available(int i) {
    const vireo_fetch_state& f = core().setup.fetch;
    return i >= 0 && i < f.fetched_frames && entry(i).index == i;
}

uint32_t measure(int i, int m) {
    return available(i) ? entry(i).measures[m] : kUnmeasured;
}

// Compares the fields of cur with those of the frame before and with each other. For each measure
// it keeps the sum over the picture and the peak of a single line. Both frames must still have
// valid line pointers.
void measureFrame(fetched_frame& cur, const fetched_frame& prev) {
    vireo_core& c = core();
    const vireo_setup& s = c.setup;
    const int rowBytes = s.source_row_bytes2;
    // Both margins are even, so the offsets below stay on lines of the same field.
    const int margin = cur.zone != nullptr && cur.zone->letterbox_hint ? 96 : 32;
    // Counts the 64-byte blocks left when 64 bytes are dropped at either end of a line of two
    // bytes per sample. Width 720 gives (1440 - 128) / 64 = 20 blocks; a width under 192 / 2 = 96
    // gives none, and all measures then come out as 0.
    const int n = (2 * s.source_width - 128) / 64;
    uint64_t sums[4] = {0, 0, 0, 0};  // TT, BB, TP, TB
    uint32_t peaks[4] = {0, 0, 0, 0};
    int pairs = 0;
    if (n > 0) {
        for (int y = margin; y < s.height - margin; y += 2, ++pairs) {
            const ptrdiff_t off = static_cast<ptrdiff_t>(y) * rowBytes + 64;
            uint32_t tt, tp, bb, tb;
            // The current top line goes in with the previous frame's top and bottom lines and
            // yields TT and TP. The call after it takes the current bottom line with the previous
            // bottom line and the current top line, and yields BB and TB.
            preanalysis_kernels().frame_diff_energy(cur.top_line + off, prev.top_line + off,
                                                    prev.bottom_line + off, n, &tt, &tp);
            preanalysis_kernels().frame_diff_energy(cur.bottom_line + off, prev.bottom_line + off,
                                                    cur.top_line + off, n, &bb, &tb);
            const uint32_t v[4] = {tt, bb, tp, tb};
            for (int k = 0; k < 4; ++k) {
                sums[k] += v[k];
                peaks[k] = std::max(peaks[k], v[k]);
            }
        }
    }
    const int order[4] = {kTT, kBB, kTP, kTB};
    for (int k = 0; k < 4; ++k) {
        // The sum is stored divided by 64 but the peak is stored as it is; the limits in
        // changeAllows are set for these two scales.
        cur.measures[order[k]] = static_cast<uint32_t>(sums[k] / 64);
        // The peak goes into the slot right after its sum, so the measure constants must keep that
        // spacing.
        cur.measures[order[k] + 1] = peaks[k];
    }
    tables().line_bytes = 64 * std::max(n, 0);
    tables().blocks = std::max(n, 0) * pairs;
}

// Steps 1 to 3 of both repeat tests; x is the measured frame, d and m its sum and peak.
bool changeAllows(uint64_t d, uint64_t m, const uint32_t (&refs)[4]) {
    // Widened to 64 bits so that the products below cannot wrap.
    const uint64_t L = static_cast<uint64_t>(tables().line_bytes);
    const uint64_t A = static_cast<uint64_t>(tables().blocks);
    // Rejects a change that is plainly visible: a high peak together with a high sum, or a very
    // high peak alone. At 720x480 with the narrow margin L is 1280 and A is 4160, so a peak of
    // 5120 rejects if the sum reaches 66560, and a peak of 81920 rejects whatever the sum is.
    if (m >= 4 * L && (d >= 16 * A || m >= 64 * L)) return false;
    // A peak of 0 or 1 counts as no change at all and skips the comparison. Otherwise the sum may
    // be at most five times each reference: 600 passes against 120 and fails against 119.
    if (m > 1)
        for (uint32_t r : refs)
            if (d > 5 * static_cast<uint64_t>(r)) return false;
    return true;
}

// The start key is inside the range and the end key is outside it. A bound that is not marked
// valid does not limit anything.
bool inLimits(const vireo_params& p, uint32_t key) {
    if (p.ve_range_start_valid && key < p.ve_range_start_tc) return false;
    if (p.ve_range_end_valid && key >= p.ve_range_end_tc) return false;
    return true;
}

// Fills the current entry if it is still the kind 0 placeholder, otherwise moves on to the next
// one first. Once the cursor has reached kPulldownLast, later entries overwrite that last one.
void writeEntry(vireo_setup& s, uint32_t key, int parity, int kind, int state) {
    if (s.pulldown_out[s.pulldown_write].kind != 0 && s.pulldown_write < kPulldownLast)
        ++s.pulldown_write;
    vireo_pulldown_entry& e = s.pulldown_out[s.pulldown_write];
    e.frame_key = e.second_key = key;
    e.parity = e.parity_copy = static_cast<uint8_t>(parity);
    e.kind = static_cast<uint8_t>(kind);
    e.state = static_cast<uint8_t>(state);
}

// A slot's buffer holds the luma plane followed by the Cb and Cr planes, with both fields
// interleaved line by line.
constexpr size_t kDvLumaBytes = size_t(VIREO_DV_LUMA_PITCH) * VIREO_DV_HEIGHT;
constexpr size_t kDvChromaBytes = size_t(VIREO_DV_CHROMA_PITCH) * VIREO_DV_HEIGHT;

// Decodes the host's DV frame into the planes of ring slot i. 0, or 2 with the reason.
int decodeDv(char* text, int i, const uint8_t* frame, fetched_frame& e) {
    std::vector<uint8_t>& planes = tables().dv[i & (kRing - 1)];
    planes.resize(kDvLumaBytes + 2 * kDvChromaBytes);
    uint8_t* y = planes.data();
    uint8_t* cb = y + kDvLumaBytes;
    uint8_t* cr = cb + kDvChromaBytes;
    // The planes are published in e.dv_planes after a successful decode, so a failure leaves them
    // null as the caller set them.
    if (dv_decode_frame(frame, VIREO_DV_FRAME_BYTES, y, cb, cr,
                        kernels::cpu_selected() >= kernels::cpu_level::sse2) != 0) {
        textFormat(text, "Source frame %d is not a 525/60 DV frame", i);
        return 2;
    }
    e.dv_planes[0] = y, e.dv_planes[1] = cb, e.dv_planes[2] = cr;
    return 0;
}

// The DV planes of a coded frame: its top field from `top`, its bottom field from `bottom`.
void fillDvLines(frame_info& info, const fetched_frame& top, const fetched_frame& bottom) {
    // Without decoded planes the dv_lines keep the nulls that frame_fetch_next put there when it
    // cleared info.
    if (top.dv_planes[0] == nullptr || bottom.dv_planes[0] == nullptr) return;
    const int pitch[3] = {VIREO_DV_LUMA_PITCH, VIREO_DV_CHROMA_PITCH, VIREO_DV_CHROMA_PITCH};
    for (int k = 0; k < 3; ++k) {
        // Lines are stored in pairs of top and bottom for Y, Cb and Cr. The bottom field starts
        // one pitch into its plane because the planes are interleaved.
        info.dv_lines[2 * k] = top.dv_planes[k];
        info.dv_lines[2 * k + 1] = bottom.dv_planes[k] + pitch[k];
    }
}

bool multipass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

}  // namespace

// The table is filled on the first call and shared afterwards; initialising a local static is
// thread-safe in C++.
const kernels::preanalysis_dsp& preanalysis_kernels() {
    static const kernels::preanalysis_dsp d = [] {
        kernels::preanalysis_dsp x{};
        kernels::preanalysis_dsp_init(&x);
        return x;
    }();
    return d;
}

// Returns six line pointers in the same order as dv_lines, into a shared picture of luma 16 and
// chroma 128. The memory lives until the program ends and must not be released.
const uint8_t* const* dv_black_lines() {
    static const std::vector<uint8_t> planes = [] {
        std::vector<uint8_t> v(kDvLumaBytes + 2 * kDvChromaBytes, 128);
        std::fill(v.begin(), v.begin() + ptrdiff_t(kDvLumaBytes), uint8_t(16));
        return v;
    }();
    static const uint8_t* const lines[6] = {
        planes.data(),
        planes.data() + VIREO_DV_LUMA_PITCH,
        planes.data() + kDvLumaBytes,
        planes.data() + kDvLumaBytes + VIREO_DV_CHROMA_PITCH,
        planes.data() + kDvLumaBytes + kDvChromaBytes,
        planes.data() + kDvLumaBytes + kDvChromaBytes + VIREO_DV_CHROMA_PITCH};
    return lines;
}

const frame_source& vireo_host_frame_source() {
    static const frame_source s = {app_video_frame_get, app_video_frame_release};
    return s;
}
// Frames are obtained and given back through this pair, so it must not be swapped while the ring
// holds frames from the previous source.
frame_source vireo_frame_source = vireo_host_frame_source();

// Empties the ring and the end mark. The counters and cursors in setup.fetch are not touched here
// and need their own reset.
void fetch_reset() {
    fetch_tables& t = tables();
    for (fetched_frame& f : t.frames) {
        std::memset(&f, 0, sizeof f);
        // An index of -1 matches no frame; the 0 left by the memset would make the slot look like
        // frame 0.
        f.index = -1;
        std::fill(std::begin(f.measures), std::end(f.measures), kUnmeasured);
    }
    for (coded_frame& f : t.coded) f = coded_frame{-1, 0, nullptr, nullptr};
    t.line_bytes = t.blocks = 0;
    t.source_end = -1;
    // A pass without DV input gives the planes of an earlier one back.
    if (core().setup.dv_luma_stride == 0)
        for (std::vector<uint8_t>& planes : t.dv) std::vector<uint8_t>().swap(planes);
}

// Returns the slot without checking it, so the caller has to know that the frame is still in the
// ring. The same holds for coded().
const fetched_frame& fetched(int index) {
    return entry(index);
}
const coded_frame& coded(int n) {
    return tables().coded[n & (kRing - 1)];
}
int32_t measure_line_bytes() {
    return tables().line_bytes;
}
int32_t measure_blocks() {
    return tables().blocks;
}

// Makes sure that the frame holding the given field has been fetched: field 7 asks for frame 3.
// Returns 0 on success, 1 at the end of the source and other values on failure, with the reason in
// text for the errors raised here. Frames fetched before a failure stay in the ring.
int source_fetch_until(char* text, void* cookie, int field, bool measureOn) {
    vireo_core& c = core();
    vireo_setup& s = c.setup;
    vireo_fetch_state& f = s.fetch;
    const vireo_params& p = c.params;
    // Once the end is known the host is not asked again for frames beyond it.
    if (tables().source_end >= 0 && field / 2 >= tables().source_end) return 1;
    while (f.fetched_frames <= field / 2) {
        const int i = f.fetched_frames;
        uint8_t* frame = nullptr;
        uint32_t key = 0;
        int flag = 0;
        const int r = vireo_frame_source.get(text, cookie, i, &frame, &key, &flag);
        if (r != 0) {
            if (r == 1) tables().source_end = i;
            return r;
        }
        fetched_frame& e = entry(i);
        if (e.frame != nullptr) {
            // The slot still holds the frame 64 before: the host may not reuse its buffer yet.
            vireo_frame_source.release(cookie, i, frame);
            textFormat(text, "Internal error: source frame %d would overwrite held frame %d", i,
                       e.index);
            return 2;
        }
        // e.frame keeps the pointer the host gave, which is what release needs; top_line may move
        // to another line or into a copy.
        e.index = i;
        e.frame = frame;
        e.top_line = frame + static_cast<ptrdiff_t>(p.ve_offset_line) * s.source_row_bytes2;
        e.dv_planes[0] = e.dv_planes[1] = e.dv_planes[2] = nullptr;
        if (s.dv_luma_stride != 0) {
            if (const int d = decodeDv(text, i, frame, e); d != 0) {
                // The slot is emptied before the frame goes back, so that fetch_release_all does
                // not release it a second time.
                e.index = -1;
                e.frame = nullptr;
                vireo_frame_source.release(cookie, i, frame);
                return d;
            }
            // Nothing reads the frame as packed lines: these only mark it as present.
            e.top_line = e.dv_planes[0];
            e.bottom_line = e.top_line + VIREO_DV_LUMA_PITCH;
        } else if (s.coded_height > s.height) {
            // The host's frame ends with the picture; the coders read whole macroblock rows,
            // so they get a copy whose rows below the picture repeat its last line.
            std::vector<uint8_t>& copy = tables().padded[i & (kRing - 1)];
            const size_t row = size_t(s.source_row_bytes2);
            copy.resize(row * size_t(s.coded_height));
            std::memcpy(copy.data(), e.top_line, row * size_t(s.height));
            for (int r = s.height; r < s.coded_height; ++r)
                std::memcpy(copy.data() + row * size_t(r), e.top_line + row * size_t(s.height - 1),
                            row);
            e.top_line = copy.data();
        }
        if (s.dv_luma_stride == 0) e.bottom_line = e.top_line + s.source_row_bytes2;
        e.key = key;
        e.break_flag = flag != 0;
        // Frames at or before the start key, and those at or after the end key, all count as
        // breaks. frame_fetch_next looks ahead for these flags and does not begin a repeat close
        // to them.
        if (p.ve_range_start_valid && key <= p.ve_range_start_tc) e.break_flag = 1;
        if (p.ve_range_end_valid && key >= p.ve_range_end_tc) e.break_flag = 1;
        // The marks are an ascending list ended by 0. A frame that passes several marks uses them
        // all up and breaks once: with marks 100 and 200, a step from key 90 to key 210 gives a
        // single break.
        if (s.marks[f.mark_cursor] != 0 && key >= s.marks[f.mark_cursor]) {
            e.break_flag = 1;
            while (s.marks[f.mark_cursor] != 0 && s.marks[f.mark_cursor] <= key) ++f.mark_cursor;
        }
        // The zone cursor only moves forward, so zones must be sorted by start key; a start key of
        // 0 ends the list.
        while (f.zone_cursor + 1 < s.zone_count && s.zones[f.zone_cursor + 1].start_key != 0 &&
               s.zones[f.zone_cursor + 1].start_key <= key)
            ++f.zone_cursor;
        e.zone = &s.zones[f.zone_cursor];
        // Clears what the frame 64 earlier left in this slot. Frame 0 has no predecessor and keeps
        // these values.
        std::fill(std::begin(e.measures), std::end(e.measures), kUnmeasured);
        // DV frames are not measured: their fields are never taken for repeats.
        if (measureOn && s.dv_luma_stride == 0 && i >= 1 && available(i - 1))
            measureFrame(e, entry(i - 1));
        // Counted last: until here available() denies the frame, and after a failure the next call
        // asks the host for the same index again.
        ++f.fetched_frames;
    }
    return 0;
}

// Look-ahead for a test: frames beyond the end of the source count as not repeating.
static int fetchForTest(int frame) {
    // The message of a failed fetch is dropped here; the tests check with available() whether the
    // frame arrived.
    char text[VIREO_ERRTEXT_MAX] = {};
    return source_fetch_until(text, nullptr, 2 * frame, true);
}

// Tells whether the bottom field of frame k + 1 repeats that of frame k. It may fetch up to frame
// k + 2, so it can move the source forward.
bool field_repeat_bottom(int k) {
    if (fetchForTest(k + 2) != 0 && !available(k + 2)) return false;
    const uint64_t d = measure(k + 1, kBB), m = measure(k + 1, kBBPeak);
    // Frames fetched without measuring, DV frames among them, are never taken for repeats.
    if (d == kUnmeasured) return false;
    if (!changeAllows(
            d, m, {measure(k, kBB), measure(k + 1, kTT), measure(k + 2, kTT), measure(k + 2, kBB)}))
        return false;
    const uint64_t tbPeak = measure(k + 2, kTBPeak), tpPeak = measure(k + 2, kTPPeak);
    // After a bottom repeat, frame k + 2 should begin a new picture, so its top field should match
    // its own bottom field better than the bottom field before it. The reverse by more than five
    // times disproves the repeat: TP 100 against TB 600 fails. Peaks of 0 or 1 are too small to
    // judge.
    if (tbPeak > 1 && tpPeak > 1 && 5 * uint64_t(measure(k + 2, kTP)) < measure(k + 2, kTB))
        return false;
    return true;
}

// The same test for the top field of frame k + 1 against that of frame k.
bool field_repeat_top(int k) {
    if (fetchForTest(k + 2) != 0 && !available(k + 2)) return false;
    const uint64_t d = measure(k + 1, kTT), m = measure(k + 1, kTTPeak);
    if (d == kUnmeasured) return false;
    if (!changeAllows(d, m,
                      {measure(k, kTT), measure(k, kBB), measure(k + 1, kBB), measure(k + 2, kTT)}))
        return false;
    const uint64_t tpPeak = measure(k + 2, kTPPeak), tbPeak = measure(k + 1, kTBPeak);
    // After a top repeat the new picture begins with the bottom field of frame k + 1, so that
    // field should match the top field of frame k + 2 better than the top field of its own frame.
    if (tpPeak > 1 && tbPeak > 1 && 5 * uint64_t(measure(k + 1, kTB)) < measure(k + 2, kTP))
        return false;
    return true;
}

// Looks for two repeats five fields apart, as 3:2 pulldown produces them: at field 2k + 1 and at
// field 2k + 6. The cost is the sum of both repeat differences, and it is written only on success.
bool cadence_bottom_then_top(int k, uint64_t* cost) {
    if (!field_repeat_bottom(k) || !field_repeat_top(k + 3)) return false;
    *cost = uint64_t(measure(k + 1, kBB)) + measure(k + 4, kTT);
    return true;
}

// The mirrored case, with repeats at fields 2k and 2k + 5.
bool cadence_top_then_bottom(int k, uint64_t* cost) {
    if (!field_repeat_top(k) || !field_repeat_bottom(k + 2)) return false;
    *cost = uint64_t(measure(k + 1, kTT)) + measure(k + 3, kBB);
    return true;
}

// Advances the forced cadence and the caller's pulldown list by one field. At most one list entry
// is used per call, so fields have to be stepped in order.
void pulldown_list_step(int field, int parity, uint32_t key) {
    vireo_setup& s = core().setup;
    vireo_fetch_state& f = s.fetch;
    // Moves a passed repeat on to the next one five fields later: position 10 becomes 15 when
    // field 11 comes.
    if (f.forced_cadence && f.forced_position < field) f.forced_position += 5;
    const vireo_pulldown_entry* r = s.pulldown_read;
    if (r == nullptr || r >= core().params.ve_pulldown_list + VIREO_PULLDOWN_ENTRIES) return;
    if (r->frame_key == 0) return;
    // An entry is due once its key lies behind the current one, or is equal with a parity already
    // reached.
    if (!(r->frame_key < key || (r->frame_key == key && r->parity <= parity))) return;
    // Fields to wait until the next repeat, for kinds 1 to 5. Kind 3 means that this very field
    // starts the repeat, which matches the entries frame_fetch_next writes for repeats.
    static const int offsets[5] = {3, 4, 0, 1, 2};
    switch (r->kind) {
        case 0:
            // Kind 0 goes back to detecting the cadence from the measures.
            f.forced_cadence = f.pulldown_off = 0;
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            f.forced_cadence = 1;
            f.forced_position = field + offsets[r->kind - 1];
            break;
        case 6:
            f.forced_cadence = 0;
            f.pulldown_off = 1;
            break;
        default:
            break;
    }
    ++s.pulldown_read;
}

// Builds the next coded frame from field position G. An even G takes both fields of frame h, top
// first; an odd G takes the bottom field of h and the top field of h + 1. A repeat uses up three
// fields and so flips the parity: a steady cadence runs 0, 3, 5, 8, 10, which makes four coded
// frames out of five source frames.
int frame_fetch_next(char* text, int mode, void* cookie, frame_info& info) {
    vireo_core& c = core();
    vireo_setup& s = c.setup;
    vireo_fetch_state& f = s.fetch;
    const vireo_params& p = c.params;
    std::memset(&info, 0, sizeof info);
    const int G = f.field_position;
    const int h = G / 2;
    const int n = f.coded_frames;
    coded_frame& out = tables().coded[n & (kRing - 1)];

    if (mode == kFetchPlain) {
        // The look-ahead frame may lie beyond the end; only frame h itself must exist.
        const int r = source_fetch_until(text, cookie, G + 2, false);
        if (r > 1) return r;
        if (!available(h)) return r != 0 ? r : 1;
        const fetched_frame& e = entry(h);
        out = coded_frame{h, 0, e.top_line, e.bottom_line};
        info.coded_number = info.coded_number2 = n;
        info.field_position = G;
        info.top_line = e.top_line;
        info.bottom_line = e.bottom_line;
        fillDvLines(info, e, e);
        info.break_flag = e.break_flag;
        info.top_field_first = 1;
        info.repeat_first_field = 0;
        info.zone = e.zone;
        info.progressive_frame = e.zone != nullptr ? e.zone->progressive_frame : 0;
        info.key = e.key;
        f.field_position = G + 2;
        f.coded_frames = n + 1;
        return 0;
    }

    const bool even = G % 2 == 0;
    {
        // An even position reads ahead to frame h + 3 for the break check below; an odd one needs
        // frame h + 1 for its top field.
        const int r = source_fetch_until(text, cookie, even ? G + 6 : G + 2, true);
        if (r > 1) return r;
        if (!available(h) || (!even && !available(h + 1))) return r != 0 ? r : 1;
    }
    const uint32_t keyH = entry(h).key;
    if (even) {
        if ((p.ve_range_start_valid && keyH < p.ve_range_start_tc) ||
            (p.ve_range_end_valid && keyH >= p.ve_range_end_tc))
            mode = kFetchNoRepeat;
    } else if (!multipass(p) && p.ve_range_start_valid && keyH < p.ve_range_start_tc) {
        mode = kFetchNoRepeat;
    }

    // Fields since the last repeat: 5 where a running cadence repeats again, 3 at the plain frame
    // in between.
    const int o = G - f.last_repeat_position;
    const int parity = G & 1;
    int r = 0;
    bool breakAhead = false;
    // A repeat at an even position splits frames h + 1 to h + 3 across coded frames, and frame h +
    // 4 is the next to start on its own top field. A break inside that span therefore forbids the
    // repeat, so that the breaking frame can be coded whole.
    if (even && !multipass(p))
        for (int k = h + 1; k <= h + 3; ++k)
            if (available(k) && entry(k).break_flag) breakAhead = true;
    if (breakAhead) {
        r = 0;
    } else if (mode == kFetchNoRepeat) {
        r = 0;
    } else if (mode == kFetchRepeat) {
        r = 1;
    } else {
        // The list is stepped before the decision because an entry due at this field can force or
        // forbid the repeat right here.
        pulldown_list_step(G, parity, keyH);
        if (f.forced_cadence) {
            r = G == f.forced_position;
        } else if (f.pulldown_off) {
            r = 0;
        } else {
            uint64_t c1 = 0, c2 = 0;
            r = even ? cadence_top_then_bottom(h, &c1) : cadence_bottom_then_top(h, &c1);
            // A match that continues the running cadence is accepted at once; a new one must also
            // beat the same pattern starting one frame later.
            if (r && o != 5) {
                const bool r2 = even ? cadence_top_then_bottom(h + 1, &c2)
                                     : cadence_bottom_then_top(h + 1, &c2);
                // With o at 3 the later start lies exactly five fields after the last repeat, so
                // it continues the cadence and wins outright. Otherwise the lower cost wins, and a
                // tie stays with the current position.
                if (r2 && (o == 3 || c1 > c2)) r = 0;
            }
        }
    }
    // The repeated field is the first field of the next frame.
    if (r && !available(h + 1)) r = 0;

    if (r) {
        // A repeat five fields after the last one needs no entry, since the recorded cadence
        // already covers it.
        if (o != 5 && inLimits(p, keyH)) writeEntry(s, keyH, parity, 3, 3);
        f.last_repeat_position = G;
    } else if (o != 3) {
        // A plain frame anywhere but between two repeats ends the cadence. Consecutive plain
        // frames share one kind 6 entry.
        if (inLimits(p, keyH) && s.pulldown_out[s.pulldown_write].kind != 6)
            writeEntry(s, keyH, parity, 6, 2);
        // With G at 0 or more, o is then at least 6, so it cannot pass for 3 or 5.
        f.last_repeat_position = -6;
    }
    {
        const uint32_t lastKey = even ? keyH : entry(h + 1).key;
        // Keeps a kind 0 entry behind the last real one, with the key of the latest frame.
        // writeEntry fills it when the next change comes.
        vireo_pulldown_entry& next = s.pulldown_out[s.pulldown_write + 1];
        next.frame_key = next.second_key = lastKey;
        next.parity = next.parity_copy = static_cast<uint8_t>(parity);
        next.kind = 0;
        next.state = 2;
    }

    const fetched_frame& eh = entry(h);
    info.coded_number = info.coded_number2 = n;
    info.field_position = G;
    info.zone = eh.zone;
    info.key = keyH;
    info.repeat_first_field = r;
    if (even) {
        info.top_line = eh.top_line;
        info.bottom_line = eh.bottom_line;
        fillDvLines(info, eh, eh);
        info.top_field_first = 1;
        info.break_flag = eh.break_flag;
        // The structure tells coded_frame_release which fields are used: bit 0 is set for an odd
        // start and bit 1 for a third field.
        out = coded_frame{h, r ? 2 : 0, eh.top_line, eh.bottom_line};
    } else {
        const fetched_frame& e1 = entry(h + 1);
        info.top_line = e1.top_line;
        info.bottom_line = eh.bottom_line;
        fillDvLines(info, e1, eh);
        info.top_field_first = 0;
        info.break_flag = e1.break_flag;
        out = coded_frame{h, r ? 3 : 1, e1.top_line, eh.bottom_line};
    }
    // Material outside a cadence is marked as interlaced, material inside it as progressive.
    info.progressive_frame = s.pulldown_out[s.pulldown_write].kind == 6 ? 0 : 1;

    // Steps the list over the remaining fields of this coded frame, so that no field is skipped
    // before the next call begins at its own position.
    pulldown_list_step(G + 1, (G + 1) & 1, entry((G + 1) / 2).key);
    int next = G;
    if (r) {
        pulldown_list_step(G + 2, (G + 2) & 1, entry(h + 1).key);
        next += 1;
    }
    f.field_position = next + 2;
    f.coded_frames = n + 1;
    return 0;
}

// Gives back all frames still held. A failure does not stop the loop; the first nonzero result is
// returned at the end.
int fetch_release_all(void* ctx) {
    fetch_tables& t = tables();
    int result = 0;
    // In the order the host handed them out.
    int held[kRing], count = 0;
    for (const fetched_frame& f : t.frames)
        if (f.frame != nullptr) held[count++] = f.index;
    std::sort(held, held + count);
    for (int k = 0; k < count; ++k) {
        fetched_frame& f = entry(held[k]);
        uint8_t* frame = f.frame;
        // The pointers are cleared before the host is called, so the slot no longer refers to a
        // buffer that may be reused.
        f.frame = f.top_line = f.bottom_line = nullptr;
        const int r = vireo_frame_source.release(ctx, f.index, frame);
        if (result == 0) result = r;
    }
    // With these slots emptied, a later coded_frame_release finds nothing to do and returns 0.
    for (coded_frame& c : t.coded) c = coded_frame{-1, 0, nullptr, nullptr};
    return result;
}

int coded_frame_release(void* ctx, int n) {
    // The commit of one worker releases while the other fetches into the same ring.
    os::LockGuard fetching(core().fetch_lock);
    coded_frame& cf = tables().coded[n & (kRing - 1)];
    const int h = cf.first_frame;
    // Already released, or never filled.
    if (h < 0) return 0;
    fetched_frame& a = entry(h);
    fetched_frame& b = entry(h + 1);
    const bool bHere = available(h + 1);
    // A null line pointer marks a field as finished with. The cases clear just the fields this
    // coded frame used, since a neighbouring coded frame may still need the others.
    switch (cf.structure & 3) {
        case 0:
            a.top_line = a.bottom_line = nullptr;
            break;
        case 2:
            a.top_line = a.bottom_line = nullptr;
            if (bHere) b.top_line = nullptr;
            break;
        case 1:
            a.bottom_line = nullptr;
            if (bHere) b.top_line = nullptr;
            break;
        case 3:
            a.bottom_line = nullptr;
            if (bHere) b.top_line = b.bottom_line = nullptr;
            break;
    }
    cf.first_frame = -1;
    // Each case above clears the bottom line of a, so a null top line means that both fields are
    // done.
    if (a.frame != nullptr && a.top_line == nullptr) {
        uint8_t* fr = a.frame;
        a.frame = nullptr;
        if (const int r = vireo_frame_source.release(ctx, a.index, fr); r != 0) return r;
    }
    // Frame h + 1 can also finish here, either through a repeat that used both fields or because
    // the coded frame after this one was released first.
    if (bHere && b.frame != nullptr && b.top_line == nullptr && b.bottom_line == nullptr) {
        uint8_t* fr = b.frame;
        b.frame = nullptr;
        if (const int r = vireo_frame_source.release(ctx, b.index, fr); r != 0) return r;
    }
    return 0;
}

}  // namespace vireo
