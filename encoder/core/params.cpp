/*
 * Fills, corrects and checks the encoder's parameter block. vireo_params_default gives a complete
 * starting block, validateParams refuses values that cannot be coded and leaves a reason in the
 * caller's text buffer, and applyRules changes fields that conflict with the chosen stream type,
 * logging most of those changes. The validator does not modify the block, so where a rule will
 * later replace a field it judges the value the rule will produce; the two functions must
 * therefore be changed together. Bit rates are held in units of 400 bit/s throughout.
 */
#include "vireo/params.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "vireo/kernels/quant_matrix.h"
#include "vireo/log.h"
#include "vireo/text.h"

// Indexed by ve_frame_rate_idx, 1 to 8. Entry 0 belongs to no rate and holds the same -1 that
// frameRate() returns for an index outside the table.
extern "C" const float vireo_frame_rates[VIREO_FRAME_RATE_COUNT] = {
    -1.0f, 23.976025f, 24.0f, 25.0f, 29.97003f, 30.0f, 50.0f, 59.94006f, 60.0f};

namespace vireo {

void loadDefaultIntraMatrix(uint8_t* matrix) {
    for (int i = 0; i < 64; ++i) matrix[i] = static_cast<uint8_t>(kernels::default_intra_matrix[i]);
}

const uint8_t kDefaultNonIntraMatrix[64] = {
    16, 17, 18, 19, 20, 21, 22, 23, 17, 18, 19, 20, 21, 22, 23, 24, 18, 19, 20, 21, 22, 23,
    24, 25, 19, 20, 21, 22, 23, 24, 26, 27, 20, 21, 22, 23, 25, 26, 27, 28, 21, 22, 23, 24,
    26, 27, 28, 30, 22, 23, 24, 26, 27, 28, 30, 31, 23, 24, 25, 27, 28, 30, 31, 33};

// Accepts any index, because applyRules prints the name of whatever rate the block holds, valid or
// not.
const char* frameRateName(int index) {
    static const char* const names[] = {"forbidden", "23.976", "24.0",  "25.0", "29.97",
                                        "30.0",      "50.0",   "59.94", "60.0"};
    return index >= 0 && index <= 8 ? names[index] : "reserved";
}

double frameRate(int index) {
    return index >= 1 && index < VIREO_FRAME_RATE_COUNT ? double(vireo_frame_rates[index]) : -1.0;
}

// Rates are rounded up to the whole number of frames a time code counts in a second: 29.97 gives
// 30 and 23.976 gives 24. An index without a rate gives 0, which a caller must not divide by.
int timeCodeFramesPerSecond(int index) {
    static const int fps[] = {0, 24, 24, 25, 30, 30, 50, 60, 60};
    return index >= 1 && index <= 8 ? fps[index] : 0;
}

namespace {

// 2875 units of 400 bit/s.
constexpr int32_t kVcdRateIdx = 1150000 / 400;
const char* const kVcdReason = " reason: xe_exec_mode == XE_EXEC_MODE_VCD\n";
const char* const kSvcdReason = " reason: xe_exec_mode == XE_EXEC_MODE_SVCD\n";

// A forcing rule: logs only when the field changes.
void force(int32_t& field, int32_t value, const char* what, const char* reason) {
    if (field == value) return;
    vireo_log("%s%s", what, reason);
    field = value;
}

// Index 4 is 29.97 Hz, 1 is 23.976 Hz and 3 is 25 Hz. applyRules and validateParams both ask this,
// so they agree on which streams stay VCD.
bool isVcdFormat(const vireo_params& p) {
    return (p.ve_w == 352 && p.ve_h == 240 &&
            (p.ve_frame_rate_idx == 4 || p.ve_frame_rate_idx == 1)) ||
           (p.ve_w == 352 && p.ve_h == 288 && p.ve_frame_rate_idx == 3);
}

bool isSvcdFormat(const vireo_params& p) {
    return (p.ve_w == 480 && p.ve_h == 480 && p.ve_frame_rate_idx == 4) ||
           (p.ve_w == 480 && p.ve_h == 576 && p.ve_frame_rate_idx == 3);
}

void clearCpf(vireo_params& p) {
    p.ve_mpeg1_cpf = 0;
}

}  // namespace

// The order of the steps matters. A stream type that does not fit its picture is replaced first,
// so the forcing block for that type is then passed over. The VCD and SVCD blocks settle ve_mpeg1
// before the MPEG-1 block reads it, that block clears pulldown and DVD before the GOP rule reads
// them, and the buffer size is known before the constrained-parameter checks use it.
void applyRules(vireo_params& p) {
    if (p.xe_exec_mode == XE_EXEC_MODE_VCD && !isVcdFormat(p)) {
        vireo_log(
            "xe_exec_mode will be set to XE_EXEC_MODE_MPEG1_SYSTEM.\n reason: %dx%d / %s Hz Video "
            "format is not allowed in VCD.\n       If you want to create VCD compatible stream.\n "
            "      You should prepare one of following video formats.\n       - 352x240 / 29.97 "
            "Hz\n       - 352x240 / 23.976 Hz\n       - 352x288 / 25 Hz\n",
            p.ve_w, p.ve_h, frameRateName(p.ve_frame_rate_idx));
        // With the mode changed the VCD block below no longer applies, while ve_mpeg1 still brings
        // in the MPEG-1 rules.
        p.xe_exec_mode = XE_EXEC_MODE_MPEG1_SYSTEM;
        p.ve_mpeg1 = 1;
    }
    if (p.xe_exec_mode == XE_EXEC_MODE_VCD) {
        force(p.ae_exec_mode, AE_EXEC_MODE_MPG, "ae_exec_mode will be set to AE_EXEC_MODE_MPG.",
              kVcdReason);
        force(p.ae_mpg_mode, AE_MPG_MODE_STEREO, "ae_mpg_mode will be set to AE_MPG_MODE_STEREO.",
              kVcdReason);
        force(p.ae_mpg_brate, 224, "ae_mpg_brate will be set to 224.", kVcdReason);
        force(p.ae_mpg_crc, 0, "ae_mpg_crc will be set to 0.", kVcdReason);
        force(p.ve_mpeg1, 1, "ve_mpeg1 = 1.", kVcdReason);
        force(p.ve_mpeg1_cpf, 1, "ve_mpeg1_cpf = 1.", kVcdReason);
        force(p.ve_CBR_brate_avg_idx, kVcdRateIdx,
              "ve_CBR_brate_avg_idx will be set to 1150000 / 400.", kVcdReason);
    }
    if (p.xe_exec_mode == XE_EXEC_MODE_SVCD && !isSvcdFormat(p)) {
        vireo_log(
            "xe_exec_mode will be set to XE_EXEC_MODE_PS.\n reason: %dx%d / %s Hz Video format is "
            "not allowed in SVCD.\n       If you want to create SVCD compatible stream.\n       "
            "You should prepare one of following video formats.\n       - 480x480 / 29.97 Hz\n  "
            "     - 480x576 / 25 Hz\n",
            p.ve_w, p.ve_h, frameRateName(p.ve_frame_rate_idx));
        p.xe_exec_mode = XE_EXEC_MODE_PS;
    }
    if (p.xe_exec_mode == XE_EXEC_MODE_SVCD) {
        force(p.ae_exec_mode, AE_EXEC_MODE_MPG, "ae_exec_mode will be set to AE_EXEC_MODE_MPG.",
              kSvcdReason);
        force(p.ae_mpg_crc, 1, "ae_mpg_crc will be set to 1.", kSvcdReason);
        force(p.ve_mpeg1, 0, "ve_mpeg1 = 0.", kSvcdReason);
        force(p.ve_DVD, 0, "ve_DVD will be set to 0.", kSvcdReason);
    }
    // Runs for a VCD as well, whose block has just set ve_mpeg1, and not for an SVCD, whose block
    // has cleared it.
    if (p.ve_mpeg1 != 0) {
        const char* reason = " reason: ve_mpeg1\n";
        force(p.ve_exec_mode, VE_EXEC_MODE_CBR, "ve_exec_mode will be set to VE_EXEC_MODE_CBR.",
              reason);
        force(p.ve_q_scale_type, 0, "ve_q_scale_type will be set to 0.", reason);
        force(p.ve_DVD, 0, "ve_DVD will be set to 0.", reason);
        force(p.ve_i32_pulldown, 0, "ve_i32_pulldown will be set to 0.", reason);
        force(p.ve_adjust_q_matrix, 0, "ve_adjust_q_matrix be set to 0.", reason);
    }

    // GOP length: a whole number of anchor periods; pulled-down DVD GOPs hold at most 12.
    // Counts beyond any GOP are left as they are, for the checks below to refuse.
    auto anchor_period = [&p] {
        // 4 P and 2 B pictures give (4 + 1) * (2 + 1) = 15. The 64-bit factors keep large counts
        // from overflowing before the limit is tested.
        return (int64_t{p.ve_gop_p_count} + 1) * (int64_t{p.ve_gop_b_count} + 1);
    };
    const bool counted =
        p.ve_gop_p_count >= 0 && p.ve_gop_b_count >= 0 && anchor_period() <= kMaxGopLength;
    // Drops P pictures until the period fits: 4 P and 2 B give 15, so P falls to 3 and the length
    // becomes 12. The B count is not touched, and the loop also ends when no P pictures are left.
    if (counted && p.ve_i32_pulldown != 0 && p.ve_DVD != 0) {
        while (p.ve_gop_p_count > 0 && anchor_period() > 12) --p.ve_gop_p_count;
        p.ve_gop_length = int(anchor_period());
    }
    // Zero marks counts that were out of range, and then ve_gop_length is not touched. The cast
    // fits because the period is at most kMaxGopLength.
    const int unit = counted ? int(anchor_period()) : 0;
    if (unit > 0) {
        // With a period of 15, a length of 10 is raised to 15 and a length of 40 is cut to 30.
        if (p.ve_gop_length < unit)
            p.ve_gop_length = unit;
        else
            p.ve_gop_length = p.ve_gop_length / unit * unit;
    }

    // Without the custom flag whatever the caller left in the matrix is overwritten, so setting
    // entries alone has no effect.
    if (p.ve_intra_matrix_custom == 0) loadDefaultIntraMatrix(p.ve_intra_matrix);
    if (p.ve_nonintra_matrix_custom == 0)
        std::memcpy(p.ve_nonintra_matrix, kDefaultNonIntraMatrix, sizeof p.ve_nonintra_matrix);

    // Overwrites any value the caller set. The unit is 16,384 bits, or 2 KB, so 112 is 224 KB and
    // the MPEG-1 base of 20 is 40 KB.
    p.ve_VBV_buffer_size_idx = 112;
    if (p.ve_mpeg1 != 0) {
        p.ve_VBV_buffer_size_idx = 20;
        const int64_t pixels = int64_t{p.ve_w} * p.ve_h;
        // A Video CD player has a 40 KB buffer whatever the picture size.
        if (pixels > 86400 && p.xe_exec_mode != XE_EXEC_MODE_VCD) {
            // The buffer grows with the picture area: 720x480 has 345,600 pixels and gets 345,600
            // * 20 / 86,400 = 80. The cap of 112 is reached at 483,840 pixels. The product is
            // formed in 64 bits before the division.
            int64_t v = int64_t{p.ve_w} * 20 * p.ve_h / 86400;
            p.ve_VBV_buffer_size_idx = static_cast<int32_t>(v < 20 ? 20 : v > 112 ? 112 : v);
        }
    }

    // The limits are tested one after another even once the flag is cleared, so the log names
    // every limit the stream breaks. The VCD formats pass them all, some exactly at the limit,
    // which is why the comparisons are strict.
    if (p.ve_mpeg1 != 0 && p.ve_mpeg1_cpf != 0) {
        const double rate = frameRate(p.ve_frame_rate_idx);
        if (p.ve_w > 768) {
            vireo_log("ve_mpeg1_cpf will be set to 0. reason: ve_w[=%d] > 768\n", p.ve_w);
            clearCpf(p);
        }
        if (p.ve_h > 576) {
            vireo_log("ve_mpeg1_cpf will be set to 0. reason: ve_h[=%d] > 576\n", p.ve_h);
            clearCpf(p);
        }
        // Partial macroblocks count as whole ones: 352x240 gives 22 * 15 = 330, and 352x288 gives
        // 22 * 18 = 396, just allowed.
        const int mbs = ((p.ve_w + 15) / 16) * ((p.ve_h + 15) / 16);
        if (mbs > 396) {
            vireo_log(
                "ve_mpeg1_cpf will be set to 0. reason: (((ve_w[=%d] + 15) / 16) * ((ve_h[=%d] + "
                "15) / 16))[=%d] > 396\n",
                p.ve_w, p.ve_h, mbs);
            clearCpf(p);
        }
        // 396 macroblocks at 25 Hz make exactly 9900, which passes; 330 at 29.97 Hz make about
        // 9890.
        const float mbRate = static_cast<float>(mbs * rate);
        if (mbRate > 9900.0f) {
            vireo_log(
                "ve_mpeg1_cpf will be set to 0. reason: (((ve_w[=%d] + 15) / 16) * ((ve_h[=%d] + "
                "15) / 16)) * frame_rate[=%f] = %f > 9900.0\n",
                p.ve_w, p.ve_h, rate, double(mbRate));
            clearCpf(p);
        }
        if (rate > 30.0) {
            vireo_log("ve_mpeg1_cpf will be set to 0. reason: frame_rate[=%f] > 30.0\n", rate);
            clearCpf(p);
        }
        if (p.ve_CBR_brate_avg_idx > 4640) {
            vireo_log(
                "ve_mpeg1_cpf will be set to 0. reason: ve_CBR_brate_avg_idx[=%d] > 1856000/400\n",
                p.ve_CBR_brate_avg_idx);
            clearCpf(p);
        }
        // Index 20 gives exactly 327,680 bits, so any larger buffer loses the flag. A 352x288
        // picture in a plain MPEG-1 stream gets index 23 and loses it, while the same picture as a
        // VCD stays at 20.
        const int64_t vbvBits = int64_t{p.ve_VBV_buffer_size_idx} * 16384;
        if (vbvBits > 327680) {
            vireo_log(
                "ve_mpeg1_cpf will be set to 0. reason: ve_VBV_buffer_size_idx[=%d] %d bit > "
                "327680\n",
                p.ve_VBV_buffer_size_idx, static_cast<int>(vbvBits));
            clearCpf(p);
        }
    }
}

// Returns 0 or -1 and writes error_text only on failure.
int checkAudioSampleRate(char* error_text, int rateHz) {
    if (rateHz == 32000 || rateHz == 44100 || rateHz == 48000) return 0;
    textFormat(error_text, "MPEG/AUDIO: sampling frequency %d Hz is not allowed phase %d", rateHz,
               1);
    return -1;
}

namespace {

// 0 is in the list, so a bit rate of 0 passes this test.
bool isLayer2Bitrate(int kbps) {
    static const int rates[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    for (int r : rates)
        if (r == kbps) return true;
    return false;
}

}  // namespace

namespace {

// Each check leaves the reason in error_text and returns false.
struct Checker {
    char* text;
    // Goes false at the first failure and stays so. Later checks then leave text alone, which lets
    // a caller chain them and still report the first reason.
    bool ok = true;

