// The core's log: one line per call on the debug output, under one lock.
#pragma once

#include <cstdarg>

extern "C" {
void vireo_log_open(void);
void vireo_log_close(void);
void vireo_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vireo_log_text(const char* text);
void vireo_log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vireo_log_error_text(const char* text);
}

namespace vireo {
inline constexpr const char* kLogPrefix = "Vireo:";
inline constexpr const char* kLogErrorPrefix = "Vireo:***ERROR*** ";
inline constexpr const char* kVersion = "2.67 Vireo Core";
inline constexpr const char* kBuildDate = "Nov 13 2002";
inline constexpr const char* kBuildTime = "18:45:37";
inline constexpr int kLogLineMax = 32768;
}  // namespace vireo
