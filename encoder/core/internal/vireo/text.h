// Bounded copies into caller-owned text buffers (VIREO_ERRTEXT_MAX bytes).
#pragma once

#include <cstddef>

#include "vireo/vireo.h"

namespace vireo {

// Copies src (null counts as empty), cut to fit; returns dst.
char* textCopy(char* dst, const char* src, size_t capacity = VIREO_ERRTEXT_MAX);
char* textFormat(char* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vireo
