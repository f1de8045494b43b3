// The ring of 64 frame slots the encoder core takes its pictures from, with
// the two spare frame buffers, and the program-wide source lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace sources {

// An auto-reset event: a wait consumes the signal.
class auto_event {
public:
    void set();
    void reset();
    // Waits up to `ms` milliseconds (negative: forever); true when signalled.
    bool wait(int ms = -1);
    bool is_set() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

struct frame_slot {
    auto_event free_event;
    auto_event filled_event;
    uint8_t* frame = nullptr;
    // Read by the encoder's workers; the driver also rewrites it after a stop,
    // outside the events' hand-over.
    std::atomic<int32_t> status{0};
    int32_t chapter = 0;
    std::string message;
};

inline constexpr int kRingSlots = 64;
inline constexpr size_t kSlotBlockBytes = 835328;
inline constexpr size_t kSlotFrameOffset = 2944;
inline constexpr size_t kRingBytes = kRingSlots * kSlotBlockBytes + 2 * 1658880;

// Gives the ring's block back to the system.
struct ring_unmap {
    void operator()(uint8_t* block) const;
};

struct frame_ring {
    std::unique_ptr<uint8_t, ring_unmap> memory;
    frame_slot slot[kRingSlots];  // "slots" is a macro where Qt is included
    uint8_t* spare_a = nullptr;   // given to sources by the encode driver (unused by them)
    uint8_t* spare_b = nullptr;
    // Bytes above each picture in the frames handed to the core: its ve_offset_line lines,
    // which lie in the room before a slot's frame.
    size_t lead_bytes = 0;
};

// The ring; empty until frame_ring_create succeeded.
frame_ring& the_frame_ring();

// Allocates the ring once; 0, or -1 when the memory cannot be had.
int frame_ring_create();

// The pictures are written at a slot's frame; the core is told of `lines` lines of `pitch`
// bytes above them (ve_offset_line). False, leaving the ring as it was, when they do not fit
// the room before a slot's frame.
bool set_offset_lines(int32_t lines, size_t pitch);

// The frame of a slot as the core takes it: `lead_bytes` before the picture.
inline uint8_t* core_frame(const frame_slot& slot) {
    return slot.frame - the_frame_ring().lead_bytes;
}

// Taken around every frame conversion of sources that need it.
std::mutex& source_lock();

}  // namespace sources
