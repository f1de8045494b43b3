// The bit-allocation planner of the Advanced VBR settings: every change of the
// rates, the bias or a range re-plans the whole video information file on a
// worker thread. A newer request abandons a running plan; only a plan that ran
// to its end is committed into the file and reported.
//
// One lock guards the file's records between the worker and the interface
// thread: a plan holds it shared (it reads the limits and locks and writes
// only its working fields), a commit exclusively. The graph reads it shared and
// skips a paint while a commit holds it (the commit's signal repaints); the
// range commands abandon a running plan and write under it exclusively.
#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "win/Mailbox.h"

namespace vireosp {

struct plan_rates {
    int32_t average = 0, minimum = 0, maximum = 0;  // units of 400 bit/s
    int32_t bias = 0;
    int32_t frame_rate_index = 0;
};

// The "Stream information" texts of a committed plan.
struct stream_info {
    QString frames, fields, bytes, average, minimum, minimum_at, maximum, maximum_at, q_average,
        q_minimum, q_minimum_at, q_maximum, q_maximum_at;
};

class BitAllocPlanner : public QObject {
    Q_OBJECT
public:
    // The video information file must be open (vinfo_open) while the planner runs.
    BitAllocPlanner();
    ~BitAllocPlanner() override;

    // Starts the worker (bitalloc_planner_start).
    void start();
    // Raises the abort flag and asks for a plan of these values.
    void request(const plan_rates& rates);
    // Raises the abort flag and joins the worker; needs nothing of the
    // interface thread, so a dialog may call it from its close.
    void stop();

    // The records for reading, or an unlocked guard while a commit holds them.
    std::shared_lock<std::shared_mutex> try_read_records() {
        return std::shared_lock<std::shared_mutex>(records_, std::try_to_lock);
    }
    // Abandons a running plan and runs `edit` with the records held alone;
    // no plan starts until it returns. Request the next plan after it.
    void edit_records(const std::function<void()>& edit);

    // A plan is asked for or running; its signals are posted before this turns false.
    bool busy();

    // For tests: runs on the worker just before each plan, records unlocked.
    std::function<void(const plan_rates&)> before_plan;

signals:
    // Sent on the planner's own thread (the interface's), handed over from the
    // worker through a mailbox.
    void status(const QString& text);  // "Planning..", "Clean"
    void committed(const stream_info& info, const plan_rates& rates);

private:
    void run();
    void plan_once();
    void send_status(const QString& text);
    std::mutex lock_;
    std::condition_variable wake_;
    bool requested_ = false, quit_ = false, editing_ = false, running_ = false;
    std::shared_mutex records_;
    win::Mailbox mailbox_;
    int abort_ = 0;  // polled by the core's planning
    plan_rates rates_;
    std::thread worker_;
};

}  // namespace vireosp

Q_DECLARE_METATYPE(vireosp::stream_info)
Q_DECLARE_METATYPE(vireosp::plan_rates)
