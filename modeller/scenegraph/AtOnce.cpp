/*
 * Splits the indexes from 0 to n - 1 into half-open ranges that TBB may run on several threads at
 * once.
 */
#include "ZintraSG/AtOnce.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace ZintraSG {

void ForBlocksAtOnce(size_t n, size_t grain, const std::function<void(size_t, size_t)>& block) {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, grain),
                      [&](const tbb::blocked_range<size_t>& r) { block(r.begin(), r.end()); });
}

}  // namespace ZintraSG
