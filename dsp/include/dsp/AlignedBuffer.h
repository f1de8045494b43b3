// Sample memory aligned for 4-wide SIMD loads, grown and never shrunk.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace dsp {

template <class T>
class AlignedBuffer {
public:
    static constexpr size_t kAlign = 32;

    AlignedBuffer() = default;
    explicit AlignedBuffer(size_t n) { reserve(n); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    AlignedBuffer(AlignedBuffer&& o) noexcept : p_(o.p_), cap_(o.cap_) {
        o.p_ = nullptr;
        o.cap_ = 0;
    }
    AlignedBuffer& operator=(AlignedBuffer&& o) noexcept {
        if (this != &o) {
            release();
            p_ = o.p_;
            cap_ = o.cap_;
            o.p_ = nullptr;
            o.cap_ = 0;
        }
        return *this;
    }
    ~AlignedBuffer() { release(); }

    // Ensures room for n elements, keeping the first min(old, n) of them;
    // new elements are zero.
    void reserve(size_t n) {
        if (n <= cap_) return;
        size_t bytes = (n * sizeof(T) + kAlign - 1) / kAlign * kAlign;
        T* q = static_cast<T*>(std::aligned_alloc(kAlign, bytes));
        if (!q) throw std::bad_alloc();
        std::memset(static_cast<void*>(q), 0, bytes);
        if (p_) std::memcpy(static_cast<void*>(q), p_, cap_ * sizeof(T));
        std::free(p_);
        p_ = q;
        cap_ = n;
    }
    // Replaces the content with n zero elements.
    void assignZero(size_t n) {
        if (n > cap_) {
            release();
            reserve(n);
        } else if (p_) {
            std::memset(static_cast<void*>(p_), 0, n * sizeof(T));
        }
    }
    void zero() {
        if (p_) std::memset(static_cast<void*>(p_), 0, cap_ * sizeof(T));
    }
    void release() {
        std::free(p_);
        p_ = nullptr;
        cap_ = 0;
    }

    T* data() { return p_; }
    const T* data() const { return p_; }
    size_t capacity() const { return cap_; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }

private:
    T* p_ = nullptr;
    size_t cap_ = 0;
};

}  // namespace dsp
