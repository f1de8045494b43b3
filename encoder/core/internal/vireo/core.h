// The core's process-wide state (one encoding per process) and its internal operations.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vireo/os/os.h"
#include "vireo/setup.h"
#include "vireo/vireo.h"

namespace vireo {

inline constexpr int kErrorTextMax = 65536;
inline constexpr int kLoopTextMax = 32768;
inline constexpr int kPlanEntries = 1024;
inline constexpr int kJobEntries = 128;
inline constexpr int kMeetTimeoutMs = 200;
inline constexpr int kWaitSliceMs = 60;

struct vireo_error_record {
    std::atomic<int32_t> count{0};
    std::atomic<int32_t> abort{0};
    char text[kErrorTextMax];
};

struct vireo_job {
    int32_t pictures[4];  // -1 where not used
    int32_t kind;         // 1 to 4
};

// Natural alignment leaves no gap between the fields.
struct vireo_coding_entry {
    int32_t picture_type;  // 1 I, 2 P, 3 B; -1 empty
    uint8_t seq_start;
    uint8_t closed_gop;
    uint8_t recode_mark;
    uint8_t gop_start;
    int32_t frame;
    int32_t display_field;
    int32_t coding_index;
    int32_t fwd_anchor;
    int32_t bwd_anchor;
    int32_t field_count;
    int32_t field_pos;
    float quantiser;
    uint8_t neighbour_flags[4];
    uint8_t neighbour_class;
};
static_assert(offsetof(vireo_coding_entry, neighbour_class) == 44);

// A meeting point of the two workers. A generation count keeps consecutive meetings on the
// same point apart, so a worker that runs ahead can never consume the other's arrival twice.
struct vireo_meeting {
    os::Lock lock;
    std::condition_variable cond;
    int arrived = 0;
    std::atomic<uint64_t> generation{0};  // written under the lock, polled without it
    void reset() {
        os::LockGuard g(lock);
        arrived = 0;
    }
};

struct vireo_thread_events {
    os::Event ready, go, acknowledge, done;
};

// State of the type decision that the scheduler reads.
struct vireo_decision_state {
    int32_t released;         // entries of the plan that may be coded
    int32_t i_spacing_bound;  // highest plan index the readiness walk may reach
    int32_t last_anchor;
};

struct vireo_loop_state {
    std::atomic<int32_t> loop_on{0};
    std::atomic<int32_t> flag_intake{0}, flag_analysis{0}, flag_job{0}, flag_code{0};
    int32_t intake_sequence;
    int32_t first_frame;
    std::atomic<int32_t> frame_total{-1};
    std::atomic<int32_t> end_of_source{0};
    int32_t taken_in[2];
    int32_t analysed[2];
    os::Counter last_analysed;
    int32_t jobs_taken[2];
    std::atomic<int32_t> jobs_queued{0};
    int32_t jobs_done[2];
    int32_t decided;
    int32_t coding_index;
    int32_t fields_coded;
    int64_t bytes_written;
    os::Counter scheduler_turn, finish_turn;
    int32_t row_split, row_split_min, row_split_max;
    int32_t retry_count;
    int32_t probe;
    int32_t anchors[2];
    uint32_t largest_time_code;
    int32_t last_display_field;
    double q_sum[4];
    int32_t q_count[4];
    int32_t gop_m, gop_n, gop_longest, long_gop, look_ahead;
    const int8_t* type_pattern;
    int32_t pattern_alt, pattern_end, pattern_wrap, pattern_pos;
    vireo_decision_state decision;
    vireo_job jobs[kJobEntries];
    vireo_coding_entry plan[kPlanEntries];
};

struct vireo_core {
    // Set by vireo_create: 1 or 2 processors.
    int32_t processor_count = 0;
    // Threads the helpers may use, as vireo_create gave them: an encoding of small pictures
    // uses one.
    int32_t helper_threads = 1;
    int32_t nt_flag = 0;
    int32_t sse2_flag = 0;
    bool created = false;
    bool started = false;  // threads woken by the last start and not yet waited for
    std::atomic<int32_t> terminate{0};
    std::atomic<int32_t> running{0};
    std::atomic<int32_t> sync_hook{0};
    std::atomic<bool> pin_workers{false};
    std::atomic<int32_t> pass_threads{0};  // threads of the running pass still in their loop
    vireo_writer video_writer = nullptr;
    vireo_writer audio_writer = nullptr;
    vireo_writer mux_writer = nullptr;
    int32_t fetch_option = 0;

    vireo_params params{};
    char source_name[256] = {};
    vireo_setup setup;

    os::Lock fetch_lock;
    os::Lock preanalysis_lock;
    std::condition_variable preanalysis_cond;
    vireo_meeting meetings[5];
    vireo_meeting worker_start, worker_end;
    vireo_thread_events worker_events[2];
    vireo_thread_events control_events;
    os::Thread workers[2];
    os::Thread control;

    vireo_error_record error;
    vireo_loop_state loop;
    char loop_text[2][kLoopTextMax];
};

vireo_core& core();

// The error record, shared by every thread of the core.
// A pass's loop state (counters, GOP pattern, empty plan) as the pass's start leaves it.
void vireo_pass_state_reset(vireo_core& c);
void vireo_thread_error(const char* tag, int site, int code, const char* text);
void vireo_error_reset();
void vireo_abort();
int vireo_wait_or_abort(os::Event& event);
int vireo_meet(vireo_meeting& point, int worker);
int vireo_rendezvous(int point, int worker);

// Used processors: the request clamped to 1..2, then to what the system has.
int vireo_processors_used(int max_processors, int system_processors, int nt_flag);

// The encoding loop of one thread: worker -1 (control thread), 0 (A) or 1 (B).
int vireo_encoding_loop(int worker, char* error_text);

// Waits until the picture before frame has finished its pre-analysis (two workers), so the
// unchanged-field check reads final lines. -1 when an error ends the wait.
int vireo_preanalysis_wait_previous(int frame);
void vireo_preanalysis_done(int frame);

// Resolves the audio's sampling rate for Layer II; -1 with the message for any other rate.
int vireo_audio_rate(char* error_text, int* rate_hz);

}  // namespace vireo
