/*
 * Writes the MPEG-1 and MPEG-2 sequence, GOP and picture headers bit by bit into an array of
 * 32-bit words. The writers take the bit position to start at and return the one after the header,
 * so calls chain through that value. Headers start and end on word boundaries, which the Bits
 * constructor relies on. Stream settings come from the parameters in core(), while
 * mpeg1_pel_aspect, mpeg2_profile_level and vbv_delay derive the fields that need calculation.
 */
#include "vireo/control/headers.h"

#include <cmath>

#include "vireo/control/rate.h"
#include "vireo/core.h"
#include "vireo/kernels/vlc.h"

namespace vireo {
namespace {

// In raster order like the matrices passed in. A matrix equal to it is not sent, since decoders
// assume these values by default.
const uint8_t kDefaultIntra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                   19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                   22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                   26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// MSB-first writer over 32-bit words; clears each word it enters.
struct Bits {
    uint32_t* w;
    uint32_t pos;
    // Wipes the whole word at p, so p must be a multiple of 32 or bits already written there are
    // lost.
    Bits(uint32_t* words, uint32_t p) : w(words), pos(p) {
        w[pos / 32] = 0;
        w[pos / 32 + 1] = 0;
    }
    // Writes the low n bits of value, highest first, and ignores those above. Putting 5 in 3 bits
    // at position 0 gives 0xA0000000.
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            const uint32_t bit = value >> i & 1;
            if (pos % 32 == 0) w[pos / 32] = 0;
            w[pos / 32] |= bit << (31 - pos % 32);
            ++pos;
        }
    }
    void startCode(uint32_t code) { put(code, 32); }
    // Pads with zero bits up to the next word: position 70 becomes 96, and 96 stays. It also
    // clears the word it ends on, so the buffer needs one spare word after the last header.
    uint32_t align() {
        pos = (pos + 31) / 32 * 32;
        w[pos / 32] = 0;
        return pos;
    }
};

bool isDefaultIntra(const uint16_t* m) {
    for (int i = 0; i < 64; ++i)
        if (m[i] != kDefaultIntra[i]) return false;
    return true;
}

bool isFlat(const uint16_t* m) {
    for (int i = 0; i < 64; ++i)
        if (m[i] != 16) return false;
    return true;
}

// The rate in units of 400 bit/s: the peak for the variable modes, the average for the others. The
// fixed DVD peak of 24500 stands for 9.8 Mbit/s.
int32_t headerRate(const vireo_params& p) {
    switch (p.ve_exec_mode) {
        case VE_EXEC_MODE_OPV:
            return p.ve_DVD ? 24500 : p.ve_OPV_brate_max_idx;
        case VE_EXEC_MODE_MULTIPASS_VBR:
        case VE_EXEC_MODE_ANALYSIS:
            return p.ve_DVD ? 24500 : p.ve_VBR_brate_max_idx;
        default:
            return p.ve_CBR_brate_avg_idx;
    }
}

}  // namespace

// Turns an MPEG-2 display aspect code into the MPEG-1 code for the shape of a sample. A 720x480
// picture at 16:9 gets code 6 from the direct cases.
int mpeg1_pel_aspect(int display_aspect, int width, int height) {
    if (display_aspect == 1) return 1;  // square samples
    // The usual codes of the pictures sampled from 625- and 525-line video (704 active
    // samples a line, or half that).
    const bool sampled = width == 352 || width == 704 || width == 720;
    const bool lines625 = sampled && (height == 288 || height == 576);
    const bool lines525 = sampled && (height == 240 || height == 480);
    if (display_aspect == 2 && (lines625 || lines525)) return lines625 ? 8 : 12;
    if (display_aspect == 3 && (lines625 || lines525)) return lines625 ? 3 : 6;
    // Otherwise the code nearest to the samples' height over width.
    static const double kPelAspect[15] = {0,      1.0,    0.6735, 0.7031, 0.7615,
                                          0.8055, 0.8437, 0.8935, 0.9157, 0.9815,
                                          1.0255, 1.0695, 1.0950, 1.1575, 1.2015};
    const double display = display_aspect == 3   ? 16.0 / 9.0
                           : display_aspect == 4 ? 2.21
                                                 : 4.0 / 3.0;
    // For 480x480 at 4:3 this gives 480 / 640 = 0.75, and the nearest table value is 0.7615, code
    // 4. On a tie the lower code stays.
    const double wanted = width / (display * height);
    int best = 1;
    for (int code = 2; code <= 14; ++code)
        if (std::fabs(kPelAspect[code] - wanted) < std::fabs(kPelAspect[best] - wanted))
            best = code;
    return best;
}

