// What the model library's reader program may take for a file of a given
// size, shared by the reader, which bounds itself, and the converter, which
// bounds the answer it reads and names a reader that ran out. The library
// takes at most 22 times a LightWave file's size over the 20 MiB of the
// process itself (a 25 MB file 444 MiB), 10 times a 3D Studio file's and 7
// times a trueSpace file's; the scene it hands back is at most 5 times the
// file. A base of 256 MiB and 32 times the file, to 4 GiB, leaves room
// beside those, and a file that announces millions of points it does not
// hold is stopped within it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace documents::reader {

inline constexpr uint64_t kAddressBase = uint64_t(256) << 20;
inline constexpr uint64_t kAddressPerByte = 32;
inline constexpr uint64_t kMostAddress = uint64_t(4) << 30;
inline constexpr uint64_t kAnswerBase = uint64_t(1) << 20;
inline constexpr uint64_t kAnswerPerByte = 16;

// The reader's exit status when its memory bound was reached.
inline constexpr int kOutOfMemory = 71;

// The sanitizers reserve terabytes of address space for their own: a build
// with one leaves the reader's address space unbounded.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kBoundsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
inline constexpr bool kBoundsAddressSpace = false;
#else
inline constexpr bool kBoundsAddressSpace = true;
#endif
#else
inline constexpr bool kBoundsAddressSpace = true;
#endif

// The address space the reader gives itself for a file of `size` bytes.
constexpr uint64_t AddressSpace(uint64_t size) {
    const uint64_t room = (kMostAddress - kAddressBase) / kAddressPerByte;
    return size >= room ? kMostAddress : kAddressBase + size * kAddressPerByte;
}

// The most the converter reads of its answer for such a file.
constexpr uint64_t AnswerBytes(uint64_t size) {
    const uint64_t room = (AddressSpace(size) - kAnswerBase) / kAnswerPerByte;
    return size >= room ? AddressSpace(size) : kAnswerBase + size * kAnswerPerByte;
}

}  // namespace documents::reader
