// The rasterizer's worker pool lent to loops over every face or vertex of a
// mesh, for the engine's million-face picks. Each chunk writes only its own
// results, so what a loop computes never hangs on which thread ran a chunk.
#pragma once

#include <cstddef>
#include <functional>

namespace rm::raster {

// Items a chunk holds, and the chunks of count items.
inline constexpr std::size_t kChunkItems = 16384;
inline std::size_t ChunkCount(std::size_t count) {
    return (count + kChunkItems - 1) / kChunkItems;
}

// fn(first, end, chunk) for every chunk of [0, count), on the pool and the
// calling thread; returns when all are done. While the pool is busy with
// another loop, the calling thread runs them all.
void ForChunks(std::size_t count,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& fn);

}  // namespace rm::raster
