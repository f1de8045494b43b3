// How the process's heap keeps freed memory. A level is lists of small
// lists: smoothing or dividing a model frees and makes millions of them a
// pass. By default glibc hands the heap's top back past 128 KiB free and
// maps every block over a threshold it moves as blocks come and go, so each
// pass faulted the same pages in afresh, at a speed that depended on what
// ran before it. Fixed thresholds keep freed memory for the next pass; and
// without the fast bins a freed list joins its free neighbours at once, not
// in one long sweep at the next large request.
#include "ZintraSG/LargePages.h"

#include "ZintraSG/AtOnce.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace ZintraSG {
namespace {

const bool kHeapPolicySet = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MXFAST, 0);
    return true;
}();

}  // namespace

void AdviseLargePages(const void* data, size_t bytes) {
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (begin + bytes) & ~(kLarge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void PopulateAtOnce(const void* data, size_t bytes) {
    constexpr size_t kFrom = size_t(16) << 20;
    constexpr uintptr_t kPiece = uintptr_t(2) << 20, kPage = 4096;
    if (bytes < kFrom) return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(kPage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(data) + bytes;
    EachAtOnce(size_t((end - begin + kPiece - 1) / kPiece), 1, [&](size_t i) {
        const uintptr_t from = begin + i * kPiece, to = std::min(end, from + kPiece);
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
}

}  // namespace ZintraSG
