// A strict reader of video elementary streams for the tests: the sequence header and its
// extension, every picture header with its vbv_delay, and the checks a conformance checker
// makes of them (delivery at the constant rate, the level, size and aspect codes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vireo::test {

struct EsSequence {
    size_t pos = 0;
    int width = 0, height = 0, aspect = 0, frame_rate_code = 0;
    int64_t bit_rate_value = 0;  // 400 bit/s units, with the extension's high bits
    int vbv_buffer_size = 0;     // 16,384-bit units, with the extension's high bits
    int constrained = 0;
    bool extension = false;
    int profile_level = -1, progressive_sequence = -1;
    // The matrices the header loads, in the stream's zigzag order; none loaded means the
    // defaults. A quantiser matrix extension after the header replaces them.
    bool intra_matrix_loaded = false, non_intra_matrix_loaded = false;
    std::array<uint8_t, 64> intra_matrix{}, non_intra_matrix{};
};

struct EsPicture {
    size_t pos = 0;  // of the picture start code
    int type = 0, temporal_reference = 0, vbv_delay = 0;
    int repeat_first_field = 0;
    // From the picture coding extension (MPEG-2); -1 without one.
    int intra_dc_precision = -1;  // bits
    int q_scale_type = -1, intra_vlc_format = -1, alternate_scan = -1;
    int frame_pred_frame_dct = -1, top_field_first = -1, progressive_frame = -1;
};

struct EsStream {
    std::vector<EsSequence> sequences;
    std::vector<EsPicture> pictures;
    bool mpeg2 = false;
    std::string error;
};

EsStream parseElementaryStream(const std::vector<uint8_t>& bytes);

// The lowest Main Profile level (0x48 Main, 0x46 High-1440, 0x44 High) that holds the
// sequence's size, frame rate, bit rate and buffer, or -1.
int lowestLevel(const EsSequence& s);

// The sequence checks: every sequence header the same, the level written is the lowest that
// holds it (MPEG-2), the size and the aspect code as given. Empty when all hold.
std::string checkSequence(const EsStream& s, int width, int height, int aspect);

// vbv_delay against delivery at the header's constant rate: the decoding time that each
// picture's delay gives (arrival of its start code's last byte plus the delay) must advance by
// exactly one picture period per picture, within one 90 kHz tick. A variable-rate stream must
// carry 0xFFFF in every picture. Streams with repeated fields are refused. Empty when all hold;
// else the first failure.
std::string checkVbvDelay(const EsStream& s, bool constant_rate);

}  // namespace vireo::test
