// The logic of the "Encoding" dialog: starts the encode driver on its own
// thread, turns the core's progress into the dialog's texts, stops the run on
// Cancel and ends when the driver does. The driver and the core reach it only
// through its mailbox, so it lives on the interface thread with or without a
// window.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <thread>

#include "vireo/sources/Job.h"
#include "vireosp/run/Driver.h"
#include "win/Mailbox.h"

namespace vireosp {

class EncodeRun : public QObject {
    Q_OBJECT
public:
    explicit EncodeRun(sources::job& j, QObject* parent = nullptr);
    ~EncodeRun() override;

    // Starts the driver (message 1125).
    void start();
    // Cancel or the close box: no further pass, stop the core.
    void cancel();
    bool cancel_enabled() const { return cancel_enabled_; }
    bool finished() const { return finished_; }
    run_outcome outcome() const { return outcome_; }

    // The dialog's texts, by control: saving, total, encoded frames, fields,
    // file size, elapsed, time left, q I/P/B, rate cur/avg, speed, pass, GOP,
    // and the two bars and the title percentage.
    struct texts {
        QString saving, total, frames, fields, size, elapsed, left, q_i, q_p, q_b, cur, avg, speed,
            pass, gop, title;
        int pass_bar = 0, total_bar = 0;
    };
    const texts& shown() const { return texts_; }

signals:
    void refreshed();
    void ended(int result);
    // Asks the interface thread to show a box; answered through `answer`.
    void message_requested(const QString& text, int style, int* answer);

private slots:
    void refresh();
    void end();

private:
    sources::job& job_;
    win::Mailbox mailbox_;
    std::thread driver_;
    texts texts_;
    bool cancel_enabled_ = false, finished_ = false;
    run_outcome outcome_ = run_outcome::failed;
};

// The job through one run: PCM audio output first where the job asks for it,
// then the driver with the dialog's logic. `show_dialog` shows the window for
// it (null: none); `pcm` shows the uncompressed audio's progress. Returns the
// outcome. One run at a time: a call while one runs is refused with a box (failed).
struct pcm_progress;
run_outcome encode_dialog_run(sources::job& j, bool* stopped,
                              const std::function<void(EncodeRun&)>& show_dialog,
                              const pcm_progress* pcm = nullptr);

}  // namespace vireosp
