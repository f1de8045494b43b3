/*
 * Runs one encoding pass, either on the control thread alone (a negative worker) or on two workers
 * that both execute vireo_encoding_loop(). The lead, which is the control thread or worker 0,
 * resets the shared loop state and runs the start and end steps. In each cycle a thread does the
 * job, analysis and intake work flagged in the cycle before, one thread schedules, and if a
 * picture is ready it is dispatched, committed and followed by audio. The workers share their
 * state through core().loop and keep in step by meeting at fixed points, which both must reach in
 * the same order.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

#include "vireo/control/rate.h"
#include "vireo/core.h"
#include "vireo/log.h"
#include "vireo/params.h"
#include "vireo/steps.h"
#include "vireo/text.h"

namespace vireo {
namespace {

// Meeting points of the two workers within one pass.
enum Meeting { kMeetSetUp = 0, kMeetCycle = 1, kMeetEnd = 3, kMeetPassEnd = 4 };

// Picture types, where 3 is the type that schedule() keeps out of the anchor pair. In the state
// reset pattern_end is the number of entries, and those from pattern_wrap on form one group that
// closes with a 2.
const int8_t kPatternNoB[] = {1, 2};
const int8_t kPatternOneB[] = {1, 3, 2, 3, 2};
const int8_t kPatternTwoB[] = {1, 3, 2, 3, 3, 2};

bool multipassPass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

// Audio is optional only in the ES mode; every other mode runs the audio steps whatever the enable
// switch says.
bool audioWanted(const vireo_params& p) {
    return p.xe_exec_mode != XE_EXEC_MODE_ES || p.ae_audio_enable != 0;
}

// The smaller of the two workers' entries, or the control thread's.
int least(const int32_t (&v)[2], int worker) {
    return worker >= 0 ? std::min(v[0], v[1]) : v[0];
}

// A text that a step has already written wins over the fallback, so the first cause survives later
// failures. The caller must therefore start with an empty string in error_text.
int fail(char* error_text, const char* fallback, const char* site) {
    if (error_text[0] == '\0') textCopy(error_text, fallback, kLoopTextMax);
    vireo_thread_error(site, 0, -1, error_text);
    return -1;
}

void loopSetUp(vireo_core& c) {
    vireo_loop_state& L = c.loop;
    const int rows = c.setup.mb_rows;
    // The split may move between one and three times the row count from a start in the middle: 30
    // rows give 60 within 30 to 90.
    L.row_split = 2 * rows;
    L.row_split_min = rows;
    L.row_split_max = 3 * rows;
    for (int t = 0; t < 4; ++t) L.q_sum[t] = 0.0, L.q_count[t] = 0;
    L.retry_count = 0;
    L.probe = 0;
    // With no work flagged, the first cycle goes straight to the scheduler.
    L.flag_intake = L.flag_analysis = L.flag_job = L.flag_code = 0;
    L.scheduler_turn.set(0);
    L.finish_turn.set(0);
    L.bytes_written = 0;
    // The running flag stays as the start left it: a stop or terminate that came first holds.
    L.loop_on = 1;
    L.anchors[0] = L.anchors[1] = -1;
    L.largest_time_code = 0;
    L.last_display_field = 0;
}

// Tells whether the picture at coding_index can be coded now. A pending retry is ready at once,
// and so is an index at or past the known total, which lets schedule() reach its end test.
// Otherwise the picture must be released, and it and its look-ahead window must have their jobs
// done.
bool pictureReady(vireo_core& c, int worker) {
    vireo_loop_state& L = c.loop;
    if (L.retry_count != 0) return true;
    const int d = least(L.jobs_done, worker);
    const int total = L.frame_total.load();
    if (total >= 0 && L.coding_index >= total) return true;
    if (L.coding_index >= L.decision.released) return false;
    // A multipass pass looks at the current picture only; otherwise look_ahead further entries
    // count too, up to the start of the next sequence.
    const int limit = multipassPass(c.params) ? 1 : L.look_ahead + 1;
    int i = L.coding_index;
    for (int k = 0; k < limit; ++k, ++i) {
        // The plan is a ring, and the mask wraps the index correctly only while kPlanEntries is a
        // power of two.
        const vireo_coding_entry& e = L.plan[i & (kPlanEntries - 1)];
        if (k > 0 && e.seq_start) break;
        // The test is strict: with jobs done up to picture 10, frame 9 passes and frame 10 still
        // waits.
        if (e.frame >= d || e.bwd_anchor >= d) return false;
    }
    return i <= L.decision.i_spacing_bound;
}

bool jobWaiting(const vireo_loop_state& L, int worker) {
    const int queued = L.jobs_queued.load();
    if (worker < 0) return L.jobs_taken[0] < queued;
    // Worker 0 takes the even jobs and worker 1 the odd ones, and both must have one. With 3
    // queued and one taken each, jobs 2 and 3 are due, and 3 is not there yet, so neither starts.
    return 2 * L.jobs_taken[0] < queued && 2 * L.jobs_taken[1] + 1 < queued;
}

// One scheduler pass. Returns -1 after recording a thread error.
int schedule(vireo_core& c, int worker, char* error_text) {
    vireo_loop_state& L = c.loop;
    const vireo_steps& S = vireo_loop_steps;
    L.loop_on = c.running.load();
    // The flags hold for one cycle: work set here is done at the top of the next one, while
    // flag_code acts later in this one.
    L.flag_intake = L.flag_analysis = L.flag_job = L.flag_code = 0;
    if (!L.loop_on) return 0;

    if (!pictureReady(c, worker)) {
        // No more pictures can become ready once the index reaches the frame count of the
        // multipass information, so the pass ends here instead of waiting.
        if (multipassPass(c.params) && S.vinfo_frames != nullptr &&
            L.coding_index >= S.vinfo_frames()) {
            L.loop_on = 0;
            vireo_abort();
            return 0;
        }
        const int a = least(L.analysed, worker);
        const int t = least(L.taken_in, worker) - L.first_frame;
        // Decisions come before more analysis. In either branch intake runs while t <= a + 2, and
        // analysis starts from a + 2 <= t: for a = 4, t = 5 flags intake only, 6 flags both and 7
        // analysis only.
        if (L.decided < a) {
            if (S.decide(error_text) < 0) return fail(error_text, "type decision failed", "decide");
            if (t <= a + 2) L.flag_intake = 1;
        } else {
            if (a + 2 <= t) L.flag_analysis = 1;
            if (t <= a + 2) L.flag_intake = 1;
        }
        if (jobWaiting(L, worker)) L.flag_job = 1;
        // Tested again because the decision just made may have released the picture, which can
        // then be coded in this same cycle.
        if (!pictureReady(c, worker)) return 0;
    }

    L.flag_code = 1;
    const int total = L.frame_total.load();
    const vireo_coding_entry& e = L.plan[L.coding_index & (kPlanEntries - 1)];
    // The plan can hold entries past the end of the source. Clearing loop_on is enough to stop,
    // since the loop tests it before flag_code.
    if (total != -1 && e.frame >= total) {
        L.loop_on = 0;
        vireo_abort();
        return 0;
    }
    const double q = S.quantiser(worker, error_text);
    if (q < 0.0) return fail(error_text, "quantiser decision failed", "quantiser");
    // Keeps the last two anchor frames: coding 0 and then 3 turns {-1, -1} into {-1, 0} and {0,
    // 3}. A retry codes the same picture again and must not shift the pair twice.
    if (e.picture_type != 3 && L.retry_count == 0) {
        L.anchors[0] = L.anchors[1];
        L.anchors[1] = e.frame;
    }
    return 0;
}

int callSyncHook(vireo_core& c, char* error_text) {
    // The exchange takes the request and clears it in one step, so one request gives one call.
    if (!c.sync_hook.exchange(0)) return 0;
    if (app_sync_hook(error_text) != 0) {
        vireo_thread_error("sync", 0, -1, error_text);
        return -1;
    }
    return 0;
}

// Carries the rest of the parameter block's pulldown list over into the core's list.
void completePulldownList(vireo_setup& s) {
    if (s.pulldown_read == nullptr) return;
    // An entry already begun at the write position is kept by stepping past it; one with kind 0 is
    // overwritten.
    if (s.pulldown_out[s.pulldown_write].kind != 0 && s.pulldown_write < kPulldownOut - 2)
        ++s.pulldown_write;
    const vireo_pulldown_entry* end = s.pulldown_read + VIREO_PULLDOWN_ENTRIES;
    for (; s.pulldown_read < end && s.pulldown_read->frame_key != 0 &&
           s.pulldown_write < kPulldownOut - 2;
         ++s.pulldown_read)
        s.pulldown_out[s.pulldown_write++] = *s.pulldown_read;
}

// Appends the MPEG sequence end code, 00 00 01 B7. Having no video writer counts as success, and
// the bytes are counted only once the commit has succeeded.
int writeSequenceEnd(vireo_core& c, char* error_text) {
    vireo_writer w = c.video_writer;
    if (w == nullptr) return 0;
    auto* buffer = static_cast<uint8_t*>(fexp_get_buffer(w, error_text, 4));
    if (buffer == nullptr) return -1;
    const uint8_t code[4] = {0x00, 0x00, 0x01, 0xB7};
    std::memcpy(buffer, code, 4);
    if (fexp_commit(w, error_text, 4) != 0) return -1;
    c.loop.bytes_written += 4;
    return 0;
}

void lastProgress(vireo_core& c) {
    vireo_loop_state& L = c.loop;
    // Packs hours, minutes, seconds and frames into one byte each, at 30 frames to the second:
    // 5000 fields are 2500 frames, so 0, 1, 23 and 10, or 0x0001170a.
    const int frames = L.fields_coded / 2;
    const int elapsed = (frames / 108000) << 24 | (frames / 1800 % 60) << 16 |
                        (frames / 30 % 60) << 8 | frames % 30;
    const double rate = frameRate(c.params.ve_frame_rate_idx);
    const double seconds = rate > 0 ? L.fields_coded / (2.0 * rate) : 0.0;
    // Megabits per second over the coded duration: 22,500,000 bytes in 30 seconds give 6.0. An
    // unusable rate or no coded field gives 0 instead of a division by zero.
    const double average = seconds > 0 ? L.bytes_written * 8.0 / seconds / 1e6 : 0.0;
    auto q = [&L](int t) { return L.q_count[t] ? L.q_sum[t] / L.q_count[t] : 0.0; };
    const uint64_t bytes = static_cast<uint64_t>(L.bytes_written);
    app_notify_progress(L.coding_index, L.fields_coded, static_cast<uint32_t>(bytes),
                        static_cast<uint32_t>(bytes >> 32), average, average, elapsed,
                        static_cast<int>(L.largest_time_code), q(1), q(2), q(3),
                        c.params.ve_closed_gop);
}

// Bookkeeping of a coded picture in the two-worker mode: band balance, then the commit.
void balanceBands(vireo_loop_state& L, int worker) {
    if (L.probe) return;
    // Moves the split by a single row per picture, down when worker 0 calls and up when worker 1
    // does, so one unusual picture shifts it little. Probe pictures leave it alone.
    L.row_split += worker == 0 ? -1 : 1;
    L.row_split = std::clamp(L.row_split, L.row_split_min, L.row_split_max);
}

}  // namespace

// A pass's loop state as the pass's start leaves it.
void vireo_pass_state_reset(vireo_core& c) {
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    L.intake_sequence = 0;
    L.first_frame = -1;  // not known until the first picture of the range
    L.frame_total.store(-1);
    L.end_of_source.store(0);
    for (int w = 0; w < 2; ++w) {
        L.taken_in[w] = -1;
        L.analysed[w] = -1;
        L.jobs_taken[w] = 0;
        L.jobs_done[w] = -1;
    }
    L.last_analysed.set(0);
    L.jobs_queued.store(0);
    L.decided = 0;
    L.coding_index = 0;
    L.fields_coded = 0;
    L.bytes_written = 0;

    // With 2 B and 4 P pictures configured, gop_m is 3 and gop_n is 5 x 3 = 15. A length of 100 is
    // then rounded up to the next multiple, 105, and the look-ahead is min(15, 18) = 15 without
    // pulldown.
    L.gop_m = p.ve_gop_b_count + 1;
    L.gop_n = (p.ve_gop_p_count + 1) * L.gop_m;
    L.gop_longest = (p.ve_gop_length + L.gop_n - 1) / L.gop_n * L.gop_n;
    const int span = p.ve_i32_pulldown ? 15 : 18;
    L.long_gop = L.gop_n > span;
    L.look_ahead = std::min(L.gop_n, span);
    switch (p.ve_gop_b_count) {
        case 0:
            L.type_pattern = kPatternNoB, L.pattern_end = 2, L.pattern_alt = 1, L.pattern_wrap = 1;
            break;
        case 1:
            L.type_pattern = kPatternOneB, L.pattern_end = 5, L.pattern_alt = 4, L.pattern_wrap = 3;
            break;
        default:
            L.type_pattern = kPatternTwoB, L.pattern_end = 6, L.pattern_alt = 5, L.pattern_wrap = 3;
            break;
    }
    L.pattern_pos = 0;
    L.decision = vireo_decision_state{0, INT_MAX, -1};
    for (vireo_coding_entry& e : L.plan) {
        std::memset(&e, 0, sizeof e);
        e.picture_type = -1;
    }
}

int vireo_encoding_loop(int worker, char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    const vireo_steps& S = vireo_loop_steps;
    const bool two = worker >= 0;
    const bool lead = worker <= 0;  // control thread or worker A
    const int self = worker < 0 ? 0 : worker;
    int result = 0;

    if (lead) {
        vireo_pass_state_reset(c);
        if (p.ve_vinfo_enable && S.pass_start(error_text) < 0)
            result = fail(error_text, "pass start failed", "pass");
        loopSetUp(c);
        if (result == 0 && S.rc_start(error_text) < 0)
            result = fail(error_text, "rate control start failed", "rc");
        if (result == 0) app_notify_loop_start();
    }
    // Holds worker 1 back until the lead has finished the reset and set-up that the loop below
    // reads.
    if (two && vireo_rendezvous(kMeetSetUp, worker) < 0)
        result = fail(error_text, "vireo_rendezvous: the other worker stopped", "meet");

    while (result == 0) {
        // Worker 0 takes jobs 0, 2, 4 and worker 1 takes 1, 3, 5: having done three, worker 1 goes
        // on with job 7. The control thread takes them all in order.
        const int nextJob = two ? 2 * L.jobs_taken[self] + worker : L.jobs_taken[0];
        if (L.flag_job && nextJob < L.jobs_queued.load()) {
            const vireo_job job = L.jobs[nextJob & (kJobEntries - 1)];
            if (S.job(worker, job, error_text) < 0) {
                result = fail(error_text, "job failed", "job");
                break;
            }
            ++L.jobs_taken[self];
            // Records the highest picture number in the job, which is what pictureReady() compares
            // frames against.
            L.jobs_done[self] = *std::max_element(job.pictures, job.pictures + 4);
        }
        if (L.flag_analysis) {
            // Both workers draw from one counter, so they analyse different pictures in the same
            // cycle.
            const int n = L.last_analysed.increment();
            if (S.analyse(worker, n, error_text) < 0) {
                result = fail(error_text, "analysis failed", "analyse");
                break;
            }
            L.analysed[self] = n;
        }
        if (L.flag_intake && S.intake(worker, error_text) < 0) {
            result = fail(error_text, "intake failed", "intake");
            break;
        }
        // Each worker adds one per cycle, so exactly one of them sees an even count and schedules.
        if ((!two || L.scheduler_turn.increment() % 2 == 0) &&
            schedule(c, worker, error_text) < 0) {
            result = -1;
            break;
        }
        // Neither worker may read the flags before the scheduling is over, as both must take the
        // same branch below.
        if (two && vireo_rendezvous(kMeetCycle, worker) < 0) {
            result = fail(error_text, "vireo_rendezvous: the other worker stopped", "meet");
            break;
        }
        if (!L.loop_on) break;
        if (!L.flag_code) continue;

        // Copied, along with the probe flag, before the coding and commit steps, so the audio step
        // still refers to this picture if they, or the other worker, change the loop state.
        const vireo_coding_entry entry = L.plan[L.coding_index & (kPlanEntries - 1)];
        const int catchUpField = entry.display_field + entry.field_count;
        const bool probe = L.probe != 0;
        if (S.dispatch(worker, error_text) < 0) {
            result = fail(error_text, "picture coding failed", "dispatch");
            break;
        }
        bool catchUp = false, commit = false;
        if (!two) {
            // A single thread does both, the commit first. With two workers the odd and the even
            // count split them, so one catches up the audio and the other commits.
            commit = catchUp = true;
        } else if (L.finish_turn.increment() % 2 == 1) {
            catchUp = true;
        } else {
            balanceBands(L, worker);
            commit = true;
        }
        if (commit) {
            if (S.commit(error_text) < 0) {
                result = fail(error_text, "picture commit failed", "commit");
                break;
            }
            if (!two) std::this_thread::yield();
        }
        if (catchUp && !probe && audioWanted(p) && S.audio_catch_up(catchUpField, error_text) < 0) {
            result = fail(error_text, "audio encoding failed", "audio");
            break;
        }
    }

    // The end steps run after a failure too.
    if (lead) {
        completePulldownList(c.setup);
        if (audioWanted(p)) {
            // Lets the audio run on past the last picture by ae_end_option frames of two fields
            // each: field 600 with a value of 15 gives 630.
            if (p.ae_end_option > 0 &&
                S.audio_catch_up(L.last_display_field + 2 * p.ae_end_option, error_text) < 0)
                result = fail(error_text, "audio encoding failed", "audio");
            if (S.audio_finish(error_text) < 0)
                result = fail(error_text, "audio finish failed", "audio");
        }
        // A source without a picture in range makes no stream: not even an end code.
        const bool empty = L.coding_index == 0;
        // Only a total known to be 0 is an error; a pass stopped before its first picture leaves
        // the total at -1 and ends without one.
        if (empty && L.frame_total.load() == 0 && result == 0) {
            textCopy(error_text, "The source holds no frame to encode", kLoopTextMax);
            result = fail(error_text, "", "end");
        }
        // The ES mode has no multiplexer, so only the optional end code closes its stream; the
        // other modes close through the final multiplexer write.
        if (p.ve_video_enable && !empty) {
            if (p.xe_exec_mode == XE_EXEC_MODE_ES) {
                if (p.ve_seq_end_code && writeSequenceEnd(c, error_text) < 0)
                    result = fail(error_text, "sequence end code not written", "end");
            } else if (S.mux_final(error_text) < 0) {
                result = fail(error_text, "multiplexer final write failed", "mux");
            }
        }
        lastProgress(c);
        char note[kLogLineMax];
        if (result == 0 && vireo_rc_pass_note(note, sizeof note, L.bytes_written, L.fields_coded,
                                              L.coding_index) != 0)
            vireo_log_text(note);
    }
    // Worker 1 waits here for the lead's end steps. The lead then runs pass_end alone, and the
    // second meeting keeps worker 1 from returning before that is done.
    if (two && vireo_rendezvous(kMeetEnd, worker) < 0)
        result = fail(error_text, "vireo_rendezvous: the other worker stopped", "meet");
    if (lead && p.ve_vinfo_enable && S.pass_end(error_text) < 0)
        result = fail(error_text, "pass end failed", "pass");
    if (two && vireo_rendezvous(kMeetPassEnd, worker) < 0)
        result = fail(error_text, "vireo_rendezvous: the other worker stopped", "meet");
    if (lead && callSyncHook(c, error_text) < 0) result = -1;
    return result;
}

}  // namespace vireo
