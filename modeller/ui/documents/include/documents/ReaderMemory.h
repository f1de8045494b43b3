// What the model library's reader program may take for a file, shared by
// the reader, which bounds itself, and the converter, which gives it its
// bound, bounds the answer it reads and names the bound a reader reached.
//
// The library's address space was seen to reach, over the 20 MiB of the
// process itself, up to 39 times a 3D Studio file's size (28 for meshes
// seen from one side), 24 times a LightWave file's and 7 times a trueSpace
// file's; 18.4 KiB for each 3D Studio material and 25.5 KiB for each
// LightWave surface, whether it holds more than its name or not; 5.6 KiB
// for each 3D Studio object of one triangle (nothing more for its key-frame
// node, 2.9 KiB for a node of no object) and 8.8 KiB for each LightWave
// layer. The scene it hands back takes up to 7 times the file and 0.6 KB a
// material or surface. The bound leaves room beside those (48 and 32 times
// the file; 48 KiB a material or surface, 8 KiB an object, 4 KiB a node,
// 16 KiB a layer; over a base of 256 MiB), so that a file that announces
// millions of points it does not hold is stopped within a few times what
// it could hold. A material or surface of a name alone earns no room of
// its own: a file of them is bounded by its size, as it holds nothing. And
// the bound takes no more than a share of the memory the machine, or the
// control group the program runs in, has free, so that no file makes the
// reader take the memory the rest of the session runs on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace documents::reader {

// The kinds of file the library reads at different costs.
enum class Kind { Studio, LightWave, Other };

// What the converter's walk of a file found that bears on the memory and
// time the library takes for it.
struct Contents {
    Kind kind = Kind::Other;
    uint64_t materials = 0;  // materials or surfaces that hold more than a name
    uint64_t empty = 0;      // those of a name alone
    uint64_t objects = 0;    // 3D Studio named objects
    uint64_t nodes = 0;      // 3D Studio key-frame nodes
    uint64_t layers = 0;     // LightWave layers
};

inline constexpr uint64_t kBase = uint64_t(256) << 20;
inline constexpr uint64_t kStudioPerByte = 48;
inline constexpr uint64_t kPerByte = 32;
inline constexpr uint64_t kPerMaterial = uint64_t(48) << 10;
inline constexpr uint64_t kPerObject = uint64_t(8) << 10;
inline constexpr uint64_t kPerNode = uint64_t(4) << 10;
inline constexpr uint64_t kPerLayer = uint64_t(16) << 10;
inline constexpr uint64_t kAnswerBase = uint64_t(1) << 20;
inline constexpr uint64_t kAnswerPerByte = 16;
inline constexpr uint64_t kAnswerPerMaterial = uint64_t(8) << 10;

// The memory of the machine the reader runs on, in bytes: its physical
// memory and what is available without swapping, each within the limits of
// the control group it runs in, and whether a group's limit is the lower:
// a session's or a container's, not the machine's.
struct Machine {
    uint64_t physical = 0;
    uint64_t available = 0;
    bool byGroup = false;
};

// A memory control group's figures, in bytes (kNoFigure where it gives
// none): its hard limit, the limit past which it is throttled and
// reclaimed (version 2's memory.high), its use, and the part of that use
// the system takes back as the group needs room (Reclaimable).
inline constexpr uint64_t kNoFigure = UINT64_MAX;
struct Group {
    uint64_t limit = kNoFigure;
    uint64_t high = kNoFigure;
    uint64_t used = 0;
    uint64_t reclaimable = 0;
};

// What of a control group's use the system takes back as the group needs
// room, from the text of its memory.stat (version 2's names, or version
// 1's hierarchical "total_" ones): its file pages, active and inactive,
// less those dirty or under writeback. Missing figures count as none.
uint64_t Reclaimable(const std::string& stat, bool v2);

// The machine of `physical` bytes with `available` free, within each of
// `groups` (the program's and those above it): no more than the smallest
// limit, and no more available than any group has left under its limit.
Machine WithinGroups(uint64_t physical, uint64_t available, const std::vector<Group>& groups);

// The machine as this process sees it (/proc/meminfo, its memory control
// groups' limits and use, version 2 or 1); a figure it cannot read is taken
// as unlimited.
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
// with one bounds the reader's heap instead, by as many bytes.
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
