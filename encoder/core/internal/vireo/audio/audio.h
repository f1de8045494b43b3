// The audio side of an encoding: a thread that follows the coded video time and codes the
// matching samples as Layer II frames (into the multiplexer or the second writer) or copies
// them as PCM (with room for a WAV or AIFF header).
#pragma once

#include <cstdint>

#include "vireo/pcm_header.h"
#include "vireo/vireo.h"

namespace vireo {

inline constexpr int kWavHeaderBytes = 44;
inline constexpr int kAiffHeaderBytes = 54;

int audio_thread_start(int priority);
void audio_thread_stop();
int audio_encoding_init(char* error_text, vireo_writer writer);

// At the first picture. rate_hz is the audio's sampling rate; Layer II refuses rates other
// than 32,000, 44,100 and 48,000 Hz. Reads xe_exec_mode from the core's parameters.
int audio_setup(char* message, int ae_exec_mode, int ae_mpg_mode, int ae_mpg_brate, int rate_hz,
                int ae_mpg_crc, float frame_rate, int start_field);
int audio_reserve_header(char* message);
// mode < 0: codes the pending audio on the calling thread; otherwise wakes the audio thread.
int audio_advance(int mode, char* message, int field_count);
int audio_finish();
int audio_encode_pending(char* message);
void audio_wav_header_copy(uint8_t* destination);
void audio_aiff_header_copy(uint8_t* destination);

// Audio progress for tests and the loop.
int64_t audio_target_samples();
int64_t audio_done_samples();
bool audio_failed();

void swap_words(uint32_t* destination, const uint32_t* source, int count);
void swap_samples(uint32_t* destination, const uint32_t* source, int count);

// The loop's seams.
int audio_step_catch_up(int field, char* error_text);
int audio_step_finish(char* error_text);

}  // namespace vireo
