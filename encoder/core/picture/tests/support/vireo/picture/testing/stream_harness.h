// Encodes generated or given 4:2:2 frames with the picture coders, with a minimal sequence,
// GOP and picture header writer and a simple coarse motion pre-search standing in for the
// analysis steps, so that streams can be checked with an outside decoder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vireo/picture/coder.h"

namespace vireo::harness {

// still: no motion; cut: a flash picture at frame 4 and a new scene from frame 7.
enum class source_kind { pattern_noise, pan, zoom, checkerboard, still, cut };

struct frame_422 {
    std::vector<uint8_t> packed;  // Y Cb Y Cr, width * 2 bytes a line
};

// Frames of a moving test scene; interlaced sources sample the bottom field half a frame later.
std::vector<frame_422> generate_source(source_kind kind, int width, int height, int frames,
                                       bool interlaced);

struct stream_config {
    int width = 720, height = 480;
    bool mpeg1 = false;
    int anchor_distance = 3;  // M: 1 for I/P streams
    int gop_length = 15;
    bool intra_only = false;
    bool progressive = true;  // progressive_frame and frame_pred_frame_dct
    bool alternate_scan = false;
    int intra_dc_precision = 0;
    int q_scale_type = 0;
    bool dither = false;
    bool flat_intra_matrix = false;  // all weights 8
    double quantiser = 8.0;          // wanted quantiser value of an average macroblock
    int batch_cap = 0;               // 0: by the kernels' level
    int max_mb_bits = kMbBitLimit;
    bool dv_input = false;  // the frames reach the coders as DV 4:1:1 planes (720 x 480)
    int frame_rate_code = 4;
    int bit_rate_400 = 15000;
    int vbv_size_16k = 112;
};

struct planes_420 {
    std::vector<uint8_t> y, cb, cr;
};

struct encoded_stream {
    std::vector<uint8_t> bytes;
    std::string types;                     // display order, 'I', 'P', 'B'
    std::vector<int> anchor_frames;        // display numbers of reference pictures
    std::vector<planes_420> anchor_recon;  // the coders' reconstruction of each of them
    double seconds = 0;                    // time spent in the coders
    // Per P picture in coding order, each macroblock's forward frame vector (coder_job).
    std::vector<std::vector<std::array<int16_t, 2>>> p_vectors;
};

// Builds the core's set-up (tables, windows, zones) for the configuration.
const vireo_setup& setup_for(const stream_config& config);

// A source picture as the coders read it: lines, luminance sums and activity weights.
struct picture_input {
    std::unique_ptr<vireo_picture> picture = std::make_unique<vireo_picture>();
    std::vector<mb_activity> activity;
    void fill(const frame_422& frame, int width, const vireo_setup& s, uint32_t dither_phase);
};

// A job for one picture (type 1 I, 2 P, 3 B) with every table the coders read; reference
// planes, vectors and the bit buffer are left to the caller.
coder_job job_for(const stream_config& config, const vireo_setup& s, picture_input& input,
                  coder_work* work, int type);

encoded_stream encode(const stream_config& config, const std::vector<frame_422>& frames);

// 4:2:2 to 4:2:0 planes of a source frame (for quality measures), averaging line pairs.
planes_420 source_planes(const frame_422& f, int width, int height);

double psnr(const uint8_t* a, const uint8_t* b, size_t n);
// Mean SSIM of the luminance over 8 x 8 windows.
double ssim(const uint8_t* a, const uint8_t* b, int width, int height);

// The outside MPEG-2 encoder over 4:2:2 frames at 29.97 frames/s fed through a pipe, at the
// benchmarks' matched settings (MP@ML, GOP 15, 2 B pictures, 6 Mbit/s CBR, VBV 1,835,008 bits,
// one thread) plus `extra` options, into the file `out`. Returns the seconds it took, or -1.
double outside_encode(const std::vector<frame_422>& frames, int width, int height,
                      const std::string& extra, const std::string& out);

// Runs an outside program, its fixed words with each {} in them one of
// `paths`; returns its exit status and what it wrote to stderr, and writes
// its standard output to `output_file` where one is named.
int run_command(const std::string& command, const std::vector<std::string>& paths,
                std::string* error_output, const std::string& output_file = {});
bool tool_available(const char* name);

}  // namespace vireo::harness
