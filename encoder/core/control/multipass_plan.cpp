// Multipass bit allocation: finds the quantiser parameter x (one for the file, and one per group
// where the group's limits or the decoder buffer demand it) whose predicted picture sizes meet
// the byte budget, and writes every picture's plan into its record's working area.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "vireo/control/vinfo_state.h"
#include "vireo/core.h"
#include "vireo/params.h"
#include "vireo/text.h"

namespace vireo {
namespace {

// Bounds for the quantiser a picture may be given; the constructor raises the upper one to qmax_
// where the scale reaches further.
constexpr float kQMin = 1.0f;
constexpr float kQMax = 100.0f;
constexpr float kCeilingFactor = 0.9259259f;
// Also sets the span of the smoothing window, which covers up to twice this many records.
constexpr int kGroupMax = 1024;
// Equals 112 units of 2048 bytes, the same buffer that kMaxVbvIndex declares in the stream
// parameters.
constexpr double kVbrBuffer = 229376.0;
constexpr int kMaxVbvIndex = 112;

// Thrown by checkCancel to leave nested searches at once; runPlan catches it and turns it into -1.
struct Cancelled {};

// max first, so an empty range (lo > hi) gives hi.
template <typename T>
T clampTo(T v, T lo, T hi) {
    return std::min(std::max(v, lo), hi);
}

struct Group {
    int first, end;  // records [first, end)
};

// Plans one file in place, in the working area of its records. A picture's quantiser is its weight
// times x, so a larger x means coarser pictures and fewer bytes, and the searches rely on that
// direction. prepare must run first: it clears the old plan, forms the groups and sets the weights
// and the upper end of x that the predictions use.
class Planner {
public:
    Planner(vinfo_state& s, const int* cancel, bool cbr)
        : s_(s), rec_(s.records), n_(s.count), cancel_(cancel), cbr_(cbr) {
        const vireo_core& c = core();
        weights_ = &c.setup.type_weight[0][0];
        // The range of x is chosen so that a picture of this weight spans quantisers 1 to 100: a
        // weight of 2 gives x from 0.5 to 50. prepare may raise the upper end later.
        const float wb = c.setup.type_weight[0][3];
        xlo_ = 1.0f / wb;
        xhi_ = 100.0f / wb;
        // The smallest size in bytes a prediction may give, growing with the picture height: 368
        // bytes for a height of 480.
        floor_ = static_cast<float>(c.params.ve_h / 2 + 128);
        // The largest quantiser of the set-up's scale, where it lies above the table's range:
        // the non-linear scale reaches 112.
        const float scaleMax = c.setup.qvalue_of_code[c.setup.qcode_of_value[112]];
        qmax_ = std::isfinite(scaleMax) ? std::max(kQMax, scaleMax) : kQMax;
        lockShortcut_ = !cbr;
    }

    // The flag may be set from another thread while the plan runs, hence the atomic read. Nothing
    // else is passed along with it, so relaxed order is enough. A null pointer means the plan
    // can't be cancelled.
    void checkCancel() const {
        if (cancel_ != nullptr && __atomic_load_n(cancel_, __ATOMIC_RELAXED) != 0)
            throw Cancelled{};
    }

    // ---- Shared steps ----

