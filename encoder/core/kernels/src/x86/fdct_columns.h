// The forward column pass written once for every vector width: `V` supplies the 16-bit lane
// operations (add, sub, mulhi, srai, set1, abs, madd, hadd_pairs) of one instruction set, and
// each lane computes exactly what fdct_column_pass does for one column.
#pragma once

namespace vireo::kernels {

template <class V, int DcShift>
inline void fdct_columns(typename V::reg s[8]) {
    using r = typename V::reg;
    const r one = V::set1(1), two = V::set1(2);
    r a07 = V::add(s[0], s[7]), d07 = V::sub(s[0], s[7]);
    r a16 = V::add(s[1], s[6]), d16 = V::sub(s[1], s[6]);
    r a25 = V::add(s[2], s[5]), d25 = V::sub(s[2], s[5]);
    r a34 = V::add(s[3], s[4]), d34 = V::sub(s[3], s[4]);
    r e0p = V::add(a07, a34), e0m = V::sub(a07, a34);
    r e1p = V::add(a16, a25), e1m = V::sub(a16, a25);
    const r round = V::set1(1 << (DcShift - 1));
    s[0] = V::template srai<DcShift>(V::add(V::add(e0p, e1p), round));
    s[4] = V::template srai<DcShift>(V::add(V::sub(e0p, e1p), round));
    r t = V::sub(e0m, e1m);
    r z = V::mulhi(V::add(V::add(t, t), one), V::set1(23170));
    s[2] = V::add(z, e1m);
    s[6] = V::sub(z, e1m);
    r g = V::add(d16, d34), h = V::sub(d34, d07), w = V::sub(d07, d25);
    r m2 = V::mulhi(V::add(V::sub(w, g), one), V::set1(25081));
    r m3 = V::add(V::add(V::mulhi(V::add(g, two), V::set1(20093)), g), m2);
    r m1 = V::add(V::mulhi(V::add(V::add(w, w), two), V::set1(17734)), m2);
    r m0 = V::mulhi(V::add(V::add(h, h), one), V::set1(23170));
    r a = V::sub(d25, m0), b = V::add(d25, m0);
    s[1] = V::add(a, m3);
    s[7] = V::sub(a, m3);
    s[5] = V::add(m1, b);
    s[3] = V::sub(m1, b);
}

// The absolute sums of the column pass's rows, one block in each 128-bit lane: rows 0..3 in the
// four 32-bit lanes of sums[0], rows 4..7 in sums[1]. The clamped samples keep every value of
// the pass within +-27000, so the magnitudes multiply-add as signed 16-bit values.
template <class V>
inline void fdct_row_sums(const typename V::reg t[8], typename V::reg sums[2]) {
    using r = typename V::reg;
    const r one = V::set1(1);
    r p[8];
    for (int v = 0; v < 8; ++v) p[v] = V::madd(V::abs(t[v]), one);
    for (int h = 0; h < 2; ++h)
        sums[h] = V::hadd_pairs(V::hadd_pairs(p[4 * h], p[4 * h + 1]),
                                V::hadd_pairs(p[4 * h + 2], p[4 * h + 3]));
}

}  // namespace vireo::kernels
