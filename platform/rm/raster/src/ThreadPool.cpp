#include "ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rm::raster::detail {

namespace {

class Pool {
public:
    Pool() {
        unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < n; ++i) workers_.emplace_back([this] { Work(); });
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }

    int Size() const { return int(workers_.size()) + 1; }

    // False when another job is running: the caller then works alone.
    bool TryRun(size_t count, int helpers, const std::function<void(size_t)>& fn) {
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        int wake = 0;
        {
            std::lock_guard lock(mutex_);
            fn_ = &fn;
            count_ = count;
            next_.store(0);
            helpers_ = std::min<int>(helpers, int(workers_.size()));
            joined_ = 0;
            active_ = 0;
            error_ = nullptr;
            ++generation_;
            wake = helpers_;
        }
        // Only as many as may join: every other worker woken would find the
        // job full and sleep again, a wasted switch on a busy machine. A
        // worker still awake from the last job sees the new one by itself.
        if (wake >= int(workers_.size()))
            wake_.notify_all();
        else
            for (int i = 0; i < wake; ++i) wake_.notify_one();
        Drain();
        std::unique_lock lock(mutex_);
        // Close the job to late workers, then wait for those inside it.
        helpers_ = 0;
        done_.wait(lock, [this] { return active_ == 0; });
        fn_ = nullptr;
        if (error_) std::rethrow_exception(error_);
        return true;
    }

private:
    void Drain() {
        for (;;) {
            size_t i = next_.fetch_add(1);
            if (i >= count_) return;
            try {
                (*fn_)(i);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_) error_ = std::current_exception();
                next_.store(count_);
            }
        }
    }

    void Work() {
        unsigned long seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            if (joined_ >= helpers_) continue;
            ++joined_;
            ++active_;
            lock.unlock();
            Drain();
            lock.lock();
            if (--active_ == 0) done_.notify_all();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t)>* fn_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    int helpers_ = 0, joined_ = 0, active_ = 0;
    unsigned long generation_ = 0;
    bool quit_ = false;
    std::exception_ptr error_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

int PoolSize() {
    return ThePool().Size();
}

void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& fn) {
    if (count == 0) return;
    int want = threads <= 0 ? PoolSize() : threads;
    if (want > 1 && count > 1) {
        int helpers = int(std::min<size_t>(size_t(want - 1), count - 1));
        if (ThePool().TryRun(count, helpers, fn)) return;
    }
    for (size_t i = 0; i < count; ++i) fn(i);
}

}  // namespace rm::raster::detail