    void prepare(float lower, float upper, double exponent, int window) {
        for (int i = 0; i < n_; ++i) std::memset(&rec_[i].working, 0, sizeof(vinfo_plan));
        formGroups();
        for (const Group& g : groups_) {
            checkCancel();
            // A group takes its limits from its last record, where 0 means that none was set and
            // the limits of the whole plan hold. Both are then drawn inward by half a percent,
            // which leaves the searches a margin: 10000 and 20000 become 10050 and about 19900
            // bytes per field.
            const vinfo_frame_record& last = rec_[g.end - 1];
            float lo = lower, hi = upper;
            if (!cbr_) {
                if (last.lower_limit != 0.0f) lo = last.lower_limit;
                if (last.upper_limit != 0.0f) hi = last.upper_limit;
                lo *= 1.005f;
                hi *= 0.99502486f;
            }
            // When the limits cross, the upper one wins.
            if (lo >= hi) lo = hi;
            int fields = 0;
            for (int i = g.first; i < g.end; ++i) fields += rec_[i].field_count;
            for (int i = g.first; i < g.end; ++i) {
                vinfo_plan& w = rec_[i].working;
                w.group_pictures = static_cast<uint16_t>(g.end - g.first);
                w.group_fields = static_cast<uint16_t>(fields);
                w.group_lower = lo;
                w.group_upper = hi;
            }
        }
        // Only the CBR plan passes a window; the VBR plan passes 0 and leaves the window fields at
        // zero.
        if (window > 0) lookAheadWindows(window);

        double mean = 0.0;
        for (int i = 0; i < n_; ++i) mean += rec_[i].complexity;
        mean /= n_;
        for (const Group& g : groups_) {
            checkCancel();
            double cg = 0.0;
            for (int i = g.first; i < g.end; ++i) cg += rec_[i].complexity;
            cg /= (g.end - g.first);
            float w = 1.0f;
            // The group's weight is its mean complexity relative to the file's. With an exponent
            // of 0.5, a group of four times the mean complexity gets weight 2; with 0 all groups
            // get 1. A file with almost no complexity keeps 1 and avoids the division.
            if (mean > 0.0001)
                w = static_cast<float>(cbr_ ? cg / mean : std::pow(cg / mean, exponent));
            for (int i = g.first; i < g.end; ++i) rec_[i].working.x = w;
        }
        // Reads the group weights from working.x and leaves its result in working.quantiser, which
        // the loops below consume before the first prediction overwrites both.
        smooth();

        double smoothMean = 0.0;
        for (int i = 0; i < n_; ++i) smoothMean += rec_[i].working.quantiser;
        smoothMean /= n_;
        std::vector<double> v(n_);
        double vMean = 0.0;
        for (int i = 0; i < n_; ++i) {
            const vinfo_frame_record& r = rec_[i];
            const double smoothed = smoothMean > 0.0 ? r.working.quantiser / smoothMean : 1.0;
            // The weight table is addressed as a flat array with eight entries to a level, the
            // picture type being the column.
            v[i] = r.activity * smoothed * weights_[r.weight_level * 8 + r.picture_type];
            vMean += v[i];
        }
        vMean /= n_;
        float vLeast = 0.0f;
        for (int i = 0; i < n_; ++i) {
            // Dividing by the mean makes the weights average 1, so x stands for the typical
            // quantiser of the file. If the mean is zero or not finite, every picture gets weight
            // 1.
            const float vi =
                vMean > 0.0 && std::isfinite(vMean) ? static_cast<float>(v[i] / vMean) : 1.0f;
            rec_[i].weight = vi;
            rec_[i].weight_recip = 1.0f / vi;
            // The least weight decides how far x must reach: 0.5 with a qmax_ of 100 needs x up to
            // 200. Weights below 0.25 count as 0.25, so one extreme picture can't stretch the
            // range beyond four times qmax_.
            if (vi > 0.0f && std::isfinite(vi) && (vLeast == 0.0f || vi < vLeast)) vLeast = vi;
        }
        // The parameter reaches far enough for the finest weighted picture to get the largest
        // quantiser: a low average can otherwise not be planned below the anchors' ceiling.
        if (vLeast > 0.0f) xhi_ = std::max(xhi_, qmax_ / std::max(vLeast, 0.25f));
    }

    // Predicted bytes at x, from the measurement nearest the quantiser v * x.
    float predict(const vinfo_frame_record& r, float& x, float& q) const {
        // Both results go back through the references, so the caller sees the clamped x and the
        // quantiser that was really used.
        x = clampTo(x, xlo_, xhi_);
        q = clampTo(r.weight * x, kQMin, qmax_);
        const vinfo_measurement* below = nullptr;
        const vinfo_measurement* above = nullptr;
        float db = 0.0f, da = 0.0f;
        for (const vinfo_measurement& m : r.measurements) {
            // Written as a negation so that a NaN size is skipped along with zero and negative
            // ones.
            if (!(m.bytes > 0.0f)) continue;
            if (m.quantiser < q) {
                const float d = q - m.quantiser;
                if (below == nullptr || d <= db) below = &m, db = d;
            } else {
                const float d = m.quantiser - q;
                if (above == nullptr || d <= da) above = &m, da = d;
            }
        }
        // On equal distance the measurement above is taken, and db < da is only reached when both
        // exist.
        const vinfo_measurement* m =
            below != nullptr && (above == nullptr || db < da) ? below : above;
        // Size is taken as inversely proportional to the quantiser: 9000 bytes measured at 4
        // predict 6000 at 6. With no usable measurement the floor stands in.
        float e = m != nullptr ? std::max(m->quantiser * m->bytes / q, floor_) : floor_;
        const vinfo_measurement& m0 = r.measurements[0];
        // The first measurement has a 60 percent say even when another lies nearer. If it predicts
        // 5000 bytes where the nearest predicts 6000, the result is 0.4 * 6000 + 0.6 * 5000 =
        // 5400.
        if (m0.bytes > 0.0f) e = std::max(0.4f * e + 0.6f * (m0.quantiser * m0.bytes / q), floor_);
        return e;
    }

