// Whether a job may take up the video information file an earlier analysis wrote. The later
// passes code as many pictures as the file holds and take its frame range as theirs, so a job
// whose clips or frames changed since would be encoded short, or from another analysis, without
// a word. The job is refused instead; its settings tell it to analyse again.
#pragma once

#include <cstdint>
#include <string>

#include "vireo/sources/Job.h"
#include "vireo/vinfo.h"

namespace vireosp {

// The timecode of the job's first frame in the passes (its start and the first clip's in point).
uint32_t passes_start_timecode(const sources::job& j);

// What keeps the job from using the file whose header (read with its record check) is `h`,
// in the user's words; empty when the file describes the job. A file made before its header
// named the clips is compared on its frame range alone.
std::string analysis_mismatch(const sources::job& j, const vinfo_header& h);

}  // namespace vireosp
