// Every numeric field of the parameter block at extreme values, through the whole public
// interface: a block is refused at initialisation with its reason, or it encodes a short source
// from frames of exactly the documented size and ends. Run under the sanitizers, this is the
// check that no value reaches a table, a buffer or an arithmetic overflow unchecked.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vireo/params.h"
#include "vireo/steps.h"
#include "vireo/testing/encode_run.h"

namespace vireo::test {
namespace {

struct Field {
    const char* name;
    int32_t vireo_params::*member;
};

#define FIELD(name)                \
    Field {                        \
#name, &vireo_params::name \
    }
const Field kFields[] = {
    FIELD(ve_range_start_valid),
    FIELD(ve_range_end_valid),
    FIELD(ve_drop_frame),
    FIELD(ve_gop_tc_counted),
    FIELD(xe_exec_mode),
    FIELD(xe_packet_size),
    FIELD(xe_packets_per_pack),
    FIELD(ve_w),
    FIELD(ve_h),
    FIELD(ve_offset_line),
    FIELD(ve_coded_width_mode),
    FIELD(ve_dv_input),
    FIELD(ve_exec_mode),
    FIELD(ve_kernel_set),
    FIELD(ve_CBR_brate_avg_idx),
    FIELD(ve_OPV_brate_min_idx),
    FIELD(ve_OPV_brate_max_idx),
    FIELD(ve_OPV_q_factor),
    FIELD(ve_VBR_brate_avg_idx),
    FIELD(ve_VBR_brate_min_idx),
    FIELD(ve_VBR_brate_max_idx),
    FIELD(ve_VBR_exponent_pct),
    FIELD(ve_gop_p_count),
    FIELD(ve_gop_b_count),
    FIELD(ve_gop_length),
    FIELD(ve_seq_header_interval),
    FIELD(ve_loop_option),
    FIELD(ve_VBV_buffer_size_idx),
    FIELD(ve_vbv_option),
    FIELD(ve_seq_end_code),
    FIELD(ve_aspect_ratio),
    FIELD(ve_DVD),
    FIELD(ve_q_scale_type),
    FIELD(ve_adjust_q_matrix),
    FIELD(ve_closed_gop),
    FIELD(ve_fixed_gop_length),
    FIELD(ve_fixed_vbv_delay),
    FIELD(ve_frame_rate_idx),
    FIELD(ve_i32_pulldown),
    FIELD(ve_mpeg1),
    FIELD(ve_mpeg1_cpf),
    FIELD(ve_intra_matrix_custom),
    FIELD(ve_nonintra_matrix_custom),
    FIELD(ve_display_ext),
    FIELD(ve_video_format),
    FIELD(ve_colour_description),
    FIELD(ve_colour_primaries),
    FIELD(ve_transfer_characteristics),
    FIELD(ve_matrix_coefficients),
    FIELD(ve_display_h_size),
    FIELD(ve_display_v_size),
    FIELD(ve_checksum_check),
    FIELD(ve_gop_reserved_bytes),
    FIELD(ae_exec_mode),
    FIELD(ae_end_option),
    FIELD(ae_mpg_mode),
    FIELD(ae_mpg_brate),
    FIELD(ae_mpg_crc),
    FIELD(ve_vinfo_enable),
    FIELD(ve_video_enable),
    FIELD(ae_audio_enable),
    FIELD(ve_coder_option),
};
#undef FIELD

const int32_t kValues[] = {INT_MIN, -1, 0, 1, 2, 5, 16, 255, 1023, 1000000, INT_MAX};

std::unique_ptr<vireo_params> baseParams() {
    auto p = std::make_unique<vireo_params>();
    vireo_params_default(p.get());
    p->ve_w = 352, p->ve_h = 288, p->ve_frame_rate_idx = 3;
    p->ve_CBR_brate_avg_idx = 3000000 / 400;
    p->ve_gop_p_count = 1, p->ve_gop_b_count = 2, p->ve_gop_length = 6;
    p->ve_vinfo_source_name = nullptr;
    return p;
}

// Frames of exactly (ve_offset_line + height) lines of 2 x width bytes, as vireo.h lays them
// out, so AddressSanitizer catches every read outside them: a moving saw-tooth, or a still
// horizontal ramp.
std::vector<std::vector<uint8_t>> exactFrames(const vireo_params& p, int count,
                                              bool moving = true) {
    const size_t width = p.ve_dv_input ? 720 : size_t(p.ve_w);
    const size_t height = p.ve_dv_input ? 480 : size_t(p.ve_h);
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> f((size_t(p.ve_offset_line) + height) * 2 * width, 128);
        for (size_t i = 1; i < f.size(); i += 2) {
            const size_t x = i / 2 % width;
            f[i] = uint8_t(moving ? 16 + (i / 2 + 3 * size_t(n)) % 200 : 16 + x * 200 / width);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST(ParamsExtremes, EveryFieldIsRefusedWithItsReasonOrEncodes) {
    vireo_loop_steps = vireo_default_steps();
    int refused = 0, encoded = 0;
    for (const Field& field : kFields) {
        for (int32_t value : kValues) {
            auto p = baseParams();
            p.get()->*field.member = value;
            SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(value));
            char text[VIREO_ERRTEXT_MAX] = "";
            // The set-up alone sizes tables from the geometry: it must refuse first.
            if (vireo_set_params(text, p.get()) != 0) {
                EXPECT_NE(text[0], '\0');
                ++refused;
                continue;
            }
            const encode_result r = encode_pass(*p, exactFrames(*p, 8), 1, 30);
            if (r.status != 0) {
                // Refused at initialisation, or stopped with a reason; never a silent end.
                EXPECT_FALSE(r.error.empty());
                EXPECT_NE(r.error, "the encoding did not end in time");
                ++refused;
                continue;
            }
            ++encoded;
            if (p->ve_video_enable) {
                EXPECT_GT(r.output.size(), 100u);
            }
        }
    }
    std::printf("%d blocks refused, %d encoded\n", refused, encoded);
    EXPECT_GT(encoded, 100);
}

// The zone bytes a stream carries as single bits.
TEST(ParamsExtremes, ZoneFlagsOtherThanZeroOrOneAreRefused) {
    for (int which = 0; which < 2; ++which) {
        for (int value : {2, 255}) {
            auto p = baseParams();
            (which == 0 ? p->ve_zone.progressive_frame : p->ve_zone.alternate_scan) =
                uint8_t(value);
            char text[VIREO_ERRTEXT_MAX] = "";
            ASSERT_EQ(vireo_create(text, 1, 0, 0), 0) << text;
            EXPECT_NE(vireo_encoding_init(text, p.get(), 0, nullptr, nullptr), 0);
            EXPECT_NE(std::string(text).find("zone 0:"), std::string::npos) << text;
            vireo_terminate(text);
        }
    }
    auto p = baseParams();
    p->ve_zones[3].zone_start_tc = VIREO_KEY(1, 0, 0, 4);
    p->ve_zones[3].progressive_frame = 7;
    char text[VIREO_ERRTEXT_MAX] = "";
    EXPECT_NE(validateParams(text, *p, true), 0);
    EXPECT_NE(std::string(text).find("zone 4:"), std::string::npos) << text;
}

// Bit rates: the lowest accepted one encodes a still picture (busier ones may need more, and
// stop with the buffer's message); one unit less is refused at initialisation with the reason.
TEST(ParamsExtremes, LowestAcceptedBitRateEncodesAndLowerIsRefused) {
    vireo_loop_steps = vireo_default_steps();
    for (bool mpeg1 : {false, true}) {
        for (int size : {288, 576}) {
            auto p = baseParams();
            p->ve_mpeg1 = mpeg1;
            p->ve_w = size == 576 ? 720 : 352, p->ve_h = size;
            p->ve_CBR_brate_avg_idx = int32_t(bitRateFloor(*p));
            SCOPED_TRACE(std::to_string(p->ve_w) + "x" + std::to_string(size) +
                         (mpeg1 ? " MPEG-1 at " : " MPEG-2 at ") +
                         std::to_string(p->ve_CBR_brate_avg_idx * 400));
            const encode_result r = encode_pass(*p, exactFrames(*p, 30, false), 1);
            EXPECT_EQ(r.status, 0) << r.error;
            --p->ve_CBR_brate_avg_idx;
            const encode_result low = encode_pass(*p, exactFrames(*p, 2), 1);
            EXPECT_NE(low.status, 0);
            EXPECT_NE(low.error.find("ve_CBR_brate_avg_idx"), std::string::npos) << low.error;
        }
    }
}

}  // namespace
}  // namespace vireo::test