    float estimate(vinfo_frame_record& r, float x) const {
        float q;
        const float e = predict(r, x, q);
        r.working.x = x;
        r.working.quantiser = q;
        r.working.estimate = e;
        r.working.planned = e;
        return e;
    }

    // A locked picture counts with its measured bytes whatever x is, so it shifts the budget left
    // to the others without following the search.
    float estimateLocked(vinfo_frame_record& r, float x) const {
        const vinfo_measurement& m0 = r.measurements[0];
        if (r.locked != 0 && m0.bytes > 0.0f) return m0.bytes;
        return estimate(r, x);
    }

    // Walks x by each step in turn: a negative step while the value is below the goal, a
    // positive one while it is above; every walk ends at the end of the x range.
    template <typename Eval>
    void walk(float& x, double& value, double goal, std::initializer_list<float> steps,
              Eval eval) const {
        // The steps go from coarse to fine with alternating signs, each correcting the overshoot
        // of the one before. The sign of the last step decides the side: a positive one leaves the
        // value at or below the goal, a negative one at or above it, unless x has reached the end
        // of its range. Every x evaluated is also accepted, so what eval wrote last belongs to the
        // final x.
        for (float step : steps) {
            while (step < 0 ? value < goal : value > goal) {
                const float nx = clampTo(x + step, xlo_, xhi_);
                if (nx == x) break;
                x = nx;
                value = eval(x);
            }
        }
    }

    // Finds the x at which this picture's predicted size enters lo to hi, starting from the
    // caller's x, which itself stays unchanged. A locked picture starts from its measured
    // quantiser instead, and keeps it if the measured size already fits.
    float fit(vinfo_frame_record& r, float x, float lo, float hi) const {
        const vinfo_measurement& m0 = r.measurements[0];
        if (lockShortcut_ && r.locked != 0 && m0.quantiser > 0.0f) {
            x = m0.quantiser * r.weight_recip;
            if (m0.bytes >= lo && m0.bytes <= hi) {
                r.working.x = x;
                r.working.quantiser = m0.quantiser;
                r.working.estimate = m0.bytes;
                return m0.bytes;
            }
        }
        float q;
        double e = predict(r, x, q);
        if (e > hi || e < lo) {
            const double t = e > hi ? hi : lo;
            // The lambda takes x by reference because predict clamps it. The search aims at the
            // limit that was crossed, not at the middle of the range, to move the quantiser as
            // little as possible.
            walk(x, e, t, {-0.25f, 0.25f, -0.05f, 0.05f, -0.01f, 0.01f, -0.01f},
                 [&](float& xx) { return double(predict(r, xx, q)); });
        }
        const auto ef = static_cast<float>(e);
        r.working.x = x;
        r.working.quantiser = clampTo(r.weight * x, kQMin, qmax_);
        r.working.estimate = ef;
        // The list of steps ends with a negative one, so the estimate may stay slightly above the
        // limit. The planned size is cut to the limits, while the return value is not, so callers
        // searching on the sum still see the excess.
        r.working.planned = clampTo(ef, lo, hi);
        return ef;
    }

    // prepare stores the same field count in every record of a group, so the first record can
    // answer for all.
    int groupFields(const Group& g) const { return rec_[g.first].working.group_fields; }

    // ---- VBR ----

    double total1(float x) {
        // Predicted bytes of the file with one x for all pictures, ignoring the decoder buffer.
        // Each group's sum is held within its limits, which are bytes per field: 24 fields at 5000
        // to 20000 count as at least 120000 and at most 480000 bytes, however x moves.
        double total = 0.0;
        for (const Group& g : groups_) {
            checkCancel();
            double sum = 0.0;
            for (int i = g.first; i < g.end; ++i)
                sum += clampTo(estimateLocked(rec_[i], x), floor_, ceiling_);
            const vinfo_plan& w = rec_[g.first].working;
            sum = clampTo(sum, double(groupFields(g)) * w.group_lower,
                          double(groupFields(g)) * w.group_upper);
            rec_[g.first].working.group_done = static_cast<float>(sum);
            total += sum;
        }
        return total;
    }

