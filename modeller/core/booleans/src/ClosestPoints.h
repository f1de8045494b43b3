// The closest pair of points between two point lists, found through a grid
// over the second list instead of by trying every pair.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace modCSG::detail {

// The first pair (i, j), taking i then j in ascending order, whose distance
// |b[j] - a[i]| (in Singles) is the least and under 1e14; (-1, -1) when
// there is none.
std::pair<int32_t, int32_t> ClosestPair(const std::vector<meshedit::ZGXVector>& a,
                                        const std::vector<meshedit::ZGXVector>& b);

}  // namespace modCSG::detail
