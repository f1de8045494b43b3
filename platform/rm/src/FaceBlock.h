// Room for many faces in one heap block, handed out in turn and never
// reused: a mesh of thousands of faces then costs a few blocks, not one a
// face. A block goes once the builder filling it has let it go and its last
// face has gone (faces may outlive their builder).
#pragma once

#include "rm/Face.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rm::detail {

class alignas(16) FaceBlock {
public:
    // A block for capacity faces, held by its maker until LetGo.
    static FaceBlock* Make(uint32_t capacity);
    uint32_t Capacity() const { return capacity_; }
    bool Full() const { return used_ == capacity_; }
    // The next face's room, held until the face goes. Only the maker's
    // thread takes room; the block must not be full.
    void* Take();
    // The maker's end of the block: it makes no more faces in it.
    void LetGo() { Release(1 + capacity_ - used_); }
    // Lets go of the room of a face that Take gave, from any thread.
    static void ReleaseOf(void* face);

private:
    explicit FaceBlock(uint32_t capacity) : holds_(1 + capacity), capacity_(capacity) {}
    // holds fewer; the last one frees the block.
    void Release(uint32_t holds);
    // Each face's room starts with its block, one malloc alignment ahead.
    static constexpr size_t kAhead = 16;
    static constexpr size_t kRoom = kAhead + (sizeof(Face) + 15) / 16 * 16;

    // The maker's and one per room, given room or not: taking room then
    // costs no atomic step, and the maker lets go of the rooms unused.
    std::atomic<uint32_t> holds_;
    uint32_t used_ = 0;
    const uint32_t capacity_;
};

}  // namespace rm::detail
