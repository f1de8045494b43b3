#include "vireo/kernels/mv_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "test_util.h"

namespace vireo::kernels {
namespace {

struct plane {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(decimated_plane_bytes, 0);
    uint8_t& at(int line, int col) { return bytes[line * 256 + col]; }
};

std::vector<int32_t> read_list(const int32_t* l) {
    std::vector<int32_t> v;
    for (; *l >= 0; ++l) v.push_back(*l);
    return v;
}

TEST(MvLists, SerpentineAndCheckerboardHalves) {
    mv_geometry_tables tables(3, 2, 8, 8);
    const mv_geometry& g = tables.geometry();
    mv_set_storage s(g);
    plane cur, ref;
    EXPECT_EQ(mb_lists_build(g, {cur.bytes.data(), 1, 0, 0}, {ref.bytes.data(), 0, 0, 0}, s.set()),
              0);
    const int r0 = mb_index(0, 0), r1 = mb_index(1, 0);
    EXPECT_EQ(read_list(s.set()->serpentine),
              (std::vector<int32_t>{r0, r0 + 1, r0 + 2, r1 + 2, r1 + 1, r1}));
    EXPECT_EQ(read_list(s.set()->odd), (std::vector<int32_t>{r0 + 1, r1 + 2, r1}));
    EXPECT_EQ(read_list(s.set()->even), (std::vector<int32_t>{r0, r0 + 2, r1 + 1}));
    EXPECT_EQ(s.set()->serpentine[-1], -1);
    EXPECT_EQ(s.set()->odd[-1], -1);
    EXPECT_EQ(s.set()->count, 6);
}

// Sets carved one after another from a shared block start as a set with its own storage does,
// and neither reaches into the other's bytes.
TEST(MvLists, SetsCarvedFromOneBlockMatchOwnStorageAndStayApart) {
    mv_geometry_tables tables(45, 36, 12, 12);
    const mv_geometry& g = tables.geometry();
    const size_t bytes = mv_set_storage::bytes(g);
    std::vector<uint64_t> block(2 * bytes / 8 + 1, 0);
    ASSERT_EQ(bytes % 8, 0u);
    uint8_t* base = reinterpret_cast<uint8_t*>(block.data());
    mv_set_storage own(g), first(g, base), second(g, base + bytes);
    plane cur, ref;
    const int n = g.rows * g.columns;
    for (mv_set_storage* s : {&own, &first, &second}) {
        EXPECT_EQ(s->set()->top[mb_index(3, 7)].own, own.set()->top[mb_index(3, 7)].own);
        EXPECT_EQ(
            mb_lists_build(g, {cur.bytes.data(), 1, 0, 0}, {ref.bytes.data(), 0, 0, 0}, s->set()),
            0);
        EXPECT_EQ(read_list(s->set()->serpentine), read_list(own.set()->serpentine));
        EXPECT_EQ(read_list(s->set()->odd), read_list(own.set()->odd));
        EXPECT_EQ(read_list(s->set()->even), read_list(own.set()->even));
    }
    // The first set's last records and summary, written in full, leave the second as it was.
    const size_t last = tables.index_capacity() - 1;
    std::memset(first.set()->summary, 0x5a, size_t(n) * sizeof(vector_summary));
    first.set()->frame[last] = {1, 2, 3, 4};
    EXPECT_EQ(second.set()->top[0].own, own.set()->top[0].own);
    EXPECT_EQ(second.set()->top[0].cost, 0);
    EXPECT_EQ(second.set()->serpentine[-1], -1);
    EXPECT_EQ(read_list(second.set()->serpentine), read_list(own.set()->serpentine));
}

struct scene {
    scene(int cols, int rows) : tables(cols, rows, 12, 12), set(tables.geometry()) {}
    const mv_geometry& g() const { return tables.geometry(); }
    mv_picture cur_pic(int number = 2) { return {cur.bytes.data(), number, 1, 1}; }
    mv_picture ref_pic(int number = 0) { return {ref.bytes.data(), number, 0, 0}; }
    mv_lists lists() { return {set.set()->odd, set.set()->even, set.set()->serpentine}; }
    mv_geometry_tables tables;
    mv_set_storage set;
    plane cur, ref;
};

// The coarse costs are plain sums of absolute differences over a 4 x 4 block (frame) or its
// lines 0 and 2 (field), whatever instructions compute them.
TEST(MvField, CoarseCostsAreSumsOfAbsoluteDifferences) {
    plane cur, ref;
    std::mt19937 rng(7);
    test::fill_random(rng, cur.bytes.data(), cur.bytes.size(), false);
    test::fill_random(rng, ref.bytes.data(), ref.bytes.size(), false);
    for (int k = 0; k < 200; ++k) {
        const auto own = static_cast<uint16_t>((32 + rng() % 150) << 8 | (32 + rng() % 200));
        const auto match = static_cast<uint16_t>((32 + rng() % 150) << 8 | (32 + rng() % 200));
        uint32_t frame = 0, field = 0;
        for (int l = 0; l < 4; ++l)
            for (int c = 0; c < 4; ++c) {
                const int d =
                    std::abs(cur.bytes[own + 256 * l + c] - ref.bytes[match + 256 * l + c]);
                frame += uint32_t(d);
                if (l % 2 == 0) field += uint32_t(d);
            }
        EXPECT_EQ(coarse_frame_cost(cur.bytes.data(), own, ref.bytes.data(), match), frame);
        EXPECT_EQ(coarse_field_cost(cur.bytes.data(), own, ref.bytes.data(), match), field);
    }
}

// The zero-motion start: each field's cost is its SAD at its own place and its mark the sum of
// | |C - R| - floor(cost / 8) | over the same 8 samples; the frame record holds the sums of both.
TEST(MvField, ZeroStartCostsAndDeviationFigures) {
    scene s(7, 5);
    std::mt19937 rng(11);
    test::fill_random(rng, s.cur.bytes.data(), s.cur.bytes.size(), false);
    test::fill_random(rng, s.ref.bytes.data(), s.ref.bytes.size(), false);
    mv_set* set = s.set.set();
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    auto figures = [&](uint16_t o, uint32_t* cost, uint32_t* mark) {
        int d[8], n = 0;
        for (int l = 0; l < 4; l += 2)
            for (int c = 0; c < 4; ++c)
                d[n++] = std::abs(s.cur.bytes[o + 256 * l + c] - s.ref.bytes[o + 256 * l + c]);
        *cost = 0;
        for (int v : d) *cost += uint32_t(v);
        *mark = 0;
        for (int v : d) *mark += uint32_t(std::abs(v - int(*cost / 8)));
    };
    for (const int32_t* l = s.g().row_order; *l >= 0; ++l) {
        const coarse_vector &t = set->top[*l], &b = set->bottom[*l], &f = set->frame[*l];
        uint32_t ct, mt, cb, mb;
        figures(t.own, &ct, &mt);
        figures(b.own, &cb, &mb);
        EXPECT_EQ(t.cost, ct);
        EXPECT_EQ(t.mark, mt);
        EXPECT_EQ(b.cost, cb);
        EXPECT_EQ(b.mark, mb);
        EXPECT_EQ(f.cost, ct + cb);
    }
}

TEST(MvField, IdenticalPlanesKeepZeroMotionAtCostZero) {
    scene s(5, 4);
    std::mt19937 rng(1);
    test::fill_random(rng, s.cur.bytes.data(), s.cur.bytes.size(), false);
    s.ref.bytes = s.cur.bytes;
    mv_set* set = s.set.set();
    EXPECT_EQ(mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set), 0);
    mv_frame_refine(s.cur_pic(), s.ref_pic(), set, s.lists());
    mv_field_refine(s.g(), s.cur_pic(3), s.ref_pic(), set, s.lists(), false);
    for (const int32_t* l = s.g().row_order; *l >= 0; ++l) {
        const coarse_vector &f = set->frame[*l], &t = set->top[*l], &b = set->bottom[*l];
        EXPECT_EQ(f.match, f.own);
        EXPECT_EQ(t.match, t.own);
        EXPECT_EQ(b.match, b.own);
        EXPECT_EQ(b.own, t.own + 256);
        EXPECT_EQ(f.cost + t.cost + b.cost, 0);
    }
}

TEST(MvField, RoundsFindAUniformShift) {
    scene s(6, 5);
    // A smooth texture; the reference holds it one line down, two columns right.
    for (int l = 0; l < 256; ++l)
        for (int c = 0; c < 256; ++c)
            s.cur.at(l, c) =
                static_cast<uint8_t>(128 + 50 * std::sin(c * 0.3) + 40 * std::cos(l * 0.23));
    for (int l = 0; l + 1 < 256; ++l)
        for (int c = 0; c + 2 < 256; ++c) s.ref.at(l + 1, c + 2) = s.cur.at(l, c);
    mv_set* set = s.set.set();
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    mv_frame_refine(s.cur_pic(), s.ref_pic(), set, s.lists());
    mv_field_refine(s.g(), s.cur_pic(5), s.ref_pic(), set, s.lists(), false);
    // The last row and column cannot take the vector (it would leave the
    // picture); a local search may also settle in a local minimum of the
    // texture, so most, not all, of the other 20 find it.
    int frames = 0, fields = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const int idx = mb_index(r, c);
            const coarse_vector &f = set->frame[idx], &t = set->top[idx], &b = set->bottom[idx];
            frames += f.match == f.own + 258 && f.cost == 0;
            fields += t.match == t.own + 258 && b.match == b.own + 258 && t.cost + b.cost == 0;
        }
    EXPECT_GE(frames, 17);
    EXPECT_GE(fields, 17);
}

