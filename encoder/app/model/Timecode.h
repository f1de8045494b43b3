// The timecode counter that stamps each frame handed to the encoder core:
// frames, seconds, minutes and hours, advanced one frame per call at the
// job's rate, with drop-frame numbering where the rate has one.
#pragma once

#include <cstdint>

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

}  // namespace vireosp
