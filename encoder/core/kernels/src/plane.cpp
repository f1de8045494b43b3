/*
 * Owns one zero-filled, 64-byte-aligned allocation that holds a picture with a border on all four
 * sides. The constructor derives stride and size, then points origin_ at the first picture sample,
 * `border` lines down and `border` bytes in. The range checks and fill() work on the whole
 * allocation, borders and tail included.
 */
#include "vireo/kernels/plane.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vireo::kernels {

// Memory from std::aligned_alloc has to go back through free, not delete.
void padded_plane::free_aligned::operator()(uint8_t* p) const {
    std::free(p);
}

padded_plane::padded_plane(int width, int height, int border, int stride)
    : width_(width), height_(height), border_(border) {
    if (width <= 0 || height <= 0 || border < 0)
        throw std::invalid_argument("padded_plane: bad geometry");
    int need = width + 2 * border + kernel_read_slack;
    // Rounds up to the next multiple of 64: a need of 769 gives 832.
    if (stride == 0) stride = (need + 63) & ~63;
    if (stride < need) throw std::invalid_argument("padded_plane: stride too small");
    stride_ = stride;
    size_ = static_cast<size_t>(height + 2 * border) * stride + kernel_read_slack + 64;
    // std::aligned_alloc wants a size that is a multiple of the alignment.
    size_ = (size_ + 63) & ~size_t{63};
    mem_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, size_)));
    if (!mem_) throw std::bad_alloc();
    std::memset(mem_.get(), 0, size_);
    // With a border that is a multiple of 16 and a stride of 64, picture
    // lines start 16-byte aligned, as the aligned kernels want.
    origin_ = mem_.get() + static_cast<size_t>(border) * stride + border;
}

bool padded_plane::readable(const uint8_t* p, size_t n) const {
    const uint8_t* b = mem_.get();
    return p >= b && p + n <= b + size_;
}

void padded_plane::assert_readable([[maybe_unused]] const uint8_t* p, [[maybe_unused]] int lines,
                                   [[maybe_unused]] int bytes,
                                   [[maybe_unused]] ptrdiff_t step) const {
#ifndef NDEBUG
    for (int l = 0; l < lines; ++l) assert(readable(p + l * step, static_cast<size_t>(bytes)));
#endif
}

void padded_plane::fill(uint8_t v) {
    std::memset(mem_.get(), v, size_);
}

}  // namespace vireo::kernels
