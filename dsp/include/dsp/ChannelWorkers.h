// Threads that run the channels of one block side by side.
#pragma once

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <limits>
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
// Work per block below which a chain's blocks stay on the caller's thread:
// handing channels to other threads costs tens of microseconds, more on a
// busy machine, and the threads spin a while after each block (dsp_bench
// prints what threads gain against one thread per effect).
inline constexpr std::chrono::microseconds kShareFrom{150};

// The work of a chain's blocks, as ChannelThreads wants it: what the channels
// of the recent shared blocks took, smoothed, spread over every block that
// came, the light ones among them (a block that hands nothing on, such as
// the reverb gathering a whole 4,096 frames from 1,024-frame blocks). The
// threads spin between shared blocks through the light ones: a heavy block
// now and then among light ones pays for it no better than light work.
class BlockWork {
public:
    void light() { recent_ <<= 1; }
    void shared(std::chrono::nanoseconds took) {
        recent_ = static_cast<uint16_t>(recent_ << 1 | 1);
        work_ = (3 * work_ + took) / 4;
    }
    std::chrono::nanoseconds perBlock() const { return work_ * std::popcount(recent_) / 16; }

private:
    std::chrono::nanoseconds work_{0};
    uint16_t recent_ = 0xFFFF;  // the last 16 blocks, shared ones set
};

// The threads of one chain's blocks: ChannelThreads by the work, and among
// one thread and several the quicker for the work on this machine now. Every
// so often a few blocks run on threads and a few on the caller's thread
// alone, each timed as wall time per processor time of its channels (one
// thread alone is left out when threads are far quicker than it can be); the
// blocks up to the next trial take the quicker way (threads only when they
// are clearly quicker: on a busy machine they mostly wait for processors
// and for each other). A count given to SetChannelThreads is always used.
//
// When a trial is due for a block of one or two channels and the machine
// has no processor to spare (as many other threads ready to run as there
// are processors), the blocks stay on the caller's thread without one:
// their few threads wait on each other within every block, there they only
// queue for processors in between, and a trial, a few dozen blocks long,
// cannot tell that from the machine's ups and downs. With more channels
// each thread has a whole channel to get through, more threads get more of
// a busy machine's time, and the trial decides.
//
// A chain whose blocks can also run as a pipe (a stage handing its output to
// the next on a thread of its own) tries that too, first: the pipe and the
// channels side by side do the same work, so the one with the shorter wall
// time per block is the way threads go. Which wins depends on the machine:
// the pipe overlaps more, but it needs twice the threads and each of them
// waits for the other's pieces.
class ThreadChoice {
public:
    // Threads ready to run on the machine now besides the calling one and
    // the chain's threads that spin between steps, or -1 where the system
    // does not tell.
    using ReadyToRun = int (*)();
    static int OthersReadyToRun();
    explicit ThreadChoice(ReadyToRun othersReady = OthersReadyToRun) : othersReady_(othersReady) {}

    // Blocks of each trial, and blocks between trials. Only blocks worth
    // sharing count, about one in four of the chain's (the reverb hands on
    // whole 4,096-frame blocks): a wrong choice lasts some 1,000 blocks.
    static constexpr int kTrial = 8;
    static constexpr int kStay = 64;
    // A choice made again by a wide margin holds twice as long the next
    // time, up to this many blocks: trials of a way that is far slower cost
    // time of their own.
    static constexpr int kStayMost = 8 * kStay;
    // How much quicker threads must be to be used, and the margin that
    // lengthens the stay.
    static constexpr double kWorthwhile = 1.05;
    static constexpr double kClear = 1.5;

    // The threads for a block of that many channels whose channels took
    // about `work` in all, which could run as a pipe or not.
    int threads(std::chrono::nanoseconds work, bool pipeable = false, int channels = 2);
    // Channels up to which a busy machine keeps the blocks on one thread.
    static constexpr int kFewChannels = 2;
    // Whether that block, when on threads, runs as the pipe.
    bool piped() const { return piped_; }
    // Whether the block that threads() was asked for is timed: ran() then
    // wants its channels' processor time.
    bool timing() const { return counted_ && phase_ != Phase::Stay; }
    // The block ran: its channels used `cpu` processor time in all over `wall`.
    void ran(std::chrono::nanoseconds cpu, std::chrono::nanoseconds wall);

private:
    enum class Phase { Piped, Shared, Alone, Stay };
    void next(Phase phase);
    // A trial, or a stay on one thread where the machine has no processor
    // to spare.
    void startTrial();
    // Asks the machine, for a chain of few channels, keeping the fewest
    // other threads ready to run.
    void look();
    // Ends a trial: threads or one thread, by their wall per processor time.
    void choose(double aloneRate);

    ReadyToRun othersReady_;
    // The machine is asked on the last few blocks of each stay, and as
    // often before the first trial; the fewest answer counts: a thread of
    // the chain that is just waking counts as ready too.
    static constexpr int kLooks = 4;
    int fewestOthers_ = std::numeric_limits<int>::max();
    Phase phase_ = Phase::Piped;
    bool started_ = false;  // the first trial is under way
    bool few_ = true;       // the last block had few channels
    bool counted_ = false;  // the last block took part
    bool piped_ = false;    // the last block's way on threads
    bool shared_ = true;    // the way between trials
    bool pipe_ = false;     // threads go as the pipe between trials
    bool chosen_ = false;   // a choice was made before
    int blocks_ = 0;
    int stay_ = kStay;
    double pipedWall_ = 0.0;   // wall per block as the pipe
    double pipedRate_ = 0.0;   // and per processor time
    double sharedRate_ = 0.0;  // wall per processor time on threads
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
    // Claims and runs jobs of the current round until none is left.
    void drain();
    void loop(int index);

    std::vector<std::thread> threads_;
    // The round, its job count and its next job in one word (32, 16 and 16
    // bits): a claim made against it holds only within its own round, so a
    // thread that comes late cannot take a job of the next.
    std::atomic<uint64_t> state_{0};
    // The round alone: the threads wait on it between rounds, spinning
    // briefly, then asleep (32 bits, the width the kernel waits on directly).
    std::atomic<uint32_t> round_{0};
    std::atomic<bool> stop_{false};
    // Written before the round is published, read after a claim in it.
    Job job_ = nullptr;
    void* ctx_ = nullptr;
    std::atomic<int> pending_{0};
    std::atomic<int> helpers_{0};  // threads of ours that take part in the round
};

}  // namespace dsp
