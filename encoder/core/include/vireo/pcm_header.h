// The WAV and AIFF headers of the 16-bit PCM that the core's audio thread
// copies out, for writers of PCM beside the core.
#pragma once

#include <cstdint>

namespace vireo {

// 44 bytes.
void audio_build_wav_header(uint8_t* out, int channels, int rate, uint32_t data_length);
// 54 bytes.
void audio_build_aiff_header(uint8_t* out, int channels, int rate, uint32_t data_length);

}  // namespace vireo
