/*
 * Runs the variable-bitrate plan over the frame records on a worker thread and reports each
 * committed result as formatted text. request() stores the newest rates and wakes run(), which
 * calls plan_once() to plan under a shared hold of records_ and to commit under an exclusive one.
 * lock_ guards the request, edit and quit flags, while abort_ is also handed to the planner so
 * that a pass under way can be cut short. start() has to be called before a request is served, and
 * stop() ends and joins the worker. Signals are emitted inside closures posted to mailbox_.
 */
#include "vireosp/model/Planner.h"

#include <atomic>
#include <cstdio>

#include "vireo/vinfo.h"
#include "vireo/vireo.h"
#include "vireosp/model/Text.h"

namespace vireosp {

namespace {

// Index 4 gives 30000 / 1001, about 29.97. Index 0 and anything outside the table give 0, so the
// megabit figures built on it come out as 0.
double rate_of_index(int32_t index) {
    static const double rates[9] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                    50, 60000.0 / 1001, 60};
    return index >= 0 && index < 9 ? rates[index] : 0.0;
}

// The record key holds hours, minutes, seconds and frames, one byte each from the top: 0x01020304
// prints as [01:02:03:04]. A frame out of range or a failed lookup prints all zeros.
QString timecode_of(int frame) {
    char errbuf[VIREO_ERRTEXT_MAX];
    vinfo_frame_record* r = nullptr;
    uint32_t tc = 0;
    if (frame >= 0 && frame < vinfo_record_count() && vinfo_get_record(errbuf, frame, &r) == 0 && r)
        tc = r->key;
    return QString::asprintf("[%02d:%02d:%02d:%02d]", int(tc >> 24), int(tc >> 16 & 0xff),
                             int(tc >> 8 & 0xff), int(tc & 0xff));
}

}  // namespace

BitAllocPlanner::BitAllocPlanner() {
    // Qt needs both types registered before a queued connection can carry them as signal
    // arguments.
    qRegisterMetaType<stream_info>();
    qRegisterMetaType<plan_rates>();
}

BitAllocPlanner::~BitAllocPlanner() {
    stop();
}

void BitAllocPlanner::start() {
    std::lock_guard<std::mutex> g(lock_);
    // A second start keeps the running worker. After stop() the joined thread is no longer
    // joinable, so a new one can be started.
    if (worker_.joinable()) return;
    requested_ = quit_ = false;
    worker_ = std::thread([this] { run(); });
}

void BitAllocPlanner::request(const plan_rates& rates) {
    // Raised before lock_ is taken, so a running plan begins to give way at once. If plan_once()
    // clears the flag in between, requested_ still sends it round again.
    std::atomic_ref<int>(abort_).store(1);
    std::lock_guard<std::mutex> g(lock_);
    rates_ = rates;
    requested_ = true;
    wake_.notify_all();
}

void BitAllocPlanner::stop() {
    std::atomic_ref<int>(abort_).store(1);
    {
        std::lock_guard<std::mutex> g(lock_);
        requested_ = false;
        quit_ = true;
        wake_.notify_all();
    }
    // Joined with lock_ released, because the worker needs that mutex to see quit_ and to finish.
    if (worker_.joinable()) worker_.join();
}

// Raising editing_ and abort_ first makes a running plan let go of records_ and keeps a new one
// from starting. A request made during the edit stays pending and is woken at the end.
void BitAllocPlanner::edit_records(const std::function<void()>& edit) {
    {
        std::lock_guard<std::mutex> g(lock_);
        editing_ = true;
        std::atomic_ref<int>(abort_).store(1);
    }
    {
        std::unique_lock<std::shared_mutex> r(records_);
        edit();
    }
    std::lock_guard<std::mutex> g(lock_);
    editing_ = false;
    wake_.notify_all();
}

bool BitAllocPlanner::busy() {
    std::lock_guard<std::mutex> g(lock_);
    return requested_ || running_;
}

void BitAllocPlanner::run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> g(lock_);
            wake_.wait(g, [this] { return (requested_ && !editing_) || quit_; });
            if (quit_) return;
            running_ = true;
        }
        plan_once();
        std::lock_guard<std::mutex> g(lock_);
        running_ = false;
    }
}

