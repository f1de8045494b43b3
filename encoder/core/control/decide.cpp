#include "vireo/control/decide.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vireo/text.h"
#include "vireo/vinfo.h"

namespace vireo {
namespace {

// The plan is a ring: indices keep growing and the mask folds them to a slot, which needs
// kPlanEntries to be a power of two.
vireo_coding_entry& entryAt(int i) {
    return core().loop.plan[i & (kPlanEntries - 1)];
}

bool laterPass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

// The longest I-to-I distance: 4 P and 2 B give (4 + 1) * (2 + 1) = 15, and zero for both gives 1,
// which makes every picture an I.
int unitN(const vireo_params& p) {
    return (p.ve_gop_p_count + 1) * (p.ve_gop_b_count + 1);
}

// A frame's record is usable once its pre-analysis has finished.
bool available(int f) {
    const vireo_loop_state& L = core().loop;
    if (f < 0) return false;
    const int total = L.frame_total.load();
    // A negative total means the end is not known yet and sets no limit.
    if (total >= 0 && f >= total) return false;
    const vireo_picture& p = picture(f);
    // The slot may hold a different frame, so both its number and its mark must match f. The
    // acquire load keeps later reads of the record from moving ahead of this check.
    return p.frame_number == f && p.preanalysed.load(std::memory_order_acquire) == f + 1;
}

bool flagged(int f) {
    return available(f) && (picture(f).top_unchanged || picture(f).bottom_unchanged);
}

// First entry in the range (either direction) that is not B, preferring neighbour class 0.
int searchCandidate(int from, int to) {
    const int step = from <= to ? 1 : -1;
    int anyNonB = -1;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
        const vireo_coding_entry& e = entryAt(i);
        if (e.picture_type == 3) continue;
        if (e.neighbour_class == 0) return i;
        // Keeps the first non-B met, the one nearest `from`, in case no entry has class 0; a range
        // of B entries alone returns -1.
        if (anyNonB < 0) anyNonB = i;
    }
    return anyNonB;
}

// Rewrites an entry already in the plan; its anchors, frame and position stay as append left them.
// Callers pass indices from searchCandidate, so a B is not turned into a GOP start.
void makeGopStart(int i) {
    vireo_coding_entry& e = entryAt(i);
    e.picture_type = 1;
    e.gop_start = 1;
}

}  // namespace

vireo_decision& decision() {
    static vireo_decision d;
    return d;
}

void vireo_decision_reset() {
    vireo_decision& D = decision();
    D = vireo_decision{};
    D.last_anchor = -1;
    D.pending[0] = D.pending[1] = -1;
    for (int8_t& p : D.probe) p = 1;
    // No entry count equals -1, so the first call of vireo_gop_place is not taken for a repeat.
    D.examined = -1;
}

// The slot is filled before the new count is stored, so a thread that sees the count also sees the
// job. Load and store are separate steps, which allows only one producer at a time.
void vireo_job_push(int a, int b, int c, int d, int kind) {
    vireo_loop_state& L = core().loop;
    const int q = L.jobs_queued.load();
    L.jobs[q & (kJobEntries - 1)] = vireo_job{{a, b, c, d}, kind};
    L.jobs_queued.store(q + 1);
}

// a, b and c are the cost sums of the previous, current and next frame, vp and vc the luma sums of
// the previous and current one. Cost limits scale with the macroblock count m. When b stands out
// from both neighbours the first block alone decides, and the luma test is not reached.
bool vireo_cut_detected(int64_t a, int64_t b, int64_t c, double vp, double vc, int64_t m,
                        int64_t area) {
    if (b > 2 * a + 16 && b > 2 * c + 16) {
        if (a <= 192 * m && b >= 384 * m && c <= 192 * m) return true;
        // With m = 1000, a = 60000, b = 170000 and c = 50000, b exceeds both doubled neighbours;
        // it misses the 384000 limit but passes here, since 170000 >= 160000 and both neighbours
        // are under 64000.
        return a <= 64 * m && b >= 160 * m && c <= 64 * m;
    }
    if (b >= 384 * m && (a <= 64 * m || c <= 64 * m)) return true;
    // Per unit of area, the luma must jump from at most 16 to above 64, or fall the other way.
    const double lo = 16.0 * area, hi = 64.0 * area;
    return (vp <= lo && vc > hi) || (vp > hi && vc <= lo);
}

