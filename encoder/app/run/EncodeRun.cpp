/*
 * Carries a job from the first checks to its outcome while the caller waits in a local event loop.
 * encode_dialog_run refuses a second run or an overlong name, writes PCM audio where asked, then
 * starts an EncodeRun whose thread runs encode_driver. The driver's news comes back through hooks
 * in the shared run_state, which put work into the mailbox; refresh() turns the counters into
 * texts, and end() emits the signal that quits the loop. Cancelling goes the other way, through
 * the stop flag and event in run_state.
 */
#include "vireosp/run/EncodeRun.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

#include "com/MessageText.h"
#include "vireo/sources/JobParams.h"
#include "vireo/sources/Pipeline.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/PcmWriter.h"
#include "vireosp/model/Text.h"
#include "vireosp/run/RunState.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// Hours are not wrapped into days: 3725 gives 01:02:05, and 90000 gives 25:00:00.
QString hms(uint64_t seconds) {
    return QString::asprintf("%02u:%02u:%02u", unsigned(seconds / 3600),
                             unsigned(seconds / 60 % 60), unsigned(seconds % 60));
}

QString number(int64_t v) {
    return QString::fromStdString(number_text(v));
}

}  // namespace

EncodeRun::EncodeRun(sources::job& j, QObject* parent) : QObject(parent), job_(j) {
    texts_.total = number(j.total_frames);
}

EncodeRun::~EncodeRun() {
    // Still joinable means end() has not run. The thread uses this object and its hooks, so it is
    // stopped and joined before they go.
    if (driver_.joinable()) {
        cancel();
        driver_.join();
    }
    run_state& run = the_run();
    // The hooks hold `this` in a state that outlives the object; left set, they would call into a
    // destroyed run.
    run.refresh = nullptr;
    run.pass_text = run.saving_text = nullptr;
    run.message = nullptr;
}

void EncodeRun::start() {
    run_state& run = the_run();
    run.progress.frames = run.progress.fields = 0;
    run.progress.bytes = 0;
    run.last_update = tick_count();
    run.refresh = [this] { mailbox_.Post([this] { refresh(); }); };
    // The text is captured by value, since the lambda may run after the driver's string is gone.
    run.pass_text = [this](const std::string& t) {
        mailbox_.Post([this, t] { texts_.pass = QString::fromStdString(t); });
    };
    run.saving_text = [this](const std::string& t) {
        mailbox_.Post([this, t] { texts_.saving = QString::fromStdString(com::DisplayPath(t)); });
    };
    run.message = [this](const std::string& text, int style) {
        int answer = 0;
        // Sent, not posted: the lambda writes to a local by reference, and the driver needs the
        // answer before it goes on.
        mailbox_.Send([&] { answer = win::MsgBox(text, style, program_title()); });
        return answer;
    };
    // Started last, when the counters and hooks are in place. The outcome is stored before end()
    // is posted, so end() finds it set.
    driver_ = std::thread([this] {
        outcome_ = encode_driver(job_);
        mailbox_.Post([this] { end(); });
    });
}

void EncodeRun::cancel() {
    // A click that comes after the end stops nothing: the list goes on.
    if (finished_) return;
    run_state& run = the_run();
    run.passes_left = 0;
    run.stop_flag = 1;
    // Set after the flag, so a thread woken by the event already sees the stop.
    run.stop.set();
}

