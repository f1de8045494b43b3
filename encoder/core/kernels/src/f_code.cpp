#include "vireo/kernels/f_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vireo::kernels {

namespace {

struct range {
    int x = 0, y = 0;
};

#if defined(__SSE2__)
// Lanes in the summary's order: frame cost, field cost, top x, top y, bottom x, bottom y,
// frame x, frame y.
inline __m128i pick(__m128i mask, __m128i a, __m128i b) {  // a where mask, else b
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The window's limits in the summary's lanes (the costs unlimited): the minima from the even
// lanes of the window, the maxima from the odd ones.
inline void window_lanes(const vector_window& w, __m128i* lo, __m128i* hi) {
    const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&w));
    const __m128i costs = _mm_setr_epi16(-1, -1, 0, 0, 0, 0, 0, 0);
    auto place = [&](__m128i limits, int16_t unlimited) {  // (x, y, top y, bottom y) as 32 bits
        __m128i v = _mm_packs_epi32(limits, limits);
        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 0, 0, 0));  // -, -, x, top y
        v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(1, 0, 3, 0));  // x, bottom y, x, y
        return pick(costs, _mm_set1_epi16(unlimited), v);
    };
    *lo = place(_mm_srai_epi32(_mm_slli_epi32(all, 16), 16), INT16_MIN);
    *hi = place(_mm_srai_epi32(all, 16), INT16_MAX);
}

// The widest vector components seen, with their margins: x in lanes 2, 4, 6, y in 3, 5, 7.
struct reach {
    __m128i widest = _mm_setzero_si128();
    void add(__m128i v) {
        const __m128i margin = _mm_setr_epi16(0, 0, 19, 25, 19, 25, 21, 21);
        const __m128i mag = _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
        widest = _mm_max_epi16(widest, _mm_add_epi16(mag, margin));
    }
    range result() const {
        alignas(16) int16_t l[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), widest);
        return {std::max({int{l[2]}, int{l[4]}, int{l[6]}}),
                std::max({int{l[3]}, int{l[5]}, int{l[7]}})};
    }
};

// Summary of macroblock i of one direction; widens the reach.
void summarise(const mv_set* s, int idx, const vector_window& w, vector_summary* out, reach* r) {
    const coarse_vector &f = s->frame[idx], &t = s->top[idx], &b = s->bottom[idx];
    const int ol = f.own >> 8, oc = f.own & 255;
    auto col = [](const coarse_vector& v) { return static_cast<int16_t>(v.match & 255); };
    auto line = [](const coarse_vector& v) { return static_cast<int16_t>(v.match >> 8); };
    const __m128i at =
        _mm_setr_epi16(static_cast<int16_t>(f.cost), static_cast<int16_t>(t.cost + b.cost), col(t),
                       line(t), col(b), line(b), col(f), line(f));
    const __m128i origin = _mm_setr_epi16(0, 0, static_cast<int16_t>(oc), static_cast<int16_t>(ol),
                                          static_cast<int16_t>(oc), static_cast<int16_t>(ol + 1),
                                          static_cast<int16_t>(oc), static_cast<int16_t>(ol));
    const __m128i v =
        _mm_mullo_epi16(_mm_sub_epi16(at, origin), _mm_setr_epi16(1, 1, 8, 8, 8, 8, 8, 8));
    __m128i lo, hi;
    window_lanes(w, &lo, &hi);
    // As std::clamp, also for a window whose limits cross.
    const __m128i clamped = pick(_mm_cmplt_epi16(v, lo), lo, _mm_min_epi16(v, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), clamped);
    r->add(clamped);
}
#else
int16_t clamp16(int v, int lo, int hi) {
    return static_cast<int16_t>(std::clamp(v, lo, hi));
}

struct reach {
    range r;
    range result() const { return r; }
};

// Summary of macroblock i of one direction; widens the reach.
void summarise(const mv_set* s, int idx, const vector_window& w, vector_summary* out, reach* rr) {
    range* r = &rr->r;
    const coarse_vector &f = s->frame[idx], &t = s->top[idx], &b = s->bottom[idx];
    const int ol = f.own >> 8, oc = f.own & 255;
    auto dx = [&](const coarse_vector& v) { return 8 * ((v.match & 255) - oc); };
    auto dy = [&](const coarse_vector& v, int extra) { return 8 * ((v.match >> 8) - ol - extra); };
    vector_summary v;
    v.frame_cost = static_cast<int16_t>(f.cost);
    v.field_cost = static_cast<int16_t>(t.cost + b.cost);
    v.frame_x = clamp16(dx(f), w.x_min, w.x_max);
    v.frame_y = clamp16(dy(f, 0), w.y_min, w.y_max);
    v.top_x = clamp16(dx(t), w.x_min, w.x_max);
    v.top_y = clamp16(dy(t, 0), w.top_y_min, w.top_y_max);
    v.bottom_x = clamp16(dx(b), w.x_min, w.x_max);
    v.bottom_y = clamp16(dy(b, 1), w.bottom_y_min, w.bottom_y_max);
    *out = v;
    r->x = std::max(
        {r->x, std::abs(v.frame_x) + 21, std::abs(v.top_x) + 19, std::abs(v.bottom_x) + 19});
    r->y = std::max(
        {r->y, std::abs(v.frame_y) + 21, std::abs(v.top_y) + 25, std::abs(v.bottom_y) + 25});
}
#endif

