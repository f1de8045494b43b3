// Orders a selection's face list from the largest index to the smallest, so
// that faces can be deleted one by one from the end of a mesh's face list.
#pragma once

#include <cstdint>
#include <vector>

namespace modSort {

// Sorts the first `count` values from the largest to the smallest; values
// from `count` on stay where they are. A count beyond the list's size raises
// error 9 (subscript out of range) with the source "modSort" and leaves the
// list unchanged.
void SortLongsDescending(std::vector<int32_t>& values, int32_t count);

// For any selection record with ActiveFaces and ActiveFacesCount.
template <class Selection>
void SortLongsDescending(Selection& selection) {
    SortLongsDescending(selection.ActiveFaces, selection.ActiveFacesCount);
}

}  // namespace modSort
