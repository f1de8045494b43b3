/*
 * Picks a picture's quantiser from a model of coded size, then judges the size that came out.
 * vireo_rc_start sets limits and buffer figures for the mode, vireo_rc_plan_picture turns the
 * look-ahead into a quantiser, and vireo_vbv_check answers with stuffing, a request to code again
 * or an overflow. They share the single state behind rate(): the plan leaves its prediction and
 * byte limits there and the check reads them, so a check must follow the plan of the same picture.
 * Outside the multipass modes the check also feeds the real size back into the coefficient tables
 * that later plans fit from.
 */
#include "vireo/control/rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "vireo/control/decide.h"
#include "vireo/control/multipass_quantiser.h"
#include "vireo/params.h"
#include "vireo/text.h"
#include "vireo/vinfo.h"

namespace vireo {

// Eight names, so that a picture type masked with 7 stays inside the table.
const char* const kPictureTypeNames[8] = {"forbidden", "I",        "P",        "B",
                                          "reserved",  "reserved", "reserved", "reserved"};

namespace {

// The plan is a ring indexed by coding number. The mask acts as a modulo as long as kPlanEntries
// is a power of two, and an entry is lost once a picture kPlanEntries later takes its slot.
vireo_coding_entry& entryAt(int i) {
    return core().loop.plan[i & (kPlanEntries - 1)];
}

// A ring of 256 records: picture 300 uses slot 44. The slot may still hold an older picture's
// table, so compare coding_index with i before using that table.
vireo_rate_record& recordAt(int i) {
    return rate().records[i & 255];
}

// One past the last decided entry is a valid argument: it gives the field position where the next
// picture would start, so differences of two positions count the fields between them.
int fieldPosAt(int i) {
    return i < decision().created ? entryAt(i).field_pos : decision().field_count;
}

// Entries that rate control may look at: decided, and within the source when it is known.
int decidedEnd() {
    int end = decision().created;
    const int total = core().loop.frame_total.load();
    if (total >= 0) end = std::min(end, total);
    return end;
}

// A zero coefficient predicts the overhead alone until something has been learned. The stamp is so
// old that the first update overwrites the cells of the first two columns.
void emptyTable(vireo_coef_table& t) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) t.k[r][c] = 0.0f, t.stamp[r][c] = -65536;
}

// Copies the two columns in use without their stamps: the target goes on judging the age of its
// cells by its own updates.
void copyCoefficients(vireo_coef_table& to, const vireo_coef_table& from) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) to.k[r][c] = from.k[r][c];
}

// Where lo exceeds hi the result is hi. Callers rely on it when a lower limit passes an upper one.
double clampd(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

// Bits per second to bytes per field: an eighth for bytes and a half for two fields to a frame.
// 6000000 at 25 frames per second gives 15000.
double bytesPerField(double rate, double fr) {
    return rate / fr * 0.0625;
}

// Chooses the coefficient column by activity, as busy and quiet predicted pictures learn apart.
// With 1350 macroblocks the second column starts at 64800; type 1 stays in the first.
int column(int type, double x) {
    const int mbs = core().setup.mb_count;
    return type == 1 ? 0 : (x >= 48.0 * mbs ? 1 : 0);
}

// Ties go to the even number in the default rounding mode, so 2.5 becomes 2.
double roundEven(double v) {
    return std::nearbyint(v);
}

// v_i(Q) x C_i + D_i, without limits.
double rawBytes(int i, double Q) {
    const vireo_rate_control& R = rate();
    const vireo_rate_record& r = recordAt(i);
    const int t = std::clamp(entryAt(i).picture_type, 1, 3);
    // A picture's own quantiser is Q / weight, and v is its reciprocal held within the limits of
    // its type. With weight 0.5 and Q 8 the picture is coded at 16 and v is 1/16.
    const double v = clampd(r.weight / Q, 1.0 / R.qmax_t[t], 1.0 / R.qmin_t[t]);
    return v * r.slope + r.overhead;
}

// Gives the size range of picture j after F bytes have been spent: below over the buffer would
// overflow, above under it would run dry. Both keep 256 bytes clear of the buffer's ends and are
// held within R.m and cap, so they can meet or cross when the range is tight.
void vbvLimits(int j, double F, double cap, double& over, double& under) {
    const vireo_rate_control& R = rate();
    const vireo_coding_entry& e = entryAt(j);
    over =
        clampd((e.field_pos + e.field_count) * R.bpf + (R.initial_fullness - R.vbv_bytes + 256) - F,
               R.m, cap);
    under =
        clampd((e.field_pos * R.bpf + R.initial_fullness - 256 - F) * 0.9638554453849792, R.m, cap);
}

// Buffer-limited remainder of the GOP from the current picture.
double remainder(double Q, double cap) {
    const vireo_rate_control& R = rate();
    double F = static_cast<double>(R.bytes_before), sum = 0.0;
    const int end = std::min(R.gop_end, decidedEnd());
    for (int j = R.n; j < end; ++j) {
        double over, under;
        vbvLimits(j, F, cap, over, under);
        const double p = rawBytes(j, Q);
        // The prediction is brought into the buffer's range, and under wins where the two limits
        // cross. The limited size goes into F, so the next picture's limits follow from what this
        // one is assumed to take.
        const double b = std::max(std::min(over, under), std::min(p, under));
        sum += b;
        F += b;
    }
    return sum;
}

// Predicted underflow excess U and overflow deficit O over [n, e).
void bufferExcess(int e, double Q, double& U, double& O) {
    const vireo_rate_control& R = rate();
    double F = static_cast<double>(R.bytes_before);
    U = O = 0.0;
    for (int j = R.n; j < e; ++j) {
        double over, under;
        vbvLimits(j, F, R.M, over, under);
        const double p = rawBytes(j, Q);
        U += std::max(0.0, p - under);
        O += std::max(0.0, std::min(over, under) - std::min(p, under));
        // F advances by the limited size, not the predicted one. An excess is therefore counted at
        // the picture that causes it and is not carried into those behind it.
        F += std::max(std::min(over, under), std::min(p, under));
    }
}

// Finds the quantiser whose total meets T. It needs a total that does not rise with Q: if Q0
// already yields T or more the answer lies above it, else below. An interval of 90 takes 17
// halvings to fall under 0.001. A target out of reach ends next to the bound on its side.
template <class F>
double bisect(double T, double Q0, double qmin, double qmax, F total) {
    double lo, hi;
    if (T <= total(Q0))
        lo = Q0, hi = qmax;
    else
        lo = qmin, hi = Q0;
    double mid = Q0;
    do {
        mid = (lo + hi) * 0.5;
        if (T <= total(mid))
            lo = mid;
        else
            hi = mid;
    } while (hi - lo >= 0.001);
    return mid;
}

// Steps Q down (or up) by s, halving s whenever a step is refused, until s < 0.001.
template <class Accept>
double stepSearch(double Q, double s, int dir, double bound, Accept accept) {
    while (s >= 0.001) {
        const double cand = dir < 0 ? std::max(Q - s, bound) : std::min(Q + s, bound);
        // At the bound cand equals Q. Treating that as a refusal halves the step, which is what
        // ends the loop there.
        if (cand != Q && accept(cand, Q))
            Q = cand;
        else
            s *= 0.5;
    }
    return Q;
}

// Bytes below the constant-rate line before the current picture (negative when above it).
double surplus() {
    const vireo_rate_control& R = rate();
    return R.field_pos * R.bpf - static_cast<double>(R.bytes_before);
}

double clampQ(double q) {
    return clampd(q, rate().qmin, rate().qmax);
}

// Chooses the pictures [b, e) that share one quantiser. With a fixed VBV delay the window ends
// with the GOP and reaches back at most look_ahead pictures; otherwise it runs forward from n.
void window(int n, bool fixedVbv, int& b, int& e) {
    const vireo_rate_control& R = rate();
    const vireo_loop_state& L = core().loop;
    if (fixedVbv) {
        e = R.gop_end;
        b = e - std::min(e - R.gop_first, L.look_ahead);
    } else {
        const int k = std::min(L.gop_longest, L.look_ahead);
        e = n + k;
        b = n;
        // A sequence start ahead cuts the window, which is then lengthened backwards over coded
        // pictures of the same GOP. With the GOP at 40, n at 45, a look-ahead of 15 and a sequence
        // start at 52, the window is 40 to 52.
        for (int i = n + 1; i < n + k && i < decidedEnd(); ++i)
            if (entryAt(i).seq_start) {
                e = i;
                b = i - std::min(i - R.gop_first, L.look_ahead);
                break;
            }
    }
    // The end may have been set beyond what is decided. Whatever is cut off, picture n stays
    // inside, so the window is not empty.
    e = std::max(std::min(e, decidedEnd()), n + 1);
    b = std::min(b, n);
}

// VBV size, initial fullness, picture limits, first estimate and search start of CBR and of
// the analysis pass, from R.rate and R.bpf.
void startBuffer(vireo_rate_control& R, vireo_params& p, double rows, int G) {
    const vireo_setup& st = core().setup;
    // The buffer is limited to what the rate can support as well as to index 112, and the lowered
    // index goes back into the parameters. At 2000000 bits per second the index is at most 83, a
    // buffer of 169984 bytes.
    const int idx = std::min<int>({112, static_cast<int>(roundEven(R.rate * 4.39453125e-5 * 0.95)),
                                   p.ve_VBV_buffer_size_idx});
    p.ve_VBV_buffer_size_idx = idx;
    R.vbv_bytes = idx * 2048;
    R.initial_fullness = 0.9 * R.vbv_bytes;
    // The time to fill the buffer to its start level is counted in 90 kHz ticks and held to
    // 58981.5, nine tenths of 65535. The replacement, 0.08191875 of the rate in bytes, takes just
    // that long.
    if (roundEven(8.0 * R.initial_fullness * 90000.0 / R.rate) > 58981.5)
        R.initial_fullness = 0.08191875 * R.rate;
    const double F = 2.0 * R.bpf;
    double m = std::max(4.0 * rows + 128.0, 0.1 * F);
    // The largest picture is what a longest GOP leaves when its other pictures take the minimum,
    // but no more than ten frame budgets. With 30000 bytes per frame, G 15 and m 3000 that is the
    // smaller of 408000 and 300000; a buffer of 229376 bytes then lowers it to about 183500.
    double M = std::min(G * F - (G - 1) * m, 10.0 * F);
    m = std::min(m, 0.8 * R.vbv_bytes);
    M = std::min(M, 0.8 * R.vbv_bytes);
    // Keeps the range from inverting when the buffer limit has pulled M down.
    m = std::min(m, M);
    R.m = static_cast<float>(m), R.M = static_cast<float>(M);
    R.first_estimate = static_cast<float>(R.fr * st.coded_width * st.coded_height * 32000000.0 /
                                          R.rate * 9.654706790123456e-8);
    // The first window search splits its range at 6, later ones at the previous result. Scale 1
    // and offset 0 leave the quantiser alone until a retry changes them.
    R.Qw = 6.0f;
    R.memory = -1.0f;
    R.s = 1.0f, R.o = 0.0f;
}

}  // namespace