// The two field rounds may run in either order or on two threads: the vectors come out the same.
TEST(MvField, FieldRoundsSideBySideMatchOneAfterTheOther) {
    const std::vector<std::pair<const char*, mv_side_by_side>> ways = {
        {"reversed",
         [](const std::function<void()>& a, const std::function<void()>& b) {
             b();
             a();
         }},
        {"threads", [](const std::function<void()>& a, const std::function<void()>& b) {
             std::thread t(b);
             a();
             t.join();
         }}};
    for (const auto& [name, way] : ways) {
        scene one(9, 6), two(9, 6);
        std::mt19937 rng(11);
        test::fill_random(rng, one.cur.bytes.data(), one.cur.bytes.size(), false);
        test::fill_random(rng, one.ref.bytes.data(), one.ref.bytes.size(), false);
        two.cur.bytes = one.cur.bytes;
        two.ref.bytes = one.ref.bytes;
        for (scene* s : {&one, &two}) {
            mb_lists_build(s->g(), s->cur_pic(), s->ref_pic(), s->set.set());
            mv_frame_refine(s->cur_pic(), s->ref_pic(), s->set.set(), s->lists());
        }
        mv_field_refine(one.g(), one.cur_pic(5), one.ref_pic(), one.set.set(), one.lists(), false);
        mv_field_refine(two.g(), two.cur_pic(5), two.ref_pic(), two.set.set(), two.lists(), false,
                        way);
        const size_t n = one.tables.index_capacity() * sizeof(coarse_vector);
        EXPECT_EQ(0, std::memcmp(one.set.set()->top, two.set.set()->top, n)) << name;
        EXPECT_EQ(0, std::memcmp(one.set.set()->bottom, two.set.set()->bottom, n)) << name;
        EXPECT_EQ(0, std::memcmp(one.set.set()->frame, two.set.set()->frame, n)) << name;
    }
}

