// What one encoding run shares between the encode driver, the encoder core's
// callbacks and the progress dialog: the program's two writers, the run
// counters, the stop event, the progress values and the hooks through which
// the driver and the callbacks reach the dialog.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "vireo/fexp/FileWriter.h"
#include "vireo/sources/Job.h"
#include "vireosp/model/Progress.h"
#include "vireosp/model/Timecode.h"

namespace vireosp {

// A manual-reset event that one waiter can wait on together with a slot's
// free event (see wait_free_or_stop).
class stop_event {
public:
    void set();
    void reset();
    bool is_set() const { return set_.load(); }
    void wait();

private:
    std::atomic<bool> set_{false};
    std::mutex m_;
    std::condition_variable cv_;
};

struct run_state {
    std::atomic<int32_t> pass_index{0}, passes_left{0}, nested{0}, total_work{0};
    // A multipass run that makes its information file first counts that analysis among its
    // passes: passes done before the current set (1 after the analysis), and the passes the
    // run shows in all (0: the set's own count).
    std::atomic<int32_t> passes_before{0}, passes_shown{0};
    std::atomic<uint32_t> start_tick{0};
    std::atomic<int32_t> stop_flag{0};
    // A write to a pipe was given up for the user's stop during the pass (stop_waiter).
    std::atomic<bool> gave_up_write{false};
    // The user stopped the pass while a write of it waited for a pipe's reader: the failures of
    // the write given up, and of the core and the writer after it, are that stop.
    bool write_given_up() const { return stop_flag != 0 && gave_up_write; }
    int32_t toggle = 0;
    stop_event stop;
    progress_values progress;
    std::atomic<uint32_t> last_update{0};
    sources::job* job = nullptr;
    timecode_counter counter;
    bool verbose = false;

    // Hooks to the progress dialog (any thread; the dialog queues them).
    std::function<void()> refresh;                                   // 1126
    std::function<void(const std::string&)> pass_text, saving_text;  // 1021, 1076
    // A message box; style as win::MsgBox. Returns the answer.
    std::function<int(const std::string& text, int style)> message;
    // Where a pass ends, on the driver's thread: before its stop is read (`deciding`) and once
    // its outputs are to be put in place (`committing`). Lets a test hold the run there.
    enum class pass_end { deciding, committing };
    std::function<void(pass_end)> at_pass_end;

    // The core's word that a pass could not reach its average (its log line, from the
    // encoder's threads), for the window to show once the job is done.
    // True when `line` is that note.
    bool keep_rate_note(const std::string& line);
    std::string take_rate_note();

private:
    std::mutex note_lock_;
    std::string rate_note_;
};

run_state& the_run();

// The waiter of every write of a run that waits for a pipe's reader: it gives the write up once
// the user stops the run, so that no thread of the run waits on a reader that takes nothing,
// and refreshes the window meanwhile once a second.
bool stop_waiter(const std::string& name);

// The program's two writers (null when they could not be created).
struct program_writers {
    fexp::writer* w0 = nullptr;
    fexp::writer* w1 = nullptr;
};
program_writers& writers();
// Creates both writers with the program's sizes and prints the writer lines.
void create_writers();
void delete_writers();

// Before each pass: remembers the job, frees every slot and empties the audio
// staging.
void frame_ring_reset(sources::job& j);
// Fills a slot's frame buffer with black before its first frame of a pass: the
// producer does it, beside the encoder, rather than all slots before the start.
void frame_slot_black(const sources::job& j, uint8_t* frame);
// The performance report's reset before each pass and its report after a run.
void perf_reset();
void perf_report(const sources::job& j);
// The report's figures: timer sums in the same unit as `total`, seconds elapsed.
struct perf_figures {
    int32_t frame_rate = 0;  // the job's frame-rate index, 1 to 8
    int32_t frames = 0;
    double elapsed = 0;
    uint64_t total = 0, reading = 0, decoding = 0, conversion = 0;
};
std::string perf_report_text(const perf_figures& f);

// Millisecond ticks of the run clock.
uint32_t tick_count();

}  // namespace vireosp
