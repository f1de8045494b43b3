/*
 * Swaps SIGPIPE's default action for an empty, process-wide handler.
 */
#include "outfile/BrokenPipe.h"

#include <signal.h>

namespace outfile {

namespace {

void OnBrokenPipe(int) {}

}  // namespace

void FailWritesToClosedPipes() {
    struct sigaction action {};
    action.sa_handler = OnBrokenPipe;
    // Restartable calls that the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace outfile
