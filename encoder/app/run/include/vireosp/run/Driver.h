// The encode driver: carries out one encoding run of one job on its own
// thread. For each pass it creates the encoder core, opens the outputs on the
// program's writers, starts the core and feeds the frame ring from the job's
// source; at the end it stops the core, closes the source and the outputs
// and terminates the core. Every failing call is reported through the run's
// message hook, naming the call.
#pragma once

#include "vireo/sources/Job.h"

namespace vireosp {

enum class run_outcome { finished, stopped, failed };

// Runs every pass of the job; the run's hooks (RunState.h) must be set.
run_outcome encode_driver(sources::job& j);

}  // namespace vireosp
