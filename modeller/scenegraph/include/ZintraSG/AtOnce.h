// Loops over a large level's entries on several threads, for the passes
// whose every step writes its own slot.
#pragma once

#include <cstddef>
#include <functional>

namespace ZintraSG {

// Runs block(from, to) over [0, n) in blocks of about grain indexes, on
// several threads.
void ForBlocksAtOnce(size_t n, size_t grain, const std::function<void(size_t, size_t)>& block);

// Runs body(i) for every i in [0, n), on several threads.
template <class Body>
void EachAtOnce(size_t n, size_t grain, Body&& body) {
    ForBlocksAtOnce(n, grain, [&](size_t from, size_t to) {
        for (size_t i = from; i != to; ++i) body(i);
    });
}

}  // namespace ZintraSG
