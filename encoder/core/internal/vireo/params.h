// Parameter block defaults, rules and the checks made before an encoding is set up.
#pragma once

#include <cstdint>

#include "vireo/vireo.h"

namespace vireo {

// Limits of the set-up's tables: the quarter-resolution plane holds 192 x 160 samples.
inline constexpr int kMaxWidth = 768;
inline constexpr int kMaxHeight = 640;
inline constexpr int kMaxGopLength = 1024;    // coding-plan slots
inline constexpr int kMinPacketSize = 128;    // room for pack, system and packet headers
inline constexpr int kMaxPacketSize = 65535;  // 16-bit packet length
// Highest bit rate in 400 bit/s units: the stream's field holds at most High Level's 80 Mbit/s.
inline constexpr int64_t kRateCeiling = 200000;

extern const uint8_t kDefaultNonIntraMatrix[64];
// Loads the default intra matrix (that of ISO/IEC 13818-2) into a parameter block's matrix.
void loadDefaultIntraMatrix(uint8_t* matrix);

// Name of a frame-rate index in the rules' messages ("29.97", "reserved", ...).
const char* frameRateName(int index);
// Rate of a valid index (1..8), or -1.0 for any other.
double frameRate(int index);
// Frames counted in one second of time code (30 for 30000/1001, 60 for index 8); 0 if invalid.
int timeCodeFramesPerSecond(int index);

// Makes the core's copy consistent; logs every change a user might not expect. Never fails.
void applyRules(vireo_params& p);

// Refuses a block that would make the set-up or the encoding overrun a table or divide by
// zero. forEncoding adds the checks of what only an encoding pass reads (GOP pattern, packets,
// audio). Returns 0 or -1 with the reason in error_text.
int validateParams(char* error_text, const vireo_params& p, bool forEncoding);

// Lowest bit rate (400 bit/s units) whose buffer holds the smallest intra picture four times.
int64_t bitRateFloor(const vireo_params& p);

// Checks an audio sampling rate for Layer II output; -1 with the system's message otherwise.
int checkAudioSampleRate(char* error_text, int rateHz);

}  // namespace vireo

extern "C" void vireo_params_apply_rules(vireo_params* params);