void set_f_codes(const f_code_setup& setup, mv_set* s, range r, const char* who) {
    const int fx = f_code_for_range(r.x), fy = f_code_for_range(r.y);
    char msg[64];
    if (setup.log && r.x >= 1024) {
        std::snprintf(msg, sizeof msg, "(%s) f_code X: %d %d\n", who, fx, r.x);
        setup.log(setup.log_context, msg);
    }
    if (setup.log && r.y >= 256) {
        std::snprintf(msg, sizeof msg, "(%s) f_code Y: %d %d\n", who, fy, r.y);
        setup.log(setup.log_context, msg);
    }
    s->f_code_h = fx;
    s->f_code_v = fy;
    if (setup.mpeg1) s->f_code_h = s->f_code_v = std::max(fx, fy);
}

constexpr int32_t kLogFirst = 48, kLogCount = 4096 - kLogFirst;

// Not constexpr on purpose: the compiler would fold the logarithms with its own correctly
// rounded ones, which the C library's logf does not always give.
std::array<float, kLogCount> logTable() {
    std::array<float, kLogCount> t{};
    for (int32_t i = 0; i < kLogCount; ++i)
        t[size_t(i)] = std::log(static_cast<float>(i + kLogFirst + 4));
    return t;
}

// ln(m + 4) as a float. Every picture asks for it once a macroblock, and m is seldom above the
// largest activity a macroblock can have (16 x 255): those come from a table made once.
float cost_log(int32_t m) {
    static const std::array<float, kLogCount> table = logTable();
    const int32_t i = m - kLogFirst;
    return i >= 0 && i < kLogCount ? table[size_t(i)] : std::log(static_cast<float>(m + 4));
}

// Scales the macroblock's weight by its cost; returns the new weight.
float weigh(mb_luma_stats& st, int32_t cost) {
    int32_t dev = static_cast<int16_t>(st.luma_deviation);
    int32_t m = std::max(std::min(cost, dev), int32_t{48});
    float w = mb_weight(st) * cost_log(m);
    mb_set_weight(st, w);
    return w;
}

float complexity_of(double sum, int count) {
    return static_cast<float>(sum * (1.0f / static_cast<float>(count)));
}

}  // namespace

int f_code_for_range(int m) {
    int f = 1;
    while (f < 9 && m >= (16 << (f - 1))) ++f;
    return f;
}

int32_t select_f_code_p(const f_code_setup& setup, mb_luma_stats* stats, float* complexity,
                        mv_set* fwd) {
    reach r;
    int32_t total = 0;
    double weights = 0;
    for (int i = 0; i < setup.count; ++i) {
        vector_summary& v = fwd->summary[i];
        summarise(fwd, setup.row_order[i], setup.windows[i], &v, &r);
        int c = v.frame_cost <= 32 ? v.frame_cost : std::min<int>(v.frame_cost, v.field_cost);
        weights += weigh(stats[i], c);
        total += c;
    }
    set_f_codes(setup, fwd, r.result(), "P");
    *complexity = complexity_of(weights, setup.count);
    return total;
}

int32_t select_f_code_b(const f_code_setup& setup, mb_luma_stats* stats, float* complexity,
                        mv_set* fwd, mv_set* bwd) {
    reach rf, rb;
    int32_t total = 0;
    double weights = 0;
    for (int i = 0; i < setup.count; ++i) {
        vector_summary& f = fwd->summary[i];
        vector_summary& b = bwd->summary[i];
        summarise(fwd, setup.row_order[i], setup.windows[i], &f, &rf);
        summarise(bwd, setup.row_order[i], setup.windows[i], &b, &rb);
        int c = std::min<int>(f.frame_cost, b.frame_cost);
        if (c > 32) c = std::min<int>(c, b.field_cost);
        weights += weigh(stats[i], c);
        total += c;
    }
    set_f_codes(setup, fwd, rf.result(), "B-f");
    set_f_codes(setup, bwd, rb.result(), "B-b");
    *complexity = complexity_of(weights, setup.count);
    return total;
}

}  // namespace vireo::kernels
