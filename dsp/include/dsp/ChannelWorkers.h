// Threads that run the channels of one block side by side.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace dsp {

// How many threads, the caller's included, one effect chain uses for a
// block. 0 (the default) decides by the work: one per channel up to the
// processor count when the chain's blocks take long enough to gain from it,
// else one. Any other n is used as given. Process-wide.
void SetChannelThreads(int n);
// The threads for a block whose channels took about `work` in all.
int ChannelThreads(std::chrono::nanoseconds work);

// The threads of one chain's blocks: ChannelThreads by the work, except that
// when its blocks on threads lately took nearly as long as their channels'
// processor time in all (the processors are busy elsewhere and the threads
// only wait for each other), the next blocks stay on the caller's thread, at
// no waiting cost; then threads are tried again. A count given to
// SetChannelThreads is always used.
class ThreadChoice {
public:
    // Blocks on threads that judge whether they pay, and how many run on one
    // thread after a trial that found they did not.
    static constexpr int kTrial = 8;
    static constexpr int kAlone = 256;
    // Threads pay when the channels' processor time is at least this many
    // times the blocks' wall time.
    static constexpr double kWorthwhile = 1.15;

    int threads(std::chrono::nanoseconds work);
    // A block ran on `threads`: its channels used `cpu` processor time in all
    // over `wall`.
    void ran(int threads, std::chrono::nanoseconds cpu, std::chrono::nanoseconds wall);

private:
    int alone_ = 0;  // blocks left to run on the caller's thread
    int trial_ = 0;
    std::chrono::nanoseconds cpu_{0}, wall_{0};
};

// Processor time of the calling thread.
std::chrono::nanoseconds ThreadCpuTime();

class ChannelWorkers {
public:
    ChannelWorkers() = default;
    ~ChannelWorkers();
    ChannelWorkers(const ChannelWorkers&) = delete;
    ChannelWorkers& operator=(const ChannelWorkers&) = delete;

    // Calls job(i) once for every i below count, on up to `threads` threads
    // (the caller's among them), and returns when every call has returned.
    template <class F>
    void forEach(int count, int threads, F&& job) {
        run(
            count, threads, [](void* j, int i) { (*static_cast<F*>(j))(i); }, &job);
    }

private:
    using Job = void (*)(void*, int);
    void run(int count, int threads, Job job, void* ctx);
    // Takes and runs jobs of the current round until none is left; m_ held.
    void drain(std::unique_lock<std::mutex>& lock);
    void loop(int index);

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    // Written under m_; read without it only to spin before sleeping.
    std::atomic<unsigned long> round_{0};
    std::atomic<bool> stop_{false};
    Job job_ = nullptr;
    void* ctx_ = nullptr;
    int count_ = 0, next_ = 0;
    std::atomic<int> pending_{0};
    int helpers_ = 0;  // threads of ours that take part in the round
};

}  // namespace dsp
