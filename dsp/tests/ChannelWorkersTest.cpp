#include "Helpers.h"

#include "dsp/ChannelWorkers.h"
#include "dsp/PieceHandoff.h"

#include <com/testing/RequireTool.h>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <utility>

using namespace dsptest;

namespace {

// Restores automatic thread use when a test ends.
struct ThreadsScope {
    explicit ThreadsScope(int n) { dsp::SetChannelThreads(n); }
    ~ThreadsScope() { dsp::SetChannelThreads(0); }
};

// The machine as the choice of threads sees it: other threads ready to run;
// and how often it was asked.
int othersReady = 0;
int asked = 0;
int OthersReady() {
    ++asked;
    return othersReady;
}

struct Setting {
    uint32_t id;
    float value;
    bool isFloat;
};

std::vector<Setting> RandomSettings(std::mt19937& g) {
    std::vector<Setting> s;
    auto coin = [&] { return g() % 2 == 0; };
    s.push_back({2, float(g() % 11), false});  // quality
    if (coin()) s.push_back({0, float(g() % 20), false});
    for (uint32_t sw : {101u, 102u, 105u, 107u, 109u, 110u})
        if (coin()) s.push_back({sw, 1, false});
    if (coin()) {
        s.push_back({1100, std::uniform_real_distribution<float>(-1.0f, 1.0f)(g), true});
        s.push_back({103, 1, false});
    }
    if (coin()) s.push_back({1707, float(g() % 60), false});
    return s;
}

void Apply(dsp::DSP* d, const std::vector<Setting>& s) {
    for (const Setting& p : s) {
        if (p.isFloat)
            SetPropF(d, p.id, p.value);
        else
            SetProp(d, p.id, static_cast<int32_t>(p.value));
    }
}

// Streams the input through a fresh object with the given thread count; half
// way through every effect is switched off, so that the tails run too.
std::vector<uint8_t> StreamWith(int threads, const Format& f, const std::vector<Setting>& s,
                                const std::vector<uint8_t>& in, uint32_t inFrames) {
    ThreadsScope scope(threads);
    auto d = CreateDsp();
    SetTypes(d.get(), f, f);
    Apply(d.get(), s);
    const uint32_t frame = f.channels * BytesPerSample(f.kind);
    const size_t half = in.size() / frame / 2 * frame;
    auto a = Stream(d.get(), {in.begin(), in.begin() + half}, frame, inFrames);
    for (uint32_t sw : {101u, 102u, 103u, 105u, 107u, 109u, 110u}) SetProp(d.get(), sw, 0);
    auto b = Stream(d.get(), {in.begin() + half, in.end()}, frame, inFrames);
    a.bytes.insert(a.bytes.end(), b.bytes.begin(), b.bytes.end());
    return a.bytes;
}

}  // namespace

