/*
 * Keeps the process-wide ring of frame slots and the event type with which threads signal each
 * other. frame_ring_create maps one anonymous block and cuts it into slots followed by the spare
 * buffers. The ring and the source mutex are function-local statics, so every caller shares the
 * same ones. frame_ring_create has to succeed before a slot's frame pointer is used.
 */
#include "vireo/sources/FrameRing.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

#include <sys/mman.h>

namespace sources {

void ring_unmap::operator()(uint8_t* block) const {
    ::munmap(block, kRingBytes);
}

void auto_event::set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    // Notified after the mutex is released, so the woken thread need not wait for it. The flag
    // stays set, so a set() that comes before wait() is not lost.
    cv_.notify_one();
}

void auto_event::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool auto_event::is_set() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

// A negative ms waits without limit and 0 only polls; false means the time ran out.
bool auto_event::wait(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms < 0)
        cv_.wait(lock, [this] { return signalled_; });
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled_; }))
        return false;
    // Cleared under the same lock, so one set() lets one waiter through.
    signalled_ = false;
    return true;
}

frame_ring& the_frame_ring() {
    static frame_ring ring;
    return ring;
}

std::mutex& source_lock() {
    static std::mutex lock;
    return lock;
}

bool set_offset_lines(int32_t lines, size_t pitch) {
    // Dividing the limit, not multiplying the lines, keeps a huge count from overflowing.
    if (lines < 0 || pitch == 0 || size_t(lines) > kSlotFrameOffset / pitch) return false;
    the_frame_ring().lead_bytes = size_t(lines) * pitch;
    return true;
}

int frame_ring_create() {
    frame_ring& ring = the_frame_ring();
    if (!ring.memory) {
        // On large pages where the system gives them: the slots' first frames would otherwise
        // fault in some 13,000 small pages.
        void* block =
            ::mmap(nullptr, kRingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
            ::madvise(block, kRingBytes, MADV_HUGEPAGE);  // advice only
#endif
            ring.memory.reset(static_cast<uint8_t*>(block));
        }
        if (!ring.memory) {
            std::fprintf(stderr, "APP: VirtualAlloc failed: err = %lu\n", (unsigned long)ENOMEM);
            return -1;
        }
        for (int k = 0; k < kRingSlots; ++k) {
            ring.slot[k].frame = ring.memory.get() + k * kSlotBlockBytes + kSlotFrameOffset;
            ring.slot[k].free_event.reset();
            ring.slot[k].filled_event.reset();
        }
        ring.spare_a = ring.memory.get() + kRingSlots * kSlotBlockBytes;
        ring.spare_b = ring.spare_a + 1658880;
    }
    // Constructs the static mutex now; it is not locked here.
    source_lock();
    return 0;
}

}  // namespace sources
