// The AVI writer's module (zmedia_avi.so): the part that needs FFmpeg,
// loaded at the first recording, behind one C entry point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

inline constexpr const char* kAviModule = "zmedia_avi.so";
inline constexpr const char* kAviEntry = "zmedia_avi_backend";
// Raised when the header changes, so that a stale module is refused.
inline constexpr int kAviBackendVersion = 1;

struct AviBackend {
    int version;
    // An open file for frames of width x height at fps, with its header
    // written; null when it cannot be.
    void* (*open)(const char* path, int width, int height, int fps);
    // One frame of stored lines as frame `index`: 0 written, 1 out of
    // memory, 2 not written (errno the system's reason where it gave one).
    int (*write)(void* file, int64_t index, const uint8_t* data, size_t size);
    // Writes the index and closes the file; true when it is complete.
    bool (*finish)(void* file);
    void (*free)(void* file);
};

}  // namespace media
