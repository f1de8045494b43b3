// Whole encodings through the core's public interface with the test host, and the outside
// decoder's view of their result, shared by the end-to-end tests and the encoder benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/picture/testing/stream_harness.h"
#include "vireo/vireo.h"

namespace vireo::test {

// Source frames as the host hands them: 4:2:2 lines with the offset line above the picture.
std::vector<std::vector<uint8_t>> host_frames(const std::vector<harness::frame_422>& frames,
                                              int width, int height);

struct encode_result {
    int status = 0;  // 0, or -1 with the core's error in `error`
    std::string error;
    std::vector<uint8_t> output;  // writer 0: the elementary video or the multiplex
    std::vector<uint8_t> audio;   // writer 1
    int pictures = 0;
    double seconds = 0;  // from the start of the pass to its end
};

// One pass over `frames` with `processors` workers (1 or 2); waits at most `limit_s` seconds.
encode_result encode_pass(const vireo_params& params,
                          const std::vector<std::vector<uint8_t>>& frames, int processors,
                          int limit_s = 90);

// Zero bytes in front of start codes beyond the two of the prefix: a stream's stuffing. Runs
// of three are left out, as a slice may end in a zero byte of its own.
size_t stuffing_bytes(const std::vector<uint8_t>& stream);

std::string temp_file(const std::string& name);
void write_file(const std::string& path, const std::vector<uint8_t>& data);
std::vector<uint8_t> read_file(const std::string& path);

// The outside decoder over a stream file: its messages with strict error detection, the
// picture types in display order, and the decoded 4:2:0 pictures.
std::string decoder_messages(const std::string& path);
std::string picture_types(const std::string& path);
std::vector<harness::planes_420> decode_pictures(const std::string& path, int width, int height);

struct quality {
    double psnr_mean = 0, psnr_min = 0, ssim = 0;
    double psnr_overall = 0;  // from the mean squared error of all pictures
    int pictures = 0;
};
quality measure(const std::vector<harness::frame_422>& source,
                const std::vector<harness::planes_420>& decoded, int width, int height);

}  // namespace vireo::test
