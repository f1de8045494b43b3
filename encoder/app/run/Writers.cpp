#include <cstdio>

#include "vireosp/run/RunState.h"

namespace vireosp {

program_writers& writers() {
    static program_writers w;
    return w;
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
    std::printf("fexp thread created.\n");
}

void delete_writers() {
    program_writers& w = writers();
    if (w.w1 != nullptr) fexp::fexp_thr_delete(w.w1);
    if (w.w0 != nullptr) fexp::fexp_thr_delete(w.w0);
    w.w0 = w.w1 = nullptr;
}

}  // namespace vireosp
