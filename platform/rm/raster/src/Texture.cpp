#include <algorithm>
#include <atomic>

#include "rm/raster/Scene.h"

namespace rm::raster {

namespace {

uint64_t NextRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

std::vector<uint32_t> Wrapped(const std::vector<uint32_t>& texels, int w, int h) {
    std::vector<uint32_t> out(size_t(w + 2) * size_t(h + 2));
    for (int y = -1; y <= h; ++y) {
        const uint32_t* from = texels.data() + size_t((y + h) % h) * w;
        uint32_t* to = out.data() + size_t(y + 1) * (w + 2);
        to[0] = from[w - 1];
        std::copy(from, from + w, to + 1);
        to[w + 1] = from[0];
    }
    return out;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint32_t> texels) {
    if (width <= 0 || height <= 0 || texels.size() != size_t(width) * size_t(height)) return;
    width_ = width;
    height_ = height;
    hasAlpha_ =
        std::any_of(texels.begin(), texels.end(), [](uint32_t t) { return (t >> 24) != 0xff; });
    levels_.push_back(std::move(texels));
    wrapped_.push_back(Wrapped(levels_[0], width_, height_));
    revision_ = NextRevision();
}

Texture::Level Texture::GetLevel(int i) const {
    if (i < 0 || i >= LevelCount()) return {};
    return {std::max(width_ >> i, 1), std::max(height_ >> i, 1), levels_[size_t(i)].data(),
            wrapped_[size_t(i)].data()};
}

void Texture::GenerateMipMaps() {
    if (levels_.empty()) return;
    levels_.resize(1);
    wrapped_.resize(1);
    for (int i = 0;; ++i) {
        const Level src = GetLevel(i);
        if (src.width == 1 && src.height == 1) break;
        const int w = std::max(src.width / 2, 1), h = std::max(src.height / 2, 1);
        std::vector<uint32_t> dst(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // An odd last row or column folds into its neighbour's block.
                const int x0 = std::min(2 * x, src.width - 1),
                          x1 = std::min(2 * x + 1, src.width - 1);
                const int y0 = std::min(2 * y, src.height - 1),
                          y1 = std::min(2 * y + 1, src.height - 1);
                const uint32_t t[4] = {src.texels[size_t(y0) * src.width + x0],
                                       src.texels[size_t(y0) * src.width + x1],
                                       src.texels[size_t(y1) * src.width + x0],
                                       src.texels[size_t(y1) * src.width + x1]};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 2;  // rounds the mean of four to nearest
                    for (uint32_t v : t) sum += (v >> shift) & 0xff;
                    out |= (sum / 4) << shift;
                }
                dst[size_t(y) * w + x] = out;
            }
        wrapped_.push_back(Wrapped(dst, w, h));
        levels_.push_back(std::move(dst));
    }
    revision_ = NextRevision();
}

}  // namespace rm::raster
