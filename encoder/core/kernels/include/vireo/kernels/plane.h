// Sample planes with the readable margins the kernels rely on.
//
// Motion search, half-sample refinement and chroma fetch read candidates
// outside the picture (one search step beyond the window, one line above and
// below, the neighbour right of a block, whole 16-byte rows). A padded_plane
// keeps such reads inside its own allocation: `border` samples and lines of
// margin around the picture plus `tail` readable bytes after the last line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vireo::kernels {

// Line stride of the core's reference planes.
constexpr int reference_stride = 960;
// Margin around a reference picture (lines above and below, samples left).
constexpr int reference_border = 32;
// Bytes any kernel may read past the last sample it uses on a line.
constexpr int kernel_read_slack = 16;

class padded_plane {
public:
    // A width x height picture with `border` lines above and below and
    // `border` samples left of each line; stride 0 picks a multiple of 64.
    padded_plane(int width, int height, int border = reference_border, int stride = 0);

    uint8_t* origin() { return origin_; }
    const uint8_t* origin() const { return origin_; }
    uint8_t* at(int x, int y) { return origin_ + static_cast<ptrdiff_t>(y) * stride_ + x; }
    int stride() const { return stride_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int border() const { return border_; }

    // True when the n bytes from p lie inside the allocation.
    bool readable(const uint8_t* p, size_t n) const;
    // Debug-build check of a block read: `lines` lines of `bytes` bytes, `step` apart.
    void assert_readable(const uint8_t* p, int lines, int bytes, ptrdiff_t step) const;

    void fill(uint8_t v);

private:
    struct free_aligned {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, free_aligned> mem_;
    size_t size_ = 0;
    uint8_t* origin_ = nullptr;
    int width_, height_, border_, stride_;
};

}  // namespace vireo::kernels