    // Finds a first x for the whole file with the cheaper total1. Each evaluation narrows the
    // bracket: a total at or above the target means that x is too small and raises lo, otherwise
    // hi comes down.
    float stage1(float x, double target) {
        float lo = xlo_, hi = xhi_;
        auto eval = [&](float xx) {
            const double t = total1(xx);
            (t >= target ? lo : hi) = xx;
            return t;
        };
        double t = eval(x);
        int evaluations = 1;
        while (t < target) {
            // Size goes roughly with 1 / x, so x * t / target should hit the target. The extra
            // factor of 1 / 1.2 overshoots on purpose to get the target between lo and hi: x = 4
            // at 80 percent of the target moves to about 2.67.
            const float nx = static_cast<float>(x * t / target * 0.8333333);
            if (nx < lo || nx > hi) break;
            x = nx;
            t = eval(x);
            ++evaluations;
        }
        while (t > target) {
            // The same from the other side: x = 4 at 150 percent of the target moves to 7.2.
            const float nx = static_cast<float>(x * t / target * 1.2);
            if (nx < lo || nx > hi) break;
            x = nx;
            t = eval(x);
            ++evaluations;
        }
        x = clampTo((lo + hi) / 2, lo, hi);
        // Bisection uses what is left of eight evaluations, counting those made above, since each
        // one passes over every record. It stops earlier once the bracket is narrower than 0.01.
        while (evaluations < 8) {
            t = eval(x);
            ++evaluations;
            x = (lo + hi) / 2;
            if (hi - lo < 0.01f) break;
        }
        walk(x, t, target, {-0.05f, 0.05f, -0.01f, 0.01f}, [&](float xx) { return total1(xx); });
        return x;
    }

    // Plays the group through the decoder buffer, picture by picture. b is the fill before the
    // group on entry and after it on return, so the groups must be taken in file order.
    double groupBuffer(const Group& g, float x, double& b) const {
        double sum = 0.0;
        for (int i = g.first; i < g.end; ++i) {
            vinfo_frame_record& r = rec_[i];
            const double level = clampTo(b, double(floor_), double(ceiling_));
            // A picture may take most of the present fill but never more than the fill itself. A
            // full buffer of 229376 bytes counts as the ceiling of about 212385 and allows 212385
            // * 0.9259 - 256, about 196397 bytes.
            const double u =
                std::min(std::max(kCeilingFactor * level - 256.0, double(floor_)), level);
            const double lower = std::min(double(floor_), u);
            const double got = fit(r, x, static_cast<float>(lower), static_cast<float>(u));
            sum += got;
            // The picture leaves the buffer at once and its display time refills it. The fill
            // stops at the buffer size, so bytes saved beyond that are no use to later pictures.
            b = std::min(b - got + r.field_count * fillPerField_, buffer_);
        }
        return sum;
    }

    // Predicted bytes of the file with group limits and decoder buffer applied, writing the plans
    // as it goes. The buffer fill runs on from group to group, so a change in one group can alter
    // what later ones may spend.
    double total2(float x) {
        double total = 0.0;
        double b = buffer_;
        for (const Group& g : groups_) {
            checkCancel();
            const vinfo_plan& w = rec_[g.first].working;
            const double glo = double(groupFields(g)) * w.group_lower;
            const double ghi = double(groupFields(g)) * w.group_upper;
            const bool locked = rec_[g.first].locked != 0;
            // Every group starts from the common x; an adjustment made for one group doesn't carry
            // over to the next.
            float xg = x;
            auto plain = [&](float xx) {
                double d = 0.0;
                for (int i = g.first; i < g.end; ++i) d += fit(rec_[i], xx, floor_, ceiling_);
                return d;
            };
            double d = plain(xg);
            // First brings the group within its limits without the buffer, to give the buffered
            // search a near start. A group whose first record is locked keeps the common x even
            // outside its limits.
            if ((d < glo || d > ghi) && !locked)
                walk(xg, d, clampTo(d, glo, ghi), {-1.0f, 1.0f, -0.1f, 0.1f, -0.01f, 0.01f}, plain);
            // Each trial has to begin with the fill at the group's start, not with what the
            // previous trial left. After the search, end belongs to the accepted xg and becomes
            // the start of the next group.
            const double start = b;
            double end = b;
            auto buffered = [&](float xx) {
                end = start;
                return groupBuffer(g, xx, end);
            };
            double sum = buffered(xg);
            if ((sum < glo || sum > ghi) && !locked)
                walk(xg, sum, clampTo(sum, glo, ghi), {0.1f, -0.1f, 0.01f, -0.01f}, buffered);
            total += sum;
            b = end;
        }
        return total;
    }

    // Moves the common x until the total under all limits meets the target. The last step is
    // positive, so the result lies at or below the target unless x reaches the end of its range.
    float stage2(float x, double target) {
        double t = total2(x);
        walk(x, t, target, {1.0f, -1.0f, 0.1f, -0.01f, 0.01f},
             [&](float xx) { return total2(xx); });
        return x;
    }

