/*
 * Wraps Linux threads, events, large memory blocks and file mappings for the rest of the encoder.
 * A Thread owns at most one body and joins it before it starts another or is destroyed; placement
 * is applied from inside the new thread. An Event latches one signal under a mutex and gives it to
 * one waiter. Large blocks start on a huge-page boundary and must be freed with the size they were
 * asked for. Log lines go to a settable sink, or to the host's log while none is set.
 */
#include "vireo/os/os.h"

#include "vireo/vireo.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vireo::os {

int processorCount() {
    // The processors this process may run on, which a launcher may have narrowed.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // Reached when the affinity call fails; the result is still at least 1, so a caller may divide
    // by it.
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

void applyPlacement(int priority, uint64_t mask) {
    if (mask != 0) {
        // Bit i of the mask names the i-th processor the thread may use, so a placement never
        // leaves the set the process was given.
        cpu_set_t allowed, set;
        CPU_ZERO(&set);
        if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) == 0) {
            int rank = 0;
            for (int cpu = 0; cpu < CPU_SETSIZE && rank < 64; ++cpu) {
                if (!CPU_ISSET(cpu, &allowed)) continue;
                // With processors 2, 3, 6 and 7 allowed, mask 0b101 picks ranks 0 and 2, which are
                // processors 2 and 6.
                if (mask & (uint64_t{1} << rank)) CPU_SET(cpu, &set);
                ++rank;
            }
        }
        // A mask naming no allowed processor keeps the default placement.
        if (CPU_COUNT(&set) > 0) pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    }
    if (priority != 0) {
        // Per-thread nice value; raising needs privileges, and a refusal is harmless.
        const int nice = std::clamp(-priority * 5, -20, 19);
        // On Linux a thread id here changes that thread alone. Priority 1 gives nice -5, and
        // priority 5 is clamped from -25 to -20.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
    }
}

}  // namespace

Thread::~Thread() {
    join();
}

void Thread::start(std::function<void()> body, int priority, uint64_t affinityMask) {
    // The previous body must finish first: assigning to a std::thread that is still joinable
    // terminates the process.
    join();
    thread_ = std::thread([body = std::move(body), priority, affinityMask] {
        applyPlacement(priority, affinityMask);
        body();
    });
}

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

void Event::set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag outlives the notification, so a set() before the wait is not lost; several
        // before one wait count as one.
        signalled_ = true;
    }
    cond_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

// A negative timeout waits without limit and 0 only polls. True means the signal was consumed, so
// the next wait needs a new set().
bool Event::wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs < 0) {
        cond_.wait(lock, [this] { return signalled_; });
    } else if (!cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return signalled_; })) {
        return false;
    }
    signalled_ = false;
    return true;
}

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
size_t hugeRounded(size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}
}  // namespace

void* largeAlloc(size_t bytes) {
    const size_t size = hugeRounded(bytes);
    // Over-map by a huge page so that the block can start on a huge-page boundary.
    void* raw =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    // A mapping at 5 MB gives a block at 6 MB: 1 MB is cut off the head and the remaining 1 MB of
    // slack off the tail.
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const size_t tail = kHugePage - (aligned - start); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, size, MADV_HUGEPAGE);  // advice only: small pages still work
#endif
    return block;
}

void largeFree(void* block, size_t bytes) {
    // Repeats the rounding of largeAlloc, so 3 MB asked for means 4 MB unmapped.
    if (block != nullptr) munmap(block, hugeRounded(bytes));
}

bool MappedFile::open(const std::string& path, std::string& error) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR);
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
        // Read before close(), whose own calls may overwrite errno.
        error = std::strerror(errno);
        close();
        return false;
    }
    if (st.st_size <= 0) {
        error = "empty file";
        close();
        return false;
    }
    void* p =
        mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
        error = std::strerror(errno);
        close();
        return false;
    }
    data_ = static_cast<uint8_t*>(p);
    size_ = static_cast<size_t>(st.st_size);
    return true;
}

bool MappedFile::flush() {
    return data_ == nullptr || msync(data_, size_, MS_SYNC) == 0;
}

// Copes with a half-opened file, as the failure paths of open() need, and a second call does
// nothing.
void MappedFile::close() {
    if (data_ != nullptr) munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

namespace {
std::atomic<DebugSink> g_sink{nullptr};
std::atomic<void*> g_sinkContext{nullptr};
}  // namespace

void debugOutput(const char* line) {
    DebugSink sink = g_sink.load(std::memory_order_acquire);
    if (sink != nullptr) {
        sink(line, g_sinkContext.load(std::memory_order_acquire));
        return;
    }
    app_log_line(line);
}

void setDebugSink(DebugSink sink, void* context) {
    // The context goes first, so a thread that sees the new sink through its acquire load does not
    // miss the context stored with it.
    g_sinkContext.store(context, std::memory_order_release);
    g_sink.store(sink, std::memory_order_release);
}

}  // namespace vireo::os
