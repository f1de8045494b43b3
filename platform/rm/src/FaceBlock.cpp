/*
 * Lays a block out as its header followed by equal rooms, each starting with a pointer to the
 * block, so that ReleaseOf needs only a face's address.
 */
#include "FaceBlock.h"

#include <new>

namespace rm::detail {

FaceBlock* FaceBlock::Make(uint32_t capacity) {
    void* at = ::operator new(sizeof(FaceBlock) + size_t(capacity) * kRoom);
    return new (at) FaceBlock(capacity);
}

void* FaceBlock::Take() {
    auto* room = reinterpret_cast<unsigned char*>(this + 1) + size_t(used_++) * kRoom;
    *reinterpret_cast<FaceBlock**>(room) = this;
    return room + kAhead;
}

void FaceBlock::Release(uint32_t holds) {
    // fetch_sub gives the count before the subtraction, so only the call taking the last holds
    // frees the block.
    if (holds_.fetch_sub(holds, std::memory_order_acq_rel) != holds) return;
    this->~FaceBlock();
    ::operator delete(this);
}

void FaceBlock::ReleaseOf(void* face) {
    (*reinterpret_cast<FaceBlock**>(static_cast<unsigned char*>(face) - kAhead))->Release(1);
}

}  // namespace rm::detail
