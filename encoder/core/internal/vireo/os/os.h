// Thin operating-system layer of the encoder core: threads, auto-reset events, locks,
// interlocked counters, a memory-mapped file and the debug output.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vireo::os {

// Number of processors the system offers (at least 1).
int processorCount();

// A thread that starts at once, applying its priority and processor mask first. Priority 0
// is normal; positive raises and negative lowers it where the system allows (a refused change
// leaves the thread at normal priority). Bit i of the mask is the i-th processor of those the
// process may use; a mask of 0 leaves the placement to the system.
class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();

    void start(std::function<void()> body, int priority = 0, uint64_t affinityMask = 0);
    void join();
    bool running() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

// An auto-reset event: set() wakes one waiter, or the next one when nobody waits.
class Event {
public:
    void set();
    void reset();
    // Waits until set; returns false on time-out. A negative timeout waits without limit.
    bool wait(int timeoutMs = -1);

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    bool signalled_ = false;
};

using Lock = std::mutex;
using LockGuard = std::lock_guard<std::mutex>;

// Interlocked counter: increment() returns the new value.
class Counter {
public:
    int32_t increment() { return value_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    int32_t get() const { return value_.load(std::memory_order_acquire); }
    void set(int32_t v) { value_.store(v, std::memory_order_release); }

private:
    std::atomic<int32_t> value_{0};
};

// Zeroed storage for large working arrays that live as long as the encoder, on huge pages where
// the system offers them: their first touches then fault a few large pages, not thousands of
// small ones. Null when the system refuses; largeFree takes the same size back.
void* largeAlloc(size_t bytes);
void largeFree(void* block, size_t bytes);

// A whole file mapped for reading and writing.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { close(); }

    // Returns false with a reason in error (the system's text) when the file cannot be mapped.
    bool open(const std::string& path, std::string& error);
    bool flush();
    void close();
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Debug output: one call per line. The host's log callback unless a sink is installed.
using DebugSink = void (*)(const char* line, void* context);
void debugOutput(const char* line);
void setDebugSink(DebugSink sink, void* context);

}  // namespace vireo::os
