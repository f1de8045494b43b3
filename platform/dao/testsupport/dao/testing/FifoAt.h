// A FIFO under a name where a database's log or journal belongs, as another
// program may leave one: whoever opens it to read waits for a writer. Past
// `bound` every such reader is let go (it reads an end of file), so that a
// test of code that must never open it fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace dao::testing {

class FifoAt {
public:
    explicit FifoAt(std::string path, std::chrono::seconds bound = std::chrono::seconds(20))
        : path_(std::move(path)), made_(::mkfifo(path_.c_str(), 0600) == 0) {
        watch_ = std::thread([this, bound] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stop_cv_.wait_for(lock, bound, [this] { return stop_; })) return;
            while (!stop_cv_.wait_for(lock, std::chrono::milliseconds(100),
                                      [this] { return stop_; })) {
                // A writer that comes and goes: a waiting reader opens, then
                // reads the end.
                const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    freed_ = true;
                    ::close(fd);
                }
            }
        });
    }
    ~FifoAt() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stop_cv_.notify_all();
        watch_.join();
    }
    FifoAt(const FifoAt&) = delete;
    FifoAt& operator=(const FifoAt&) = delete;

    bool Made() const { return made_; }
    // Whether the bound passed (a reader may have been let go).
    bool Freed() const { return freed_; }

private:
    std::string path_;
    bool made_;
    std::atomic<bool> freed_{false};
    std::mutex mutex_;
    std::condition_variable stop_cv_;
    bool stop_ = false;
    std::thread watch_;
};

}  // namespace dao::testing
