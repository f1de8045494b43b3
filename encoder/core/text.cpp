/*
 * Writes bounded, zero-terminated text into buffers the caller owns, and returns a null
 * destination untouched.
 */
#include "vireo/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vireo {

char* textCopy(char* dst, const char* src, size_t capacity) {
    if (dst == nullptr || capacity == 0) return dst;
    // One byte is kept for the terminator: capacity 8 takes at most 7 characters. A null source
    // gives empty text.
    const size_t n = src != nullptr ? strnlen(src, capacity - 1) : 0;
    if (n > 0) std::memmove(dst, src, n);
    dst[n] = '\0';
    return dst;
}

char* textFormat(char* dst, const char* format, ...) {
    if (dst == nullptr) return dst;
    va_list args;
    va_start(args, format);
    std::vsnprintf(dst, VIREO_ERRTEXT_MAX, format, args);
    va_end(args);
    return dst;
}

}  // namespace vireo
