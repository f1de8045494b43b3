// Loops of the engine's whole-mesh passes spread over threads.
#pragma once

#include <cstddef>
#include <functional>

namespace rm::detail {

// Calls body(begin, end) on pieces of [0, n) of at most run indexes each,
// on threads when there is more than one piece. Each call must write only
// what belongs to its own indexes: then the outcome is the same however
// the pieces are cut and shared out. An exception a piece throws is
// rethrown.
void ForEachRun(size_t n, size_t run, const std::function<void(size_t, size_t)>& body);

}  // namespace rm::detail