    int planVbr(double avg, double min, double max, int exponentPct) {
        vinfo_header& h = *s_.header;
        const double fps = frameRate(core().params.ve_frame_rate_idx);
        // Turns bits per second into bytes per field: 1/16 stands for 8 bits and 2 fields a frame.
        // 6000000 bit/s at 25 frames gives 15000 bytes.
        auto perField = [fps](double rate) { return rate * 0.0625 / fps; };
        max = std::min(max, 4.0 * avg);
        const double a = perField(avg), m = perField(min), M = perField(max);
        const double target = double(h.fields) * a;
        // The limits are widened where needed to include the average, since otherwise no x could
        // meet the target. The lower one is also kept at an eighth of the average or more.
        double lower = std::min(m, a);
        if (lower < a / 8) lower = a / 8;
        double upper = std::max(M, a);
        if (upper > 16 * a) upper = 16 * a;
        if (core().params.ve_DVD != 0) {
            lower = std::min(lower, perField(9600000.0));
            upper = std::min(upper, perField(9600000.0));
        }
        // The buffer refills at the peak rate, taken before the widening and the DVD limit below
        // apply to the group limits.
        fillPerField_ = M;
        buffer_ = kVbrBuffer;
        ceiling_ = static_cast<float>(kCeilingFactor * buffer_);
        core().params.ve_VBV_buffer_size_idx = kMaxVbvIndex;

        const float request[4] = {float(avg), float(min), float(max), float(exponentPct)};
        // The x values kept in the header are good starting points only for the same request; any
        // changed number discards them.
        if (h.plan_avg != request[0] || h.plan_min != request[1] || h.plan_max != request[2] ||
            h.plan_exponent_pct != request[3])
            h.plan_x1 = h.plan_x2 = -1.0f;

        prepare(static_cast<float>(lower), static_cast<float>(upper), exponentPct * 0.01, 0);
        float x;
        // With a kept x2 the first stage is skipped. The second stage always runs, because prepare
        // has cleared the plans and stage2 writes them anew.
        if (h.plan_x2 > 0.0f) {
            x = h.plan_x2;
        } else {
            x = stage1(h.plan_x1 > 0.0f ? h.plan_x1 : 4.0f, target);
            h.plan_x1 = x;
        }
        x = stage2(x, target);
        h.plan_x2 = x;

        groupStats(0.0f);
        summary(x, 0.0);
        h.plan_avg = request[0];
        h.plan_min = request[1];
        h.plan_max = request[2];
        h.plan_exponent_pct = request[3];
        return 0;
    }

    // ---- CBR ----

    double cbrBytes(const Group& g, float x, double c, bool store) const {
        // c is the number of bytes spent before the group. It is passed by value, so each trial
        // starts from the same point. The buffer is taken to start 85 percent full and to gain r_
        // bytes a field.
        double sumU = 0.0, sumBytes = 0.0;
        const double level0 = 0.85 * buffer_;
        for (int i = g.first; i < g.end; ++i) {
            vinfo_frame_record& r = rec_[i];
            const double d = r.field_pos, e = r.field_count;
            const double t = (level0 + d * r_ - c - 256.0) * kCeilingFactor;
            // The lower bound keeps the buffer from running over by the end of the picture, with
            // 256 bytes to spare, and gives the picture at least a twelfth of its channel share.
            // With a buffer of 100000, r_ = 10000 and two fields at the start, it is 5256 bytes
            // and t about 78467.
            double lower = std::max((d + e) * r_ + level0 - c - buffer_ + 256.0, e * r_ / 12.0);
            // The upper bound wins, since a picture larger than the fill would arrive too late.
            lower = std::min(lower, t);
            const double u = fit(r, x, 0.0f, static_cast<float>(t));
            const double bytes = clampTo(u, lower, t);
            c += bytes;
            if (store) r.working.planned = static_cast<float>(bytes);
            sumU += u;
            sumBytes += bytes;
        }
        // The search needs the raw sum, which still reacts to x where the bounds hold the sizes
        // fixed; the storing call returns what is really planned.
        return store ? sumBytes : sumU;
    }

    // Steps of 2, 1, 0.5, ... down while below the goal and up while above; a step that does
    // not change the sum is undone and ends its direction.
    template <typename Eval>
    void halvingSearch(float& x, double goal, Eval eval) const {
        // The sizes run from 2 down to 0.015625. Since eval also writes to the records, a rejected
        // step leaves its plan there; the caller must evaluate the final x again.
        double value = eval(x);
        for (float step = 2.0f; step > 0.01f; step *= 0.5f) {
            for (const float dir : {-1.0f, 1.0f}) {
                while (dir < 0 ? value < goal : value > goal) {
                    const float nx = clampTo(x + dir * step, xlo_, xhi_);
                    if (nx == x) break;
                    const double nv = eval(nx);
                    if (nv == value) break;
                    x = nx;
                    value = nv;
                }
            }
        }
    }