TEST(MvField, RefinementsLeaveASkippedSetUnchanged) {
    scene s(4, 3);
    std::mt19937 rng(2);
    test::fill_random(rng, s.cur.bytes.data(), s.cur.bytes.size(), false);
    test::fill_random(rng, s.ref.bytes.data(), s.ref.bytes.size(), false);
    mv_set* set = s.set.set();
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    const size_t n = s.tables.index_capacity();
    std::vector<coarse_vector> before(set->frame, set->frame + n);
    set->skip = 1;
    mv_frame_refine(s.cur_pic(), s.ref_pic(), set, s.lists());
    mv_frame_refine_chained(s.g(), s.cur_pic(), s.ref_pic(), set, set, set, s.lists());
    mv_field_refine(s.g(), s.cur_pic(), s.ref_pic(), set, s.lists(), false);
    EXPECT_EQ(0, std::memcmp(before.data(), set->frame, n * sizeof(coarse_vector)));
    // Without the flag the same rounds find better vectors, inside the limits.
    set->skip = 0;
    mv_frame_refine(s.cur_pic(), s.ref_pic(), set, s.lists());
    mv_frame_clamp(s.g(), s.g().row_order, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    int32_t total_before = 0, total_after = 0;
    for (const int32_t* l = s.g().row_order; *l >= 0; ++l) {
        total_before += before[*l].cost;
        total_after += set->frame[*l].cost;
        const coarse_vector& f = set->frame[*l];
        EXPECT_GE(f.match >> 8, s.g().frame_lo[*l] >> 8);
        EXPECT_LE(f.match >> 8, s.g().frame_hi[*l] >> 8);
        EXPECT_GE(f.match & 255, s.g().frame_lo[*l] & 255);
        EXPECT_LE(f.match & 255, s.g().frame_hi[*l] & 255);
        EXPECT_EQ(f.cost,
                  coarse_frame_cost(s.cur.bytes.data(), f.own, s.ref.bytes.data(), f.match));
    }
    EXPECT_LT(total_after, total_before);
}

// Current block flat 50; reference flat 50 but for two stray lines (or
// columns) 32 and 35 of value 60: every step of one or two costs the same 40.
void stray_scene(scene& s, bool lines) {
    std::memset(s.cur.bytes.data(), 50, s.cur.bytes.size());
    std::memset(s.ref.bytes.data(), 50, s.ref.bytes.size());
    for (int k = 0; k < 120; ++k) {
        for (int stray : {32, 35}) (lines ? s.ref.at(stray, k) : s.ref.at(k, stray)) = 60;
    }
}

TEST(MvField, FrameLocalSearchTieOrder) {
    scene s(1, 1);
    mv_set* set = s.set.set();
    stray_scene(s, true);
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    coarse_vector& r = set->frame[mb_index(0, 0)];
    EXPECT_EQ(r.cost, 80);
    r.mark = 1;  // unsettled
    mv_frame_local_search(s.g().row_order, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(r.match, decimated_origin + 256);  // the last of the equal vertical candidates
    EXPECT_EQ(r.cost, 40);
    EXPECT_EQ(r.mark, r.match);  // the repeat did not move: settled

    stray_scene(s, false);
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    r.mark = 1;
    mv_frame_local_search(s.g().row_order, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(r.match, decimated_origin + 1);  // +1 first among equal horizontal ones
}

TEST(MvField, PropagationTakesOnlyStrictlyBetterNeighbourVectors) {
    scene s(2, 1);
    std::mt19937 rng(3);
    test::fill_random(rng, s.cur.bytes.data(), s.cur.bytes.size(), false);
    // The reference is the current plane one line lower.
    std::memcpy(s.ref.bytes.data() + 256, s.cur.bytes.data(), s.cur.bytes.size() - 256);
    mv_set* set = s.set.set();
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    const int a = mb_index(0, 0), b = a + 1;
    // The left macroblock's vector one line down, unsettled.
    set->frame[a].match = static_cast<uint16_t>(set->frame[a].own + 256);
    set->frame[a].mark = 0;
    const int32_t only_b[] = {b, -1};
    mv_frame_propagate(only_b, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(set->frame[b].match, set->frame[b].own + 256);
    EXPECT_EQ(set->frame[b].mark, 0);
    uint16_t c = set->frame[b].cost;
    EXPECT_EQ(c, 0);
    // The same candidate again at an equal cost: no change.
    set->frame[b].match = set->frame[b].own;
    set->frame[b].cost = c;
    mv_frame_propagate(only_b, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(set->frame[b].match, set->frame[b].own);
}

TEST(MvField, MedianTakesEqualCostsUpTo48AndChainingOnlyBetterOnes) {
    scene s(3, 3);
    mv_set* set = s.set.set();
    // Current plane flat 50 with a patch that makes the centre block cost
    // 4 x 16 = 64 at every vector except the one the neighbours agree on.
    std::memset(s.cur.bytes.data(), 50, s.cur.bytes.size());
    std::memset(s.ref.bytes.data(), 54, s.ref.bytes.size());
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    const int c = mb_index(1, 1);
    const uint16_t own = set->frame[c].own;
    const uint16_t target = static_cast<uint16_t>(own + 256 + 1);
    for (int k = 0; k < 4; ++k) std::memset(&s.ref.at((target >> 8) + k, target & 255), 51, 4);
    for (int idx : {c - 1, c + 1, c - 64, c + 64})
        set->frame[idx].match = static_cast<uint16_t>(set->frame[idx].own + 257);
    const int32_t only[] = {c, -1};
    set->frame[c].cost = 16;  // median cost 16 is not above it: taken
    mv_frame_median(s.g(), only, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(set->frame[c].match, target);
    EXPECT_EQ(set->frame[c].cost, 16);
    EXPECT_EQ(set->frame[c].mark, 0);
    // Above 48 the median is refused even when it is cheaper.
    for (int k = 0; k < 4; ++k) std::memset(&s.ref.at((target >> 8) + k, target & 255), 54, 4);
    set->frame[c].match = own;
    set->frame[c].cost = 1000;
    mv_frame_median(s.g(), only, set->frame, s.ref.bytes.data(), s.cur.bytes.data());
    EXPECT_EQ(set->frame[c].match, own);

    // Chaining: A points one line down into the intermediate picture, whose
    // macroblock there holds B's vector; the candidate is B's match.
    mv_set_storage a(s.g()), b(s.g());
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), a.set());
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), b.set());
    a.set()->frame[c].match = static_cast<uint16_t>(own + 4 * 256);  // into the macroblock below
    b.set()->frame[c + 64].match = target;
    for (int k = 0; k < 4; ++k) std::memset(&s.ref.at((target >> 8) + k, target & 255), 51, 4);
    set->frame[c].match = own;
    set->frame[c].cost = 16;  // equal: not taken
    mv_frame_chain(s.g(), only, set->frame, s.ref.bytes.data(), s.cur.bytes.data(), a.set()->frame,
                   b.set()->frame);
    EXPECT_EQ(set->frame[c].match, own);
    set->frame[c].cost = 17;
    mv_frame_chain(s.g(), only, set->frame, s.ref.bytes.data(), s.cur.bytes.data(), a.set()->frame,
                   b.set()->frame);
    EXPECT_EQ(set->frame[c].match, target);
}

TEST(MvField, CopyTakesFlagAndArrays) {
    scene s(3, 2);
    mv_set_storage other(s.g());
    mv_set* set = s.set.set();
    std::mt19937 rng(4);
    test::fill_random(rng, s.cur.bytes.data(), s.cur.bytes.size(), false);
    mb_lists_build(s.g(), s.cur_pic(), s.ref_pic(), set);
    set->skip = 1;
    mv_set_copy(s.g(), other.set(), set);
    EXPECT_EQ(other.set()->skip, 1);
    const int last = mb_index(1, 2);
    EXPECT_EQ(0, std::memcmp(&other.set()->frame[last], &set->frame[last], sizeof(coarse_vector)));
    EXPECT_EQ(other.set()->bottom[132].cost, set->bottom[132].cost);
}

}  // namespace
}  // namespace vireo::kernels
