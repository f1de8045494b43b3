/*
 * Counts timecodes frame by frame and converts between a job's frame numbers and timecodes. The
 * counter keeps its fields apart and packs them one byte each, hours highest; start must set the
 * rate before next can advance. The job conversions instead go through the function pair the job
 * supplies, offset by its start timecode.
 */
#include "vireosp/model/Timecode.h"

#include <algorithm>

namespace vireosp {

bool timecode_counter::drops(int minute) const {
    if (drop_kind_ == 2 || drop_kind_ == 3) return minute % 10 != 0;
    // Two numbers skipped in each of minutes 3 to 9 make 14 per ten minutes: 14400 - 14 = 14386,
    // close to the 14385.6 frames that 23.976 fps yields.
    if (drop_kind_ == 1) return minute % 10 >= 3;
    return false;
}

void timecode_counter::start(int32_t index, uint32_t tc, bool drop) {
    frames_ = int(tc & 0xff);
    seconds_ = int(tc >> 8 & 0xff);
    minutes_ = int(tc >> 16 & 0xff);
    hours_ = int(tc >> 24 & 0xff);
    drop_kind_ = 0;
    switch (index) {
        case 1:
        case 2:
            count_ = 24;
            drop_kind_ = index == 1 && drop ? 1 : 0;
            break;
        case 3:
            count_ = 25;
            break;
        case 4:
        case 5:
            count_ = 30;
            drop_kind_ = index == 4 && drop ? 2 : 0;
            break;
        case 6:
            count_ = 50;
            break;
        case 7:
        case 8:
            count_ = 60;
            drop_kind_ = index == 7 && drop ? 3 : 0;
            break;
        default:
            count_ = 0;
            return;
    }
    if (frames_ > count_ - 1) frames_ = count_ - 1;
    // A start on a skipped number moves to the first one that exists: 00:01:00:00 at 29.97 drop
    // becomes 00:01:00:02.
    if (drop_kind_ != 0 && seconds_ == 0 && frames_ < skipped() && drops(minutes_))
        frames_ = skipped();
}

uint32_t timecode_counter::value() const {
    return uint32_t(hours_) << 24 | uint32_t(minutes_ & 0xff) << 16 |
           uint32_t(seconds_ & 0xff) << 8 | uint32_t(frames_ & 0xff);
}

uint32_t timecode_counter::next() {
    const uint32_t current = value();
    if (count_ == 0) return current;
    if (++frames_ < count_) return current;
    frames_ = 0;
    if (++seconds_ >= 60) {
        seconds_ = 0;
        if (++minutes_ >= 60) {
            minutes_ = 0;
            ++hours_;
        }
        // Tested only when a minute begins, after the wrap to 0, so 00:00:59:29 is followed by
        // 00:01:00:02 at 29.97 drop.
        if (drops(minutes_)) frames_ = skipped();
    }
    return current;
}

uint32_t job_timecode::tc(int32_t n) const {
    // Positions before frame 0 are held at 0, since the converter takes an unsigned number.
    return to_tc ? to_tc(uint32_t(std::max(start + n, 0))) : 0;
}

int32_t job_timecode::frame(uint32_t value) const {
    return to_frames ? int32_t(to_frames(value)) - start : 0;
}

job_timecode job_timecodes(const sources::job& j) {
    const bool drop = j.settings.flags & sources::flag::kDropFrame;
    job_timecode t;
    // Both directions must use the same numbering, or frame would not undo tc.
    t.to_tc = drop ? j.frames_to_tc_drop : j.frames_to_tc;
    t.to_frames = drop ? j.tc_to_frames_drop : j.tc_to_frames;
    t.start = t.to_frames ? int32_t(t.to_frames(j.settings.start_timecode)) : 0;
    return t;
}

}  // namespace vireosp
