/*
 * Synthetic 4:2:2 clips are drawn here and turned into complete MPEG-1 or MPEG-2 streams around
 * the picture coders, with quality measures and command helpers for judging the result. The
 * encoding loop plans the coding order, writes the headers itself, runs a coarse motion search
 * against the source anchors, then lets the coder append its slices at the bit where the headers
 * stopped. Two plane pairs carry the reconstructed anchors from picture to picture. The setup
 * belongs to the core and is rewritten for each configuration, so one stream must be finished
 * before the next configuration is set up. The values written in the headers and those given to
 * the coder must agree, or a decoder will read the slices differently.
 */
#include "vireo/picture/testing/stream_harness.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "vireo/core.h"
#include "vireo/kernels/f_code.h"
#include "vireo/kernels/vlc.h"
#include "vireo/picture/coder.h"

namespace vireo::harness {

namespace {

// Rounding comes before clamping, so 255.6 becomes 256 and then 255, and negative values become 0.
uint8_t clamp8(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A smooth texture with edges; (u, v) in pixels.
double texture(double u, double v) {
    // The sum runs from 96 - 60 - 40 - 10 = -14 to 96 + 60 + 40 + 30 = 226, so only the darkest
    // spots are clipped.
    const double a = 96 + 60 * std::sin(u * 0.07) * std::cos(v * 0.05);
    const double b = 40 * std::sin((u + v) * 0.21);
    // Cells of 37 by 29 pixels put the edges at changing positions inside the 16-pixel
    // macroblocks. Taking the floor before the parity keeps the pattern regular for negative
    // coordinates too, which the zoom and the noise source can reach.
    const double edge = (static_cast<int>(std::floor(u / 37) + std::floor(v / 29)) & 1) ? 30 : -10;
    return a + b + edge;
}

// Each step can be undone, so different inputs never give the same output. With no hidden state, a
// clip is identical on every run.
uint32_t hashNoise(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

}  // namespace

std::vector<frame_422> generate_source(source_kind kind, int width, int height, int frames,
                                       bool interlaced) {
    std::vector<frame_422> out(frames);
    for (int t = 0; t < frames; ++t) {
        auto& f = out[t].packed;
        f.resize(size_t(width) * height * 2);
        for (int y = 0; y < height; ++y) {
            // Odd lines are sampled half a frame later than even ones, which makes the even lines
            // the earlier field. The picture header declares the top field first to match.
            const double time = t + (interlaced && (y & 1) ? 0.5 : 0.0);
            for (int x = 0; x < width; ++x) {
                double u = x, v = y, luma;
                switch (kind) {
                    case source_kind::pan:
                        // The steps of 2.5 and 1.25 pixels a frame do not fall on whole pixels.
                        // Over an anchor distance of 3, the match in the earlier anchor lies 7.5
                        // pixels to the right and 3.75 down.
                        luma = texture(u + 2.5 * time, v + 1.25 * time);
                        break;
                    case source_kind::zoom: {
                        // The scale shrinks as time grows, so the picture is magnified about its
                        // centre: at time 10 it is 1 / 1.2, or about 0.83.
                        const double s = 1.0 / (1.0 + 0.02 * time);
                        luma = texture((u - width / 2.0) * s + width / 2.0,
                                       (v - height / 2.0) * s + height / 2.0);
                        break;
                    }
                    case source_kind::still:
                        luma = texture(u, v);
                        break;
                    case source_kind::cut: {
                        // Frame 4 is a scene of its own, frames 5 and 6 return to the first one,
                        // and the third begins at frame 7.
                        const double scene = t == 4 ? 400 : t >= 7 ? 900 : 0;
                        luma = texture(u + scene + time, v + scene * 0.5);
                        break;
                    }
                    case source_kind::checkerboard:
                        luma = ((x ^ y) & 1) ? 255 : 0;
                        break;
                    default: {
                        // The frame number is part of the seed, so the noise of -8 to 8 changes
                        // from frame to frame and motion compensation cannot predict it.
                        const uint32_t n = hashNoise(uint32_t(t * 7919 + y * 104729 + x));
                        luma = texture(u - 3 * time, v) + double(n % 17) - 8;
                        break;
                    }
                }
                uint8_t* p = f.data() + (size_t(y) * width + x) * 2;
                p[0] = clamp8(luma);
                // In this packing the second byte of an even pixel is Cb and that of an odd pixel
                // is Cr. Cb therefore varies down the picture and Cr across it, so swapped planes
                // would show up.
                const double chroma = (x & 1) ? 128 + 40 * std::sin((u + time) * 0.03)
                                              : 128 + 40 * std::cos((v - time) * 0.04);
                p[1] = kind == source_kind::checkerboard ? 128 : clamp8(chroma);
            }
        }
    }
    return out;
}

planes_420 source_planes(const frame_422& f, int width, int height) {
    planes_420 p;
    p.y.resize(size_t(width) * height);
    p.cb.resize(size_t(width / 2) * (height / 2));
    p.cr.resize(p.cb.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.y[size_t(y) * width + x] = f.packed[(size_t(y) * width + x) * 2];
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            const uint8_t* a = f.packed.data() + (size_t(2 * y) * width + 2 * x) * 2;
            const uint8_t* b = a + size_t(width) * 2;
            p.cb[size_t(y) * (width / 2) + x] = static_cast<uint8_t>((a[1] + b[1] + 1) / 2);
            p.cr[size_t(y) * (width / 2) + x] = static_cast<uint8_t>((a[3] + b[3] + 1) / 2);
        }
    return p;
}

double psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    // Identical input would divide by zero, so it gets 99 dB, a finite value above the limits the
    // tests use. The same is returned when n is 0.
    if (sum == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * double(n) / sum);
}

double ssim(const uint8_t* a, const uint8_t* b, int width, int height) {
    // The usual stabilising constants for 8-bit samples, (0.01 * 255)² and (0.03 * 255)². They
    // keep the quotient defined for flat black windows.
    const double c1 = 6.5025, c2 = 58.5225;
    double total = 0;
    int windows = 0;
    // Windows of 8x8 overlap by half in both directions and count equally. A picture smaller than
    // one window has none and scores 1.
    for (int y = 0; y + 8 <= height; y += 4)
        for (int x = 0; x + 8 <= width; x += 4) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const double va = a[size_t(y + j) * width + x + i];
                    const double vb = b[size_t(y + j) * width + x + i];
                    sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb;
                }
            const double n = 64, ma = sa / n, mb = sb / n;
            const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
            total +=
                ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? total / windows : 1.0;
}

int run_command(const std::string& command, const std::vector<std::string>& paths,
                std::string* error_output, const std::string& output_file) {
    const auto r = com::testing::RunProgram(com::testing::Words(command, paths));
    // The caller's string is replaced, not appended to, so it holds the messages of the latest
    // command only.
    if (error_output) *error_output = r.err;
    // Standard output is kept only when a file is named for it.
    if (!output_file.empty()) std::ofstream(output_file, std::ios::binary) << r.out;
    return r.status;
}

double outside_encode(const std::vector<frame_422>& frames, int width, int height,
                      const std::string& extra, const std::string& out) {
    const auto cmd = com::testing::Words(
        "ffmpeg -nostdin -v error -f rawvideo -pix_fmt yuyv422 -s " + std::to_string(width) + "x" +
            std::to_string(height) +
            " -r 30000/1001 -i - -threads 1 -filter_threads 1 -c:v mpeg2video -profile:v 4 "
            "-level:v 8 -g 15 -bf 2 -b:v 6M -minrate 6M -maxrate 6M -bufsize 1835008 -pix_fmt "
            "yuv420p " +
            extra + " -f mpeg2video -y {}",
        {out});
    // The clock starts before the frames are joined into one buffer, so the result covers that
    // copy and the start of the process as well as the encoding. A failed run returns -1, which
    // callers must tell apart from a time.
    const auto t0 = std::chrono::steady_clock::now();
    std::string input;
    for (const frame_422& f : frames) input.append(f.packed.begin(), f.packed.end());
    if (!com::testing::RunProgram(cmd, {.input = input}).ok()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool tool_available(const char* name) {
    return com::testing::HaveTool(name);
}

namespace {

// Header bits on the same word buffer the coders write into.
struct HeaderWriter {
    uint32_t* words;
    uint32_t pos;
    // The position counts bits from the start of the buffer and advances to whatever the shared
    // bit writer returns.
    void put(uint32_t v, uint32_t n) { pos = kernels::bits_put(words, pos, v, n); }
    void align() {
        // At bit 13 this adds three zero bits to reach 16; an aligned position gets none.
        if (pos & 7) put(0, 8 - (pos & 7));
    }
    // Decoders look for start codes at byte boundaries, so the padding has to come before the
    // prefix.
    void start(uint32_t code) {
        align();
        put(0x000001, 24);
        put(code, 8);
    }
};

constexpr int kPlaneBytes = kPlaneStride * 704;

struct PlanePair {
    std::vector<uint8_t> luma = std::vector<uint8_t>(kPlaneBytes, 16);
    // Cb and Cr lie side by side in this one plane with the same stride, each found from its own
    // origin. The starting values, 16 and 128, are black.
    std::vector<uint8_t> chroma = std::vector<uint8_t>(kPlaneBytes, 128);
};

// Coarse full search on quarter-size luminance: one candidate vector per macroblock.
struct Quarter {
    int w, h;
    std::vector<uint8_t> p;
};

Quarter quarterOf(const frame_422& f, int width, int height) {
    Quarter q{width / 4, height / 4, {}};
    q.p.resize(size_t(q.w) * q.h);
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x) {
            int s = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    s += f.packed[(size_t(4 * y + j) * width + 4 * x + i) * 2];
            // Adding 8 rounds the mean of 16 samples to nearest; the largest sum, 4080, still
            // gives 255.
            q.p[size_t(y) * q.w + x] = static_cast<uint8_t>((s + 8) / 16);
        }
    return q;
}

void presearch(const vireo_setup& s, const Quarter& cur, const Quarter& ref,
               std::vector<kernels::vector_summary>& out) {
    // Starting from zero vectors gives a defined candidate to macroblocks that the loop passes
    // over or for which no displacement is allowed.
    out.assign(size_t(s.mb_count), kernels::vector_summary{});
    for (int mb = 0; mb < s.mb_count; ++mb) {
        const mb_entry& e = s.mb_table[mb];
        const mv_window& w = s.mv_windows[mb];
        const int bx = 4 * e.mb_col, by = 4 * e.mb_row;
        if (by + 4 > cur.h) continue;
        int best = 1 << 30, bdx = 0, bdy = 0;
        // One step is four pixels, so the search reaches 40 pixels sideways and 24 up or down.
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                // The window is in half pixels, and one quarter-size sample is eight of them.
                if (8 * dx < w.x_min || 8 * dx > w.x_max || 8 * dy < w.y_min || 8 * dy > w.y_max)
                    continue;
                // The whole block must lie inside the reference, since this small picture has no
                // border to read from.
                if (by + dy < 0 || by + dy + 4 > ref.h || bx + dx < 0 || bx + dx + 4 > ref.w)
                    continue;
                // Longer displacements start with a penalty, so in flat areas, where each position
                // matches equally well, the zero vector wins.
                int sad = 2 * (std::abs(dx) + std::abs(dy));
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        sad += std::abs(cur.p[size_t(by + j) * cur.w + bx + i] -
                                        ref.p[size_t(by + dy + j) * ref.w + bx + dx + i]);
                if (sad < best) best = sad, bdx = dx, bdy = dy;
            }
        auto& v = out[size_t(mb)];
        // The search does not separate the fields, so frame and field candidates share one vector.
        // A pan of 7.5 by 3.75 pixels is found near dx 2, dy 1 and stored as 16 and 8 half pixels.
        v.frame_x = v.top_x = v.bottom_x = static_cast<int16_t>(8 * bdx);
        v.frame_y = v.top_y = v.bottom_y = static_cast<int16_t>(8 * bdy);
    }
}

int fCodeOf(const std::vector<kernels::vector_summary>& c, bool vertical) {
    int m = 0;
    // Reading the frame vectors is enough, because the search gives the field vectors the same
    // values.
    for (const auto& v : c) m = std::max(m, std::abs(vertical ? v.frame_y : v.frame_x));
    // The margin of 25 half pixels lets the coder settle on vectors somewhat longer than the
    // candidates: a largest component of 80 asks for a range of 105.
    return kernels::f_code_for_range(m + 25);
}

void writeSequenceHeader(HeaderWriter& h, const stream_config& c, const vireo_setup& s) {
    h.start(0xB3);
    h.put(uint32_t(c.width), 12);
    h.put(uint32_t(c.height), 12);
    h.put(c.mpeg1 ? 1 : 2, 4);
    h.put(uint32_t(c.frame_rate_code), 4);
    h.put(uint32_t(c.bit_rate_400), 18);
    h.put(1, 1);
    h.put(uint32_t(c.vbv_size_16k), 10);
    h.put(0, 1);
    // Both matrices are sent even when they equal the defaults, so the decoder uses the weights of
    // the coder's own tables. They go in zigzag order whatever scan the pictures use, as the
    // standard requires.
    for (const int16_t* m : {s.intra_weighted[2], s.nonintra_weighted[2]}) {
        h.put(1, 1);
        for (int i = 0; i < 64; ++i) h.put(uint32_t(m[kernels::scan_zigzag[i]]), 8);
    }
    // The extension below is what marks a stream as MPEG-2, so an MPEG-1 header has to end here.
    if (c.mpeg1) return;
    h.start(0xB5);
    h.put(1, 4);
    h.put(0x48, 8);
    // Even progressive pictures are sent in a sequence not declared progressive; each picture then
    // states its own kind in its coding extension.
    h.put(0, 1);  // progressive_sequence
    h.put(1, 2);  // 4:2:0
    h.put(0, 4);
    h.put(0, 12);
    h.put(1, 1);
    h.put(0, 8);
    h.put(0, 1);
    h.put(0, 7);
}

void writeGopHeader(HeaderWriter& h, int first_frame, bool closed) {
    h.start(0xB8);
    // Frame 65 becomes 2 seconds and 5 pictures.
    const int seconds = first_frame / 30, pictures = first_frame % 30;
    h.put(0, 1);
    h.put(0, 5);
    h.put(uint32_t(seconds / 60), 6);
    h.put(1, 1);
    h.put(uint32_t(seconds % 60), 6);
    h.put(uint32_t(pictures), 6);
    // A closed group tells the decoder that no B picture in it needs an anchor from the group
    // before.
    h.put(closed, 1);
    h.put(0, 1);
}

void writePictureHeader(HeaderWriter& h, const stream_config& c, int type, int temporal,
                        const int f_code[4]) {
    h.start(0x00);
    // The field has 10 bits, so the number wraps at 1024.
    h.put(uint32_t(temporal) & 1023, 10);
    h.put(uint32_t(type), 3);
    h.put(0xFFFF, 16);
    // MPEG-2 fills this old field with 7 and sends its real codes in the extension. MPEG-1 has
    // room for a single code per direction, so the caller must first make the horizontal and
    // vertical codes equal.
    if (type >= 2) h.put(c.mpeg1 ? uint32_t(f_code[0]) : 7, 4);  // full_pel 0 and f_code
    if (type == 3) h.put(c.mpeg1 ? uint32_t(f_code[2]) : 7, 4);
    h.put(0, 1);
    if (c.mpeg1) return;
    h.start(0xB5);
    h.put(8, 4);
    // The order is forward horizontal, forward vertical, then the same for backward. Directions
    // that are not in use are written as 15.
    for (int i = 0; i < 4; ++i) h.put(f_code[i] > 0 ? uint32_t(f_code[i]) : 15, 4);
    h.put(uint32_t(c.intra_dc_precision), 2);
    h.put(3, 2);                      // frame picture
    h.put(c.progressive ? 0 : 1, 1);  // top_field_first
    // This must match the flag in the coder's job. When set, macroblocks carry no choice of frame
    // or field coding, so a mismatch would shift each bit that follows.
    h.put(c.progressive, 1);          // frame_pred_frame_dct
    h.put(0, 1);
    h.put(uint32_t(c.q_scale_type), 1);
    h.put(1, 1);  // intra_vlc_format
    h.put(c.alternate_scan, 1);
    h.put(0, 1);
    h.put(c.progressive, 1);  // chroma_420_type
    h.put(c.progressive, 1);  // progressive_frame
    h.put(0, 1);
}

// The frame is a display number in the whole clip, while the temporal value counts display
// positions from the first picture shown in its group. Types are 1 for I, 2 for P and 3 for B.
struct Plan {
    int frame, type, temporal;
    bool gop_start, closed;
};

// Lists pictures in coding order, each anchor ahead of the B pictures shown before it. With
// distance 3, ten frames within one group are coded as 0, 3, 1, 2, 6, 4, 5, 9, 7, 8, while the
// type string stays in display order.
std::vector<Plan> planOf(const stream_config& c, int frames, std::string* types) {
    const int m = c.intra_only ? 1 : c.anchor_distance;
    types->assign(size_t(frames), 'B');
    for (int i = 0; i < frames; ++i) {
        if (i % c.gop_length == 0 || c.intra_only)
            (*types)[size_t(i)] = 'I';
        else if (i % m == 0)
            (*types)[size_t(i)] = 'P';
    }
    std::vector<Plan> plan;
    int previous_anchor = -1, gop_display_start = 0;
    for (int a = 0; a < frames; ++a) {
        const char t = (*types)[size_t(a)];
        if (t == 'B') continue;
        Plan p{a, t == 'I' ? 1 : 2, 0, false, false};
        if (t == 'I' && (a % c.gop_length == 0)) {
            p.gop_start = true;
            gop_display_start = previous_anchor + 1;
            p.closed = a == gop_display_start;
        }
        p.temporal = a - gop_display_start;
        plan.push_back(p);
        for (int b = previous_anchor + 1; b < a; ++b)
            plan.push_back(Plan{b, 3, b - gop_display_start, false, false});
        previous_anchor = a;
    }
    // Trailing frames without a following anchor are left out.
    types->resize(size_t(previous_anchor + 1));
    return plan;
}

}  // namespace

// The reference returned is to the core's own setup, not to a copy, so a later call with another
// configuration changes what earlier callers see through it.
const vireo_setup& setup_for(const stream_config& c) {
    vireo_params params;
    vireo_params_default(&params);
    params.ve_w = c.width;
    params.ve_h = c.height;
    params.ve_mpeg1 = c.mpeg1;
    params.ve_mpeg1_cpf = 0;
    params.ve_dv_input = c.dv_input;
    // MPEG-1 has no choice of quantiser scale, so the setting is ignored there.
    params.ve_q_scale_type = c.mpeg1 ? 0 : c.q_scale_type;
    params.ve_frame_rate_idx = c.frame_rate_code;
    params.ve_intra_matrix_custom = c.flat_intra_matrix;
    if (c.flat_intra_matrix) std::memset(params.ve_intra_matrix, 8, 64);
    params.ve_zone.progressive_frame = c.progressive;
    params.ve_zone.alternate_scan = c.alternate_scan;
    params.ve_zone.dither = c.dither;
    params.ve_zone.dither_max = 8;
    params.ve_zone.q_char_f = 100;
    encoding_setup(params);
    return core().setup;
}

void picture_input::fill(const frame_422& f, int width, const vireo_setup& s,
                         uint32_t dither_phase) {
    activity.resize(size_t(s.mb_count));
    std::vector<double> dev(size_t(s.mb_count));
    double mean = 0;
    for (int mb = 0; mb < s.mb_count; ++mb) {
        const uint8_t* p = f.packed.data() + s.mb_table[mb].source_offset;
        int sum = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sum += p[size_t(y) * width * 2 + 2 * x];
        // The sum over 256 samples is at most 65280, which fits the 16-bit field below; adding 128
        // rounds the mean.
        const int m = (sum + 128) >> 8;
        double d = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) d += std::abs(p[size_t(y) * width * 2 + 2 * x] - m);
        activity[size_t(mb)].luma_sum = static_cast<uint16_t>(sum);
        // The 1 keeps a flat macroblock above zero, so the division in the second pass is defined
        // even for a blank frame.
        dev[size_t(mb)] = d / 256 + 1;
        mean += dev[size_t(mb)];
    }
    mean /= s.mb_count;
    for (int mb = 0; mb < s.mb_count; ++mb) {
        const double a = dev[size_t(mb)];
        // A macroblock of average activity gets 1, and the factor stays between 0.5 for smooth
        // ones and 2 for busy ones: 4 against a mean of 1 gives 9 / 6 = 1.5. It needs the mean of
        // the whole picture, hence the second pass.
        activity[size_t(mb)].act_factor = float((2 * a + mean) / (a + 2 * mean));
    }
    // The picture only points at this object's activity and the caller's frame, so both must
    // outlive the coder call and stay unresized.
    picture->activity = activity.data();
    picture->top_line = const_cast<uint8_t*>(f.packed.data());
    picture->bottom_line = const_cast<uint8_t*>(f.packed.data()) + width * 2;
    picture->dither_phase = dither_phase;
}