vireo_rate_control& rate() {
    static vireo_rate_control r;
    return r;
}

double vireo_rc_activity(int type, const vireo_picture& pic) {
    const double mbs = core().setup.mb_count;
    // refined_cost_sum is -1 until a search has set it, hence the zero floor. The 8 per macroblock
    // keep the activity above zero on flat pictures, which matters because vireo_rc_model_update
    // divides by it.
    const double a = type == 1 ? pic.activity_sum : std::max(pic.refined_cost_sum, 0);
    return a + 8.0 * mbs;
}

// Clears the state and derives the figures of the chosen mode. Call it before the first picture is
// planned and after the loop's gop_longest and the setup tables are filled, since both are read
// here. It also lowers or replaces the VBV size index in the parameters for some modes.
void vireo_rc_start() {
    vireo_core& c = core();
    vireo_params& p = c.params;
    vireo_rate_control& R = rate();
    // Fields that a mode does not set stay zero, which later code takes as absent, as with
    // rate_cap.
    std::memset(&R, 0, sizeof R);
    const float rowsD = 4.0f * c.setup.mb_rows;
    // The coefficient follows what was coded: predicted pictures measure well below 1.0, and a
    // floor there made the model predict several times their size and stuff the rest.
    for (int t = 1; t <= 3; ++t) R.overhead_t[t] = rowsD, R.k_min[t] = 0.01f, R.k_max[t] = 100.0f;
    for (vireo_rate_record& r : R.records) {
        // An index of -1 matches no picture, so the first fits take their coefficients from the
        // defaults.
        r.coding_index = r.picture_type = -1;
        emptyTable(r.table);
    }
    for (vireo_coef_table& t : R.defaults) emptyTable(t);
    R.fr = static_cast<float>(frameRate(p.ve_frame_rate_idx));
    if (R.fr <= 0.0f) R.fr = 30.0f;
    R.inv_fr = 1.0f / R.fr;
    R.cap96 = static_cast<float>(9600000.0 / R.fr * 0.0625);
    // The limits are passed through the code table, value to code to value, so they are quantisers
    // that have a code.
    R.qmin = static_cast<float>(c.setup.qvalue_of_code[c.setup.qcode_of_value[1]]);
    R.qmax = static_cast<float>(c.setup.qvalue_of_code[c.setup.qcode_of_value[112]]);
    for (int t = 0; t < 4; ++t) R.qmin_t[t] = R.qmin, R.qmax_t[t] = R.qmax;
    R.s = 1.0f;
    R.quantiser = 1.0f;
    const double fr = R.fr;
    const int G = c.loop.gop_longest;
    const double rows = c.setup.mb_rows;

    if (p.ve_exec_mode == VE_EXEC_MODE_CBR) {
        R.rate = p.ve_CBR_brate_avg_idx * 400.0;
        R.bpf = bytesPerField(R.rate, fr);
        R.half_over_bpf = 0.5 / R.bpf;
        // The window aims at the whole rate: aiming below it left a steady surplus to stuff.
        double a = 1.0, b = 0.96, cc = 1.0;
        if (p.ve_fixed_vbv_delay) a = 0.92, b = 0.90, cc = 0.94;
        double av = a * R.bpf, bv = b * R.bpf, cv = cc * R.bpf;
        if (p.ve_DVD) {
            // 593750 is 9500000 bits per second divided by 16: the cap is in bytes per field,
            // 23750 at 25 frames per second.
            const double cap = 593750.0 / fr;
            av = std::min(av, cap), bv = std::min(bv, cap), cv = std::min(cv, cap);
        }
        // a_ is the window's target per field; b_ and c_ bound what a whole GOP may take per
        // field.
        R.a_ = static_cast<float>(av), R.b_ = static_cast<float>(bv), R.c_ = static_cast<float>(cv);
        startBuffer(R, p, rows, G);
        double u = 1.125 * R.bpf;
        if (p.ve_DVD) u = std::min(u, 593750.0 / fr);
        u = std::max(u, R.bpf);
        // The surplus a GOP may carry over without being stuffed: what a rate an eighth higher
        // would add over the longest GOP, at most 0.625 of the buffer. With 15000 bytes per field
        // and G 15 it is 30 x 1875 = 56250. checkCbr reads it at the GOP's end.
        R.stuffing_margin = static_cast<int32_t>(
            roundEven(std::min(2.0 * G * (u - R.bpf), roundEven(0.625 * R.vbv_bytes))));
        R.Qw = 6.0f;
        R.memory = -1.0f;
        R.s = 1.0f, R.o = 0.0f;
    } else if (p.ve_exec_mode == VE_EXEC_MODE_ANALYSIS) {
        const double avg = p.ve_VBR_brate_avg_idx * 400.0;
        const double rmin = p.ve_VBR_brate_min_idx * 400.0, rmax = p.ve_VBR_brate_max_idx * 400.0;
        R.rate = avg;
        R.bpf = bytesPerField(avg, fr);
        R.half_over_bpf = 0.5 / R.bpf;
        double t = R.bpf, lmin = rmin / fr * 0.0625, lmax = rmax / fr * 0.0625;
        if (p.ve_DVD) {
            const double cap = 593750.0 / fr;
            t = std::min(t, cap), lmin = std::min(lmin, cap), lmax = std::min(lmax, cap);
        }
        R.target_per_field = static_cast<float>(t);
        // The GOP may range from half to one and a half times the target, narrowed by the minimum
        // and maximum rates with a 2.5 % margin, yet the target itself stays inside. A target of
        // 15000 with limits 5000 and 22500 gives 7500 to 21937.5.
        R.gop_lower = static_cast<float>(std::min(std::max(0.5 * t, 1.025 * lmin), t));
        R.gop_upper = static_cast<float>(std::max(std::min(1.5 * t, 0.975 * lmax), t));
        startBuffer(R, p, rows, G);
    } else if (p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR) {
        double rmin = p.ve_VBR_brate_min_idx * 400.0 * 1.02;
        double rmax = p.ve_VBR_brate_max_idx * 400.0 * 0.98039216;
        if (rmax < rmin) std::swap(rmin, rmax);
        R.vbv_bytes = p.ve_VBV_buffer_size_idx * 2048;
        // The buffer starts full. checkMultipass takes each accepted picture out and adds R.fill
        // per field.
        R.fullness = R.vbv_bytes;
        R.Bmin = static_cast<float>(8.0 * rows + 128.0);
        R.Bmax = static_cast<float>(R.vbv_bytes * 0.94117647);
        R.fill = rmax * 0.0625 / fr;
        R.correction = 1.0;
        // A plan above the average could not be met within the quantisers: what the pass
        // saves against it is the average's, not for finer pictures.
        int64_t planned = 0;
        const vinfo_header* h = vinfo_get_header();
        // The plan counts as over when it exceeds the average by more than 1 %. For 1000 fields at
        // 15000 bytes that is above 15150000. Without a header or summary the flag stays false.
        if (h != nullptr && vinfo_get_summary(nullptr, &planned, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
            R.mp_plan_over = double(planned) >
                             1.01 * h->fields * bytesPerField(p.ve_VBR_brate_avg_idx * 400.0, fr);
    } else if (p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR) {
        R.rate = p.ve_CBR_brate_avg_idx * 400.0;
        R.bpf = bytesPerField(R.rate, fr);
        R.half_over_bpf = 0.5 / R.bpf;
        R.Bmin = static_cast<float>(8.0 * rows + 128.0);
        R.Bmax = static_cast<float>(p.ve_VBV_buffer_size_idx * 2048 * 0.94117647);
        const int idx = std::min(112, static_cast<int>(roundEven(R.rate * 4.39453125e-5 * 0.95)));
        if (idx < p.ve_VBV_buffer_size_idx) p.ve_VBV_buffer_size_idx = idx;
        R.vbv_bytes = p.ve_VBV_buffer_size_idx * 2048;
        R.initial_fullness = 0.85 * R.vbv_bytes;
        R.correction = 1.0;
    } else if (p.ve_exec_mode == VE_EXEC_MODE_OPV) {
        // The factor is in tenths above 1, so 50 asks for a quantiser of 6.
        R.Qopv = R.Qopv_copy = static_cast<float>(p.ve_OPV_q_factor * 0.1 + 1.0);
        double rmin = p.ve_OPV_brate_min_idx * 400.0 * 1.005;
        double rmax = p.ve_OPV_brate_max_idx * 400.0 * 0.9950248756218907;
        // The margins of half a percent can cross when minimum and maximum are close; then the
        // plain rates are used.
        if (rmax < rmin)
            rmin = p.ve_OPV_brate_min_idx * 400.0, rmax = p.ve_OPV_brate_max_idx * 400.0;
        p.ve_VBV_buffer_size_idx = 112;
        // 229376 is 112 x 2048, the size for the index set above, and R.Bmax is 16/17 of it.
        R.vbv_bytes = 229376;
        R.fullness = 229376.0;
        R.Bmin = static_cast<float>(8.0 * rows + 128.0);
        R.Bmax = 215883.296875f;
        double lp = rmin / fr * 0.0625, hp = rmax / fr * 0.0625;
        if (p.ve_DVD) lp = std::min<double>(lp, R.cap96), hp = std::min<double>(hp, R.cap96);
        R.lp = static_cast<float>(lp), R.hp = static_cast<float>(hp);
        R.fill = p.ve_DVD ? 612500.0 / fr : rmax * 0.0625 / fr;
        R.memory = -1.0f;
    }
}

// Gives the pictures [first, end) their slope, overhead and weight, which rawBytes reads. Pictures
// before start are already coded: they keep the stored slope and complexity, and the picture
// itself is not looked up again. An empty range returns at once, which also keeps the mean from
// dividing by zero.
int vireo_rc_model_fit(int first, int end, int start) {
    vireo_core& c = core();
    vireo_rate_control& R = rate();
    const vireo_setup& s = c.setup;
    if (end <= first) return end;
    const vireo_coef_table* table[4] = {&R.defaults[0], &R.defaults[1], &R.defaults[2],
                                        &R.defaults[3]};
    double sum = 0.0;
    for (int i = first; i < end; ++i) {
        const vireo_coding_entry& e = entryAt(i);
        vireo_rate_record& r = recordAt(i);
        const int t = std::clamp(e.picture_type, 1, 3);
        // Walking in coding order, the table of the latest coded picture of a type replaces the
        // default. Pictures still to come thus inherit what the nearest one before them learned.
        if (r.coding_index == i) table[t] = &r.table;
        double ci;
        if (i < start) {
            ci = r.complexity;
        } else {
            const vireo_picture& pic = picture(e.frame);
            ci = pic.complexity;
            r.complexity = pic.complexity;
            r.picture_type = t;
            const double X = vireo_rc_activity(t, pic);
            const int cls = std::min<int>(e.neighbour_class, 4);
            // With this slope the size is slope / q + overhead, the same relation that
            // vireo_rc_model_update solves for the coefficient.
            r.slope = static_cast<float>(X * table[t]->k[cls][column(t, X)]);
            r.overhead = R.overhead_t[t];
        }
        sum += ci;
    }
    const double mean = sum / (end - first);
    for (int i = first; i < end; ++i) {
        const vireo_coding_entry& e = entryAt(i);
        vireo_rate_record& r = recordAt(i);
        const int t = std::clamp(e.picture_type, 1, 3);
        const int cls = std::min<int>(e.neighbour_class, 4);
        const double ci = i < start ? r.complexity : picture(e.frame).complexity;
        // A picture more complex than the mean gets a smaller weight and so a coarser quantiser:
        // at twice the mean and type weight 1 the weight is 0.5. A zero product falls back to
        // weight 1. Coded pictures are reweighted too, because the mean moves with the range.
        const double denom = ci * s.type_weight[cls][t];
        r.weight = static_cast<float>(denom > 0.0 ? mean / denom : 1.0);
    }
    return end;
}

void vireo_rc_model_update(int type, int cls, double X, double bytes, double q, int stamp,
                           vireo_coef_table& T) {
    vireo_rate_control& R = rate();
    const int t = std::clamp(type, 1, 3);
    cls = std::clamp(cls, 0, 4);
    // Solves the size model for its coefficient. 20144 bytes with overhead 144 at quantiser 8 and
    // activity 200000 give 20000 x 8 / 200000 = 0.8. X must not be zero.
    const double raw = (bytes - R.overhead_t[t]) * q / X;
    double k = clampd(raw, R.k_min[t], R.k_max[t]);
    // checkOpv does not ask for a retry over a missed prediction when the coefficient hit its
    // limit.
    R.clamped = raw != k;
    const int col = column(t, X);
    // A cell updated within the last 4 stamps keeps a tenth of its old value; an older one is
    // replaced. With 1.2 in a recent cell and 0.8 measured, the result is 0.84.
    if (T.stamp[cls][col] >= stamp - 4) k = 0.1 * T.k[cls][col] + 0.9 * k;
    T.k[cls][col] = static_cast<float>(k);
    T.stamp[cls][col] = stamp;
    // Cells untouched for more than 10 stamps take the new value outright, so a class that is
    // seldom coded does not predict from old content.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            if (T.stamp[r][c] < stamp - 10)
                T.k[r][c] = static_cast<float>(k), T.stamp[r][c] = stamp;
    // The others move a quarter of the way: 1.2 against 0.84 becomes 1.11.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) T.k[r][c] = static_cast<float>(0.75 * T.k[r][c] + 0.25 * k);
}

// Sizes are limited one by one before they are added. The sum does not rise with Q, as bisect
// requires, and is 0 for an empty range.
double vireo_rc_total(int b, int e, double Q, double lo, double hi) {
    double sum = 0.0;
    for (int i = b; i < e; ++i) sum += clampd(rawBytes(i, Q), lo, hi);
    return sum;
}

// Finds the quantiser of picture n in stages: a window quantiser that meets the target, a
// correction towards the GOP's limits, one for the buffer, and last the picture's own quantiser by
// its weight. The later stages override the earlier ones. The analysis pass takes its own target
// and GOP limits and skips the buffer stage.
float vireo_rc_cbr(int n, bool analysis) {
    vireo_core& c = core();
    const vireo_params& p = c.params;
    vireo_rate_control& R = rate();
    int b, e;
    window(n, !analysis && p.ve_fixed_vbv_delay != 0, b, e);
    const double perField = analysis ? R.target_per_field : R.a_;
    double T = (fieldPosAt(e) - fieldPosAt(b)) * perField;
    if (!analysis && !p.ve_fixed_vbv_delay) {
        // What earlier pictures left unspent (or overspent) is spread over the window and the
        // GOPs to come, the last GOP settling all of it, so that the stream keeps its rate and
        // nothing is left to stuff.
        const double nw = fieldPosAt(e) - fieldPosAt(b);
        const double horizon = R.last_gop
                                   ? std::max(1, R.fields_at_gop_end - R.field_pos)
                                   : 2.0 * std::max(1, R.fields_at_gop_end - R.fields_at_gop_first);
        // With 24 fields in the window and a GOP of 30, the horizon is 60 and 0.4 of the surplus
        // goes into this target. In the last GOP the horizon is the fields left, so a window that
        // covers them takes the whole surplus.
        T += surplus() * std::min(1.0, nw / horizon);
    }
    // The fit reaches back to the GOP's start so that the weights refer to the mean complexity of
    // the GOP and not just of the window. It must come before total, which reads its slopes and
    // weights.
    vireo_rc_model_fit(c.loop.long_gop ? b : std::min(R.gop_first, b), e, n);
    auto total = [&](double Q) { return vireo_rc_total(b, e, Q, R.m, R.M); };
    double Q = bisect(T, R.Qw, R.qmin, R.qmax, total);
    if (!analysis && n > 0) {
        // At the end of the source the window holds the last few pictures only and hands them
        // a whole window's budget per field, B pictures and all: the model, far outside what
        // it learned, then lets the last picture fill the buffer. Their window quantiser
        // stays near the one the stream settled on.
        const int total = c.loop.frame_total.load();
        // The window has reached the end of the source and is shorter than a normal one. With R.Qw
        // at 10 the quantiser is kept at 6 or above.
        if (total >= 0 && e >= total && e - n < std::min(c.loop.gop_longest, c.loop.look_ahead))
            Q = std::max(Q, 0.6 * R.Qw);
    }
    // Stored after the floor above, which needs the previous picture's value.
    R.Qw = static_cast<float>(Q);
    double lastStep = 0.0;
    {
        const double S0 = total(Q);
        double s = std::min(std::max(0.25 * Q, 0.5), 1.0);
        // Takes the finest quantiser that costs less than one byte more than the search result. S0
        // stays fixed, so the small gains of successive steps cannot add up. A step that leaves
        // the total unchanged is refused, or Q would slide down where sizes sit at their limits.
        while (s >= 0.001) {
            const double cand = std::max(Q - s, double(R.qmin));
            const double t = total(cand);
            if (cand != Q && t < S0 + 1.0 && t != total(Q))
                Q = cand;
            else
                s *= 0.5;
        }
        lastStep = s;
    }
    if (analysis && !c.loop.long_gop) {
        // One pass in steps of what the refinement left, without buffer terms.
        const double used = static_cast<double>(R.bytes_before - R.bytes_at_gop_first);
        const double nf = R.fields_at_gop_end - R.fields_at_gop_first;
        // What the GOP may still take, from its limits less the bytes its earlier pictures used.
        const double lowG = R.gop_lower * nf - used, highG = R.gop_upper * nf - used;
        const int ge = std::max(std::min(R.gop_end, decidedEnd()), n + 1);
        const double X = clampd(vireo_rc_total(n, ge, Q, R.m, R.M), lowG, highG);
        // Caps a single picture so that the others in the GOP keep a quarter more than the
        // minimum. With X 300000, 10 pictures to follow and m 3000, this one may take 262500.
        const double cap = clampd(X - (R.gop_end - n - 1) * R.m * 1.25, R.m, R.M);
        auto S = [&](double q) { return vireo_rc_total(n, ge, q, R.m, cap); };
        const double X2 = clampd(S(Q), lowG, highG);
        const double qlo = std::min(clampQ(Q * 0.125), clampQ(Q * 8)), qhi = clampQ(Q * 8);
        for (double cur = S(Q); Q > qlo && cur < X2;) {
            const double cand = std::max(Q - lastStep, qlo), v = S(cand);
            // An unchanged total means the sizes sit at their limits and further steps would gain
            // nothing.
            if (v == cur) break;
            Q = cand, cur = v;
        }
        for (double cur = S(Q); Q < qhi && cur > X2;) {
            const double cand = std::min(Q + lastStep, qhi), v = S(cand);
            if (v == cur) break;
            Q = cand, cur = v;
        }
    }
    if (!analysis && !c.loop.long_gop) {
        const double used = static_cast<double>(R.bytes_before - R.bytes_at_gop_first);
        const double nf = R.fields_at_gop_end - R.fields_at_gop_first;
        // gop_carry moves both limits by the share of the earlier surplus or debt that this GOP is
        // to settle.
        const double lowG = R.b_ * nf - used + R.gop_carry, highG = R.c_ * nf - used + R.gop_carry;
        const double X = clampd(remainder(Q, R.M), lowG, highG);
        const double cap = clampd(
            X - (p.ve_fixed_vbv_delay ? 100.0 : 0.0) - (R.gop_end - n - 1) * R.m * 1.025, R.m, R.M);
        const double S = remainder(Q, cap);
        // If the remainder already lies within the limits, X2 equals S and neither search below
        // runs.
        const double X2 = clampd(S, lowG, highG);
        const double qlo = std::min(clampQ(Q * 0.125), clampQ(Q * 8)), qhi = clampQ(Q * 8);
        const double s0 = std::min(std::max(0.25 * Q, 0.5), 1.0);
        // Moves towards the violated limit and stops short of crossing it: a step is accepted
        // while the remainder stays on its side and still changes. The range is limited to an
        // eighth and eight times Q.
        if (S < X2)
            Q = stepSearch(Q, s0, -1, qlo, [&](double cand, double cur) {
                const double v = remainder(cand, cap);
                return v < X2 && v != remainder(cur, cap);
            });
        else if (S > X2)
            Q = stepSearch(Q, s0, +1, qhi, [&](double cand, double cur) {
                const double v = remainder(cand, cap);
                return v > X2 && v != remainder(cur, cap);
            });
    }
    if (!analysis && !p.ve_vbv_option) {
        // Treats the larger of the two buffer errors, coarser against underflow and finer against
        // overflow. A round moves Q by at most a tenth in steps of a hundredth: from 10 up to 11
        // by 0.1. The count of 16 ends the loop where the two errors keep taking turns.
        for (int it = 0; it < 16; ++it) {
            double U, O;
            bufferExcess(e, Q, U, O);
            if (O <= U) {
                if (U <= 0) break;
                const double qt = clampQ(1.1 * Q), d = std::max(0.01 * Q, 0.05);
                while (U > 0 && Q < qt) {
                    const double Qn = std::min(Q + d, qt);
                    double U2, O2;
                    bufferExcess(e, Qn, U2, O2);
                    // A step that does not lower the excess is dropped, so Q keeps the last value
                    // that helped.
                    if (U2 == U) break;
                    Q = Qn, U = U2;
                }
            } else {
                const double qt = clampQ(0.9090908765792847 * Q), d = std::max(0.01 * Q, 0.05);
                while (O > 0 && Q > qt) {
                    const double Qn = std::max(Q - d, qt);
                    double U2, O2;
                    bufferExcess(e, Qn, U2, O2);
                    if (O2 == O) break;
                    Q = Qn, O = O2;
                }
            }
        }
    }
    double lower = R.m, upper = R.M;
    if (analysis) {
        lower = 0.0, upper = R.vbv_bytes;
    } else if (!p.ve_vbv_option) {
        // The same limits as in vbvLimits, but from the real byte count and without the safety
        // factor, because checkCbr holds the coded size against them.
        lower = (R.initial_fullness - R.vbv_bytes + 256) - R.bytes_before +
                (R.field_pos + R.field_count) * R.bpf;
        upper = R.field_pos * R.bpf + R.initial_fullness - 256 - R.bytes_before;
        // When they cross, the upper limit wins: running dry is the error that stuffing cannot
        // mend.
        if (upper <= lower) lower = upper;
    }
    const vireo_rate_record& rec = recordAt(n);
    const int t = std::clamp(entryAt(n).picture_type, 1, 3);
    auto typeClamp = [&](double q) { return clampd(q, R.qmin_t[t], R.qmax_t[t]); };
    double q = typeClamp(Q / rec.weight);
    auto predict = [&](double qq) { return rec.slope / qq + rec.overhead; };
    double pred = predict(q);
    // Up to a fifth below the lower limit is left to stuffing. Beyond that the quantiser goes
    // finer in steps of 0.1, by no more than 4.
    if (pred < 0.8 * lower) {
        const double floor = std::max(q - 4.0, R.qmin + 0.01);
        while (q > floor && pred < 0.8 * lower) q -= 0.1, pred = predict(q);
        q = typeClamp(q);
    }
    // Comes after the lower limit so that the upper one has the last word; it may go as far as the
    // coarsest quantiser.
    if (pred > upper) {
        while (q < R.qmax - 0.01 && pred > upper) q += 0.1, pred = predict(q);
        q = typeClamp(q);
    }
    R.q_pic = static_cast<float>(q);
    R.predicted = static_cast<float>(predict(q));
    R.lower = static_cast<float>(lower);
    R.upper = static_cast<float>(upper);
    R.rate_cap = 0.0f;
    // The last picture of the last GOP may take no more than what brings the stream to the
    // constant-rate line, though at least its lower limit. Zero means no cap.
    if (!analysis && R.last_gop && n == R.gop_end - 1)
        R.rate_cap = static_cast<float>(
            std::max((R.field_pos + R.field_count) * R.bpf - static_cast<double>(R.bytes_before),
                     std::max(lower, double(R.m))));
    // The result is coarser by 1.25 % and by the scale and offset of earlier attempts: 8 becomes
    // 8.1 on the first one. R.q_pic keeps the value without them.
    return static_cast<float>(typeClamp(q * 1.0125 * R.s + R.o));
}

// Aims at the fixed quantiser R.Qopv and leaves it where the rate limits, the GOP or the buffer
// demand it. Retries need no scale here: checkOpv updates the model first, so planning the picture
// again starts from the size just seen.
float vireo_rc_opv(int n) {
    vireo_core& c = core();
    const vireo_params& p = c.params;
    vireo_rate_control& R = rate();
    int b, e;
    window(n, false, b, e);
    vireo_rc_model_fit(std::min(R.gop_first, b), e, n);
    const double nw = fieldPosAt(e) - fieldPosAt(b);
    auto total = [&](double Q) { return vireo_rc_total(b, e, Q, R.Bmin, R.Bmax); };
    // If the total at R.Qopv lies within the rates, T is that total and the search returns to
    // R.Qopv within its tolerance.
    const double T = clampd(total(R.Qopv), R.lp * nw, R.hp * nw);
    double Q = bisect(T, R.Qopv, R.qmin, R.qmax, total);
    {
        const double used = static_cast<double>(R.bytes_before - R.bytes_at_gop_first);
        const double nf = R.fields_at_gop_end - R.fields_at_gop_first;
        const double lowG = R.lp * nf - used, highG = R.hp * nf - used;
        const int ge = std::max(std::min(R.gop_end, decidedEnd()), n + 1);
        auto gopTotal = [&](double q) { return vireo_rc_total(n, ge, q, R.Bmin, R.Bmax); };
        double S = gopTotal(Q);
        const double X = clampd(S, lowG, highG);
        // An eighth of the gap is closed per picture, which spreads the correction over the GOP.
        // With S 500000 and a limit of 420000 the aim is 490000.
        const double aim = S + (X - S) * 0.125;
        const double qlo = std::min(clampQ(Q * 0.125), clampQ(Q * 8)), qhi = clampQ(Q * 8);
        for (double d = std::max(0.01 * Q, 0.1); d >= 0.001; d *= 0.5) {
            while (Q > qlo && S < aim) {
                const double cand = std::max(Q - d, qlo), s2 = gopTotal(cand);
                if (s2 == S) break;
                Q = cand, S = s2;
            }
            while (Q < qhi && S > aim) {
                const double cand = std::min(Q + d, qhi), s2 = gopTotal(cand);
                if (s2 == S) break;
                Q = cand, S = s2;
            }
        }
    }
    if (!p.ve_vbv_option) {
        // Pictures of the window are held against the present fullness, without following how the
        // buffer drains and fills between them.
        const double limit = clampd(
            std::min<double>(R.fullness, R.vbv_bytes) * 0.9803921580314636 - 256, R.Bmin, R.Bmax);
        auto excess = [&](double q) {
            double U = 0;
            for (int j = n; j < e; ++j)
                U += std::max(0.0, clampd(rawBytes(j, q), R.Bmin, R.Bmax) - limit);
            return U;
        };
        for (int it = 0; it < 16; ++it) {
            double U = excess(Q);
            if (U <= 0) break;
            const double qt = clampQ(1.1 * Q), d = std::max(0.01 * Q, 0.05);
            bool moved = false;
            while (U > 0 && Q < qt) {
                const double Qn = std::min(Q + d, qt), U2 = excess(Qn);
                if (U2 == U) break;
                Q = Qn, U = U2, moved = true;
            }
            // Without a successful step the next round would repeat this one.
            if (!moved) break;
        }
    }
    double lower = R.Bmin, upper = R.Bmax;
    if (!p.ve_vbv_option) lower = 0.0, upper = R.fullness;
    const vireo_rate_record& rec = recordAt(n);
    const int t = std::clamp(entryAt(n).picture_type, 1, 3);
    auto typeClamp = [&](double q) { return clampd(q, R.qmin_t[t], R.qmax_t[t]); };
    double q = typeClamp(Q / rec.weight);
    const double cap = clampd(upper * 0.9803921580314636, R.Bmin, R.Bmax);
    double pred = rec.slope / q + rec.overhead;
    // The model can be solved for the quantiser that gives cap only if cap exceeds the overhead. A
    // slope of 1600000 with 100000 bytes above the overhead gives 16.
    if (pred > cap && cap > rec.overhead) {
        const double q2 = typeClamp(rec.slope / (cap - rec.overhead));
        pred = clampd(rec.slope / q2 + rec.overhead, lower, upper);
        if (pred > rec.overhead) q = rec.slope / (pred - rec.overhead);
    }
    q = typeClamp(q);
    R.q_pic = static_cast<float>(q);
    R.predicted = static_cast<float>(rec.slope / q + rec.overhead);
    R.lower = static_cast<float>(lower);
    R.upper = static_cast<float>(upper);
    return static_cast<float>(q);
}

// Places picture n in its GOP, refreshes the byte counts and hands over to the mode's method.
// Entry n must be decided. A retry calls it again with the same n; at a GOP start the GOP figures
// are then simply derived anew. Returns the quantiser, or -1 with a message.
float vireo_rc_plan_picture(char* error_text, int retry, int n, int64_t bytes_before) {
    vireo_core& c = core();
    vireo_rate_control& R = rate();
    const vireo_coding_entry& e = entryAt(n);
    R.n = n;
    R.field_count = e.field_count;
    R.field_pos = e.field_pos;
    R.bytes_before = bytes_before;
    if (e.gop_start) {
        R.gop_first = n;
        R.bytes_at_gop_first = bytes_before;
        R.fields_at_gop_first = e.field_pos;
        R.last_gop = 0;
    }
    const bool later = c.params.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
                       c.params.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
    vinfo_frame_record* rec = nullptr;
    if (later && vinfo_get_record(error_text, n, &rec) < 0) return -1.0f;
    if (e.gop_start && later) {
        // Later passes take the GOP's length from the committed plan, so they need no search
        // through the look-ahead.
        const mp_gop g = mp_gop_of_record(*rec, n, e.field_pos);
        R.gop_end = g.end;
        R.fields_at_gop_end = g.fields_at_end;
    } else if (e.gop_start) {
        // The entry one past the look-ahead is looked at too: a GOP as long as the look-ahead
        // would otherwise count as the last one, and every GOP end would stuff to the line.
        int limit = n + c.loop.look_ahead + 1;
        const int total = c.loop.frame_total.load();
        if (total >= 0) limit = std::min(limit, total);
        int end = n + 1;
        while (end < limit) {
            const vireo_coding_entry& x = entryAt(end);
            // Stops at an entry that is not decided yet, or whose ring slot belongs to another
            // picture.
            if (end >= decision().created || x.coding_index != end) break;
            if (x.gop_start) {
                // A GOP before a sequence start counts as a last one: its surplus is settled there
                // and not carried into the new sequence.
                R.last_gop = x.seq_start;
                break;
            }
            ++end;
        }
        if (end >= limit) R.last_gop = total >= 0 && end >= total;
        // The search went one entry past the look-ahead; the GOP's end must not.
        end = std::min(end, n + c.loop.look_ahead);
        R.gop_end = end;
        R.fields_at_gop_end = fieldPosAt(end);
    }
    if (!later) {
        // The source's end may become known within the GOP: from then on it is the last one.
        const int total = c.loop.frame_total.load();
        if (!R.last_gop && total >= 0 && R.gop_end >= total) R.last_gop = 1;
        // Bytes below the constant-rate line at the GOP's start, half of them, or the whole in the
        // last GOP. At field 300 with 15000 per field and 4460000 bytes coded, the surplus is
        // 40000 and the carry 20000.
        R.gop_carry = 0.0;
        if (c.params.ve_exec_mode == VE_EXEC_MODE_CBR && !c.params.ve_fixed_vbv_delay)
            R.gop_carry = (R.fields_at_gop_first * R.bpf - double(R.bytes_at_gop_first)) *
                          (R.last_gop ? 1.0 : 0.5);
    }
    float q;
    switch (c.params.ve_exec_mode) {
        case VE_EXEC_MODE_CBR:
            q = vireo_rc_cbr(n);
            break;
        case VE_EXEC_MODE_OPV:
            q = vireo_rc_opv(n);
            break;
        case VE_EXEC_MODE_ANALYSIS:
            q = vireo_rc_cbr(n, true);
            break;
        case VE_EXEC_MODE_MULTIPASS_VBR:
        case VE_EXEC_MODE_MULTIPASS_CBR: {
            mp_rate_input in{};
            in.coding_index = n;
            in.decided_type = e.picture_type;
            in.gop_first = R.gop_first;
            in.bytes_before = bytes_before;
            in.bytes_at_gop_first = R.bytes_at_gop_first;
            in.retry = retry;
            in.correction = R.correction;
            in.picture_min = R.Bmin;
            in.picture_max = R.Bmax;
            in.quantiser_max = R.qmax;
            // Counts picture n itself, so it is at least 1 while records remain.
            in.pictures_left = std::max(vinfo_record_count() - n, 0);
            in.plan_over = R.mp_plan_over;
            in.fullness = R.fullness;
            in.bytes_per_field = R.bpf;
            in.initial_fullness = R.initial_fullness;
            in.vbv_bytes = R.vbv_bytes;
            // Starts at zero because mp_vbr_decide leaves the GOP length and position alone.
            mp_rate_decision out{};
            const bool vbr = c.params.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR;
            q = vbr ? mp_vbr_decide(error_text, *rec, in, out)
                    : mp_cbr_decide(error_text, *rec, in, out);
            if (q < 0.0f) return -1.0f;
            R.q_pic = out.quantiser;
            R.predicted = out.predicted;
            R.lower = out.lower;
            R.upper = out.upper;
            R.mp_gop_length = out.gop_length;
            R.mp_gop_position = out.gop_position;
            break;
        }
        default:
            textFormat(error_text, "rate control mode %d is not available", c.params.ve_exec_mode);
            return -1.0f;
    }
    R.quantiser = q;
    return q;
}

namespace {

// The first attempt at a picture updates the defaults of its type and copies them into its record;
// a retry updates the record and copies back. Either way both end with the same coefficients, and
// the record serves later fits as the latest of its type.
void modelUpdate(const vireo_coding_entry& e, const vireo_picture& pic, int32_t bytes) {
    vireo_rate_control& R = rate();
    const int t = std::clamp(e.picture_type, 1, 3);
    const double X = vireo_rc_activity(t, pic);
    vireo_rate_record& r = recordAt(e.coding_index);
    if (r.coding_index == e.coding_index) {
        vireo_rc_model_update(t, e.neighbour_class, X, bytes, R.q_pic, e.display_field, r.table);
        copyCoefficients(R.defaults[t], r.table);
    } else {
        vireo_rc_model_update(t, e.neighbour_class, X, bytes, R.q_pic, e.display_field,
                              R.defaults[t]);
        r.coding_index = e.coding_index;
        copyCoefficients(r.table, R.defaults[t]);
    }
}

// Raises the scale by the overshoot plus 2.5 %, at least by a fifth, and by half a quantiser step
// more. 120000 bytes against 100000 at quantiser 8 give 1.23, then (9.84 + 0.5) / 8 = 1.2925.
void retryFactor(float& scale, double b, double upper, double qa) {
    const double f = std::max(1.025 * b / upper, 1.2);
    scale = static_cast<float>(scale * (f * qa + 0.5) / qa);
}

void timecode(const vireo_picture& pic, int (&t)[4]) {
    const uint32_t k = pic.frame_key;
    t[0] = k >> 24 & 0xFF, t[1] = k >> 16 & 0xFF, t[2] = k >> 8 & 0xFF, t[3] = k & 0xFF;
}

// The overflow message of CBR and the analysis pass: sizes also in frame periods.
int overflowInPeriods(char* text, const char* tag, const vireo_coding_entry& e,
                      const vireo_picture& pic, float qa, int32_t b) {
    const vireo_rate_control& R = rate();
    int t[4];
    timecode(pic, t);
    // Turns bytes into frame periods: at 15000 bytes per field, 45000 bytes are 1.5.
    const double fp = R.half_over_bpf;
    textFormat(text,
               "%s VBV ovf frame# %d (%02d:%02d:%02d:%02d) %s %d(%.1f) max %.2f(%.1f) rel %.2f "
               "%.2f qsv %.2f->%.2f",
               tag, R.n, t[0], t[1], t[2], t[3], kPictureTypeNames[e.picture_type & 7], b, b * fp,
               R.upper, R.upper * fp, b - R.upper, b / R.upper, R.q_pic, qa);
    return -2;
}

// CBR and the analysis pass: a picture over its upper limit is coded again with the retry scale
// raised and the offset grown.
bool retryOverUpper(int32_t b, float qa) {
    vireo_rate_control& R = rate();
    if (b <= R.upper) return false;
    retryFactor(R.s, b, R.upper, qa);
    R.o += 0.1f;
    return true;
}

// A sizeable picture at a fine quantiser that missed its prediction by far is coded once more.
bool farFromPrediction(int32_t b, double band, float qa, double pred) {
    // With band 15000 and a prediction of 40000, 65000 bytes lead to a retry. A picture of 30000
    // bytes or less is accepted however far it missed.
    return b > 2.0 * band && qa > 3.0 && (b > roundEven(1.5 * pred) || b < roundEven(0.25 * pred));
}

// Learns from the size first, so that a retry is planned with it. Then come the reasons to code
// again, and last the stuffing for an accepted picture.
int checkCbr(char* text, int retry, const vireo_coding_entry& e, const vireo_picture& pic, float qa,
             int32_t b) {
    vireo_rate_control& R = rate();
    const vireo_params& p = core().params;
    modelUpdate(e, pic, b);
    const double pred = R.predicted;
    if (retry < 3) {
        if (retryOverUpper(b, qa)) return -1;
        if (R.rate_cap > 0.0f && b > 1.01 * R.rate_cap) {
            retryFactor(R.s, b, R.rate_cap, qa);
            R.o += 0.1f;
            return -1;
        }
        if (retry == 0) {
            // A picture that leaves the rest of its GOP less than their smallest size is coded
            // again, coarser by as much as it overshot what it could have (at most about twice:
            // a jump to the largest quantiser would waste the picture for a budget the buffer
            // does not need).
            const int rest = R.gop_end - R.n - 1;
            const double room =
                R.fields_at_gop_end * R.bpf - R.bytes_before - rest * static_cast<double>(R.m);
            if (b > pred && b > 2.0 * R.b_ && rest > 0 && room < b &&
                std::fabs(b - roundEven(pred)) > 0.1 * pred) {
                // Half of b as the least divisor limits the factor to 2.05 and keeps it positive
                // when room is zero or negative.
                retryFactor(R.s, b, std::max(room, 0.5 * b), qa);
                R.o += 0.1f;
                return -1;
            }
            // The scale is left alone here: the updated model alone makes the next attempt differ.
            if (farFromPrediction(b, R.b_, qa, pred)) return -1;
        }
    }
    int64_t st = 0;
    if (R.n == R.gop_end - 1) {
        const double ex = (R.field_pos + R.field_count) * R.bpf - R.bytes_before - b;
        // Within the stream a surplus up to the margin is left for the next GOPs to spend. The
        // last GOP and a fixed VBV delay are filled up to the line. An excess of 60001 over a
        // margin of 56250 gives 3751, rounded up to 3752.
        if (!R.last_gop && !p.ve_fixed_vbv_delay) {
            if (ex > R.stuffing_margin)
                st = static_cast<int64_t>(roundEven(ex)) - R.stuffing_margin;
        } else if (ex > 0) {
            st = static_cast<int64_t>(roundEven(ex));
        }
        st = (st + 3) / 4 * 4;
    }
    if (!p.ve_vbv_option) {
        // Stuffing lifts the total to a multiple of 4 above the lower limit: 10001 leads to 10004.
        // The upper limit is applied after it and takes precedence.
        if (b + st < R.lower)
            st = ((static_cast<int64_t>(roundEven(R.lower)) + 4) & ~int64_t(3)) - b;
        if (b + st > R.upper) st = (static_cast<int64_t>(roundEven(R.upper)) & ~int64_t(3)) - b;
        st = std::max<int64_t>(st, 0);
        if (b + st > R.upper) return overflowInPeriods(text, "CBR", e, pic, qa, b);
    }
    // Reset on acceptance, so the next picture does not inherit the scale of this one's retries.
    R.s = 1.0f, R.o = 0.0f;
    return static_cast<int>(st);
}

int checkOpv(char* text, int retry, const vireo_coding_entry& e, const vireo_picture& pic, float qa,
             int32_t b) {
    vireo_rate_control& R = rate();
    // Distance from the quantiser of the previous check. When it hardly moved, coding again would
    // give much the same size, so the test below asks for more than 0.2.
    const double d = std::fabs(qa - R.memory);
    R.memory = qa;
    modelUpdate(e, pic, b);
    const double pred = R.predicted;
    if (retry < 5 && b > R.upper) return -1;
    if (retry < 3 && b > R.Bmin && !R.clamped && d > 0.2) {
        const double limit = (e.picture_type == 1 ? 2.0 : 4.0) * pred;
        if (std::fabs(b - roundEven(pred)) > limit) return -1;
    }
    if (b > R.upper) {
        int t[4];
        timecode(pic, t);
        textFormat(text,
                   "OPV VBV ovf frame# %d (%02d:%02d:%02d:%02d) %s %d max %.2f rel %.2f %.2f "
                   "qsv %.2f->%.2f",
                   R.n, t[0], t[1], t[2], t[3], kPictureTypeNames[e.picture_type & 7], b, R.upper,
                   b - R.upper, b / R.upper, R.q_pic, qa);
        return -2;
    }
    if (R.last_gop) R.memory = -1.0f;
    // Done for accepted pictures alone, so retries are planned against the same fullness. From
    // 200000, a picture of 50000 bytes with two fields at 15000 leaves 180000.
    R.fullness = std::min<double>(R.fullness - b + R.field_count * R.fill, R.vbv_bytes);
    return 0;
}

// Stuffing that keeps a multipass picture within its lower and upper limits.
int64_t limitStuffing(int64_t st, int32_t b) {
    const vireo_rate_control& R = rate();
    if (b < R.lower) st = ((static_cast<int64_t>(roundEven(R.lower)) + 3) & ~int64_t(3)) - b;
    // Applied after the lower limit, so the upper one decides. A negative result becomes zero, as
    // bytes cannot be taken away.
    if (b + st > R.upper) st = (static_cast<int64_t>(roundEven(R.upper)) & ~int64_t(3)) - b;
    return std::max<int64_t>(st, 0);
}

int overflow(char* text, const char* tag, const vireo_coding_entry& e, const vireo_picture& pic,
             float qa, int32_t b) {
    const vireo_rate_control& R = rate();
    int t[4];
    timecode(pic, t);
    textFormat(text,
               "%s VBV ovf frame# %d (%02d:%02d:%02d:%02d) %s %d max %.2f pln %.2f rel %.2f %.2f "
               "qsv %.2f->%.2f",
               tag, R.n, t[0], t[1], t[2], t[3], kPictureTypeNames[e.picture_type & 7], b, R.upper,
               R.predicted, b - R.upper, b / R.upper, R.q_pic, qa);
    return -2;
}

int checkMultipass(char* text, int retry, const vireo_coding_entry& e, const vireo_picture& pic,
                   float qa, int32_t b, bool vbr) {
    vireo_rate_control& R = rate();
    if (b <= R.upper) {
        int64_t st = 0;
        // The last picture of the planned GOP is stuffed up to the constant-rate line, with no
        // margin left over.
        if (!vbr && R.mp_gop_position + 1 == R.mp_gop_length) {
            const double ex = (R.field_pos + R.field_count) * R.bpf - R.bytes_before - b;
            if (ex > 0) st = (static_cast<int64_t>(roundEven(ex)) + 3) / 4 * 4;
        }
        st = limitStuffing(st, b);
        if (vbr) {
            R.fullness =
                std::min<double>(R.fullness - (b + st) + R.field_count * R.fill, R.vbv_bytes);
            // Counts the pictures held at the coarsest quantiser, which vireo_rc_pass_note
            // reports.
            if (R.q_pic >= R.qmax - 0.01f) ++R.mp_at_ceiling;
        }
        R.correction = 1.0;
        return static_cast<int>(st);
    }
    // The correction builds up over the attempts, and the decide functions apply it while retry is
    // not zero. Acceptance sets it back to 1.
    if (retry < 5) {
        float f = static_cast<float>(R.correction);
        retryFactor(f, b, R.upper, qa);
        R.correction = f;
        return -1;
    }
    return overflow(text, vbr ? "VBR" : "MPC", e, pic, qa, b);
}

// Returns no stuffing, as the pass is run for its measurements. A picture still too large after
// the retries is an error unless ve_vbv_option lifts the limit.
int checkAnalysis(char* text, int retry, const vireo_coding_entry& e, const vireo_picture& pic,
                  float qa, int32_t b) {
    vireo_rate_control& R = rate();
    modelUpdate(e, pic, b);
    const double pred = R.predicted;
    if (retry < 3) {
        if (retryOverUpper(b, qa)) return -1;
        if (retry == 0 && farFromPrediction(b, R.gop_lower, qa, pred)) return -1;
    }
    if (core().params.ve_vbv_option || b <= R.upper) {
        R.s = 1.0f, R.o = 0.0f;
        return 0;
    }
    return overflowInPeriods(text, "MPVA", e, pic, qa, b);
}

}  // namespace

// Writes a note and returns 1 if a multipass VBR pass missed its average because at least half of
// its pictures sat at the coarsest quantiser; otherwise returns 0 and leaves text untouched.
int vireo_rc_pass_note(char* text, size_t size, int64_t bytes, int32_t fields, int32_t pictures) {
    const vireo_rate_control& R = rate();
    const vireo_params& p = core().params;
    if (p.ve_exec_mode != VE_EXEC_MODE_MULTIPASS_VBR || fields <= 0 || pictures <= 0) return 0;
    const double average = p.ve_VBR_brate_avg_idx * 400.0;
    // Bytes back to bits per second: 15000000 bytes in 1000 fields at 25 frames per second are
    // 6000000.
    const double reached = double(bytes) * 8.0 * R.fr * 2.0 / fields;
    // A pass within 2 % of its average, or one that kept finer quantisers, met what it could.
    if (!(reached > 1.02 * average) || 2 * R.mp_at_ceiling < pictures) return 0;
    std::snprintf(text, size,
                  "Multipass VBR: the stream has %.0f kbit/s for an average of %.0f kbit/s: %d of "
                  "%d pictures are coded with the largest quantiser scale %.0f and cannot be "
                  "coded smaller",
                  reached / 1000.0, average / 1000.0, R.mp_at_ceiling, pictures, double(R.qmax));
    return 1;
}

// Judges a coded picture by its mode. Zero or more is the number of stuffing bytes to add, -1 asks
// for the picture to be coded again, and -2 reports an overflow with its message in text.
int vireo_vbv_check(char* text, int retry, const vireo_coding_entry& e, const vireo_picture& pic,
                    float qa, int32_t bytes) {
    switch (core().params.ve_exec_mode) {
        case VE_EXEC_MODE_CBR:
            return checkCbr(text, retry, e, pic, qa, bytes);
        case VE_EXEC_MODE_OPV:
            return checkOpv(text, retry, e, pic, qa, bytes);
        case VE_EXEC_MODE_MULTIPASS_VBR:
            return checkMultipass(text, retry, e, pic, qa, bytes, true);
        case VE_EXEC_MODE_MULTIPASS_CBR:
            return checkMultipass(text, retry, e, pic, qa, bytes, false);
        case VE_EXEC_MODE_ANALYSIS:
            return checkAnalysis(text, retry, e, pic, qa, bytes);
        default:
            return 0;
    }
}

}  // namespace vireo
