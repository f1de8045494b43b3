// The reader's memory bound in a sanitizer's build, whose shadow memory
// takes terabytes of address space, so that no address-space bound fits:
// the heap its allocator hands out instead.
#pragma once

#include <cstdint>

namespace readmodel {

// Ends the process with `status` once the heap blocks it holds come past
// `most` bytes, or when the sanitizer's allocator refuses a request as more
// than it can give (its report said first). The allocator takes a bound on
// one request only as an option at the start, before it marks a block's
// shadow (an eighth of the block): the first call starts the program once
// more from `argv` with it. False in a build without a sanitizer's
// allocator: there the address space is bounded.
bool BoundSanitizerHeap(uint64_t most, int status, char** argv);

}  // namespace readmodel
