#include "util/modSort.h"

#include <com/Error.h>

#include <algorithm>
#include <functional>

namespace modSort {

void SortLongsDescending(std::vector<int32_t>& values, int32_t count) {
    if (count > static_cast<int64_t>(values.size()))
        com::Raise(com::err::SubscriptOutOfRange, "modSort");
    // Whole numbers sort to one order whatever the method: a selection of
    // thousands of faces must not cost quadratic time.
    if (count <= 0) return;
    std::sort(values.begin(), values.begin() + count, std::greater<>());
}

}  // namespace modSort