coder_job job_for(const stream_config& c, const vireo_setup& s, picture_input& input,
                  coder_work* work, int type) {
    static kernels::kernel_tables tables;
    // The tables are filled once, on the first call, and shared by later jobs. The comma
    // expression exists to run that call as part of a static initialiser.
    static const bool ready = (kernels::kernel_tables_init(&tables), true);
    (void)ready;
    coder_job job;
    job.picture = input.picture.get();
    job.intra_dc_precision = c.mpeg1 ? 0 : c.intra_dc_precision;
    job.first_mb = 0;
    job.end_mb = s.mb_count;
    job.qscale_factor = float(c.quantiser * (type == 3 ? 1.4 : type == 2 ? 1.0 : 0.9));
    // Index 2 is also the one whose matrices go into the sequence header, and the tables have to
    // come from the same entry for the decoder to rebuild the same values.
    job.intra_quant = s.intra_quant[2][job.intra_dc_precision];
    job.inter_quant = s.inter_quant[2];
    job.intra_dequant = reinterpret_cast<const kernels::recon_weights*>(s.intra_dequant[2]);
    job.inter_dequant = reinterpret_cast<const kernels::recon_weights*>(s.inter_dequant[2]);
    job.zone_params = &s.zones[0];
    job.progressive_frame = c.progressive;
    job.frame_pred_frame_dct = c.progressive;
    job.reconstruct = 1;
    job.max_intra_mb_bits = job.max_inter_mb_bits = c.max_mb_bits;
    job.setup = &s;
    job.kernels = &tables;
    // A cap of 0 in the configuration means the size follows the processor; any other value is
    // used as given.
    job.batch_cap = c.batch_cap                                           ? c.batch_cap
                    : kernels::cpu_selected() >= kernels::cpu_level::sse2 ? kBatchCapVector
                                                                          : kBatchCapScalar;
    job.work = work;
    return job;
}

