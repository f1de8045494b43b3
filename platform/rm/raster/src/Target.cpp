#include "rm/raster/Target.h"

#include <algorithm>

namespace rm::raster {

void Target::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    size_t n = size_t(width_) * size_t(height_);
    color_.assign(n, PackRGB(0, 0, 0));
    depth_.assign(n, 1.0f);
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
    for (int y = y0; y < y1; ++y) {
        size_t row = size_t(y) * width_;
        if (flags & ClearTarget) std::fill(&color_[row + x0], &color_[row + x1], color);
        if (flags & ClearZBuffer) std::fill(&depth_[row + x0], &depth_[row + x1], depth);
    }
}

}  // namespace rm::raster
