#include "dsp/ChannelWorkers.h"

#include "dsp/BriefWait.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace dsp {

namespace {
std::atomic<int> channelThreads{0};
}  // namespace

void SetChannelThreads(int n) {
    channelThreads.store(std::max(n, 0));
}

int ChannelThreads(std::chrono::nanoseconds work) {
    const int n = channelThreads.load();
    if (n > 0) return n;
    if (work < kShareFrom) return 1;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int ThreadChoice::OthersReadyToRun() {
    // The fourth field of the load file: threads ready to run now, the
    // reader among them, over all threads. Read without the C library's
    // buffers: this runs on the thread that processes the audio.
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    // Past the three load averages, whose decimal point no locale changes.
    const char* at = text;
    for (int field = 0; field < 3 && at; ++field)
        if ((at = std::strchr(at, ' '))) ++at;
    if (!at) return -1;
    char* end = nullptr;
    const long ready = std::strtol(at, &end, 10);
    if (end == at || *end != '/') return -1;
    // Neither the reader nor the chain's threads spinning between its
    // steps would leave a processor to another thread.
    return std::max(int(ready) - 1 - spinningWaits.load(std::memory_order_relaxed), 0);
}

int ThreadChoice::threads(std::chrono::nanoseconds work, bool pipeable, int channels) {
    const int n = ChannelThreads(work);
    few_ = channels <= kFewChannels;
    counted_ = channelThreads.load() == 0 && n > 1;
    // A count that was set runs as the pipe wherever it can.
    piped_ = pipeable;
    if (!counted_) return n;
    if (!started_) {
        started_ = true;
        for (int k = 0; k < kLooks; ++k) look();
        startTrial();
    }
    if (phase_ == Phase::Piped && !pipeable) phase_ = Phase::Shared;
    switch (phase_) {
        case Phase::Piped:
            return n;
        case Phase::Shared:
            piped_ = false;
            return n;
        case Phase::Alone:
            return 1;
        default:
            piped_ = pipeable && pipe_;
            return shared_ ? n : 1;
    }
}

void ThreadChoice::next(Phase phase) {
    phase_ = phase;
    blocks_ = 0;
    cpu_ = wall_ = std::chrono::nanoseconds{0};
}

void ThreadChoice::look() {
    // A chain of more channels goes by its trials whatever the machine says.
    if (!few_) return;
    fewestOthers_ = std::min(fewestOthers_, othersReady_ ? othersReady_() : -1);
}

void ThreadChoice::startTrial() {
    const int others = std::exchange(fewestOthers_, std::numeric_limits<int>::max());
    if (!few_ || others < static_cast<int>(std::thread::hardware_concurrency()))
        return next(Phase::Piped);
    shared_ = false;
    stay_ = kStay;
    next(Phase::Stay);
}

void ThreadChoice::choose(double aloneRate) {
    const bool shared = sharedRate_ * kWorthwhile < aloneRate;
    const bool clear = shared ? sharedRate_ * kClear < aloneRate : aloneRate * kClear < sharedRate_;
    stay_ = chosen_ && shared == shared_ && clear ? std::min(2 * stay_, kStayMost) : kStay;
    shared_ = shared;
    chosen_ = true;
    next(Phase::Stay);
}

void ThreadChoice::ran(std::chrono::nanoseconds cpu, std::chrono::nanoseconds wall) {
    if (!counted_) return;
    cpu_ += cpu;
    wall_ += wall;
    if (phase_ == Phase::Stay && blocks_ + kLooks >= stay_) look();
    if (++blocks_ < (phase_ == Phase::Stay ? stay_ : kTrial)) return;
    const double rate =
        double(wall_.count()) / double(std::max<std::chrono::nanoseconds::rep>(cpu_.count(), 1));
    switch (phase_) {
        case Phase::Piped:
            pipedWall_ = double(wall_.count()) / blocks_;
            pipedRate_ = rate;
            return next(Phase::Shared);
        case Phase::Shared:
            // No pipe was tried when its blocks could not run as one.
            pipe_ = pipedWall_ > 0.0 && pipedWall_ < double(wall_.count()) / blocks_;
            sharedRate_ = pipe_ ? pipedRate_ : rate;
            pipedWall_ = 0.0;
            // One thread's wall time is never below its processor time: when
            // threads beat that by a wide margin, one thread cannot win.
            if (sharedRate_ * kClear < 1.0) return choose(1.0);
            return next(Phase::Alone);
        case Phase::Alone:
            return choose(rate);
        default:
            return startTrial();
    }
}

std::chrono::nanoseconds ThreadCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

ChannelWorkers::~ChannelWorkers() {
    stop_.store(true);
    round_.fetch_add(1);
    round_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ChannelWorkers::run(int count, int threads, Job job, void* ctx) {
    threads = std::min(threads, count);
    // A round's job count has 16 bits; more jobs than that stay on this thread.
    if (threads <= 1 || count > 0xFFFF) {
        for (int i = 0; i < count; ++i) job(ctx, i);
        return;
    }
    try {
        while (static_cast<int>(threads_.size()) < threads - 1) {
            const int index = static_cast<int>(threads_.size());
            threads_.emplace_back([this, index] { loop(index); });
        }
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are (or the caller alone) do the work.
    }
    helpers_.store(std::min(threads - 1, static_cast<int>(threads_.size())));
    job_ = job;
    ctx_ = ctx;
    pending_.store(count);
    const uint32_t round = round_.load() + 1;
    state_.store(uint64_t(round) << 32 | uint64_t(count) << 16);
    round_.store(round);
    round_.notify_all();
    drain();
    for (int left = pending_.load(); left != 0;) left = WaitForChange(pending_, left);
}

void ChannelWorkers::drain() {
    uint64_t s = state_.load();
    for (;;) {
        const uint32_t count = (s >> 16) & 0xFFFF, next = s & 0xFFFF;
        if (next >= count) return;
        if (!state_.compare_exchange_weak(s, s + 1)) continue;
        // The round cannot end before this job returns: job_ and ctx_ are its.
        job_(ctx_, static_cast<int>(next));
        if (pending_.fetch_sub(1) == 1) pending_.notify_all();
        s = state_.load();
    }
}

void ChannelWorkers::loop(int index) {
    for (uint32_t seen = 0;;) {
        seen = WaitForChange(round_, seen);
        if (stop_.load()) return;
        if (index < helpers_.load()) drain();
    }
}

}  // namespace dsp
