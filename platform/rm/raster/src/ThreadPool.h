// The library's worker pool: one per process, sized to the machine's cores.
// ParallelFor hands out indices 0..count-1 to the workers and the calling
// thread; which thread runs which index never changes what is computed, so
// callers stay deterministic as long as each index writes only its own data.
#pragma once

#include <cstddef>
#include <functional>

namespace rm::raster::detail {

// Runs fn(i) for every i in 0..count-1 and returns when all are done. With
// threads == 1, or while another ParallelFor holds the pool, everything runs
// on the calling thread. An exception from fn is rethrown after all finish.
void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& fn);

// Threads the pool can use, the caller included.
int PoolSize();

}  // namespace rm::raster::detail
