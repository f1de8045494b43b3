// The vertex stage eight vertices at a time: every step is the plain
// stage's float operation in the same order (multiplies and adds kept
// apart), lights that a lane skips add a zero to it, which leaves its sum
// as it was.
#include <immintrin.h>

#include <cmath>
#include <cstddef>

#include "Avx2.h"
#include "Vertices.h"

namespace rm::raster::detail {

namespace {

const bool hasAvx2 = HasAvx2();

RM_AVX2 inline __m256 Set(float v) {
    return _mm256_set1_ps(v);
}
RM_AVX2 inline __m256 Add(__m256 a, __m256 b) {
    return _mm256_add_ps(a, b);
}
RM_AVX2 inline __m256 Sub(__m256 a, __m256 b) {
    return _mm256_sub_ps(a, b);
}
RM_AVX2 inline __m256 Mul(__m256 a, __m256 b) {
    return _mm256_mul_ps(a, b);
}

// Column j of (x, y, z, w) times m, summed as Transform4 sums.
RM_AVX2 inline __m256 Column(const Matrix4& m, int j, __m256 x, __m256 y, __m256 z, __m256 w) {
    const __m256 s = Add(Mul(x, Set(m.m[0][j])), Mul(y, Set(m.m[1][j])));
    return Add(Add(s, Mul(z, Set(m.m[2][j]))), Mul(w, Set(m.m[3][j])));
}

RM_AVX2 inline __m256 Dot(__m256 ax, __m256 ay, __m256 az, __m256 bx, __m256 by, __m256 bz) {
    return Add(Add(Mul(ax, bx), Mul(ay, by)), Mul(az, bz));
}

RM_AVX2 inline __m256 Finite(__m256 v) {
    return _mm256_cmp_ps(_mm256_andnot_ps(Set(-0.0f), v), Set(INFINITY), _CMP_LT_OQ);
}

// The plain ToFixed.
RM_AVX2 inline __m256i Fixed(__m256 v) {
    const __m256 lo = Set(-16777216.0f), hi = Set(16777216.0f);
    __m256 s = Add(Mul(v, Set(kSubScale)), Set(0.5f));
    s = _mm256_blendv_ps(s, hi, _mm256_cmp_ps(hi, s, _CMP_LT_OQ));
    s = _mm256_blendv_ps(s, lo, _mm256_cmp_ps(s, lo, _CMP_LT_OQ));
    const __m256i i = _mm256_cvttps_epi32(s);
    const __m256 above = _mm256_cmp_ps(_mm256_cvtepi32_ps(i), s, _CMP_GT_OQ);
    return _mm256_add_epi32(i, _mm256_castps_si256(above));  // -1 where above
}

// The plain Illuminate's diffuse sum without spot lights.
RM_AVX2 void Diffuse(const LightSet& set, const __m256 pos[3], const __m256 n[3], __m256 out[3]) {
    __m256 d[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    const __m256 zero = _mm256_setzero_ps(), one = Set(1.0f);
    for (const PreparedLight& l : set.lights) {
        __m256 to[3], strength = one, lit;
        if (l.type == LightType::Directional) {
            to[0] = Set(l.toLight.x), to[1] = Set(l.toLight.y), to[2] = Set(l.toLight.z);
            lit = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        } else {
            const __m256 delta[3] = {Sub(Set(l.position.x), pos[0]), Sub(Set(l.position.y), pos[1]),
                                     Sub(Set(l.position.z), pos[2])};
            const __m256 dist =
                _mm256_sqrt_ps(Dot(delta[0], delta[1], delta[2], delta[0], delta[1], delta[2]));
            lit = _mm256_cmp_ps(dist, Set(l.range), _CMP_LE_OQ);
            const __m256 away = _mm256_cmp_ps(dist, zero, _CMP_GT_OQ);
            const __m256 inv = _mm256_div_ps(one, dist);
            for (int c = 0; c < 3; ++c) to[c] = _mm256_blendv_ps(n[c], Mul(delta[c], inv), away);
            const __m256 den = Add(Add(Set(l.constant), Mul(Set(l.linear), dist)),
                                   Mul(Mul(Set(l.quadratic), dist), dist));
            strength = _mm256_blendv_ps(one, _mm256_div_ps(one, den),
                                        _mm256_cmp_ps(den, zero, _CMP_GT_OQ));
        }
        const __m256 ndl = Dot(n[0], n[1], n[2], to[0], to[1], to[2]);
        lit = _mm256_and_ps(lit, _mm256_cmp_ps(ndl, zero, _CMP_GT_OQ));
        const __m256 k = Mul(ndl, strength);
        const float colour[3] = {l.color.x, l.color.y, l.color.z};
        for (int c = 0; c < 3; ++c) d[c] = Add(d[c], _mm256_and_ps(Mul(Set(colour[c]), k), lit));
    }
    for (int c = 0; c < 3; ++c) out[c] = d[c];
}

RM_AVX2 size_t Transform8(const VertexTransform& t, const Vertex* in, size_t count, VertexOut* out,
                          VertexWorld* world) {
    const __m256 one = Set(1.0f), zero = _mm256_setzero_ps();
    const Rect& vp = t.viewport;
    const __m256 left = Set(float(vp.left)), top = Set(float(vp.top));
    const __m256 halfW = Set(0.5f * float(vp.width)), halfH = Set(0.5f * float(vp.height));
    const size_t whole = count & ~size_t(7);
    for (size_t b = 0; b < whole; b += 8) {
        const Vertex* v = in + b;
        // Built from plain loads: gathers cost more here.
        auto gather = [v](auto get) RM_AVX2 {
            return _mm256_setr_ps(get(v[0]), get(v[1]), get(v[2]), get(v[3]), get(v[4]), get(v[5]),
                                  get(v[6]), get(v[7]));
        };
        const __m256 px = gather([](const Vertex& x) { return x.position.x; });
        const __m256 py = gather([](const Vertex& x) { return x.position.y; });
        const __m256 pz = gather([](const Vertex& x) { return x.position.z; });
        // To the world, divided by w where it is neither 1 nor 0.
        __m256 wx = Column(t.world, 0, px, py, pz, one), wy = Column(t.world, 1, px, py, pz, one),
               wz = Column(t.world, 2, px, py, pz, one);
        const __m256 ww = Column(t.world, 3, px, py, pz, one);
        const __m256 divide = _mm256_and_ps(_mm256_cmp_ps(ww, one, _CMP_NEQ_UQ),
                                            _mm256_cmp_ps(ww, zero, _CMP_NEQ_UQ));
        wx = _mm256_blendv_ps(wx, _mm256_div_ps(wx, ww), divide);
        wy = _mm256_blendv_ps(wy, _mm256_div_ps(wy, ww), divide);
        wz = _mm256_blendv_ps(wz, _mm256_div_ps(wz, ww), divide);
        const Matrix4& m = t.viewProjection;
        const __m256 cx = Column(m, 0, wx, wy, wz, one), cy = Column(m, 1, wx, wy, wz, one),
                     cz = Column(m, 2, wx, wy, wz, one), cw = Column(m, 3, wx, wy, wz, one);
        const unsigned finite = unsigned(_mm256_movemask_ps(_mm256_and_ps(
            _mm256_and_ps(Finite(cx), Finite(cy)), _mm256_and_ps(Finite(cz), Finite(cw)))));
        // Clip codes: a plane's bit where its distance is not >= 0.
        const __m256 gx = Mul(Set(t.guardX), cw), gy = Mul(Set(t.guardY), cw);
        const __m256 d[6] = {cz, Sub(cw, cz), Add(cx, gx), Sub(gx, cx), Add(cy, gy), Sub(gy, cy)};
        unsigned planes[6];
        for (int i = 0; i < 6; ++i)
            planes[i] = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(d[i], zero, _CMP_NGE_UQ)));
        const unsigned projected =
            unsigned(_mm256_movemask_ps(_mm256_cmp_ps(cw, zero, _CMP_GT_OQ)));
        const __m256 q = _mm256_div_ps(one, cw);
        const __m256 sx = Add(left, Mul(halfW, Add(Mul(cx, q), one)));
        const __m256 sy = Add(top, Mul(halfH, Sub(one, Mul(cy, q))));
        alignas(32) float f[13][8];
        alignas(32) int32_t fixed[2][8];
        _mm256_store_ps(f[0], wx), _mm256_store_ps(f[1], wy), _mm256_store_ps(f[2], wz);
        _mm256_store_ps(f[3], cx), _mm256_store_ps(f[4], cy), _mm256_store_ps(f[5], cz);
        _mm256_store_ps(f[6], cw), _mm256_store_ps(f[7], q), _mm256_store_ps(f[8], sx);
        _mm256_store_ps(f[9], sy);
        _mm256_store_si256(reinterpret_cast<__m256i*>(fixed[0]), Fixed(sx));
        _mm256_store_si256(reinterpret_cast<__m256i*>(fixed[1]), Fixed(sy));
        alignas(32) float lit[6][8];
        if (t.gouraud) {
            const __m256 nx = gather([](const Vertex& x) { return x.normal.x; });
            const __m256 ny = gather([](const Vertex& x) { return x.normal.y; });
            const __m256 nz = gather([](const Vertex& x) { return x.normal.z; });
            const Matrix4& nm = t.normalMatrix;
            __m256 n[3] = {Column(nm, 0, nx, ny, nz, zero), Column(nm, 1, nx, ny, nz, zero),
                           Column(nm, 2, nx, ny, nz, zero)};
            // Normalize: zero where the length is not finite and positive.
            const __m256 len = _mm256_sqrt_ps(Dot(n[0], n[1], n[2], n[0], n[1], n[2]));
            const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(len, zero, _CMP_GT_OQ), Finite(len));
            const __m256 inv = _mm256_div_ps(one, len);
            for (int c = 0; c < 3; ++c) n[c] = _mm256_and_ps(Mul(n[c], inv), ok);
            const __m256 pos[3] = {wx, wy, wz};
            __m256 diffuse[3];
            Diffuse(*t.lights, pos, n, diffuse);
            for (int c = 0; c < 3; ++c) {
                _mm256_store_ps(lit[c], n[c]);
                _mm256_store_ps(lit[3 + c], diffuse[c]);
            }
        }
        for (int k = 0; k < 8; ++k) {
            VertexOut& o = out[b + k];
            VertexWorld& ow = world[b + k];
            ow.position = {f[0][k], f[1][k], f[2][k]};
            o.u = v[k].u, o.v = v[k].v;
            o.clip = {f[3][k], f[4][k], f[5][k], f[6][k]};
            o.finite = (finite >> k) & 1;
            if (!o.finite) continue;
            unsigned code = 0;
            for (int i = 0; i < 6; ++i) code |= ((planes[i] >> k) & 1u) << i;
            o.code = uint8_t(code);
            o.projected = (projected >> k) & 1;
            if (o.projected) {
                o.q = f[7][k], o.sx = f[8][k], o.sy = f[9][k];
                o.fx = fixed[0][k], o.fy = fixed[1][k];
            }
            if (t.gouraud) {
                ow.normal = {lit[0][k], lit[1][k], lit[2][k]};
                o.diffuse = {lit[3][k], lit[4][k], lit[5][k]};
            }
        }
    }
    return whole;
}

}  // namespace

size_t TransformVerticesAvx2(const VertexTransform& t, const Vertex* in, size_t count,
                             VertexOut* out, VertexWorld* world) {
    if (!hasAvx2 || t.fog->enabled) return 0;
    if (t.gouraud)
        for (const PreparedLight& l : t.lights->lights)
            if (l.type != LightType::Directional && l.type != LightType::Point) return 0;
    return Transform8(t, in, count, out, world);
}

}  // namespace rm::raster::detail
