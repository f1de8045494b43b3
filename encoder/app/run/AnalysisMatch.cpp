/*
 * Tells whether an analysis file still fits the job about to be encoded, and if not, words the
 * difference for the user. The job's first and last keys come from stepping a timecode counter
 * through its frames. A file that records its source is judged by the digest of that record, one
 * without it by key range and picture count. An empty result means the two fit; on any other the
 * driver fails the multipass run.
 */
#include "vireosp/run/AnalysisMatch.h"

#include <QString>

#include <cstring>

#include "com/MessageText.h"
#include "vireo/sources/AnalysisSource.h"
#include "vireosp/model/Text.h"
#include "vireosp/model/Timecode.h"

namespace vireosp {

namespace {

// Each field is one byte of the key, the highest first: 0x01020304 gives 01:02:03:04. Even four
// fields of 255 just fill the 16 bytes.
std::string timecode_text(uint32_t tc) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", int(tc >> 24), int(tc >> 16 & 0xff),
                  int(tc >> 8 & 0xff), int(tc & 0xff));
    return text;
}

std::string range_text(int32_t count, const char* unit, uint32_t first, uint32_t last,
                       const std::string& names) {
    std::string text = number_text(count) + " " + unit;
    if (!names.empty()) text += " of " + names;
    return text + " (" + timecode_text(first) + " - " + timecode_text(last) + ")";
}

}  // namespace

uint32_t passes_start_timecode(const sources::job& j) {
    const bool drop = (j.settings.flags & sources::flag::kDropFrame) != 0;
    sources::tc_converter to_tc = drop ? j.frames_to_tc_drop : j.frames_to_tc;
    sources::tc_converter to_frames = drop ? j.tc_to_frames_drop : j.tc_to_frames;
    // The in-point is added as a frame count, not to the packed bytes: at 25 frames a second,
    // 01:00:00:00 plus 50 gives 01:00:02:00.
    const int32_t in_point = j.first_clip ? j.first_clip->in_point : 0;
    return to_tc && to_frames ? to_tc(to_frames(j.settings.start_timecode) + uint32_t(in_point))
                              : 0;
}

std::string analysis_mismatch(const sources::job& j, const vinfo_header& h) {
    // The keys the passes give the job's frames, as the run's counter counts them.
    timecode_counter counter;
    counter.start(j.settings.frame_rate, passes_start_timecode(j),
                  (j.settings.flags & sources::flag::kDropFrame) != 0);
    const uint32_t first = counter.value();
    uint32_t before_last = first;
    // A job of one frame never enters the loop, and all three keys are equal.
    for (int32_t n = 1; n < j.total_frames; ++n) before_last = counter.next();
    const uint32_t last = counter.value();

    const std::string job_text = sources::analysis_source_text(j);
    const sources::analysis_source ours = sources::read_analysis_source(job_text);
    // A name that fills its field has no closing zero, so its length is bounded by the field.
    const sources::analysis_source theirs = sources::read_analysis_source(
        std::string(h.source_name, strnlen(h.source_name, sizeof h.source_name)));
    bool differs;
    if (theirs.recorded) {
        differs = theirs.digest != ours.digest;
    } else {
        // Inverse pulldown codes fewer pictures than the source has frames, the last of them
        // perhaps from the frame before the last.
        const bool pulldown = h.i32_pulldown != 0;
        // For 100 frames without pulldown the file must hold exactly 100 pictures; with it 80 will
        // do, but 101 will not.
        differs = h.min_key != first ||
                  (pulldown ? (h.max_key != last && h.max_key != before_last) ||
                                  h.record_count > j.total_frames
                            : h.max_key != last || h.record_count != j.total_frames);
    }
    if (!differs) return {};
    const std::string made =
        theirs.recorded ? range_text(theirs.frames, "frames", h.min_key, h.max_key, theirs.names)
                        : range_text(h.record_count, "pictures", h.min_key, h.max_key, {});
    const std::string now = range_text(j.total_frames, "frames", first, last, ours.names);
    const QString text = QString::fromStdString(
        tr_text("The video information file %1 was made from %2, but the job encodes %3. Choose "
                "\"Create new file\" in the job's Encode setting to analyse the job again."));
    return text
        .arg(QString::fromStdString(com::DisplayPath(j.vaf_file)), QString::fromStdString(made),
             QString::fromStdString(now))
        .toStdString();
}

}  // namespace vireosp
