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

// The rows the stage loads and stores whole.
static_assert(offsetof(Vertex, normal) == 12 && offsetof(Vertex, u) == 24 &&
              offsetof(Vertex, v) == 28);
static_assert(offsetof(VertexOut, diffuse) == 16 && offsetof(VertexOut, fog) == 28 &&
              offsetof(VertexOut, q) == 32 && offsetof(VertexOut, sx) == 36 &&
              offsetof(VertexOut, sy) == 40 && offsetof(VertexOut, fx) == 44 &&
              offsetof(VertexOut, fy) == 48 && offsetof(VertexOut, u) == 52 &&
              offsetof(VertexOut, v) == 56 && offsetof(VertexOut, finite) == 60 &&
              offsetof(VertexOut, code) == 61 && offsetof(VertexOut, projected) == 62 &&
              sizeof(VertexOut) == 64);
static_assert(offsetof(VertexWorld, normal) == 12 && sizeof(VertexWorld) == 24);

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

// Rows of eight floats into columns: r[i][j] to r[j][i].
RM_AVX2 inline void Transpose8(__m256 r[8]) {
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

// How many vertices ahead the stage asks for the ones it will read.
constexpr size_t kPrefetchAhead = 32;

RM_AVX2 size_t Transform8(const VertexTransform& t, const Vertex* in, size_t count, VertexOut* out,
                          VertexWorld* world) {
    const __m256 one = Set(1.0f), zero = _mm256_setzero_ps();
    const Rect& vp = t.viewport;
    const __m256 left = Set(float(vp.left)), top = Set(float(vp.top));
    const __m256 halfW = Set(0.5f * float(vp.width)), halfH = Set(0.5f * float(vp.height));
    const size_t whole = count & ~size_t(7);
    for (size_t b = 0; b < whole; b += 8) {
        const Vertex* v = in + b;
        // A run of a large mesh is read once, from memory: asked for ahead of
        // its turn, it arrives sooner than the processor's own guess brings it.
        for (int line = 0; line < 6; ++line)
            __builtin_prefetch(reinterpret_cast<const char*>(v + kPrefetchAhead) + 64 * line);
        // A vertex's position, normal, u and v are its first 32 bytes: eight
        // rows of them turned into eight columns.
        __m256 fields[8];
        for (int k = 0; k < 8; ++k) fields[k] = _mm256_loadu_ps(&v[k].position.x);
        Transpose8(fields);
        const __m256 px = fields[0], py = fields[1], pz = fields[2];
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
        const __m256 finite = _mm256_and_ps(_mm256_and_ps(Finite(cx), Finite(cy)),
                                            _mm256_and_ps(Finite(cz), Finite(cw)));
        // Clip codes: a plane's bit where its distance is not >= 0.
        const __m256 gx = Mul(Set(t.guardX), cw), gy = Mul(Set(t.guardY), cw);
        const __m256 d[6] = {cz, Sub(cw, cz), Add(cx, gx), Sub(gx, cx), Add(cy, gy), Sub(gy, cy)};
        __m256i code = _mm256_setzero_si256();
        for (int i = 0; i < 6; ++i)
            code = _mm256_or_si256(
                code, _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(d[i], zero, _CMP_NGE_UQ)),
                                       _mm256_set1_epi32(1 << (8 + i))));
        const __m256 projected = _mm256_cmp_ps(cw, zero, _CMP_GT_OQ);
        const __m256 q = _mm256_div_ps(one, cw);
        const __m256 sx = Add(left, Mul(halfW, Add(Mul(cx, q), one)));
        const __m256 sy = Add(top, Mul(halfH, Sub(one, Mul(cy, q))));
        // finite, code and projected: the bytes after v.
        const __m256i one32 = _mm256_set1_epi32(1);
        const __m256i flags = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_castps_si256(finite), one32), code),
            _mm256_slli_epi32(_mm256_and_si256(_mm256_castps_si256(projected), one32), 16));
        __m256 normal[3] = {zero, zero, zero}, diffuse[3] = {zero, zero, zero};
        if (t.gouraud) {
            const __m256 nx = fields[3], ny = fields[4], nz = fields[5];
            const Matrix4& nm = t.normalMatrix;
            __m256 n[3] = {Column(nm, 0, nx, ny, nz, zero), Column(nm, 1, nx, ny, nz, zero),
                           Column(nm, 2, nx, ny, nz, zero)};
            // Normalize: zero where the length is not finite and positive.
            const __m256 len = _mm256_sqrt_ps(Dot(n[0], n[1], n[2], n[0], n[1], n[2]));
            const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(len, zero, _CMP_GT_OQ), Finite(len));
            const __m256 inv = _mm256_div_ps(one, len);
            for (int c = 0; c < 3; ++c) normal[c] = _mm256_and_ps(Mul(n[c], inv), ok);
            const __m256 pos[3] = {wx, wy, wz};
            Diffuse(*t.lights, pos, normal, diffuse);
        }
        // Back to rows, a whole vertex at a time: what the face stage reads
        // past `finite` holds where it reads it (fog stays 1 without fog).
        __m256 first[8] = {cx, cy, cz, cw, diffuse[0], diffuse[1], diffuse[2], one};
        __m256 second[8] = {q,
                            sx,
                            sy,
                            _mm256_castsi256_ps(Fixed(sx)),
                            _mm256_castsi256_ps(Fixed(sy)),
                            fields[6],
                            fields[7],
                            _mm256_castsi256_ps(flags)};
        Transpose8(first);
        Transpose8(second);
        for (int k = 0; k < 8; ++k) {
            float* o = &out[b + k].clip.x;
            _mm256_store_ps(o, first[k]);
            _mm256_store_ps(o + 8, second[k]);
        }
        if (!t.keepWorld) continue;
        __m256 placed[8] = {wx, wy, wz, normal[0], normal[1], normal[2], zero, zero};
        Transpose8(placed);
        // Each row's last two floats fall on the next vertex, written after
        // it; the last row stops at its own end.
        float* w = &world[b].position.x;
        for (int k = 0; k < 7; ++k) _mm256_storeu_ps(w + 6 * k, placed[k]);
        _mm256_maskstore_ps(w + 42, _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, 0, 0), placed[7]);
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
