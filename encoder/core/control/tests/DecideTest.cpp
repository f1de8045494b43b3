#include "ControlFixture.h"

namespace vireo::test {
namespace {

class Decide : public ControlTest {
protected:
    // A core with the GOP pattern (B pictures, P pictures, length) and `pictures` analysed.
    void start(int b, int p, int length, int pictures) {
        params->ve_gop_b_count = b;
        params->ve_gop_p_count = p;
        params->ve_gop_length = length;
        setUp();
        readyPictures(pictures);
    }
    std::vector<int> types() {
        std::vector<int> t;
        for (int i = 0; i < decision().created; ++i) t.push_back(core().loop.plan[i].picture_type);
        return t;
    }
    std::vector<int> gopStarts() {
        std::vector<int> s;
        for (int i = 0; i < decision().created; ++i)
            if (core().loop.plan[i].gop_start) s.push_back(i);
        return s;
    }
};

TEST_F(Decide, PatternsForNoneOneAndTwoBPicturesStartWithAForcedI) {
    struct Case {
        int b;
        std::vector<int> frames, types;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6}, {1, 2, 2, 2, 2, 2, 2}},
        {1, {0, 2, 1, 4, 3, 6, 5}, {1, 2, 3, 2, 3, 2, 3}},
        {2, {0, 2, 1, 5, 3, 4}, {1, 2, 3, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        start(c.b, 4, 5 * (c.b + 1), 12);
        const std::vector<int> frames = decide(7);
        std::vector<int> f(frames.begin(), frames.begin() + c.frames.size());
        std::vector<int> t = types();
        t.resize(c.types.size());
        EXPECT_EQ(f, c.frames) << c.b;
        EXPECT_EQ(t, c.types) << c.b;
        const vireo_coding_entry& first = core().loop.plan[0];
        EXPECT_TRUE(first.seq_start && first.gop_start && first.closed_gop) << c.b;
        EXPECT_EQ(first.recode_mark, 2) << c.b;
        // Every anchor after the first is refined with its predecessor anchor.
        EXPECT_EQ(core().loop.jobs[0].kind, 1);
        EXPECT_EQ(core().loop.jobs[1].kind, c.b == 0 ? 2 : 3) << c.b;
    }
}

TEST_F(Decide, ForcedIWithTwoWaitingBFramesCodesTheLaterAsP) {
    start(2, 4, 15, 12);
    picture(5).break_flag = 1;
    // 0 I; 1 B; 2 P; 3, 4 wait as B; 5 breaks: 4 becomes P, 3 B between 2 and 4.
    EXPECT_EQ(decide(6), (std::vector<int>{0, 2, 1, 4, 3, 5}));
    EXPECT_EQ(types(), (std::vector<int>{1, 2, 3, 2, 3, 1}));
    EXPECT_EQ(core().loop.plan[4].bwd_anchor, 4);
    EXPECT_TRUE(core().loop.plan[5].gop_start);
}

TEST_F(Decide, LongGopSplitAtTheNonBPictureNearestItsMiddle) {
    start(0, 5, 6, 26);
    picture(20).break_flag = 1;
    decide(22);
    EXPECT_EQ(gopStarts(), (std::vector<int>{0, 6, 12, 16, 20}));
    for (int s : gopStarts()) EXPECT_EQ(core().loop.plan[s].picture_type, 1) << s;
    EXPECT_EQ(core().loop.decision.released, 20);
}

TEST_F(Decide, SplitPrefersAPictureWithoutUnchangedNeighbours) {
    start(0, 5, 6, 26);
    picture(20).break_flag = 1;
    picture(16).top_unchanged = 1;  // gives entry 16 a neighbour class
    decide(22);
    EXPECT_EQ(gopStarts(), (std::vector<int>{0, 6, 12, 17, 20}));
}

TEST_F(Decide, AllIWhenTheUnitIsOne) {
    start(0, 0, 1, 6);
    decide(5);
    EXPECT_EQ(types(), (std::vector<int>{1, 1, 1, 1, 1}));
    for (int j = 0; j < 5; ++j) EXPECT_EQ(core().loop.jobs[j].kind, 1);
}

TEST(CutDetection, Thresholds) {
    const int64_t m = 100, area = 720 * 480;
    struct Case {
        int64_t a, b, c;
        double vp, vc;
        bool cut;
    } cases[] = {
        {150 * m, 384 * m, 150 * m, 1e9, 1e9, true},    // isolated peak, loose limits
        {193 * m, 400 * m, 100 * m, 1e9, 1e9, false},   // previous picture too busy
        {64 * m, 160 * m, 64 * m, 1e9, 1e9, true},      // small peak, tight limits
        {64 * m, 159 * m, 64 * m, 1e9, 1e9, false},     // peak too small
        {300 * m, 384 * m, 64 * m, 1e9, 1e9, true},     // no peak: big jump after quiet
        {300 * m, 383 * m, 300 * m, 1e9, 1e9, false},   // no peak, not big enough
        {0, 0, 0, 16.0 * area, 64.0 * area + 1, true},  // black to bright
        {0, 0, 0, 64.0 * area + 1, 16.0 * area, true},  // bright to black
        {0, 0, 0, 16.0 * area + 1, 64.0 * area + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vireo_cut_detected(c.a, c.b, c.c, c.vp, c.vc, m, area), c.cut)
            << c.a << " " << c.b << " " << c.c;
}

}  // namespace
}  // namespace vireo::test
