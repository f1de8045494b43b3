// The memory surface a viewport renders into: 32-bit pixels laid out like an
// uncompressed 32-bit device-independent bitmap (bytes B, G, R, X; rows top
// first, no padding) and a depth buffer of the same size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace rm::raster {

// Clear flags: the target's colour, the depth buffer. Other bits (dirty
// rectangles) are accepted and have no effect.
enum ClearFlags : unsigned { ClearTarget = 1, ClearZBuffer = 2 };

// A pixel as one 32-bit value 0xXXRRGGBB (little-endian memory B, G, R, X).
inline uint32_t PackRGB(uint8_t r, uint8_t g, uint8_t b) {
    return 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Storage starting on a cache line: the span loops move groups of eight
// pixels, which then never straddle two lines where the width is a multiple
// of 16.
template <class T>
struct CacheAligned {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    CacheAligned() = default;
    template <class U>
    CacheAligned(const CacheAligned<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlign); }
    bool operator==(const CacheAligned&) const { return true; }
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

class Target {
public:
    Target() = default;
    Target(int width, int height) { Resize(width, height); }

    // Negative sizes count as 0. Contents after a resize: black, depth 1.
    void Resize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Pixels() { return Filled().color_.data(); }
    const uint32_t* Pixels() const { return Filled().color_.data(); }
    float* Depth() { return Filled().depth_.data(); }
    const float* Depth() const { return Filled().depth_.data(); }
    uint32_t Pixel(int x, int y) const { return Filled().color_[std::size_t(y) * width_ + x]; }
    float DepthAt(int x, int y) const { return Filled().depth_[std::size_t(y) * width_ + x]; }

    // Clears the whole surface, or only `area` (clipped to the surface).
    // Depth is cleared to `depth` (1 = the back clipping plane).
    void Clear(unsigned flags, uint32_t color, float depth = 1.0f);
    void Clear(const Rect& area, unsigned flags, uint32_t color, float depth = 1.0f);

private:
    // The buffers are made on first use: a view's surface is often resized
    // again before it is ever drawn (start-up lays the window out several
    // times), and filling one that is dropped costs its pages for nothing.
    // Not safe against a first use from two threads at once; the renderer
    // takes the buffers on the calling thread before it spreads work.
    const Target& Filled() const;
    Target& Filled() { return const_cast<Target&>(std::as_const(*this).Filled()); }

    int width_ = 0, height_ = 0;
    mutable std::vector<uint32_t, CacheAligned<uint32_t>> color_;
    mutable std::vector<float, CacheAligned<float>> depth_;
};

}  // namespace rm::raster
