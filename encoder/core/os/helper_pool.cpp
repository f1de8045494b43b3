#include "vireo/os/helper_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vireo {
namespace {

struct task_group {
    const std::function<void(int)>* task;
    int count;
    std::atomic<int> next{0};
    int done = 0;     // tasks ended, under the pool's lock
    int helping = 0;  // helpers that hold the group, under the pool's lock
    std::condition_variable finished;
};

class pool {
public:
    // Helpers run on the processors the constructing thread may use, though a pinned worker
    // may be the one that starts them.
    explicit pool(int threads) : threads_(threads) {
        have_mask_ = ::sched_getaffinity(0, sizeof mask_, &mask_) == 0;
    }

    void run(int count, const std::function<void(int)>& task) {
        if (count <= 0) return;
        if (threads_.load(std::memory_order_relaxed) <= 1 || count == 1) {
            for (int i = 0; i < count; ++i) task(i);
            return;
        }
        grow();
        task_group g;
        g.task = &task;
        g.count = count;
        int wake;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(&g);
            // As many helpers as there are tasks beside the caller's first, all at once: woken
            // one after another, the k-th would start k wake-up latencies late, when the caller
            // has taken most tasks and only waits for the late ones' last.
            wake = std::clamp(std::min(count - 1, sleeping_ - waking_), 0, count);
            waking_ += wake;
        }
        for (int k = 0; k < wake; ++k) wake_.notify_one();
        int ran = work(g);
        std::unique_lock lock(mutex_);
        g.done += ran;
        if (!queue_.empty()) std::erase(queue_, &g);
        // Asleep until the last helper lets the group go (it notifies under the lock): on a busy
        // machine a spinning caller takes the processor from the very helpers it waits for.
        g.finished.wait(lock, [&] { return g.done == g.count && g.helping == 0; });
    }

    // Fewer threads than helpers started: the surplus end as they go idle.
    void set_threads(int threads) {
        std::lock_guard lock(mutex_);
        threads_ = std::max(threads, 1);
        if (started_ + 1 > threads_) wake_.notify_all();
    }
    int threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Takes tasks of the group until none is left; the number it ran.
    static int work(task_group& g) {
        int ran = 0;
        for (int i; (i = g.next.fetch_add(1)) < g.count; ++ran) (*g.task)(i);
        return ran;
    }

    // Starts the helpers the thread count asks for (they stay for the process's life).
    void grow() {
        std::lock_guard lock(mutex_);
        while (started_ + 1 < threads_) {
            std::thread([this] { serve(); }).detach();
            ++started_;
        }
    }

    void serve() {
        if (have_mask_) ::sched_setaffinity(0, sizeof mask_, &mask_);
        std::unique_lock lock(mutex_);
        for (;;) {
            while (queue_.empty()) {
                if (started_ + 1 > threads_) {
                    --started_;
                    return;
                }
                ++sleeping_;
                wake_.wait(lock);
                --sleeping_;
                if (waking_ > 0) --waking_;
            }
            task_group& g = *queue_.front();
            if (g.next.load() >= g.count) {  // every task taken: the group leaves the queue
                queue_.pop_front();
                continue;
            }
            ++g.helping;
            const bool wake = g.next.load() + 1 < g.count && sleeping_ > waking_;
            if (wake) ++waking_;
            lock.unlock();
            // Woken after the lock is let go, the next helper does not wait for it at once.
            if (wake) wake_.notify_one();
            const int ran = work(g);
            lock.lock();
            g.done += ran;
            if (--g.helping == 0 && g.done == g.count) g.finished.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<task_group*> queue_;
    int sleeping_ = 0;          // helpers waiting on wake_
    int waking_ = 0;            // of those, the ones already woken
    std::atomic<int> threads_;  // changed under the lock, read without it by run()
    int started_ = 0;
    cpu_set_t mask_{};
    bool have_mask_ = false;
};

pool& the_pool() {
    // Never destroyed: its helpers wait on it until the process ends. No helpers until a host
    // asks for them: each thread is one of the processors it was given.
    static pool* p = new pool(1);
    return *p;
}

}  // namespace

void helpers_run(int count, const std::function<void(int)>& task) {
    the_pool().run(count, task);
}

void helpers_set_threads(int threads) {
    the_pool().set_threads(threads);
}

int helpers_threads() {
    return the_pool().threads();
}

}  // namespace vireo
