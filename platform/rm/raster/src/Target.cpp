#include "rm/raster/Target.h"

#include <algorithm>

#include "ThreadPool.h"

namespace rm::raster {

void Target::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    color_ = {};
    depth_ = {};
}

const Target& Target::Filled() const {
    const size_t n = size_t(width_) * size_t(height_);
    if (color_.size() != n) {
        color_.assign(n, PackRGB(0, 0, 0));
        depth_.assign(n, 1.0f);
    }
    return *this;
}

void Target::Clear(unsigned flags, uint32_t color, float depth) {
    Clear(Rect{0, 0, width_, height_}, flags, color, depth);
}

void Target::Clear(const Rect& area, unsigned flags, uint32_t color, float depth) {
    int x0 = std::max(area.left, 0), y0 = std::max(area.top, 0);
    int x1 = int(std::min<long long>(width_, (long long)area.left + std::max(area.width, 0)));
    int y1 = int(std::min<long long>(height_, (long long)area.top + std::max(area.height, 0)));
    if (x0 >= x1 || y0 >= y1) return;
    color |= 0xff000000u;
    const size_t n = size_t(width_) * size_t(height_);
    if (color_.size() != n && (flags & ClearTarget) && (flags & ClearZBuffer) && x0 == 0 &&
        y0 == 0 && x1 == width_ && y1 == height_) {
        // A first clear of all of it fills the buffers once.
        color_.assign(n, color);
        depth_.assign(n, depth);
        return;
    }
    Filled();
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            size_t row = size_t(y) * width_;
            if (flags & ClearTarget) std::fill(&color_[row + x0], &color_[row + x1], color);
            if (flags & ClearZBuffer) std::fill(&depth_[row + x0], &depth_[row + x1], depth);
        }
    };
    // A view's clear is a good share of a frame's work on the caller's
    // thread: bands of rows go to the pool, small areas stay on the caller.
    constexpr size_t kPixelsPerBand = 64 * 1024;
    const size_t pixels = size_t(x1 - x0) * size_t(y1 - y0);
    const int bandRows = int(std::max<size_t>(1, kPixelsPerBand / size_t(x1 - x0)));
    const size_t bands = size_t((y1 - y0 + bandRows - 1) / bandRows);
    if (pixels < 2 * kPixelsPerBand) {
        rows(y0, y1);
        return;
    }
    detail::ParallelFor(bands, 0, [&](size_t b) {
        const int from = y0 + int(b) * bandRows;
        rows(from, std::min(y1, from + bandRows));
    });
}

}  // namespace rm::raster
