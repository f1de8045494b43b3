// Stand-ins for the performance report (reset before a pass, report after the
// run), until the report itself is built.
#include "MediaSource.h"
#include "RunState.h"

namespace vireosp {

void perf_reset() {
    sources::timers().reset();
}

void perf_report(const sources::job&) {}

}  // namespace vireosp