namespace {

struct appendArgs {
    int frame, type;
    int fwd, bwd;
    int seq, closed, gop;
    int mark;
    // Leaves the neighbour flags and their class at zero.
    bool forcedI;
};

// Writes the next entry in coding order. Position fields come from the running totals in
// decision(), so the order of calls is the coding order.
void append(const appendArgs& a) {
    vireo_decision& D = decision();
    vireo_coding_entry& e = entryAt(D.created);
    std::memset(&e, 0, sizeof e);
    const vireo_picture& pic = picture(a.frame);
    const bool known = pic.frame_number == a.frame;
    e.picture_type = a.type;
    e.seq_start = static_cast<uint8_t>(a.seq);
    e.closed_gop = static_cast<uint8_t>(a.closed);
    e.gop_start = static_cast<uint8_t>(a.gop);
    e.recode_mark = static_cast<uint8_t>(a.mark);
    e.frame = a.frame;
    e.display_field = known ? pic.field_position : 2 * a.frame;
    e.coding_index = D.created;
    e.fwd_anchor = a.fwd;
    e.bwd_anchor = a.bwd;
    // A repeated first field makes the frame last three fields; field_pos is the sum of these
    // counts over the entries before it.
    e.field_count = known && pic.repeat_first_field ? 3 : 2;
    e.field_pos = D.field_count;
    e.quantiser = 0.0f;
    if (!a.forcedI) {
        // The first two flags describe the step from the preceding anchor, the other two the step
        // to the following one, so they are set only for frames directly beside an anchor.
        if (a.frame == D.last_anchor + 1 && known) {
            e.neighbour_flags[0] = static_cast<uint8_t>(pic.top_unchanged);
            e.neighbour_flags[1] = static_cast<uint8_t>(pic.bottom_unchanged);
        }
        if (a.type == 3 && a.frame == a.bwd - 1) {
            const vireo_picture& next = picture(a.bwd);
            if (next.frame_number == a.bwd) {
                e.neighbour_flags[2] = static_cast<uint8_t>(next.top_unchanged);
                e.neighbour_flags[3] = static_cast<uint8_t>(next.bottom_unchanged);
            }
        }
        e.neighbour_class = static_cast<uint8_t>(e.neighbour_flags[0] + e.neighbour_flags[1] +
                                                 e.neighbour_flags[2] + e.neighbour_flags[3]);
    }
    D.field_count += e.field_count;
    ++D.created;
}

// Appends frame d as decided; `forced` only with type I.
void appendDecided(int d, int type, bool forced, int scene, const vireo_params& p) {
    vireo_decision& D = decision();
    const int N = unitN(p);
    // A B needs its later anchor coded first, so it only waits here. The job array below has room
    // for two waiting frames between two anchors.
    if (type == 3) {
        D.pending[D.pending_count++] = d;
        return;
    }
    if (!forced) {
        const int a0 = D.last_anchor;
        // The anchor goes in ahead of the frames it follows on display: with last anchor 3, frames
        // 4 and 5 waiting and d = 6, the plan gets 6, 4, 5 and the job names 3, 4, 5, 6. The probe
        // mark is handed to the first entry of each type and then cleared.
        append({d, type, a0, -1, 0, 0, 0, D.probe[type], false});
        D.probe[type] = 0;
        for (int k = 0; k < D.pending_count; ++k) {
            append({D.pending[k], 3, a0, d, 0, 0, 0, D.probe[3], false});
            D.probe[3] = 0;
        }
        if (N == 1) {
            vireo_job_push(d, -1, -1, -1, 1);
        } else {
            int f[4] = {-1, -1, -1, -1}, k = 0;
            if (a0 >= 0) f[k++] = a0;
            for (int i = 0; i < D.pending_count; ++i) f[k++] = D.pending[i];
            f[k++] = d;
            vireo_job_push(f[0], f[1], f[2], f[3], k);
        }
    } else {
        const int a0 = D.last_anchor;
        // Nothing may predict across a forced I, so the last waiting frame becomes a P. With last
        // anchor 3, frames 4 and 5 waiting and d = 6, the plan gets 5 as P, 4 as B between 3 and
        // 5, then 6 as I.
        if (D.pending_count == 2) {
            const int earlier = D.pending[0], later = D.pending[1];
            append({later, 2, a0, -1, 0, 0, 0, 0, false});
            D.last_anchor = later;
            append({earlier, 3, a0, later, 0, 0, 0, 0, false});
            vireo_job_push(a0, earlier, later, -1, 3);
        } else if (D.pending_count == 1) {
            append({D.pending[0], 2, a0, -1, 0, 0, 0, 0, false});
            vireo_job_push(a0, D.pending[0], -1, -1, 2);
            D.last_anchor = D.pending[0];
        }
        append({d, 1, -1, -1, 1, 1, 1, scene, true});
        vireo_job_push(d, -1, -1, -1, 1);
        D.probe[1] = 0;
        D.probe[2] = D.probe[3] = static_cast<int8_t>(scene);
    }
    D.pending_count = 0;
    D.pending[0] = D.pending[1] = -1;
    D.last_anchor = d;
    core().loop.decision.last_anchor = d;
}

}  // namespace

