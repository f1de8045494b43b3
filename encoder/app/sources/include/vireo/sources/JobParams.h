// The encoder core's parameter block filled from a job's settings.
#pragma once

#include "vireo/sources/Job.h"
#include "vireo/vireo.h"

namespace sources {

// Fills `p` from the job (starting from the core's defaults) and writes the
// job's frame width, height and bytes.
void job_build_params(job* j, vireo_params* p);

}  // namespace sources