    int planCbr(double rate) {
        vinfo_header& h = *s_.header;
        vireo_params& p = core().params;
        const double fps = frameRate(p.ve_frame_rate_idx);
        r_ = rate * 0.0625 / fps;
        // An index of 0 is forbidden in the stream: the smallest buffer is one unit.
        const double units = rate * 171 / 4096000;
        // 2000000 bit/s gives 83.49 units, so index 83 and a buffer of 83 * 2048 = 169984 bytes.
        // High rates stop at 112.
        const int index = units >= kMaxVbvIndex ? kMaxVbvIndex : units >= 1.0 ? int(units) : 1;
        buffer_ = index * 2048.0;
        p.ve_VBV_buffer_size_idx = index;
        ceiling_ = static_cast<float>(kCeilingFactor * buffer_);
        // The plan aims slightly below the channel rate, with a little more room when the group
        // length is fixed.
        const double fill = p.ve_fixed_gop_length != 0 ? 0.975 : 0.985;
        // Pictures in a regular group: 4 P pictures and 2 B pictures between anchors give 5 * 3 =
        // 15.
        const int window = (p.ve_gop_p_count + 1) * (p.ve_gop_b_count + 1);

        h.plan_x1 = h.plan_x2 = -1.0f;
        prepare(static_cast<float>(r_), static_cast<float>(r_), 1.0, std::max(window, 1));
        // Unlike in the VBR plan, x carries on from one group to the next, as a start near the
        // likely answer.
        float x = 1.0f;
        for (const Group& g : groups_) {
            checkCancel();
            const double goal = groupFields(g) * r_ * fill;
            halvingSearch(x, goal, [&](float xx) {
                double sum = 0.0;
                for (int i = g.first; i < g.end; ++i) sum += fit(rec_[i], xx, floor_, ceiling_);
                return sum;
            });
            // What the channel has delivered by the group's start counts as spent, so every group
            // begins at the 85 percent fill, whatever the earlier ones used.
            const double c0 = rec_[g.first].field_pos * r_;
            auto buffered = [&](float xx) { return cbrBytes(g, xx, c0, false); };
            auto stored = [&](float xx) { return cbrBytes(g, xx, c0, true); };
            halvingSearch(x, goal, buffered);
            // Brings the records back in line with x, as the halving search may have ended on a
            // rejected step.
            double v = buffered(x);
            walk(x, v, goal, {-0.1f, 0.1f}, buffered);
            v = stored(x);
            walk(x, v, goal, {-0.1f, 0.1f}, stored);
            // One more small step towards coarser pictures, and then a last storing call, because
            // the records must hold the plan of exactly this x.
            x = clampTo(x + 0.1f, xlo_, xhi_);
            stored(x);
        }
        h.plan_x2 = 1.0f;
        groupStats(static_cast<float>(r_));
        summary(1.0, r_);
        h.plan_avg = h.plan_min = h.plan_max = static_cast<float>(rate);
        return 0;
    }

private:
    void formGroups() {
        groups_.clear();
        // The first record opens a group even without a group start mark. A run longer than 1024
        // records is split, so 2500 records without a mark become 1024, 1024 and 452.
        for (int first = 0; first < n_;) {
            int end = first + 1;
            while (end < n_ && end - first < kGroupMax && rec_[end].gop_start == 0) ++end;
            groups_.push_back({first, end});
            first = end;
        }
    }

    // CBR: the pictures and fields of the window that starts at each record, ending before the
    // next sequence start.
    void lookAheadWindows(int window) {
        for (int i = 0; i < n_; ++i) {
            int pictures = 0, fields = 0;
            // The first record always counts, even when it starts a sequence itself; the start of
            // another sequence ends the window.
            for (int j = i; j < n_ && j < i + window && (j == i || rec_[j].seq_start == 0); ++j) {
                ++pictures;
                fields += rec_[j].field_count;
            }
            rec_[i].working.window_pictures = static_cast<uint16_t>(pictures);
            rec_[i].working.window_fields = static_cast<uint16_t>(fields);
        }
    }