// Handles display frame D.next: picks its type, appends what that settles, then updates the GOP
// starts. Returns -1 before anything is appended if a later pass fails to find the frame's record.
int vireo_type_decide(char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    vireo_decision& D = decision();
    const int d = D.next;
    const int N = unitN(p);
    int forced = 0, scene = 0, type = 0;
    if (d == 0) {
        // The placement below moves the release marks from the start of the plan.
        L.decision.released = 0;
        L.decision.i_spacing_bound = 0;
        L.decision.last_anchor = -1;
    }

    if (laterPass(p)) {
        if (d < vinfo_record_count()) {
            vinfo_frame_record* r = nullptr;
            if (vinfo_find_record(error_text, d, &r) < 0 || r == nullptr) return -1;
            type = r->picture_type;
            forced = type == 1 ? r->seq_start : 0;
        } else {
            type = 1;
            forced = 1;
        }
    } else {
        bool ended = false;
        if (!available(d)) {
            forced = 1, ended = true;
        } else if (p.ve_loop_option && !available(d + 1)) {
            forced = 1, ended = true;
        } else if (picture(d).break_flag) {
            forced = 1, scene = 2, ended = true;
        } else if (d == 0) {
            forced = 1, scene = 2, ended = true;
        } else {
            bool breakAhead = false;
            for (int k = d + 1; k <= d + 6; ++k)
                if (available(k) && picture(k).break_flag) breakAhead = true;
            const int m = c.setup.mb_count;
            if (!breakAhead && d > 1 && available(d - 1) && available(d + 1) &&
                picture(d).prev_field.position_count >= m / 4 && !p.ve_fixed_gop_length) {
                const int64_t area = int64_t(c.setup.coded_width) * c.setup.height;
                if (vireo_cut_detected(picture(d - 1).vector_cost_sum, picture(d).vector_cost_sum,
                                       picture(d + 1).vector_cost_sum, picture(d - 1).luma_sum,
                                       picture(d).luma_sum, m, area)) {
                    if (d - D.last_i > N / 2) {
                        forced = 1;
                        if (d - D.last_scene > 60) scene = 2;
                    }
                    ended = true;
                }
            }
        }
        if (!ended && p.ve_closed_gop) forced = d - D.last_i >= N;
        if (scene) D.last_scene = d;
    }

    if (!laterPass(p) || forced || type == 0) {
        if (forced) {
            type = 1;
            D.last_i = d;
            L.pattern_pos = 0;
        } else if (!laterPass(p)) {
            if (!p.ve_fixed_gop_length && D.last_i + 2 < d) {
                const bool fP = flagged(d - 1), f0 = flagged(d), f1 = flagged(d + 1);
                // True at the edges of a flagged run: for frames 10 to 12 it holds at 9, 10 and
                // 12, but not at 11.
                if ((f0 && !fP) || (fP && f0 && !f1) || (!fP && !f0 && f1))
                    L.pattern_pos = L.pattern_alt;
            }
            type = L.type_pattern[L.pattern_pos];
        }
        if (++L.pattern_pos >= L.pattern_end) L.pattern_pos = L.pattern_wrap;
        if (N <= 1) type = 1;
    }
    appendDecided(d, type, forced != 0, scene, p);
    D.next = d + 1;

    if (laterPass(p)) {
        // The type lookup above goes by display frame, this one by coding index. A missing record
        // is no error here: the entry opens a new sequence and the message is dropped.
        for (int i = L.decision.released; i < D.created; ++i) {
            vinfo_frame_record* r = nullptr;
            char discard[VIREO_ERRTEXT_MAX];
            if (vinfo_get_record(discard, i, &r) < 0 || r == nullptr) {
                entryAt(i).seq_start = entryAt(i).gop_start = 1;
                break;
            }
            entryAt(i).gop_start = r->gop_start;
        }
        L.decision.released = L.decision.i_spacing_bound = D.created;
    } else {
        vireo_gop_place(error_text, D.created);
    }
    return 1;
}