    // Both bounds are allowed values. 64-bit arguments let one function serve narrow fields and
    // computed sizes alike.
    bool range(const char* name, int64_t value, int64_t low, int64_t high) {
        if (ok && (value < low || value > high)) {
            textFormat(text, "%s %lld is not allowed (%lld to %lld)", name,
                       static_cast<long long>(value), static_cast<long long>(low),
                       static_cast<long long>(high));
            ok = false;
        }
        return ok;
    }
    bool flag(const char* name, int32_t value) { return range(name, value, 0, 1); }
    // The attribute counts the hidden this pointer as argument 1, so the format is 2 and its
    // values start at 3.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Always returns false. Output is cut to VIREO_ERRTEXT_MAX bytes with its terminator, so the
// caller's buffer must hold that many.
bool Checker::fail(const char* format, ...) {
    if (!ok) return false;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, VIREO_ERRTEXT_MAX, format, args);
    va_end(args);
    ok = false;
    return false;
}

bool terminated(const char* text, size_t capacity) {
    return std::memchr(text, '\0', capacity) != nullptr;
}

void checkMatrix(Checker& c, const char* name, int32_t custom, const uint8_t* m) {
    // Entries are looked at only for a custom matrix, since applyRules replaces the others with
    // the defaults.
    if (!c.flag(name, custom) || custom == 0) return;
    for (int i = 0; i < 64; ++i)
        if (m[i] == 0) {
            c.fail("%s: entry %d is 0 (1 to 255 allowed)", name, i);
            return;
        }
}

void checkZone(Checker& c, const vireo_zone& z, int index) {
    if (z.progressive_frame > 1 || z.alternate_scan > 1)
        c.fail("zone %d: progressive_frame %d and alternate_scan %d must be 0 or 1", index,
               z.progressive_frame, z.alternate_scan);
}

}  // namespace

// Returns the lowest rate in units of 400 bit/s. For 720x480 there are 45 * 30 = 1350 macroblocks,
// which need 43,200 bytes or 22 buffer units; (22 + 0.5) / (4.39453125e-5 * 0.95) / 400 is about
// 1347.4, rounded up to 1348, or 539,200 bit/s.
int64_t bitRateFloor(const vireo_params& p) {
    // The buffer a rate buys must hold the smallest intra picture (about eight bytes a
    // macroblock at the coarsest quantiser) four times over: below that even a still picture
    // overflows it.
    const int64_t w = p.ve_dv_input != 0 ? 720 : p.ve_w, h = p.ve_dv_input != 0 ? 480 : p.ve_h;
    // Rows are counted in pairs, as MPEG-2 codes them here: 480 lines give 30 rows and 496 give
    // 32.
    const int64_t mbs = (w + 15) / 16 * ((h + 31) / 32 * 2);
    const int64_t vbvUnits = (4 * mbs * 8 + 2047) / 2048;  // 2,048-byte units
    // The buffer size follows the rate at 4.39453125e-5 x 0.95 units per bit/s.
    return static_cast<int64_t>(
        std::ceil((double(vbvUnits) + 0.5) / (4.39453125e-5 * 0.95) / 400.0));
}

// Returns 0, or -1 with the first reason in error_text. Call it before applyRules: it predicts
// that function's effect from the block as the caller filled it. Without forEncoding it stops
// after the picture, stream type, flag and matrix checks.
int validateParams(char* error_text, const vireo_params& p, bool forEncoding) {
    Checker c{error_text};
    c.range("ve_frame_rate_idx", p.ve_frame_rate_idx, 1, 8);
    // DV input fixes the picture at 720 x 480 whatever the block says.
    const int64_t w = p.ve_dv_input != 0 ? 720 : p.ve_w;
    const int64_t h = p.ve_dv_input != 0 ? 480 : p.ve_h;
    if (c.ok && (w < 16 || w > kMaxWidth || w % 16 != 0))
        c.fail("ve_w %lld is not allowed (a multiple of 16 from 16 to %d)",
               static_cast<long long>(w), kMaxWidth);
    // The coded height is rounded up to whole macroblock rows (pairs of them for MPEG-2); the
    // rows below the picture repeat its last line.
    // As the rules will have it: VCD makes MPEG-1, SVCD MPEG-2, and MPEG-1 is constant-rate.
    const bool mpeg1 = p.xe_exec_mode != XE_EXEC_MODE_SVCD &&
                       (p.ve_mpeg1 != 0 || p.xe_exec_mode == XE_EXEC_MODE_VCD);
    // 240 lines stay 240 in MPEG-1 but become 256 in MPEG-2, and it is this rounded height that
    // must fit kMaxHeight.
    const int64_t codedHeight = mpeg1 ? (h + 15) / 16 * 16 : (h + 31) / 32 * 32;
    if (c.ok && (h < 16 || codedHeight > kMaxHeight))
        c.fail("ve_h %lld is not allowed (16 to %d coded lines)", static_cast<long long>(h),
               kMaxHeight);
    // The host's frame holds ve_offset_line lines above the picture.
    c.range("ve_offset_line", p.ve_offset_line, 0, kMaxHeight);
    c.range("ve_coded_width_mode", p.ve_coded_width_mode, 0, 2);
    // Mode 1 keeps two thirds of the width and mode 2 half, and at least 16 columns must remain. A
    // width of 16 fails in both modes; 32 passes in both, with 21 and 16.
    if (c.ok && p.ve_coded_width_mode != 0 && (p.ve_coded_width_mode == 1 ? 2 * w / 3 : w / 2) < 16)
        c.fail("ve_w %lld is too small for ve_coded_width_mode %d", static_cast<long long>(w),
               p.ve_coded_width_mode);
    // The DV planes are coded as decoded: narrowing works on packed lines only.
    if (c.ok && p.ve_coded_width_mode != 0 && p.ve_dv_input != 0)
        c.fail("ve_coded_width_mode %d is not allowed with ve_dv_input", p.ve_coded_width_mode);
    // MPEG-2: the display aspect code. MPEG-1 also takes the pel aspect codes 5 to 14; its 2 to 4
    // are display aspects too, written as the pel aspect code of the picture.
    c.range("ve_aspect_ratio", p.ve_aspect_ratio, 1, mpeg1 ? 14 : 4);
    c.range("ve_exec_mode", p.ve_exec_mode, VE_EXEC_MODE_OPV, VE_EXEC_MODE_ANALYSIS);
    // 2 lies inside the numeric range but is not a stream type, so it needs its own test.
    if (c.ok && (p.xe_exec_mode < XE_EXEC_MODE_ES || p.xe_exec_mode > XE_EXEC_MODE_SVCD ||
                 p.xe_exec_mode == 2))
        c.fail("xe_exec_mode %d is not allowed (0, 1, 3, 4 or 5)", p.xe_exec_mode);
    // Flags written into the stream as single bits.
    c.flag("ve_q_scale_type", p.ve_q_scale_type);
    c.flag("ve_mpeg1_cpf", p.ve_mpeg1_cpf);
    c.flag("ve_drop_frame", p.ve_drop_frame);
    c.flag("ve_closed_gop", p.ve_closed_gop);
    checkMatrix(c, "ve_intra_matrix_custom", p.ve_intra_matrix_custom, p.ve_intra_matrix);
    checkMatrix(c, "ve_nonintra_matrix_custom", p.ve_nonintra_matrix_custom, p.ve_nonintra_matrix);
    if (c.ok && !terminated(p.ve_vinfo_path, sizeof p.ve_vinfo_path))
        c.fail("ve_vinfo_path is not terminated within its %zu bytes", sizeof p.ve_vinfo_path);
    // A failure does not leave here: the checks below do nothing once c.ok is false, and the
    // common exit returns -1.
    if (c.ok && !forEncoding) return 0;

    if (c.ok && (p.ve_gop_p_count < 0 || p.ve_gop_b_count < 0 || p.ve_gop_b_count > 2))
        c.fail("GOP of %d P and %d B pictures is not allowed (P 0 or more, B 0 to 2)",
               p.ve_gop_p_count, p.ve_gop_b_count);
    // Formed in 64 bits so that two large counts cannot overflow before they are compared.
    const int64_t unit = (int64_t{p.ve_gop_p_count} + 1) * (int64_t{p.ve_gop_b_count} + 1);
    // Testing both numbers is enough, because applyRules only cuts the length to whole periods or
    // raises it to one period.
    if (c.ok && (unit > kMaxGopLength || p.ve_gop_length > kMaxGopLength))
        c.fail("GOP length %lld is not allowed (at most %d pictures)",
               static_cast<long long>(std::max<int64_t>(unit, p.ve_gop_length)), kMaxGopLength);
    c.range("ve_seq_header_interval", p.ve_seq_header_interval, 1, INT32_MAX);

    // Bit rates in 400 bit/s units: at most kRateCeiling, and a rate must buy a buffer that
    // holds an intra picture.
    const int64_t floor = bitRateFloor(p);
    // Compares against the floor for this picture size, so the same rate can pass for a small
    // picture and fail for a large one.
    auto rate = [&](const char* name, int32_t value) {
        if (c.ok && (value < floor || value > kRateCeiling))
            c.fail("%s %d (%lld bit/s) is not allowed for %lldx%lld pictures (%lld to %lld)", name,
                   value, static_cast<long long>(value) * 400, static_cast<long long>(w),
                   static_cast<long long>(h), static_cast<long long>(floor),
                   static_cast<long long>(kRateCeiling));
    };
    // applyRules will force the VCD rate, so that rate is judged and the caller's own is ignored.
    // A VCD request with an unfit picture keeps its own rate, as the fallback to MPEG-1 does.
    const bool vcd = p.xe_exec_mode == XE_EXEC_MODE_VCD && isVcdFormat(p);
    // MPEG-1 is checked as constant-rate whatever ve_exec_mode says, matching what applyRules
    // makes of it.
    switch (mpeg1 ? VE_EXEC_MODE_CBR : p.ve_exec_mode) {
        case VE_EXEC_MODE_CBR:
        case VE_EXEC_MODE_MULTIPASS_CBR:
            rate("ve_CBR_brate_avg_idx", vcd ? kVcdRateIdx : p.ve_CBR_brate_avg_idx);
            break;
        case VE_EXEC_MODE_OPV:
            // A minimum of 0 sets no lower bound.
            c.range("ve_OPV_brate_min_idx", p.ve_OPV_brate_min_idx, 0, kRateCeiling);
            rate("ve_OPV_brate_max_idx", p.ve_OPV_brate_max_idx);
            // The quality factor q gives the quantiser q / 10 + 1, at most 112.
            c.range("ve_OPV_q_factor", p.ve_OPV_q_factor, 0, 1110);
            break;
        // Takes the modes not named above. Both the average and the maximum must reach the floor,
        // while a minimum of 0 is accepted.
        default:
            rate("ve_VBR_brate_avg_idx", p.ve_VBR_brate_avg_idx);
            c.range("ve_VBR_brate_min_idx", p.ve_VBR_brate_min_idx, 0, kRateCeiling);
            rate("ve_VBR_brate_max_idx", p.ve_VBR_brate_max_idx);
            if (c.ok && p.ve_VBR_brate_min_idx > p.ve_VBR_brate_max_idx)
                c.fail("VBR bit rates min %d and max %d are not in order", p.ve_VBR_brate_min_idx,
                       p.ve_VBR_brate_max_idx);
            c.range("ve_VBR_exponent_pct", p.ve_VBR_exponent_pct, 0, 100);
            break;
    }
    checkZone(c, p.ve_zone, 0);
    // A start time code of 0 marks an unused extra zone, which is passed over. Messages number the
    // extra zones from 1, as ve_zone is zone 0.
    for (int i = 0; i < VIREO_ZONES_EXTRA && c.ok; ++i)
        if (p.ve_zones[i].zone_start_tc != 0) checkZone(c, p.ve_zones[i], i + 1);
    // These fields are checked only when the display extension is on; stale values are otherwise
    // ignored.
    if (c.ok && p.ve_display_ext != 0) {
        c.range("ve_video_format", p.ve_video_format, 0, 5);
        c.flag("ve_colour_description", p.ve_colour_description);
        if (p.ve_colour_description != 0) {
            c.range("ve_colour_primaries", p.ve_colour_primaries, 1, 255);
            c.range("ve_transfer_characteristics", p.ve_transfer_characteristics, 1, 255);
            c.range("ve_matrix_coefficients", p.ve_matrix_coefficients, 1, 255);
        }
        // 16383 is the largest value of 14 bits.
        c.range("ve_display_h_size", p.ve_display_h_size, 1, 16383);
        c.range("ve_display_v_size", p.ve_display_v_size, 1, 16383);
    }
    c.range("ae_end_option", p.ae_end_option, INT32_MIN, 1 << 20);
    // Past this point c is no longer used. Failures return at once through a comma expression,
    // which writes the text and then yields -1.
    if (!c.ok) return -1;

    if (p.xe_exec_mode != XE_EXEC_MODE_ES) {
        // VCD and SVCD may fall back to system or program streams, which use the packet words.
        if (p.xe_packet_size < kMinPacketSize || p.xe_packet_size > kMaxPacketSize)
            return textFormat(error_text, "xe_packet_size %d is not allowed (%d to %d bytes)",
                              p.xe_packet_size, kMinPacketSize, kMaxPacketSize),
                   -1;
        if (p.xe_packets_per_pack < 1)
            return textFormat(error_text, "xe_packets_per_pack %d is not allowed (1 or more)",
                              p.xe_packets_per_pack),
                   -1;
        // The clock reference has 33 bits of 90 kHz.
        if (p.xe_scr_offset < 0 || p.xe_scr_offset >= (int64_t{1} << 33))
            return textFormat(error_text, "xe_scr_offset %lld is not allowed (0 to 2^33 - 1)",
                              static_cast<long long>(p.xe_scr_offset)),
                   -1;
    }
    // A multiplexed stream has its audio settings checked even when ae_audio_enable is 0; an
    // elementary stream only when audio is on.
    const bool audio = p.xe_exec_mode != XE_EXEC_MODE_ES || p.ae_audio_enable != 0;
    // VCD and SVCD force Layer II audio.
    const bool layer2 = p.ae_exec_mode == AE_EXEC_MODE_MPG || p.xe_exec_mode == XE_EXEC_MODE_VCD ||
                        p.xe_exec_mode == XE_EXEC_MODE_SVCD;
    if (audio && layer2) {
        // For a VCD the rate and channel mode are not judged, because applyRules forces 224 and
        // stereo. An SVCD forces neither, so its values must be valid.
        if (p.xe_exec_mode != XE_EXEC_MODE_VCD && !isLayer2Bitrate(p.ae_mpg_brate))
            return textFormat(error_text,
                              "MPEG/AUDIO: bitrate %d kbps is not allowed phase %d/layer 2",
                              p.ae_mpg_brate, 1),
                   -1;
        if (p.xe_exec_mode != XE_EXEC_MODE_VCD && (p.ae_mpg_mode < 0 || p.ae_mpg_mode > 3))
            return textFormat(error_text, "ae_mpg_mode %d is not allowed (0 to 3)", p.ae_mpg_mode),
                   -1;
        const int rate = app_audio_sample_rate();
        // 0: the host learns the rate only when it opens the source; the audio start checks it.
        if (rate != 0 && checkAudioSampleRate(error_text, rate) < 0) return -1;
    }
    return 0;
}

}  // namespace vireo

// params is dereferenced at once and must not be null.
extern "C" void vireo_params_apply_rules(vireo_params* params) {
    vireo::applyRules(*params);
}

extern "C" void vireo_params_default(vireo_params* p) {
    // Comes first, so a field without an assignment below is 0, and a field added to the block
    // later starts at 0 too.
    std::memset(p, 0, sizeof *p);
    // Start, end and GOP time code are the same, 1:00:00:00.
    const uint32_t oneHour = VIREO_KEY(1, 0, 0, 0);
    p->ve_range_start_tc = oneHour;
    p->ve_range_end_tc = oneHour;
    p->ve_gop_tc_start = oneHour;
    p->xe_packet_size = 2048;
    p->xe_packets_per_pack = 1;
    p->ve_w = 720;
    p->ve_h = 480;
    p->ve_offset_line = 1;
    p->ve_exec_mode = VE_EXEC_MODE_CBR;
    // 15000 units are 6 Mbit/s; the minimum of 5000 and maximum of 22500 used below are 2 and 9
    // Mbit/s.
    p->ve_CBR_brate_avg_idx = 15000;
    p->ve_OPV_brate_min_idx = 5000;
    p->ve_OPV_brate_max_idx = 22500;
    p->ve_OPV_q_factor = 60;
    p->ve_VBR_brate_avg_idx = 15000;
    p->ve_VBR_brate_min_idx = 5000;
    p->ve_VBR_brate_max_idx = 22500;
    p->ve_VBR_exponent_pct = 30;
    p->ve_gop_p_count = 4;
    p->ve_gop_b_count = 2;
    // Equals (4 + 1) * (2 + 1), one whole period, so applyRules keeps it unless pulldown with DVD
    // cuts it to 12.
    p->ve_gop_length = 15;
    p->ve_seq_header_interval = 1;
    p->ve_VBV_buffer_size_idx = 112;
    p->ve_seq_end_code = 1;
    p->ve_aspect_ratio = 2;
    p->ve_DVD = 1;
    p->ve_q_scale_type = 1;
    p->ve_adjust_q_matrix = 1;
    p->ve_frame_rate_idx = 4;
    // Has an effect in applyRules only together with ve_mpeg1, where the limits may clear it.
    p->ve_mpeg1_cpf = 1;
    vireo::loadDefaultIntraMatrix(p->ve_intra_matrix);
    std::memcpy(p->ve_nonintra_matrix, vireo::kDefaultNonIntraMatrix, 64);
    p->ve_video_format = 2;
    p->ve_colour_primaries = 6;
    p->ve_transfer_characteristics = 6;
    p->ve_matrix_coefficients = 6;
    p->ve_display_h_size = 720;
    p->ve_display_v_size = 480;
    p->ae_exec_mode = 2;
    p->ae_mpg_mode = 2;
    p->ae_mpg_brate = 224;
    p->ae_mpg_crc = 1;
    vireo_zone& z = p->ve_zone;
    z.q_char_f = 25;
    z.alternate_scan = 1;
    z.h_filter_idx = 8;
    z.h_filter_param = 100;
    z.h_filter2_idx = 6;
    z.h_filter2_param = 25;
    z.v_filter_val = 4;
    z.dither_max = 8;
    z.intra_dc_prec2_below = 113;
    z.intra_dc_prec1_below = 113;
    std::memset(p->ve_zones, 0, sizeof p->ve_zones);
    std::memset(p->ve_marks, 0, sizeof p->ve_marks);
    std::memset(p->ve_pulldown_list, 0, sizeof p->ve_pulldown_list);
    p->ve_video_enable = 1;
    // Points into this same block and must follow the memset. A block copied byte for byte still
    // points at the text of the original, so the copy needs the pointer set again.
    p->ve_vinfo_source_name = p->ve_vinfo_source_text;
}