TEST(ChannelWorkers, EveryJobRunsOnceInEveryRound) {
    dsp::ChannelWorkers w;
    std::mt19937 g(7);
    for (int round = 0; round < 2000; ++round) {
        const int count = 1 + static_cast<int>(g() % 6), threads = 1 + static_cast<int>(g() % 6);
        // Now and then a round comes after the threads have given up
        // spinning and sleep: they must be woken.
        if (round % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::atomic<int> hits[6] = {};
        w.forEach(count, threads, [&](int i) { hits[i].fetch_add(1); });
        for (int i = 0; i < 6; ++i) ASSERT_EQ(hits[i].load(), i < count ? 1 : 0) << round;
    }
}

// The reader of a handoff sees the writer's totals in order, each piece's
// samples in place, and the last piece, however the two threads meet (the
// reader spinning, or asleep for a slow piece); a handoff cleared for the
// next block starts again from nothing.
TEST(PieceHandoff, ReaderSeesEveryPieceInOrderAndTheLast) {
    dsp::PieceHandoff h;
    std::mt19937 g(3);
    for (int block = 0; block < 200; ++block) {
        h.clear();
        const int pieces = static_cast<int>(g() % 5), len = 1 + static_cast<int>(g() % 300);
        const int pauseUs = block % 4 == 0 ? 0 : block % 4 == 3 ? 1500 : 50;
        int16_t* room = h.reserve(size_t(pieces) * size_t(len));
        std::thread writer([&] {
            for (int k = 0; k < pieces; ++k) {
                if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
                for (int i = 0; i < len; ++i) room[k * len + i] = int16_t(block + k * len + i);
                h.publish((k + 1) * len, k + 1 == pieces);
            }
            if (pieces == 0) h.publish(0, true);
        });
        int seen = 0;
        for (bool last = false; !last;) {
            const int total = h.await(seen, last);
            ASSERT_GE(total, seen) << block;
            for (int i = seen; i < total; ++i) ASSERT_EQ(h.samples()[i], int16_t(block + i));
            seen = total;
        }
        writer.join();
        EXPECT_EQ(seen, pieces * len) << block;
    }
}

// Channels run side by side give the very bytes of one thread, over random
// input, layouts, sample kinds and effect settings.
TEST(ChannelWorkers, ChannelsSideBySideMatchOneThreadBitForBit) {
    uint32_t seed = 20261219;
    if (const char* e = std::getenv("DSP_KERNEL_SEED")) seed = static_cast<uint32_t>(std::atoi(e));
    std::mt19937 g(seed);
    const Format formats[] = {{2, 44100, dsp::kPcm16},
                              {6, 48000, dsp::kPcm16},
                              {4, 44100, dsp::kPcm16},
                              {6, 48000, dsp::kFloat32},
                              {2, 44100, dsp::kPcm24}};
    for (int trial = 0; trial < 12; ++trial) {
        const Format& f = formats[trial % 5];
        const auto settings = RandomSettings(g);
        const size_t frames = 6000 + g() % 6000;
        const uint32_t inFrames = 300 + g() % 3000;
        std::vector<uint8_t> in(frames * f.channels * BytesPerSample(f.kind));
        if (f.kind == dsp::kFloat32) {
            std::uniform_real_distribution<float> u(-0.6f, 0.6f);
            for (size_t i = 0; i < in.size(); i += 4) {
                float v = u(g);
                std::memcpy(&in[i], &v, 4);
            }
        } else {
            for (auto& b : in) b = static_cast<uint8_t>(g());
            // Louder low bytes than high ones would only clip: keep it music-like.
            for (size_t i = BytesPerSample(f.kind) - 1; i < in.size(); i += BytesPerSample(f.kind))
                in[i] = static_cast<uint8_t>(static_cast<int8_t>(in[i]) / 4);
        }
        const auto one = StreamWith(1, f, settings, in, inFrames);
        const auto many = StreamWith(6, f, settings, in, inFrames);
        ASSERT_FALSE(one.empty()) << "seed " << seed << " trial " << trial;
        ASSERT_EQ(one, many) << "seed " << seed << " trial " << trial << " channels " << f.channels;
    }
}

// With the enhancer and the pitch shift on, a stereo block runs them as a
// pipe; the first small blocks reach the pitch shift while the enhancer is
// still holding its samples back, so the shift hands on nothing at all.
TEST(ChannelWorkers, APipedBlockThatHandsOnNothingMatchesOneThread) {
    const Format f{2, 44100, dsp::kPcm16};
    const std::vector<Setting> settings = {{109, 1, false}, {1100, 0.5f, true}, {103, 1, false}};
    std::vector<uint8_t> in(4 * 8000);
    std::mt19937 g(7);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i % 2 ? g() % 64 : g());
    for (uint32_t inFrames : {16u, 64u, 700u}) {
        const auto one = StreamWith(1, f, settings, in, inFrames);
        ASSERT_FALSE(one.empty()) << inFrames;
        EXPECT_EQ(one, StreamWith(2, f, settings, in, inFrames)) << inFrames;
    }
}

// A chain's work counts per block that came: a heavy block among light ones
// (the reverb alone, gathering four blocks into one) stays on one thread
// where the same work in every block is shared out.
TEST(ChannelWorkers, WorkIsSpreadOverTheLightBlocksBetween) {
    using std::chrono::microseconds;
    REQUIRE_OUTSIDE(std::thread::hardware_concurrency() >= 2, "a second processor");
    ThreadsScope scope(0);
    struct Case {
        int lightBetween;  // light blocks after each shared one
        microseconds took;
        bool threads;
    } cases[] = {{0, 2 * dsp::kShareFrom, true},
                 {0, dsp::kShareFrom / 2, false},
                 {3, 2 * dsp::kShareFrom, false},
                 {3, 8 * dsp::kShareFrom, true},
                 {1, 3 * dsp::kShareFrom, true}};
    for (const Case& k : cases) {
        dsp::BlockWork w;
        for (int block = 0; block < 64; ++block) {
            w.shared(k.took);
            for (int i = 0; i < k.lightBetween; ++i) w.light();
        }
        // Asked as the next shared block comes, after the light ones.
        EXPECT_EQ(dsp::ChannelThreads(w.perBlock()) > 1, k.threads)
            << k.lightBetween << " light, " << k.took.count() << " us";
    }
    // A chain's first blocks have no light ones behind them yet.
    dsp::BlockWork fresh;
    fresh.shared(8 * dsp::kShareFrom);
    EXPECT_GT(dsp::ChannelThreads(fresh.perBlock()), 1);
}

