/*
 * Splits interleaved audio into 256-bin spectra and rebuilds audio from them, with a lapped
 * transform that advances 256 samples per hop under a window of 512. On the way in, a channel's
 * hop joins the previous one in history_, is windowed, folded to 256 values and handed to dct_. On
 * the way out the transform's result is unfolded, windowed and added to the half kept in overlap_.
 * Channels share hop_ and tmp_ as scratch, so one filterbank can serve only one call at a time.
 * The two cosine transforms also keep their work buffers as members.
 */
#include "dsp/Mdct.h"

#include "dsp/CpuFeatures.h"

#include <cmath>
#include <cstring>

namespace dsp {

namespace {
// One channel's hop rounded to 16 bits, beyond +-32767 (and NaN) clipped to
// it; returns the clipped count. Without branches, so that it vectorises.
DSP_AVX2_CLONES int roundHop16(const float* __restrict in, int16_t* __restrict out) {
    int clips = 0;
    for (int n = 0; n < 256; ++n) {
        const float o = in[n];
        // The negated comparison also holds for NaN, which therefore becomes -32767 and counts as
        // a clip. Exactly 32767.0 passes uncounted.
        const bool high = o > 32767.0f, low = !(o >= -32767.0f);
        clips += high | low;
        const float r = std::nearbyintf(o);
        out[n] = static_cast<int16_t>(high ? 32767.0f : low ? -32767.0f : r);
    }
    return clips;
}
}  // namespace

FastDct::FastDct() {
    post_.reserve(512);
    a_.reserve(N);
    b_.reserve(N);
    scratch_.reserve(N);
    for (int i = 0; i < 512; ++i)
        post_[i] =
            static_cast<float>(0.5 / std::cos((2 * i + 1) * static_cast<double>(0.0030679617f)));
    // p_[m] is the output index held at position m after the butterflies. Each pass mirrors the
    // part already built, which starts 0, 1, 3, 2, 7, 6, 4, 5. The stage factors below read it, so
    // it must be filled first.
    p_[0] = 0;
    for (int s = 1; s <= 8; ++s) {
        int h = 1 << (s - 1);
        for (int j = 0; j < h; ++j) p_[h + j] = (1 << s) - 1 - p_[j];
    }
    for (int s = 1; s <= 8; ++s) {
        int h = 1 << (s - 1);
        stage_[s - 1].reserve(N);
        for (int j = 0; j < h; ++j)
            stage_[s - 1][j] = static_cast<float>(
                0.5L /
                std::cos((2 * p_[j] + 1) * static_cast<long double>(3.1415927f) / (1 << (s + 1))));
    }
}

// Puts the even-indexed samples in the first half and sums of neighbouring odd ones in the second,
// then splits both halves again: x0..x3 become x0, x2, x1, x1+x3. The copy back comes before the
// recursion because the nested calls reuse scratch_.
void FastDct::splitBlock(float* block, int n) {
    if (n <= 2) return;
    float* t = scratch_.data();
    const int h = n / 2;
    t[0] = block[0];
    t[h] = block[1];
    for (int j = 1; j < h; ++j) {
        t[j] = block[2 * j];
        t[h + j] = block[2 * j - 1] + block[2 * j + 1];
    }
    std::memcpy(block, t, n * sizeof(float));
    splitBlock(block, h);
    splitBlock(block + h, h);
}

void FastDct::transform(float* out, const float* in) {
    float* w = a_.data();
    float* v = b_.data();
    std::memcpy(w, in, N * sizeof(float));
    splitBlock(w, N);
    for (int s = 1; s <= 8; ++s) {
        const int h = 1 << (s - 1), len = 2 * h;
        const float* T = stage_[s - 1].data();
        for (int blk = 0; blk < N; blk += len) {
            const float* x = w + blk;
            float* y = v + blk;
            for (int j = 0; j < h; ++j) {
                float a = x[j], b = T[j] * x[h + j];
                y[j] = a + b;
                y[h + j] = a - b;
            }
        }
        float* t = w;
        w = v;
        v = t;
    }
    // w holds the stage-8 result.
    for (int m = 0; m < N; ++m) v[p_[m]] = w[m];
    // The input was copied at the start and out is written only here, so both may be the same
    // array.
    for (int k = 0; k < N; ++k) out[k] = v[k] * post_[k];
}

Dct4::Dct4() {
    fft_.prepareTables();
    fft_.makeOrderTable(order_);
    for (int n = 0; n < N / 2; ++n) {
        const long double pi = 3.14159265358979323846L;
        long double a = pi * (4 * n + 1) / (4.0L * N), b = pi * n / N;
        preC_[n] = static_cast<float>(std::cos(a));
        preS_[n] = static_cast<float>(std::sin(a));
        postC_[n] = static_cast<float>(std::cos(b));
        postS_[n] = static_cast<float>(std::sin(b));
    }
}

void Dct4::transform(float* out, const float* x) {
    // (x[2n] + i x[N-1-2n]) e^(-i pi (4n+1) / 4N)
    for (int n = 0; n < N / 2; ++n) {
        float a = x[2 * n], b = x[N - 1 - 2 * n];
        re_[n] = a * preC_[n] + b * preS_[n];
        im_[n] = b * preC_[n] - a * preS_[n];
    }
    fft_.forward(re_, im_);
    // times e^(-i pi k / N): X[2k] is the real part, X[N-1-2k] minus the imaginary part.
    for (int k = 0; k < N / 2; ++k) {
        // The FFT leaves its bins out of order; order_[k] tells where bin k lies.
        float r = re_[order_[k]], i = im_[order_[k]];
        out[2 * k] = r * postC_[k] + i * postS_[k];
        out[N - 1 - 2 * k] = -(i * postC_[k] - r * postS_[k]);
    }
}

MdctFilterbank::MdctFilterbank() {
    // The factor 0.0883883 is the square root of 2/256. Squared window values 256 samples apart
    // thus add up to 1/128, which cancels the gain of 128 that an unscaled 256-point DCT-IV has
    // when applied twice.
    for (int n = 0; n < 512; ++n)
        window_[n] = static_cast<float>(std::sin(3.14159265358979323846L * (n + 0.5L) / 512.0L) *
                                        0.08838834764831844L);
    reset();
}

void MdctFilterbank::reset() {
    std::memset(history_, 0, sizeof history_);
    std::memset(overlap_, 0, sizeof overlap_);
}

void MdctFilterbank::analyseChannel(int i, const float* hop, float* X) {
    float* b = history_[i];
    std::memmove(b, b + 256, 256 * sizeof(float));
    std::memcpy(b + 256, hop, 256 * sizeof(float));
    float* bw = tmp_;
    for (int n = 0; n < 512; ++n) bw[n] = window_[n] * b[n];
    float t[256];
    // Folds the quarters a, b, c, d of the window into (-c reversed - d, a - b reversed): t[0]
    // takes bw[383] and bw[384], t[128] takes bw[0] and bw[255].
    for (int k = 0; k < 128; ++k) t[k] = -bw[383 - k] - bw[384 + k];
    for (int k = 128; k < 256; ++k) t[k] = bw[k - 128] - bw[383 - k];
    dct_.transform(X, t);
}

void MdctFilterbank::synthChannel(int i, const float* X, float* out) {
    float y[256];
    dct_.transform(y, X);
    float* z = tmp_;
    for (int n = 0; n < 128; ++n) z[n] = y[n + 128];
    for (int n = 128; n < 384; ++n) z[n] = -y[383 - n];
    for (int n = 384; n < 512; ++n) z[n] = -y[n - 384];
    float* ov = overlap_[i];
    // The first half completes the previous hop, so audio comes out 256 samples late. It must be
    // added before the next loop replaces overlap_ with the second half.
    for (int n = 0; n < 256; ++n) out[n] = window_[n] * z[n] + ov[n];
    for (int n = 256; n < 512; ++n) ov[n - 256] = window_[n] * z[n];
}

void MdctFilterbank::analyse16(const int16_t* frames, float* spectrum) {
    const int c = layout_.count();
    for (int i = 0; i < c && i < 6; ++i) {
        // A skipped channel leaves its slot in spectrum and its history untouched.
        if (!layout_.processed(i)) continue;
        for (int n = 0; n < 256; ++n) hop_[n] = frames[n * c + i];
        analyseChannel(i, hop_, spectrum + 256 * i);
    }
}

void MdctFilterbank::analyseFloat(const float* frames, float* spectrum) {
    const int c = layout_.count();
    for (int i = 0; i < c && i < 6; ++i) {
        if (!layout_.processed(i)) continue;
        for (int n = 0; n < 256; ++n) hop_[n] = frames[n * c + i];
        analyseChannel(i, hop_, spectrum + 256 * i);
    }
}

int MdctFilterbank::synthesise16(int16_t* frames, float* spectrum) {
    const int c = layout_.count();
    int clips = 0;
    for (int i = 0; i < c && i < 6; ++i) {
        if (!layout_.processed(i)) continue;
        synthChannel(i, spectrum + 256 * i, hop_);
        alignas(32) int16_t rounded[256];
        clips += roundHop16(hop_, rounded);
        for (int n = 0; n < 256; ++n) frames[n * c + i] = rounded[n];
    }
    return clips;
}

int MdctFilterbank::synthesiseFloat(float* frames, float* spectrum) {
    const int c = layout_.count();
    for (int i = 0; i < c && i < 6; ++i) {
        if (!layout_.processed(i)) continue;
        synthChannel(i, spectrum + 256 * i, hop_);
        for (int n = 0; n < 256; ++n) frames[n * c + i] = hop_[n];
    }
    return 0;
}

}  // namespace dsp