// Returns the profile and level byte of the lowest listed level that holds all the given values,
// or -1 if none does or the frame rate index is outside 1 to 8.
int mpeg2_profile_level(int width, int height, int frame_rate_idx, int64_t bit_rate,
                        int64_t vbv_bits) {
    struct Level {
        int code, width, height;
        double fps;
        int64_t samples, rate, vbv;
    };
    // Main Profile at Main, High-1440 and High Level.
    static const Level kLevels[] = {
        {0x48, 720, 576, 30.0, 10368000, 15000000, 1835008},
        {0x46, 1440, 1152, 60.0, 47001600, 60000000, 7340032},
        {0x44, 1920, 1152, 60.0, 62668800, 80000000, 9781248},
    };
    static const int kRateNum[9] = {0, 24000, 24, 25, 30000, 30, 50, 60000, 60};
    static const int kRateDen[9] = {1, 1001, 1, 1, 1001, 1, 1, 1001, 1};
    if (frame_rate_idx < 1 || frame_rate_idx > 8) return -1;
    const int64_t num = kRateNum[frame_rate_idx], den = kRateDen[frame_rate_idx];
    // The levels are listed from low to high, so the first that fits is the lowest.
    for (const Level& l : kLevels) {
        // The rate is compared as a fraction: 30000/1001 passes the limit of 30 because 30000 is
        // below 30 x 1001 = 30030.
        if (width > l.width || height > l.height || num > int64_t(l.fps * den)) continue;
        // Samples a second, compared without rounding: width x height x num / den <= limit.
        if (int64_t{width} * height * num > l.samples * den) continue;
        if (bit_rate > l.rate || vbv_bits > l.vbv) continue;
        return l.code;
    }
    return -1;
}

uint32_t write_sequence_header(uint32_t* words, uint32_t pos, const uint16_t* intra,
                               const uint16_t* nonintra) {
    const vireo_core& c = core();
    const vireo_params& p = c.params;
    // The picture's own size; the coded size is that rounded up to whole macroblocks.
    const uint32_t width = c.setup.coded_width, height = c.setup.height;
    const uint32_t R = static_cast<uint32_t>(headerRate(p));
    // The same four bits carry the sample aspect in MPEG-1 and the display aspect in MPEG-2, so
    // only MPEG-1 needs a conversion.
    const int aspect = p.ve_mpeg1 && p.ve_aspect_ratio >= 2 && p.ve_aspect_ratio <= 4
                           ? mpeg1_pel_aspect(p.ve_aspect_ratio, int(width), int(height))
                           : p.ve_aspect_ratio;
    // The parameter checks keep every block within High Level; Main Level where it fits.
    const int level =
        mpeg2_profile_level(int(width), int(height), p.ve_frame_rate_idx, int64_t{R} * 400,
                            int64_t{p.ve_VBV_buffer_size_idx} * 16384);
    Bits b(words, pos);
    b.startCode(0x000001B3);
    b.put(width & 0xFFF, 12);
    b.put(height & 0xFFF, 12);
    b.put(uint32_t(aspect) & 0xF, 4);
    b.put(p.ve_frame_rate_idx & 0xF, 4);
    // Holds the low 18 bits; the MPEG-2 extension below carries the rest. A value of 300000 goes
    // out as 37856 here and 1 there. The VBV size is split in the same way after 10 bits.
    b.put(R & 0x3FFFF, 18);
    b.put(1, 1);
    b.put(p.ve_VBV_buffer_size_idx & 0x3FF, 10);
    b.put(p.ve_mpeg1 ? (p.ve_mpeg1_cpf & 1) : 0, 1);
    if (isDefaultIntra(intra)) {
        b.put(0, 1);
    } else {
        b.put(1, 1);
        // Matrices are stored in raster order but sent in zigzag order.
        for (int i = 0; i < 64; ++i) b.put(intra[kernels::scan_zigzag[i]] & 0xFF, 8);
    }
    if (isFlat(nonintra)) {
        b.put(0, 1);
    } else {
        b.put(1, 1);
        for (int i = 0; i < 64; ++i) b.put(nonintra[kernels::scan_zigzag[i]] & 0xFF, 8);
    }
    b.align();
    // MPEG-1 has no sequence extension, so the high bits of size, rate and buffer exist only in
    // MPEG-2 streams.
    if (!p.ve_mpeg1) {
        b.startCode(0x000001B5);
        b.put(1, 4);
        b.put(level > 0 ? uint32_t(level) : 0x44u, 8);
        b.put(0, 1);
        // Chroma format 1 is 4:2:0.
        b.put(1, 2);
        b.put(width >> 12 & 3, 2);
        b.put(height >> 12 & 3, 2);
        b.put(R >> 18 & 0xFFF, 12);
        b.put(1, 1);
        b.put(static_cast<uint32_t>(p.ve_VBV_buffer_size_idx) >> 10 & 0xFF, 8);
        b.put(0, 1);
        b.put(0, 2);
        b.put(0, 5);
        b.align();
    }
    if (p.ve_display_ext) {
        b.startCode(0x000001B5);
        b.put(2, 4);
        b.put(p.ve_video_format & 7, 3);
        b.put(p.ve_colour_description & 1, 1);
        // The three colour bytes are present only when the flag just written is 1.
        if (p.ve_colour_description & 1) {
            b.put(p.ve_colour_primaries & 0xFF, 8);
            b.put(p.ve_transfer_characteristics & 0xFF, 8);
            b.put(p.ve_matrix_coefficients & 0xFF, 8);
        }
        b.put(p.ve_display_h_size & 0x3FFF, 14);
        // Marker bit between the two sizes, which keeps a start code from appearing by chance.
        b.put(1, 1);
        b.put(p.ve_display_v_size & 0x3FFF, 14);
        b.align();
    }
    return b.pos;
}

