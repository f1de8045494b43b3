#include "dsp/ChannelWorkers.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace dsp {

namespace {
std::atomic<int> channelThreads{0};

// A block takes about a millisecond: a thread that went to sleep can wake
// later than that on a busy machine, so a short spin comes first.
template <class Done>
void spin(Done done) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds(100);
    for (int k = 0; !done(); ++k) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if ((k & 63) == 63 && Clock::now() > until) return;
    }
}
}  // namespace

void SetChannelThreads(int n) {
    channelThreads.store(std::max(n, 0));
}

int ChannelThreads(std::chrono::nanoseconds work) {
    const int n = channelThreads.load();
    if (n > 0) return n;
    // Handing channels to other threads costs tens of microseconds, and more
    // on a busy machine: below this a block stays on the caller's thread.
    if (work < std::chrono::microseconds(150)) return 1;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int ThreadChoice::threads(std::chrono::nanoseconds work) {
    const int n = ChannelThreads(work);
    counted_ = channelThreads.load() == 0 && n > 1;
    if (!counted_) return n;
    switch (phase_) {
        case Phase::Shared:
            return n;
        case Phase::Alone:
            return 1;
        default:
            return shared_ ? n : 1;
    }
}

void ThreadChoice::ran(std::chrono::nanoseconds cpu, std::chrono::nanoseconds wall) {
    if (!counted_) return;
    cpu_ += cpu;
    wall_ += wall;
    if (++blocks_ < (phase_ == Phase::Stay ? kStay : kTrial)) return;
    const double rate =
        double(wall_.count()) / double(std::max<std::chrono::nanoseconds::rep>(cpu_.count(), 1));
    if (phase_ == Phase::Shared) {
        sharedRate_ = rate;
        phase_ = Phase::Alone;
    } else if (phase_ == Phase::Alone) {
        shared_ = sharedRate_ * kWorthwhile < rate;
        phase_ = Phase::Stay;
    } else {
        phase_ = Phase::Shared;
    }
    blocks_ = 0;
    cpu_ = wall_ = std::chrono::nanoseconds{0};
}

std::chrono::nanoseconds ThreadCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

ChannelWorkers::~ChannelWorkers() {
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ChannelWorkers::run(int count, int threads, Job job, void* ctx) {
    threads = std::min(threads, count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) job(ctx, i);
        return;
    }
    std::unique_lock<std::mutex> lock(m_);
    try {
        while (static_cast<int>(threads_.size()) < threads - 1) {
            const int index = static_cast<int>(threads_.size());
            threads_.emplace_back([this, index] { loop(index); });
        }
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are (or the caller alone) do the work.
    }
    helpers_ = std::min(threads - 1, static_cast<int>(threads_.size()));
    job_ = job;
    ctx_ = ctx;
    count_ = count;
    next_ = 0;
    pending_ = count;
    ++round_;
    wake_.notify_all();
    drain(lock);
    if (pending_ == 0) return;
    lock.unlock();
    spin([this] { return pending_.load() == 0; });
    lock.lock();
    done_.wait(lock, [this] { return pending_ == 0; });
}

void ChannelWorkers::drain(std::unique_lock<std::mutex>& lock) {
    // The job is read under the lock: a round ends only when all its jobs
    // have returned, so a thread that comes late finds nothing left.
    while (next_ < count_) {
        const int i = next_++;
        const Job job = job_;
        void* ctx = ctx_;
        lock.unlock();
        job(ctx, i);
        lock.lock();
        if (--pending_ == 0) done_.notify_all();
    }
}

void ChannelWorkers::loop(int index) {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        lock.unlock();
        spin([&] { return stop_.load() || round_.load() != seen; });
        lock.lock();
        wake_.wait(lock, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
        if (index < helpers_) drain(lock);
    }
}

}  // namespace dsp
