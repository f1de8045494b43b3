// What a job's analysis is made from, as its video information file records it in the header's
// source name: the job's frame count, its clips' names and a digest of the clips with their in
// and out points and the job's start, so that a later run can tell whether the file still
// describes the job. Files written before carry another text (or none) there.
#pragma once

#include <cstdint>
#include <string>

#include "vireo/sources/Job.h"

namespace sources {

// The job's text, at most 255 bytes: "<frames> frames: <names> #<digest>".
std::string analysis_source_text(const job& j);

struct analysis_source {
    bool recorded = false;  // the text is one analysis_source_text made
    int32_t frames = 0;
    std::string names;   // the clips' file names as the text lists them
    std::string digest;  // 16 hexadecimal digits
};
analysis_source read_analysis_source(const std::string& text);

}  // namespace sources