void EncodeRun::refresh() {
    run_state& run = the_run();
    const progress_values& p = run.progress;
    texts_.frames = number(p.frames);
    texts_.fields = number(p.fields);
    // The 32-bit subtraction stays right when the tick count wraps past zero between start and
    // now.
    const uint64_t e = uint32_t(tick_count() - run.start_tick);
    texts_.elapsed = hms(e / 1000);
    // Frames done over the whole run: two fields make a frame, and each earlier pass counts in
    // full. With 1000 frames, 500 fields into the second pass, d is 250 + 1000 = 1250.
    const int64_t d =
        int64_t(p.fields / 2) + int64_t(job_.total_frames) * (run.passes_before + run.pass_index);
    const int64_t total = run.total_work;
    // Nothing to go by until frames are done and time has passed.
    if (d > 0 && e > 0) {
        // Time so far scaled by work left over work done. With d 1250 of 2000 after 50000 ms,
        // 50000 * 750 / (1000 * 1250) leaves 30 seconds. The clamp keeps the figure at zero if d
        // passes the total.
        texts_.left = hms(uint64_t(int64_t(e) * std::max<int64_t>(total - d, 0) / (1000 * d)));
        const double fps = sources::frame_rate_of_code(job_.settings.frame_rate);
        texts_.speed =
            fps > 0 ? QString::asprintf("%4.2f", double(d) * 1000.0 / (double(e) * fps)) : "--";
    } else {
        texts_.left = "--";
        texts_.speed = "--";
    }
    texts_.size = number(int64_t(p.bytes / 1024));
    texts_.q_i = QString::asprintf("%4.2f", p.q_i.load());
    texts_.q_p = QString::asprintf("%4.2f", p.q_p.load());
    texts_.q_b = QString::asprintf("%4.2f", p.q_b.load());
    texts_.cur = QString::asprintf("%4.2f", p.current_mbps.load());
    texts_.avg = QString::asprintf("%4.2f", p.average_mbps.load());
    // Percent of this pass: fields / 2 * 100 / frames, folded into one factor of 50.
    texts_.pass_bar = job_.total_frames > 0 ? int(int64_t(p.fields) * 50 / job_.total_frames) : 0;
    const int64_t percent = total > 0 ? d * 100 / total : 0;
    texts_.total_bar = int(percent);
    texts_.title = QString::asprintf("%u %%", unsigned(percent));
    texts_.gop = p.closed_gop ? "Closed" : "Open";
    cancel_enabled_ = true;
    emit refreshed();
}

void EncodeRun::end() {
    // The join makes outcome_ safe to read here and leaves nothing for the destructor to stop.
    if (driver_.joinable()) driver_.join();
    finished_ = true;
    // A stopped run gives 1 like a finished one; only failure gives 0.
    emit ended(outcome_ == run_outcome::failed ? 0 : 1);
}

run_outcome encode_dialog_run(sources::job& j, bool* stopped,
                              const std::function<void(EncodeRun&)>& show_dialog,
                              const pcm_progress* pcm) {
    if (stopped) *stopped = false;
    // The run state, the frame ring, the writers and the core are the program's only ones: a
    // second run beside one would take them from it.
    static bool running = false;
    if (running) {
        win::MsgBox(tr_text("An encoding is running already: wait for its end or stop it first."),
                    win::vbExclamation);
        return run_outcome::failed;
    }
    running = true;
    // Clears the flag on whichever return is taken. Declared before the EncodeRun, it is destroyed
    // after it, so the flag drops only once the driver is joined.
    struct release {
        ~release() { running = false; }
    } released;
    // Refused before any of its files is written: the core would write under a cut name.
    if (const std::string* name = sources::job_name_too_long(j)) {
        QString text = QString::fromStdString(
            tr_text("The job is not encoded: the name of its video information file %1 is %2 "
                    "bytes long, and the encoder takes names of at most %3 bytes."));
        // One pass over the text: a "%2" in the name stays as it is.
        text = text.arg(QString::fromStdString(com::DisplayPath(*name)),
                        QString::number(name->size()), QString::number(sources::kMaxCoreNameBytes));
        win::MsgBox(text.toStdString(), win::vbExclamation);
        return run_outcome::failed;
    }
    the_run().job = &j;
    // Cleared before the audio is written, so a stop left from an earlier run does not end this
    // one.
    the_run().stop_flag = 0;
    the_run().passes_left = 0;
    if (j.audio_out && (j.audio.audio_mode == 2 || j.audio.audio_mode == 3)) {
        std::string message;
        int rc = write_pcm_audio(j, message, pcm);
        if (rc != 0) win::MsgBox(message, win::vbExclamation);
        if (!(j.video_out || j.vaf_out))
            return rc == 0 ? run_outcome::finished : run_outcome::failed;
        if (rc != 0) return run_outcome::failed;
        if (the_run().stop_flag != 0) {
            if (stopped) *stopped = true;
            return run_outcome::stopped;
        }
    }
    the_run().nested = 0;
    EncodeRun run(j);
    QEventLoop loop;
    QObject::connect(&run, &EncodeRun::ended, &loop, [&loop](int) { loop.quit(); });
    // Called before start(), so the window can connect to the signals first; it must return for
    // the encoding to begin.
    if (show_dialog) show_dialog(run);
    run.start();
    loop.exec();
    if (stopped) *stopped = the_run().stop_flag != 0;
    return run.outcome();
}

}  // namespace vireosp
