#include "vireo/sources/Resampler.h"

#include <algorithm>
#include <cstring>

namespace sources {

resampler::resampler(int32_t input_rate, int32_t output_rate, int32_t channels)
    : step_(output_rate > 0 ? double(input_rate) / output_rate : 1.0),
      channels_(channels == 1 ? 1 : 2) {
    for (int i = 0; i < 512; ++i) {
        const double r = i / 512.0, s = 1.0 - r, k = 8192.0 / 6.0;
        int32_t w[4] = {
            int32_t(s * s * s * k + 0.5), int32_t((3 * r * r * r - 6 * r * r + 4) * k + 0.5),
            int32_t((3 * s * s * s - 6 * s * s + 4) * k + 0.5), int32_t(r * r * r * k + 0.5)};
        for (int a = 0; a < 4; ++a) {
            bool largest = true;
            int32_t others = 0;
            for (int b = 0; b < 4; ++b)
                if (b != a) {
                    others += w[b];
                    if (w[a] <= w[b]) largest = false;
                }
            if (largest) w[a] = 8192 - others;
        }
        for (int a = 0; a < 4; ++a) table_[size_t(i)][size_t(a)] = int16_t(w[a]);
    }
    table_[512] = table_[511];
    history_.assign(size_t(4 * channels_), 0);
}

size_t resampler::run(const int16_t* in, size_t n, bool last, std::vector<int16_t>& out) {
    const size_t ch = size_t(channels_);
    // Frames: four of history, the block, and four mirrored at a final block.
    work_.assign((4 + n + 4) * ch, 0);
    std::memcpy(work_.data(), history_.data(), 4 * ch * sizeof(int16_t));
    if (n > 0) std::memcpy(work_.data() + 4 * ch, in, n * ch * sizeof(int16_t));
    int16_t* x = work_.data() + 4 * ch;  // x[0] is the block's first frame
    if (consumed_ == 0 && n > 0)
        for (size_t c = 0; c < ch; ++c) x[-ptrdiff_t(ch) + ptrdiff_t(c)] = x[c];
    if (last && n >= 6) {
        for (size_t k = 0; k < 4; ++k)
            for (size_t c = 0; c < ch; ++c) x[(n + k) * ch + c] = x[(n - 2 - k) * ch + c];
        n += 4;
    }
    consumed_ += n;
    size_t written = 0;
    for (;; ++output_count_) {
        const double p = double(output_count_) * step_;
        const uint64_t h = uint64_t(p);
        if (h + 2 >= consumed_) break;
        const int ph = int((p - double(h)) * 512.0 + 0.5);
        const weights& w = table_[size_t(std::clamp(ph, 0, 512))];
        const ptrdiff_t j = ptrdiff_t(h) - ptrdiff_t(base_);
        for (size_t c = 0; c < ch; ++c) {
            auto at = [&](ptrdiff_t f) { return int32_t(x[f * ptrdiff_t(ch) + ptrdiff_t(c)]); };
            int32_t v =
                (w[0] * at(j - 1) + w[1] * at(j) + w[2] * at(j + 1) + w[3] * at(j + 2) + 4096) >>
                13;
            out.push_back(int16_t(std::clamp(v, -32768, 32767)));
        }
        ++written;
    }
    // The last four frames become the next block's history.
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < ch; ++c)
            history_[k * ch + c] =
                n + k >= 4 ? x[(ptrdiff_t(n) - 4 + ptrdiff_t(k)) * ptrdiff_t(ch) + ptrdiff_t(c)]
                           : x[(ptrdiff_t(n) - 4 + ptrdiff_t(k)) * ptrdiff_t(ch) + ptrdiff_t(c)];
    base_ = consumed_;
    return written;
}

}  // namespace sources