// Trials time threads and the caller's thread alone as wall per processor
// time; the blocks up to the next trial take threads only when they were
// clearly quicker. Blocks with little work and a count that was set take no
// part.
TEST(ChannelWorkers, TrialsChooseTheQuickerOfThreadsAndOneThread) {
    using std::chrono::microseconds;
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    REQUIRE_OUTSIDE(all >= 2, "a second processor");
    using Choice = dsp::ThreadChoice;
    const microseconds work(2000), little(10), cpu(1000);
    struct Case {
        double shared, alone;  // wall per processor time on threads and on one
        int forced;            // SetChannelThreads
        bool threads;          // the blocks between trials run on threads
    } cases[] = {{0.8, 1.0, 0, true},   {1.0, 1.2, 0, true},  {1.0, 1.0, 0, false},
                 {1.0, 1.04, 0, false}, {1.5, 1.0, 0, false}, {0.6, 1.0, 3, true}};
    for (const Case& k : cases) {
        ThreadsScope scope(k.forced);
        const int many = k.forced ? k.forced : all;
        auto block = [&](Choice& c, int expect, bool timed, double rate) {
            EXPECT_EQ(c.threads(work), expect) << k.shared << " " << k.alone;
            EXPECT_EQ(c.timing(), timed) << k.shared << " " << k.alone;
            c.ran(timed ? cpu : microseconds(0), microseconds(static_cast<long>(rate * 1000)));
            // Little work in between stays on one thread and counts for nothing.
            if (!k.forced) {
                EXPECT_EQ(c.threads(little), 1);
                c.ran(cpu, microseconds(50000));
            }
        };
        const bool trials = !k.forced;
        Choice c(OthersReady);
        for (int b = 0; b < Choice::kTrial; ++b) block(c, many, trials, k.shared);
        for (int b = 0; b < Choice::kTrial; ++b) block(c, trials ? 1 : many, trials, k.alone);
        for (int b = 0; b < Choice::kStay; ++b) block(c, k.threads ? many : 1, false, 1.0);
        // Then the next trial.
        block(c, many, trials, k.shared);
    }

    // Threads at well under the processor time they took: one thread, whose
    // wall time is at least its processor time, is not tried.
    Choice c(OthersReady);
    for (int b = 0; b < Choice::kTrial; ++b) {
        EXPECT_EQ(c.threads(work), all);
        c.ran(cpu, microseconds(600));
    }
    EXPECT_EQ(c.threads(work), all);
    EXPECT_FALSE(c.timing());
}