    // Mean of the group weights (in x) over a window of up to 2048 records around each record,
    // inside its sequence, the record itself counted three times; the result goes into
    // quantiser as scratch.
    void smooth() {
        // With prefix sums each window costs one subtraction instead of up to 2048 additions;
        // prefix[b] - prefix[a] is the sum over records [a, b).
        std::vector<double> prefix(n_ + 1, 0.0);
        for (int i = 0; i < n_; ++i) prefix[i + 1] = prefix[i] + rec_[i].working.x;
        std::vector<int> lastStart(n_), nextStart(n_ + 1);
        for (int i = 0, last = -1; i < n_; ++i) {
            if (rec_[i].seq_start != 0) last = i;
            lastStart[i] = last;
        }
        // The extra entry stands for the end of the file, so the last record needs no special
        // case.
        nextStart[n_] = n_;
        for (int i = n_ - 1; i >= 0; --i)
            nextStart[i] = rec_[i].seq_start != 0 ? i : nextStart[i + 1];
        for (int i = 0; i < n_; ++i) {
            if ((i & (kGroupMax - 1)) == 0) checkCancel();
            const double wi = rec_[i].working.x;
            double sum = 2.0 * wi;
            int count = 2;
            int back = 0;
            if (rec_[i].seq_start == 0) {
                const int from = std::max({i - (kGroupMax - 1), 0, lastStart[i] + 1});
                back = i - from + 1;
                sum += prefix[i + 1] - prefix[from];
                count += back;
            }
            // The forward part gets what the backward part left of the 2048 records. Near the
            // start of a sequence the window therefore reaches further ahead.
            const int to =
                std::min({i + (2 * kGroupMax - back), n_, nextStart[std::min(i + 1, n_)]});
            if (to > i + 1) {
                sum += prefix[to] - prefix[i + 1];
                count += to - i - 1;
            }
            rec_[i].working.quantiser = static_cast<float>(sum / count);
        }
    }

    void groupStats(float channel) {
        for (const Group& g : groups_) {
            double total = 0.0, q = 0.0, qType[3] = {}, nType[3] = {};
            for (int i = g.first; i < g.end; ++i) {
                const vinfo_frame_record& r = rec_[i];
                total += r.working.planned;
                q += r.working.quantiser;
                // Picture types must be 1 to 3, as they index the three counters.
                qType[r.picture_type - 1] += r.working.quantiser;
                nType[r.picture_type - 1] += 1;
            }
            const int pictures = g.end - g.first;
            const int fields = groupFields(g);
            double running = 0.0;
            for (int i = g.first; i < g.end; ++i) {
                vinfo_plan& w = rec_[i].working;
                running += w.planned;
                w.group_pictures = static_cast<uint16_t>(pictures);
                w.group_done = static_cast<float>(running);
                if (cbr_) {
                    w.group_rate = channel;
                    // What the channel still offers the group after this picture; it turns
                    // negative where the plan has spent more than that.
                    w.group_rest = static_cast<float>(fields * double(channel) - running);
                } else {
                    // In VBR the rate is the group's own mean in bytes per field, so the rest
                    // falls to zero at its last picture.
                    w.group_rate = static_cast<float>(total / fields);
                    w.group_rest = static_cast<float>(total - running);
                }
                w.group_quantiser = static_cast<float>(q / pictures);
                for (int t = 0; t < 3; ++t)
                    w.group_type_quantiser[t] =
                        static_cast<float>(nType[t] > 0 ? qType[t] / nType[t] : qType[t]);
            }
        }
    }

    void summary(double x, double channel) {
        vinfo_summary& out = s_.working;
        out = vinfo_summary{};
        double running = 0.0;
        for (int i = 0; i < n_; ++i) {
            vinfo_frame_record& r = rec_[i];
            // A CBR channel keeps delivering even if the pictures use less, so at each group start
            // the total rises at least to the channel's position.
            if (cbr_ && r.gop_position == 0) running = std::max(running, r.field_pos * channel);
            running += r.working.planned;
            r.working.total_done = static_cast<float>(running);
            const double v160 = r.working.group_rate, v164 = r.working.x;
            // The strict comparisons keep the first record on equal values; record 0 sets the
            // starting values.
            if (i == 0 || v160 < out.min160) out.min160 = v160, out.min160_index = i;
            if (i == 0 || v160 > out.max160) out.max160 = v160, out.max160_index = i;
            if (i == 0 || v164 < out.min164) out.min164 = v164, out.min164_index = i;
            if (i == 0 || v164 > out.max164) out.max164 = v164, out.max164_index = i;
        }
        // Damaged measurements may add up beyond any stream; the total saturates.
        out.total = running < 9.2e18 ? static_cast<int64_t>(std::max(running, 0.0)) : INT64_MAX;
        out.x = x;
    }

