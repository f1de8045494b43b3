// Helper threads that share the work of one step among the processors. A step's results must not
// depend on how many helpers take part; the caller always takes a share itself.
#pragma once

#include <functional>

namespace vireo {

// Runs task(0) .. task(count - 1), each once, on the helpers and the calling thread; returns
// when all have ended. Callers on several threads may run their tasks at the same time.
void helpers_run(int count, const std::function<void(int)>& task);

// Threads that run tasks, the caller included: 1 (the default) runs every task on the caller.
// Lowered, the helpers beyond the count end once idle.
void helpers_set_threads(int threads);
int helpers_threads();

// Macroblocks a picture needs before an encoding shares its steps among the helpers: below it,
// waking them costs more than their share of a step saves (encoder_bench --threads), and an
// encoding of smaller pictures runs every step on its caller.
inline constexpr int kHelpersFromMacroblocks = 1000;

}  // namespace vireo
