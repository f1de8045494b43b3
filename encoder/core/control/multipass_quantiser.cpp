#include "vireo/control/multipass_quantiser.h"

#include <algorithm>
#include <cmath>

#include "vireo/text.h"

namespace vireo {
namespace {

constexpr float kQuantiserMin = 1.0f;
constexpr float kQuantiserMax = 96.0f;

const char* typeName(int type) {
    static const char* const names[8] = {"forbidden", "I",        "P",        "B",
                                         "reserved",  "reserved", "reserved", "reserved"};
    return type >= 0 && type < 8 ? names[type] : "reserved";
}

double clampTo(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

bool typeMatches(char* message, const vinfo_frame_record& r, const mp_rate_input& in) {
    if (r.picture_type == in.decided_type) return true;
    textFormat(message, "Picture type mismatch %4d %02d:%02d:%02d:%02d %s->%s", in.coding_index,
               int(r.key >> 24), int((r.key >> 16) & 0xff), int((r.key >> 8) & 0xff),
               int(r.key & 0xff), typeName(r.picture_type), typeName(in.decided_type));
    return false;
}

// The group's budget after correcting for the bytes the pass runs ahead of the plan, as a
// ratio of what the plan leaves for the rest of the group.
double budgetRatio(const vinfo_frame_record& r, const mp_rate_input& in, double horizon, double low,
                   double high) {
    const vinfo_plan& c = r.committed;
    const double planned = c.estimate;
    const double rest = planned + c.group_rest;
    const double used = double(in.bytes_before - in.bytes_at_gop_first);
    const double ahead = double(in.bytes_before) - c.total_done + planned;
    const double left = c.group_pictures - (in.coding_index - in.gop_first);
    // What the pass runs ahead of the plan is given back over the next `horizon` pictures, and
    // over the pictures that are left where fewer are: else the end of the file comes before
    // the pass has given it back and the stream misses its average.
    const double spread = 1.0 / (in.pictures_left > 0 ? std::clamp(double(in.pictures_left),
                                                                   std::max(left, 1.0), horizon)
                                                      : horizon);
    const double goal =
        clampTo(used - ahead * spread * left + rest, double(c.group_lower) * c.group_fields,
                double(c.group_upper) * c.group_fields);
    double ratio = rest > 0.0 ? (goal - used) / rest : 0.0;
    ratio = ratio <= 0.0 ? low : clampTo(ratio, low, high);
    if (c.group_rate > 0.0f) ratio = std::min(ratio, double(c.group_upper) / c.group_rate);
    return ratio;
}

float decide(const vinfo_frame_record& r, const mp_rate_input& in, double ratio, double top,
             mp_rate_decision& out) {
    const double planned = r.committed.estimate;
    top = clampTo(top, in.picture_min, in.picture_max);
    const double bottom = std::min(in.picture_min, top);
    const double target =
        clampTo(clampTo(ratio * planned, in.picture_min, in.picture_max), bottom, top);
    double factor = target > 0.0 ? planned / target : 0.0;
    if (in.retry != 0) factor *= in.correction;
    // Up to what the coders can use: a pass kept below it cannot reach a low average that is
    // within their reach.
    const double qmax = in.quantiser_max > kQuantiserMin ? in.quantiser_max : kQuantiserMax;
    // No room at all in the buffer: the coarsest quantiser.
    const double q =
        target > 0.0 ? clampTo(r.committed.quantiser * factor, kQuantiserMin, qmax) : qmax;
    out.factor = static_cast<float>(factor);
    out.predicted = static_cast<float>(target);
    out.quantiser = std::isfinite(q) ? static_cast<float>(q) : static_cast<float>(qmax);
    return out.quantiser;
}

}  // namespace

mp_gop mp_gop_of_record(const vinfo_frame_record& r, int32_t n, int32_t field_pos) {
    return {n + r.committed.group_pictures, field_pos + r.committed.group_fields};
}

float mp_vbr_decide(char* message, const vinfo_frame_record& r, const mp_rate_input& in,
                    mp_rate_decision& out) {
    if (!typeMatches(message, r, in)) return -1.0f;
    double ratio = budgetRatio(r, in, 90.0, 0.5, 2.0);
    // Bytes saved against a plan beyond the average are not spent again.
    if (in.plan_over) ratio = std::min(ratio, 1.0);
    out.lower = 0.0f;
    out.upper = static_cast<float>(in.fullness - 256.0);
    return decide(r, in, ratio, (in.fullness - 256.0) * 0.9259259104728699, out);
}

float mp_cbr_decide(char* message, const vinfo_frame_record& r, const mp_rate_input& in,
                    mp_rate_decision& out) {
    if (!typeMatches(message, r, in)) return -1.0f;
    out.gop_length = r.committed.group_pictures;
    out.gop_position = r.gop_position;
    const double ratio = budgetRatio(r, in, 30.0, 0.25, 4.0);
    const double bpf = in.bytes_per_field;
    const double before = double(in.bytes_before);
    const double lower =
        (r.field_count + r.field_pos) * bpf + in.initial_fullness - in.vbv_bytes + 256.0 - before;
    const double upper = r.field_pos * bpf + in.initial_fullness - 256.0 - before;
    out.lower = static_cast<float>(lower);
    out.upper = static_cast<float>(upper);
    return decide(r, in, ratio, upper * 0.9411764740943909, out);
}

}  // namespace vireo