    // The planner owns neither the state nor the records; both must outlive it.
    vinfo_state& s_;
    vinfo_frame_record* rec_;
    int n_;
    const int* cancel_;
    bool cbr_;
    bool lockShortcut_;
    const float* weights_;
    float xlo_, xhi_, floor_, qmax_, ceiling_ = 0.0f;
    // All in bytes: the decoder buffer, its refill per field in a VBR plan, and the channel's
    // bytes per field in a CBR plan.
    double buffer_ = 0.0, fillPerField_ = 0.0, r_ = 0.0;
    std::vector<Group> groups_;
};

// A plan needs checked records, a frame rate and the set-up's weight table.
int planReady(char* errbuf, const int* cancel) {
    const vinfo_state& s = vinfo();
    // A cancelled plan returns -1 without writing an error text, which lets the caller tell it
    // from a failure.
    if (cancel != nullptr && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0) return -1;
    if (!s.open || s.header == nullptr || !s.scanned || s.count == 0) {
        textCopy(errbuf, "No checked video information file is open for planning");
        return -1;
    }
    if (frameRate(core().params.ve_frame_rate_idx) <= 0.0) {
        textCopy(errbuf, "The frame rate of the video information file is not valid");
        return -1;
    }
    // The Planner constructor divides by this weight; the negated test also refuses NaN.
    if (!(core().setup.type_weight[0][3] > 0.0f)) {
        textCopy(errbuf, "The encoder is not set up for planning");
        return -1;
    }
    return 0;
}

// A cancelled plan may leave the working areas half written. The committed plans stay as they
// were, since only vinfo_commit_plan replaces them.
template <typename Plan>
int runPlan(char* errbuf, const int* cancel, bool cbr, Plan plan) {
    if (planReady(errbuf, cancel) < 0) return -1;
    Planner planner(vinfo(), cancel, cbr);
    try {
        return plan(planner);
    } catch (const Cancelled&) {
        return -1;
    }
}

}  // namespace
}  // namespace vireo

namespace vireo {
namespace {
// Above the ceiling the parameter rules enforce, the picture budgets overflow to infinity.
constexpr double kHighestRate = double(kRateCeiling) * 400.0;

bool positiveRate(double r) {
    return std::isfinite(r) && r > 0.0;
}
}  // namespace
}  // namespace vireo

extern "C" int vinfo_plan_vbr(char* errbuf, double avg, double min, double max, int exponent_pct,
                              const int* cancel) {
    using vireo::kHighestRate;
    // An average outside min and max is accepted here, because planVbr widens the limits to
    // include it.
    if (!vireo::positiveRate(avg) || !vireo::positiveRate(max) || !std::isfinite(min) ||
        min < 0.0 || min > max || avg > kHighestRate || max > kHighestRate) {
        vireo::textFormat(errbuf,
                          "VBR plan: bit rates min %g, average %g, max %g are not allowed "
                          "(finite, 0 <= min <= max, average and max above 0, at most %g)",
                          min, avg, max, kHighestRate);
        return -1;
    }
    // Used as a hundredth: 0 treats all groups alike, 100 weights them in proportion to their
    // complexity.
    if (exponent_pct < 0 || exponent_pct > 100) {
        vireo::textFormat(errbuf, "VBR plan: exponent %d is not allowed (0 to 100)", exponent_pct);
        return -1;
    }
    return vireo::runPlan(errbuf, cancel, false, [&](vireo::Planner& p) {
        return p.planVbr(avg, min, max, exponent_pct);
    });
}

extern "C" int vinfo_plan_cbr(char* errbuf, double rate, const int* cancel) {
    using vireo::kHighestRate;
    if (!vireo::positiveRate(rate) || rate > kHighestRate) {
        vireo::textFormat(errbuf,
                          "CBR plan: bit rate %g is not allowed (finite, above 0, at most %g)",
                          rate, kHighestRate);
        return -1;
    }
    return vireo::runPlan(errbuf, cancel, true, [&](vireo::Planner& p) { return p.planCbr(rate); });
}

// Makes the working plan the valid one by copying records and summary together, then flushes the
// mapped file. It copies whatever the working areas hold, so call it only after a plan has
// returned 0.
extern "C" int vinfo_commit_plan(char* errbuf) {
    vireo::vinfo_state& s = vireo::vinfo();
    if (!s.open || s.header == nullptr) {
        vireo::textCopy(errbuf, "The video information file is not open");
        return -1;
    }
    for (int32_t i = 0; i < s.count; ++i) s.records[i].committed = s.records[i].working;
    s.committed = s.working;
    s.map.flush();
    return 0;
}

extern "C" int vinfo_get_summary(char*, int64_t* total, double* x, double* min160,
                                 int* min160_index, double* max160, int* max160_index,
                                 double* min164, int* min164_index, double* max164,
                                 int* max164_index) {
    // Reads the committed summary, so a new plan shows up here only after vinfo_commit_plan.
    const vireo::vinfo_summary& s = vireo::vinfo().committed;
    // The caller may pass null for values it doesn't need.
    auto put = [](auto* dst, auto value) {
        if (dst != nullptr) *dst = value;
    };
    put(total, s.total);
    put(x, s.x);
    put(min160, s.min160);
    put(min160_index, s.min160_index);
    put(max160, s.max160);
    put(max160_index, s.max160_index);
    put(min164, s.min164);
    put(min164_index, s.min164_index);
    put(max164, s.max164);
    put(max164_index, s.max164_index);
    return 0;
}
