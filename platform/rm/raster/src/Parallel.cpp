/*
 * Splits count items into ranges of kChunkItems, the last cut short at count, and runs them
 * through ParallelFor.
 */
#include "rm/raster/Parallel.h"

#include <algorithm>

#include "ThreadPool.h"

namespace rm::raster {

void ForChunks(std::size_t count,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& fn) {
    detail::ParallelFor(ChunkCount(count), 0, [&](std::size_t c) {
        fn(c * kChunkItems, std::min(count, (c + 1) * kChunkItems), c);
    });
}

}  // namespace rm::raster