encoded_stream encode(const stream_config& c, const std::vector<frame_422>& frames) {
    const vireo_setup& s = setup_for(c);
    auto work = std::make_unique<coder_work>();

    encoded_stream out;
    const std::vector<Plan> plan = planOf(c, int(frames.size()), &out.types);
    // One 32-bit word per pixel plus 65536 holds a single picture with its headers, since the
    // buffer is emptied after each.
    std::vector<uint32_t> words(size_t(c.width) * c.height + (1 << 16), 0);
    std::vector<uint8_t>& bytes = out.bytes;
    auto flush = [&](uint32_t pos) {
        // Words are filled from their top bit, so the first byte is the highest one. Only whole
        // bytes are copied, so a picture has to end on a byte boundary.
        for (uint32_t i = 0; i < pos / 8; ++i)
            bytes.push_back(static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4))));
        // Clears the words used and one more, so the next picture, which starts at bit 0 again,
        // finds zeros as the first one did: 100 bits fill four words and five are cleared.
        std::fill(words.begin(), words.begin() + (pos + 63) / 32, 0u);
    };

    // Two pairs are enough, because a B picture needs only the two newest anchors and is not
    // itself kept.
    PlanePair pairs[2];
    int anchorIndex = 0;        // pair of the newest anchor
    int anchors[2] = {-1, -1};  // display number held by each pair
    std::vector<Quarter> quarters;
    for (const auto& f : frames) quarters.push_back(quarterOf(f, c.width, c.height));
    picture_input input;
    std::vector<uint8_t> dv;
    std::vector<kernels::vector_summary> fwdCand, bwdCand;
    bool first = true;

    for (const Plan& p : plan) {
        const frame_422& f = frames[size_t(p.frame)];
        HeaderWriter h{words.data(), 0};
        if (p.gop_start) {
            writeSequenceHeader(h, c, s);
            writeGopHeader(h, p.frame, p.closed || first);
            first = false;
        }
        input.fill(f, c.width, s, uint32_t(p.frame) * 3);
        coder_job job = job_for(c, s, input, work.get(), p.type);
        if (c.dv_input) {
            // The DV layout: luminance lines of 768 bytes, 4:1:1 chrominance lines of 256.
            dv.assign(size_t(s.dv_luma_stride + 2 * s.dv_chroma_stride) * c.height, 0);
            // The three planes follow one another in a single buffer, which must stay alive until
            // the coder has returned because the job only points into it.
            uint8_t* y = dv.data();
            uint8_t* cb = y + size_t(s.dv_luma_stride) * c.height;
            uint8_t* cr = cb + size_t(s.dv_chroma_stride) * c.height;
            for (int row = 0; row < c.height; ++row) {
                const uint8_t* line = f.packed.data() + size_t(row) * c.width * 2;
                for (int x = 0; x < c.width; ++x)
                    y[size_t(row) * s.dv_luma_stride + x] = line[2 * x];
                for (int k = 0; k < c.width / 4; ++k) {
                    const uint8_t* q = line + 8 * k;
                    // Four pixels hold two Cb and two Cr samples in the packed source; averaging
                    // each pair halves the horizontal resolution from 4:2:2 to 4:1:1.
                    cb[size_t(row) * s.dv_chroma_stride + k] = uint8_t((q[1] + q[5] + 1) / 2);
                    cr[size_t(row) * s.dv_chroma_stride + k] = uint8_t((q[3] + q[7] + 1) / 2);
                }
            }
            job.dv_input = 1;
            for (int parity = 0; parity < 2; ++parity) {
                // The second field starts one line below the first.
                job.dv_luma[parity] = y + parity * s.dv_luma_stride;
                job.dv_cb[parity] = cb + parity * s.dv_chroma_stride;
                job.dv_cr[parity] = cr + parity * s.dv_chroma_stride;
            }
        }
        job.frame_number = p.frame;
        if (p.type != 3) {
            // The first anchor goes into pair 0; later ones overwrite the older pair, so anchors
            // 0, 3, 6 and 9 land in pairs 0, 1, 0 and 1. The newest anchor stays intact as the
            // reference of a P picture.
            const int target = anchors[anchorIndex] < 0 ? anchorIndex : 1 - anchorIndex;
            if (p.type == 2) {
                // The search runs on source pictures, not on reconstructions, while the prediction
                // planes set below are the reconstructed ones.
                presearch(s, quarters[size_t(p.frame)], quarters[size_t(anchors[anchorIndex])],
                          fwdCand);
                job.fwd_candidates = fwdCand.data();
                job.fwd_luma = pairs[anchorIndex].luma.data();
                job.fwd_chroma = pairs[anchorIndex].chroma.data();
                job.fwd_ref_number = anchors[anchorIndex];
                job.f_code[0] = fCodeOf(fwdCand, false);
                job.f_code[1] = fCodeOf(fwdCand, true);
                if (c.mpeg1) job.f_code[0] = job.f_code[1] = std::max(job.f_code[0], job.f_code[1]);
            }
            job.recon_luma = pairs[target].luma.data();
            job.recon_chroma = pairs[target].chroma.data();
            // This may move only after the forward reference has been taken from the old index.
            anchorIndex = target;
        } else {
            // The plan codes the later anchor before the B pictures between the two, so the newest
            // pair is the backward reference and the other the forward one.
            const int bwd = anchorIndex, fwd = 1 - anchorIndex;
            presearch(s, quarters[size_t(p.frame)], quarters[size_t(anchors[fwd])], fwdCand);
            presearch(s, quarters[size_t(p.frame)], quarters[size_t(anchors[bwd])], bwdCand);
            job.fwd_candidates = fwdCand.data();
            job.bwd_candidates = bwdCand.data();
            job.fwd_luma = pairs[fwd].luma.data();
            job.fwd_chroma = pairs[fwd].chroma.data();
            job.bwd_luma = pairs[bwd].luma.data();
            job.bwd_chroma = pairs[bwd].chroma.data();
            job.fwd_ref_number = anchors[fwd];
            job.bwd_ref_number = anchors[bwd];
            job.f_code[0] = fCodeOf(fwdCand, false);
            job.f_code[1] = fCodeOf(fwdCand, true);
            job.f_code[2] = fCodeOf(bwdCand, false);
            job.f_code[3] = fCodeOf(bwdCand, true);
            if (c.mpeg1) {
                // The MPEG-1 picture header carries one code per direction, so the larger must
                // serve both components.
                job.f_code[0] = job.f_code[1] = std::max(job.f_code[0], job.f_code[1]);
                job.f_code[2] = job.f_code[3] = std::max(job.f_code[2], job.f_code[3]);
            }
        }
        if (p.type == 2) {
            // Each P picture gets its own array, in coding order. The pointer is used only during
            // this picture's coder call, so later growth of the outer vector does no harm.
            out.p_vectors.emplace_back(size_t(s.mb_count));
            job.frame_vectors = out.p_vectors.back().data();
        }
        // The codes are part of this header, so it can be written only after the searches have set
        // them.
        writePictureHeader(h, c, p.type, p.temporal, job.f_code);
        job.bits = words.data();
        // The header can end in the middle of a byte, so the coder has to continue from this exact
        // bit and do its own alignment before the first slice.
        job.bit_pos = h.pos;
        const auto t0 = std::chrono::steady_clock::now();
        const uint32_t end = picture_coder_for(p.type, c.mpeg1)(job);
        // Only the coder call is timed; searching, header writing and input conversion are left
        // out.
        out.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        flush(end);
        if (p.type != 3) {
            // The display number is recorded only now, because until this point the searches
            // needed the number of the anchor that was replaced.
            anchors[anchorIndex] = p.frame;
            planes_420 r;
            const uint8_t* luma = pairs[anchorIndex].luma.data();
            const uint8_t* chroma = pairs[anchorIndex].chroma.data();
            // Copies the visible area out of the bordered plane, line by line, so it can be
            // compared directly with a decoder's tightly packed output.
            for (int y = 0; y < c.height; ++y)
                r.y.insert(r.y.end(), luma + kPlaneOrigin + y * kPlaneStride,
                           luma + kPlaneOrigin + y * kPlaneStride + c.width);
            for (int y = 0; y < c.height / 2; ++y) {
                r.cb.insert(r.cb.end(), chroma + kPlaneOrigin + y * kPlaneStride,
                            chroma + kPlaneOrigin + y * kPlaneStride + c.width / 2);
                r.cr.insert(r.cr.end(), chroma + kCrOrigin + y * kPlaneStride,
                            chroma + kCrOrigin + y * kPlaneStride + c.width / 2);
            }
            out.anchor_frames.push_back(p.frame);
            out.anchor_recon.push_back(std::move(r));
        }
    }
    // The sequence end code needs byte alignment, which holds because whole bytes were flushed.
    for (uint8_t b : {0x00, 0x00, 0x01, 0xB7}) bytes.push_back(b);
    return out;
}

}  // namespace vireo::harness
