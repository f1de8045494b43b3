#include <cstdio>

#include "vireosp/run/RunState.h"

namespace vireosp {

program_writers& writers() {
    static program_writers w;
    return w;
}

bool stop_waiter(const std::string&) {
    run_state& run = the_run();
    if (run.stop_flag != 0) {
        run.gave_up_write = true;
        return false;
    }
    // A core that fills the ring before its first progress leaves the window as it opened:
    // it shows where the pass stands, and its Cancel comes on, while the reader takes nothing.
    const uint32_t now = tick_count();
    if (now - run.last_update.load() >= 1000) {
        run.last_update = now;
        if (run.refresh) run.refresh();
    }
    return true;
}

void create_writers() {
    program_writers& w = writers();
    w.w0 = fexp::fexp_thr_create(262144, 524288, 2097152, 0);
    if (w.w0 == nullptr) std::printf("fexp_thr_create() failed.\n");
    w.w1 = fexp::fexp_thr_create(65536, 524288, 2097152, 0);
    if (w.w1 == nullptr) {
        std::printf("fexp_thr_create() failed.\n");
        if (w.w0 != nullptr) fexp::fexp_thr_delete(w.w0);
        w.w0 = nullptr;
    }
    for (fexp::writer* wr : {w.w0, w.w1}) fexp::fexp_set_pipe_waiter(wr, stop_waiter);
    std::printf("fexp thread created.\n");
}

void delete_writers() {
    program_writers& w = writers();
    if (w.w1 != nullptr) fexp::fexp_thr_delete(w.w1);
    if (w.w0 != nullptr) fexp::fexp_thr_delete(w.w0);
    w.w0 = w.w1 = nullptr;
}

}  // namespace vireosp
