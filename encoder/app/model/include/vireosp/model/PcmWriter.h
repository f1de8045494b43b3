// Uncompressed audio output: the job's audio as 16-bit PCM in a WAV or an
// AIFF file, written before the encoding run. The file is written beside the
// target and renamed over it when complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"

namespace vireosp {

// The 44-byte WAV and 54-byte AIFF headers for `data_bytes` of samples (the
// encoder core's).
std::vector<uint8_t> wav_header(uint32_t data_bytes, int channels, uint32_t rate);
std::vector<uint8_t> aiff_header(uint32_t data_bytes, int channels, uint32_t rate);

// Progress: the bar's range at the start, then the position; returning true
// asks to stop (the user's Cancel).
struct pcm_progress {
    std::function<void(uint32_t range)> begin;
    std::function<bool(uint32_t position)> step;
};

// Writes the job's audio file (audio kind 2 WAV, 3 AIFF). 0 when complete or
// cancelled, 1 when the final header could not be written, -1 on another
// failure; message holds the reason.
int write_pcm_audio(sources::job& j, std::string& message, const pcm_progress* progress);

}  // namespace vireosp
