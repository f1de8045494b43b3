// The encoder core's parameter block filled from a job's settings.
#pragma once

#include "vireo/sources/Job.h"
#include "vireo/vireo.h"

namespace sources {

// Fills `p` from the job (starting from the core's defaults) and writes the
// job's frame width, height and bytes.
void job_build_params(job* j, vireo_params* p);

// The longest name the core's parameter record holds whole in its fixed field.
constexpr size_t kMaxCoreNameBytes = sizeof(vireo_params::ve_vinfo_path) - 1;

// The job's output name that the core's record would have to hold and cannot,
// or null when every one fits. A job with such a name is refused before any
// of its files is written: a cut name would be another file's.
const std::string* job_name_too_long(const job& j);

}  // namespace sources
