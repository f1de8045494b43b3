// The timecode counter that stamps each frame handed to the encoder core:
// frames, seconds, minutes and hours, advanced one frame per call at the
// job's rate, with drop-frame numbering where the rate has one.
#pragma once

#include <cstdint>

#include "vireo/sources/Job.h"

namespace vireosp {

class timecode_counter {
public:
    // index: the frame-rate code 1..8; other codes keep the start value.
    void start(int32_t index, uint32_t start_tc, bool drop);
    uint32_t value() const;
    // Returns the current value and moves one frame on.
    uint32_t next();

private:
    int frames_ = 0, seconds_ = 0, minutes_ = 0, hours_ = 0;
    int count_ = 0;      // frames per second; 0: no increment
    int drop_kind_ = 0;  // 0 none, 1 23.976 drop, 2 29.97 drop, 3 59.94 drop
    bool drops(int minute) const;
    int skipped() const { return drop_kind_ == 3 ? 4 : 2; }
};

// A job's timecodes of its frames: frame n of the job is the timecode of
// (the start timecode's frame + n), with the job's drop-frame rule.
struct job_timecode {
    sources::tc_converter to_tc = nullptr, to_frames = nullptr;
    int32_t start = 0;
    uint32_t tc(int32_t n) const;
    int32_t frame(uint32_t tc) const;
};
job_timecode job_timecodes(const sources::job& j);

}  // namespace vireosp