// Blocks that could run as a pipe try it first, then the channels side by
// side, then one thread; between trials threads go the way whose blocks took
// the shorter wall time. A choice made again by a wide margin holds twice as
// long the next time, up to a bound; a narrow one starts over.
TEST(ChannelWorkers, TrialsRunAPipeAsThePipeOrAsChannelsWhicheverIsQuicker) {
    using std::chrono::microseconds;
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    REQUIRE_OUTSIDE(all >= 2, "a second processor");
    using Choice = dsp::ThreadChoice;
    const microseconds work(2000), cpu(1000);
    struct Case {
        double piped, shared, alone;  // wall per block on each way (ms)
        bool threads, pipe;           // the way between trials
    } cases[] = {
        {0.8, 0.9, 1.0, true, true}, {0.9, 0.8, 1.0, true, false}, {2.0, 2.0, 1.0, false, false}};
    for (const Case& k : cases) {
        const std::string what = std::to_string(k.piped) + " " + std::to_string(k.shared);
        auto block = [&](Choice& c, int expect, bool pipe, double wall) {
            EXPECT_EQ(c.threads(work, true), expect) << what;
            if (expect > 1) {
                EXPECT_EQ(c.piped(), pipe) << what;
            }
            c.ran(cpu, microseconds(static_cast<long>(wall * 1000)));
        };
        Choice c(OthersReady);
        for (int b = 0; b < Choice::kTrial; ++b) block(c, all, true, k.piped);
        for (int b = 0; b < Choice::kTrial; ++b) block(c, all, false, k.shared);
        for (int b = 0; b < Choice::kTrial; ++b) block(c, 1, false, k.alone);
        for (int b = 0; b < Choice::kStay; ++b) block(c, k.threads ? all : 1, k.pipe, 1.0);
        // A block of the next trial, which runs as the pipe again.
        block(c, all, true, k.piped);
    }

    // How long each stay lasts: trials at the given wall times per block
    // (threads, then one thread), then the stay, counted up to the block
    // that starts the next trial.
    auto stays = [&](std::vector<std::pair<double, double>> rounds) {
        Choice c(OthersReady);
        std::vector<int> lengths;
        int untimed = 0;
        for (size_t round = 0; round < rounds.size();) {
            const bool one = c.threads(work, true) == 1;
            if (!c.timing()) {
                ++untimed;
                c.ran(microseconds(0), cpu);
                continue;
            }
            if (untimed > 0) {
                lengths.push_back(std::exchange(untimed, 0));
                if (++round == rounds.size()) break;
            }
            const auto [shared, alone] = rounds[round];
            c.ran(cpu, microseconds(static_cast<long>((one ? alone : shared) * 1000)));
        }
        return lengths;
    };
    const int s = Choice::kStay, most = Choice::kStayMost;
    const std::pair<double, double> wide{0.5, 1.0}, narrow{0.9, 1.0}, alone{2.0, 1.0};
    EXPECT_EQ(stays({wide, wide, wide, wide, wide}),
              (std::vector<int>{s, 2 * s, 4 * s, most, most}));
    EXPECT_EQ(stays({narrow, narrow, narrow}), (std::vector<int>{s, s, s}));
    EXPECT_EQ(stays({wide, wide, alone, alone, narrow}), (std::vector<int>{s, 2 * s, s, 2 * s, s}));
}

// Where a trial is due for a block of a few channels while other threads
// keep every processor busy, the blocks stay on one thread, untimed, and the
// machine is asked again when the stay ends; once a processor is free, the
// trial runs. The first trial asks too. A count that was set is used
// whatever the machine does.
TEST(ChannelWorkers, ABusyMachineKeepsTheBlocksOnOneThreadUntilAProcessorIsFree) {
    using std::chrono::microseconds;
    const int all = static_cast<int>(std::thread::hardware_concurrency());
    REQUIRE_OUTSIDE(all >= 2, "a second processor");
    using Choice = dsp::ThreadChoice;
    const microseconds work(2000), cpu(1000), wall(900);
    struct Restore {
        ~Restore() { othersReady = 0; }
    } restore;
    for (const int busy : {all, all + 8}) {
        othersReady = busy;
        Choice c(OthersReady);
        // Two stays; a processor frees up as the second ends.
        for (int b = 0; b < 2 * Choice::kStay; ++b) {
            EXPECT_EQ(c.threads(work), 1) << busy << " " << b;
            EXPECT_FALSE(c.timing()) << busy << " " << b;
            if (b == 2 * Choice::kStay - 1) othersReady = all - 1;
            c.ran(microseconds(0), wall);
        }
        EXPECT_EQ(c.threads(work), all) << busy;
        EXPECT_TRUE(c.timing()) << busy;
        c.ran(cpu, wall);
    }

    // One processor short of busy, or a system that does not tell: the first
    // trial runs; so it does for more channels than a few on a busy machine,
    // which is not even asked.
    struct Case {
        int ready, channels;
    } runs[] = {{all - 1, 2}, {-1, 2}, {all + 8, Choice::kFewChannels + 1}, {all, 6}};
    for (const Case& k : runs) {
        othersReady = k.ready;
        asked = 0;
        Choice c(OthersReady);
        EXPECT_EQ(c.threads(work, false, k.channels), all) << k.ready << " " << k.channels;
        EXPECT_TRUE(c.timing()) << k.ready << " " << k.channels;
        EXPECT_EQ(asked > 0, k.channels <= Choice::kFewChannels) << k.ready << " " << k.channels;
    }

    // A count that was set.
    othersReady = all;
    ThreadsScope scope(3);
    Choice set(OthersReady);
    EXPECT_EQ(set.threads(work), 3);
    EXPECT_FALSE(set.timing());
}
