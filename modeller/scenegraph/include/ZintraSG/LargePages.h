// Room on large pages for the lists a level's passes read at random: over
// hundreds of megabytes each look-up would otherwise also miss the
// processor's page table cache, and each fault would bring in 4 KiB.
#pragma once

#include <cstddef>
#include <vector>

namespace ZintraSG {

// Asks the system to back the whole large pages within [data, data + bytes)
// with large pages; a hint, without effect where there are none.
void AdviseLargePages(const void* data, size_t bytes);

// Has the system back [data, data + bytes) with memory now, on several
// threads, for a large block about to be filled: one thread faulting in
// hundreds of megabytes page by page spends longer there than on the
// filling. Changes no byte; a hint, without effect where the system lacks it.
void PopulateAtOnce(const void* data, size_t bytes);

// Room for room entries in list, which is about to be filled afresh: when it
// must grow, its contents are dropped first rather than moved.
template <class T>
void RoomOnLargePages(std::vector<T>& list, size_t room) {
    if (list.capacity() >= room) return;
    list.clear();
    list.shrink_to_fit();
    list.reserve(room);
    AdviseLargePages(list.data(), room * sizeof(T));
    PopulateAtOnce(list.data(), room * sizeof(T));
}

}  // namespace ZintraSG