// Writes the time code of the group and its closed flag. The values are masked to their field
// widths, not checked.
uint32_t write_gop_header(uint32_t* words, uint32_t pos, int closed, int hours, int minutes,
                          int seconds, int pictures, int drop) {
    Bits b(words, pos);
    b.startCode(0x000001B8);
    b.put(drop & 1, 1);
    b.put(hours & 31, 5);
    b.put(minutes & 63, 6);
    b.put(1, 1);
    b.put(seconds & 63, 6);
    b.put(pictures & 63, 6);
    b.put(closed & 1, 1);
    b.put(0, 1);
    b.align();
    if (core().params.ve_gop_reserved_bytes)
        for (int i = 0; i < 120; ++i) b.put(0, 8);
    return b.pos;
}

// Gives the time in 90 kHz ticks that the data in the buffer lasts at the channel rate. 0xFFFF,
// the value for a variable rate, is returned outside the CBR modes, with a fixed delay requested
// or with no rate set.
int vbv_delay(int64_t bytes, int32_t fieldPos) {
    const vireo_params& p = core().params;
    const vireo_rate_control& R = rate();
    const bool cbr =
        p.ve_exec_mode == VE_EXEC_MODE_CBR || p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
    if (!cbr || p.ve_fixed_vbv_delay || R.rate <= 0) return 0xFFFF;
    const double X = R.initial_fullness - static_cast<double>(bytes + 4) + fieldPos * R.bpf;
    // X counts bytes, hence the factor of 8: 100000 bytes at 8000000 bit/s last 0.1 s, or 9000
    // ticks.
    const double d = std::nearbyint(X * 8.0 * 90000.0 / R.rate);
    // Clamped because the header field has 16 bits.
    return d < 0 ? 0 : d > 65535 ? 65535 : static_cast<int>(d);
}

uint32_t write_picture_header(uint32_t* words, uint32_t pos, const picture_header_args& a) {
    const vireo_params& p = core().params;
    Bits b(words, pos);
    b.startCode(0x00000100);
    // The temporal reference counts from the first picture of the group in display order and wraps
    // at 1024.
    b.put(static_cast<uint32_t>(a.display_index - a.gop_first) & 0x3FF, 10);
    b.put(a.type & 7, 3);
    b.put(static_cast<uint32_t>(vbv_delay(a.bytes_written, a.field_pos)), 16);
    if (a.type == 2 || a.type == 3) {
        b.put(0, 1);
        // MPEG-2 requires the fixed value 7 here and carries the real codes in the extension
        // below.
        b.put(p.ve_mpeg1 ? a.f_code[0] & 7 : 7, 3);
    }
    if (a.type == 3) {
        b.put(0, 1);
        b.put(p.ve_mpeg1 ? a.f_code[2] & 7 : 7, 3);
    }
    b.put(0, 1);
    b.align();
    if (!p.ve_mpeg1) {
        int f[4] = {a.f_code[0], a.f_code[1], a.f_code[2], a.f_code[3]};
        if (a.type != 3) f[2] = f[3] = 15;
        if (a.type == 1) f[0] = f[1] = 15;
        b.startCode(0x000001B5);
        b.put(8, 4);
        for (int v : f) b.put(v & 15, 4);
        b.put(a.intra_dc_precision & 3, 2);
        // Picture structure 3 is a frame picture, so both fields are coded together.
        b.put(3, 2);
        b.put(a.top_field_first & 1, 1);
        b.put(a.frame_pred_frame_dct & 1, 1);
        b.put(0, 1);
        b.put(p.ve_q_scale_type & 1, 1);
        b.put(1, 1);
        b.put(a.alternate_scan & 1, 1);
        b.put(a.repeat_first_field & 1, 1);
        // Written twice because for 4:2:0 the chroma type flag has to equal the progressive frame
        // flag that follows it.
        b.put(a.progressive & 1, 1);
        b.put(a.progressive & 1, 1);
        b.put(0, 1);
        b.align();
    }
    if (p.xe_exec_mode == XE_EXEC_MODE_SVCD && a.type == 1) {
        b.startCode(0x000001B2);
        b.put(0x10, 8);
        b.put(0x0E, 8);
        for (int i = 0; i < 12; ++i) b.put(0xFF, 8);
        b.align();
    }
    return b.pos;
}

}  // namespace vireo
