// What the model library's reader program may take for a file, shared by
// the reader, which bounds itself, and the converter, which gives it its
// bound, bounds the answer it reads and names the bound a reader reached.
//
// The library's address space was seen to reach, over the 20 MiB of the
// process itself, up to 39 times a 3D Studio file's size (28 for meshes
// seen from one side), 24 times a LightWave file's and 7 times a trueSpace
// file's, and 25 to 29 KB for each material or surface whatever the file's
// size; the scene it hands back up to 7 times the file and 1 KB a
// material. The bound leaves room beside those (48 and 32 times the file,
// 48 KiB a material or surface, over a base of 256 MiB), so that a file
// that announces millions of points it does not hold is stopped within a
// few times what it could hold; and it takes no more than a share of the
// machine's memory, so that no file makes the reader take the memory the
// rest of the machine runs on.
#pragma once

#include <cstdint>
#include <string>

namespace documents::reader {

// The kinds of file the library reads at different costs.
enum class Kind { Studio, LightWave, Other };

// What the converter's walk of a file found that bears on the memory the
// library takes for it: its kind and its materials or surfaces.
struct Contents {
    Kind kind = Kind::Other;
    uint64_t materials = 0;
};

inline constexpr uint64_t kBase = uint64_t(256) << 20;
inline constexpr uint64_t kStudioPerByte = 48;
inline constexpr uint64_t kPerByte = 32;
inline constexpr uint64_t kPerMaterial = uint64_t(48) << 10;
inline constexpr uint64_t kAnswerBase = uint64_t(1) << 20;
inline constexpr uint64_t kAnswerPerByte = 16;
inline constexpr uint64_t kAnswerPerMaterial = uint64_t(8) << 10;

// The memory of the machine the reader runs on, in bytes: its physical
// memory and what is available without swapping, each within the limits of
// the control group it runs in.
struct Machine {
    uint64_t physical = 0;
    uint64_t available = 0;
};

// The machine as this process sees it (/proc/meminfo, the control group's
// limit and use); a figure it cannot read is taken as unlimited.
Machine ThisMachine();

// The reader's bound for a file, and what set it.
struct Bound {
    uint64_t bytes = 0;
    bool byMachine = false;  // a share of the machine's memory, not the file's need
    Machine machine;
};

// What a sound file of `size` bytes and `contents` may take, with room.
uint64_t Need(uint64_t size, const Contents& contents);

// The need, within three quarters of the machine's memory and what it has
// available (never below the base: the library's own start takes that).
Bound BoundFor(uint64_t size, const Contents& contents, const Machine& machine);

// The most the converter reads of the reader's answer within `bound`.
uint64_t AnswerBytes(uint64_t size, const Contents& contents, const Bound& bound);

// "the reader's bound of N MiB" and what set it, for a message.
std::string Described(const Bound& bound);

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

}  // namespace documents::reader
