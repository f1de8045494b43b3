// MPEG-1 Layer II frame coder: 1,152 samples per channel in, one frame out. The bit allocation
// uses no psychoacoustic model: bits go to the unit whose quantisation noise level is highest.
#pragma once

#include <cstdint>

namespace vireo {

inline constexpr int kL2FrameSamples = 1152;
inline constexpr int kL2BufferWords = 1728 / 4 + 4;

// Header modes.
enum { L2_STEREO = 0, L2_JOINT_STEREO = 1, L2_DUAL_CHANNEL = 2, L2_SINGLE_CHANNEL = 3 };

struct l2_settings {
    int mode;            // header mode
    int crc;             // nonzero: CRC protection
    int bitrate_index;   // 1..14
    int sampling_index;  // 0 44,100, 1 48,000, 2 32,000
};

struct l2_encoder {
    l2_settings s{};
    int nch = 2;
    int frame_bytes = 0;     // d
    double fraction = 0;     // x
    double padding_acc = 0;  // r
    int padding = 0;
    int frame_bits = 0;
    uint32_t header = 0;
    int table = 0;        // 0 a, 1 b, 2 c, 3 d
    int sblimit = 0;      // S
    int coded_limit = 0;  // K
    int cum[33] = {};     // cum(n)
    // Per frame results that tests and the packer read.
    int frame_mode = 0;
    int mode_extension = 0;
    int bound = 0;
    int alloc[2][32] = {};
    int scfsi[2][32] = {};
    int scf[2][3][32] = {};
    float sb[2][3][12][32] = {};  // [ch][part][sample][subband]
    int16_t input[2][kL2FrameSamples] = {};
    // A ring of the last 512 samples of each channel, held twice over so that the 512 from any
    // start lie in one run.
    float history[2][1024] = {};
    int history_pos[2] = {};
};

// Lookups in the standard's tables: the index of a bit rate in kbit/s (-1 when not allowed) and of
// a sampling rate in Hz (-1 when not allowed).
int l2_bitrate_index(int kbps);
int l2_sampling_index(int hz);
int l2_bitrate_kbps(int index);
int l2_sampling_hz(int index);

void l2_tables_init();
void l2_init(l2_encoder& e, const l2_settings& s);

// Decide padding and return the frame length in bytes; the samples of the frame go into
// e.input (stereo: input[0] left, input[1] right).
int l2_next_frame_mono(l2_encoder& e);
int l2_next_frame_stereo(l2_encoder& e);

// Code the frame read into e.input into out (32-bit words, first bit most significant). Returns
// the frame length in bytes.
int l2_encode_frame_mono(l2_encoder& e, uint32_t* out);
int l2_encode_frame_stereo(l2_encoder& e, uint32_t* out);

// The analysis filterbank alone (tests compare it with a reference synthesis).
void l2_analysis(l2_encoder& e, int ch);

}  // namespace vireo