void BitAllocPlanner::send_status(const QString& text) {
    mailbox_.Post([this, text] { emit status(text); });
}

void BitAllocPlanner::plan_once() {
    char errbuf[VIREO_ERRTEXT_MAX];
    plan_rates rates;
    int planned = 0;
    // Leaves the plan uncommitted when an edit, a newer request or the end came.
    auto superseded = [this] {
        // Callers hold lock_, which guards quit_ and editing_.
        return quit_ || editing_ || std::atomic_ref<int>(abort_).load() != 0;
    };
    for (;;) {
        {
            // The values are taken under the lock, with the request; the abort
            // flag is cleared there too, so an edit raising it later stops this plan.
            std::lock_guard<std::mutex> g(lock_);
            // An edit can slip in after run() has let go of lock_. Returning before requested_ is
            // cleared keeps the request for afterwards.
            if (quit_ || editing_) return;
            requested_ = false;
            rates = rates_;
            std::atomic_ref<int>(abort_).store(0);
        }
        send_status(QStringLiteral("Planning.."));
        if (before_plan) before_plan(rates);
        {
            std::shared_lock<std::shared_mutex> r(records_);
            planned = vinfo_plan_vbr(errbuf, rates.average * 400.0, rates.minimum * 400.0,
                                     rates.maximum * 400.0, rates.bias, &abort_);
        }
        std::lock_guard<std::mutex> g(lock_);
        // Tested before superseded(), since a new request raises abort_ as well and should lead to
        // another pass, not to a return.
        if (requested_ && !quit_ && !editing_) continue;
        if (superseded()) return;
        break;
    }
    if (planned < 0) {
        // A refused plan leaves the committed one in place; its reason replaces "Clean".
        send_status(QString::fromUtf8(errbuf));
        return;
    }
    {
        // Checked again with the records held: an edit between the plan and
        // here changed what the plan was made of.
        std::unique_lock<std::shared_mutex> r(records_);
        {
            // lock_ is taken inside records_ here. edit_records() releases lock_ before it asks
            // for records_, so the two are not nested the other way round; keep it so, or the
            // threads can deadlock.
            std::lock_guard<std::mutex> g(lock_);
            if (superseded() || requested_) return;
        }
        vinfo_commit_plan(errbuf);
    }
    int64_t total = 0;
    double q_avg = 0, min_rate = 0, max_rate = 0, q_min = 0, q_max = 0;
    int min_at = 0, max_at = 0, q_min_at = 0, q_max_at = 0;
    vinfo_get_summary(errbuf, &total, &q_avg, &min_rate, &min_at, &max_rate, &max_at, &q_min,
                      &q_min_at, &q_max, &q_max_at);
    const int frames = vinfo_record_count();
    const vinfo_header* h = vinfo_get_header();
    const double fps = rate_of_index(rates.frame_rate_index);
    // The counts' groups and the rates' decimal sign are both the desktop's: neither reads as
    // the other.
    const auto fixed = [](double v, int width) {
        return QString::fromStdString(fixed_text(v, width, 2));
    };
    stream_info info;
    info.frames = QString::fromStdString(number_text(frames));
    info.fields = QString::fromStdString(number_text(h ? h->fields : 0));
    info.bytes = QString::fromStdString(number_text(std::max<int64_t>(total, 0)));
    info.average = fixed(double(total) / (frames + 1) * 8 * fps * 0.000001, 6);
    // Bytes per frame become megabits per second: 25000 bytes at 25 fps is 25000 * 8 * 25 *
    // 0.000001 = 5.00.
    info.minimum = fixed(min_rate * 8 * fps * 0.000001, 6);
    info.maximum = fixed(max_rate * 8 * fps * 0.000001, 6);
    info.minimum_at = timecode_of(min_at);
    info.maximum_at = timecode_of(max_at);
    info.q_average = fixed(q_avg, 5);
    info.q_minimum = fixed(q_min, 5);
    info.q_maximum = fixed(q_max, 5);
    info.q_minimum_at = timecode_of(q_min_at);
    info.q_maximum_at = timecode_of(q_max_at);
    mailbox_.Post([this, info, rates] {
        emit status(QString::fromStdString(tr_text("Clean")));
        emit committed(info, rates);
    });
}

}  // namespace vireosp
