/*
 * Splits an index range into runs and calls the body on each: inline when one run covers the
 * range, otherwise through TBB or, in a thread-sanitizer build, on one plain thread per run.
 */
#include "Runs.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace rm::detail {

namespace {

// The sanitizer build checks what the pieces share: it sees the start and
// join of plain threads, not the thread library's own hand-over of work.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadOfItsOwn = true;
#else
constexpr bool kThreadOfItsOwn = false;
#endif

void EachOnAThreadOfItsOwn(size_t n, size_t run, const std::function<void(size_t, size_t)>& body) {
    // Rounds up so that the tail gets a piece: n = 10 and run = 4 give [0, 4), [4, 8) and [8, 10).
    // ForEachRun has already made run at least 1.
    const size_t pieces = (n + run - 1) / run;
    // One slot per piece, so threads never write the same element. An exception leaving a thread's
    // function would end the process.
    std::vector<std::exception_ptr> failure(pieces);
    std::vector<std::thread> threads;
    threads.reserve(pieces);
    for (size_t p = 0; p < pieces; ++p)
        threads.emplace_back([&, p] {
            try {
                body(p * run, std::min(n, (p + 1) * run));
            } catch (...) {
                failure[p] = std::current_exception();
            }
        });
    // All threads are joined before any rethrow, as destroying a joinable std::thread terminates.
    // The lowest failed piece is the one reported.
    for (auto& thread : threads) thread.join();
    for (const auto& failed : failure)
        if (failed) std::rethrow_exception(failed);
}

}  // namespace

void ForEachRun(size_t n, size_t run, const std::function<void(size_t, size_t)>& body) {
    run = std::max<size_t>(run, 1);
    if (n <= run) {
        if (n) body(0, n);
        return;
    }
    if (kThreadOfItsOwn) return EachOnAThreadOfItsOwn(n, run, body);
    // The simple partitioner splits until no piece is larger than run; TBB's default one may stop
    // earlier.
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, n, run),
        [&](const tbb::blocked_range<size_t>& r) { body(r.begin(), r.end()); },
        tbb::simple_partitioner());
}

}  // namespace rm::detail