// Splits the entries after the last GOP start into GOPs of at most G where a suitable non-B entry
// exists. Each turn settles one start or releases a stretch, and the loop ends once the release
// mark stops moving.
int vireo_gop_place(char*, int created) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    vireo_decision& D = decision();
    const int N = unitN(c.params);
    const int G = L.gop_longest;
    const int look = L.look_ahead;
    // A frame that went to the pending list added no entry, so there is nothing new to place.
    if (created == D.examined) return 1;
    D.examined = created;
    const int total = L.frame_total.load();

    for (int guard = 0; guard < kPlanEntries; ++guard) {
        const int r = L.decision.released;
        const int lgs = D.last_gop_start;
        bool found = false;
        int limit = created;
        for (int j = r + 1; j < created && (total < 0 || j < total); ++j)
            if (entryAt(j).gop_start) {
                found = true, limit = j;
                break;
            }
        // The end of the stream closes a GOP just as an existing start does; frames and entries
        // can be compared because each frame gets one entry.
        if (total >= 0 && total <= limit) limit = total, found = true;
        const int len = limit - lgs;
        auto pick = [&](int fwdFrom, int fwdTo, int bwdFrom) {
            const int f = fwdFrom <= fwdTo ? searchCandidate(fwdFrom, fwdTo) : -1;
            const int b = bwdFrom >= lgs + 1 ? searchCandidate(bwdFrom, lgs + 1) : -1;
            if (f < 0) return b;
            // Compares distances from the midpoint of lgs and limit, doubled to stay in integers;
            // a tie goes to the forward candidate.
            if (b < 0 || std::abs(2 * f - lgs - limit) <= std::abs(2 * b - lgs - limit)) return f;
            return b;
        };
        int chosen = -1;
        if (len > G) {
            if (found) {
                // Splits near the middle instead of leaving a short rest: with lgs = 0, limit = 40
                // and G = 30, h is 20, and the search runs forward over 21 to 30 and back from 20.
                const int h = std::min((len + 1) / 2, G);
                const int a = std::min(std::max(r, lgs + h), limit);
                const int b = std::min(lgs + G, limit);
                chosen = pick(a + 1, b, a);
            } else {
                // With no end in sight, waits for h entries beyond G, because an end found in that
                // time allows an even split. For G = 30 and look = 20, h is 15 and a start is
                // placed once len reaches 46.
                const int h = std::min(G / 2, look);
                if (len > G + h) chosen = pick(1, 0, lgs + G);
            }
            if (chosen > lgs) {
                makeGopStart(chosen);
                D.last_gop_start = chosen;
                L.decision.released = chosen;
            }
        } else if (found && limit != lgs) {
            D.last_gop_start = limit;
            L.decision.released = limit;
        } else if (look <= len && len < G) {
            L.decision.released = limit;
        }

        // I spacing.
        while (L.decision.i_spacing_bound < L.decision.released) {
            const int e = std::min(D.last_i_index + N + 1, L.decision.released);
            int next = -1;
            for (int i = D.last_i_index + 1; i < e; ++i)
                if (entryAt(i).picture_type == 1) {
                    next = i;
                    break;
                }
            if (next < 0 && e - D.last_i_index > N) {
                next = searchCandidate(D.last_i_index + N, D.last_i_index + 1);
                if (next > 0) entryAt(next).picture_type = 1;
            }
            if (next > D.last_i_index) {
                D.last_i_index = next;
                L.decision.i_spacing_bound = next;
            } else {
                L.decision.i_spacing_bound = e;
            }
        }
        if (L.decision.released <= r) break;
    }
    return 1;
}

// L.decided moves only after a successful step, so it counts the display frames whose type is
// settled.
int vireo_decide_step(char* error_text) {
    vireo_loop_state& L = core().loop;
    if (vireo_type_decide(error_text) < 0) return -1;
    L.decided = decision().next;
    return 0;
}

}  // namespace vireo
