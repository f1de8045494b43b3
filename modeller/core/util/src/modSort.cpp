#include "util/modSort.h"

#include <com/Error.h>

#include <utility>

namespace modSort {

void SortLongsDescending(std::vector<int32_t>& values, int32_t count) {
    if (count > static_cast<int64_t>(values.size()))
        com::Raise(com::err::SubscriptOutOfRange, "modSort");
    const int64_t n = count;
    for (int64_t i = 0; i < n; ++i) {
        int64_t best = i;
        for (int64_t j = i + 1; j < n; ++j)
            if (values[j] > values[best]) best = j;
        if (best != i) std::swap(values[i], values[best]);
    }
}

}  // namespace modSort
