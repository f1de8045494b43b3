// Circular sample memory, and the damped feedback comb built on it. Each line
// keeps a float memory for the float path and a 16-bit one for the 16-bit path.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/CpuFeatures.h"
#include "dsp/Result.h"

#include <atomic>
#include <cstdint>

namespace dsp {

class DelayLine {
public:
    DelayLine() = default;
    virtual ~DelayLine() = default;

    // Zeroes both memories; the position stays.
    void clear();
    // Length = rate x ms x 0.001, truncated.
    HRESULT setDelay(uint32_t rate, float ms);
    // Resizes keeping the samples in leaving order; new room is silence.
    HRESULT setLength(uint32_t n);
    uint32_t getLength() const { return length_; }
    // Makes the next n samples to leave contiguous and points at them.
    HRESULT peekBlock16(int16_t** out, uint32_t n);
    HRESULT peekBlock(float** out, uint32_t n);
    float peek() const { return length_ ? memory_[pos_] : 0.0f; }
    int16_t peek16() const { return length_ ? memory16_[pos_] : 0; }

    // Pure delay by the length; a null dst only feeds the line.
    void delay16(const int16_t* src, int16_t* dst, uint32_t n);
    void delayInPlace16(int16_t* buf, uint32_t n);
    void delayFloat(const float* src, float* dst, uint32_t n);
    void delayInPlaceFloat(float* buf, uint32_t n);

protected:
    CpuFeatures features_;
    uint32_t pos_ = 0;
    uint32_t length_ = 0;
    AlignedBuffer<float> memory_, work_;
    AlignedBuffer<int16_t> memory16_, work16_;
    std::atomic<int> busy_{0};

    struct BusyScope {
        explicit BusyScope(std::atomic<int>& b);
        ~BusyScope() { b_.store(0); }
        std::atomic<int>& b_;
    };

private:
    // Rotates both memories so that the next n samples to leave lie in one piece.
    bool makeContiguous(uint32_t n);
    template <class T>
    void delayT(AlignedBuffer<T>& mem, AlignedBuffer<T>& work, const T* src, T* dst, uint32_t n);
    template <class T>
    void rotate(AlignedBuffer<T>& mem, AlignedBuffer<T>& work);
};

class LowpassComb : public DelayLine {
public:
    // Feedback path only: y = g x lowpass(sample that entered length ago).
    void comb16(const int16_t* src, int16_t* dst, uint32_t n);
    void combInPlace16(int16_t* buf, uint32_t n);
    void combFloat(const float* src, float* dst, uint32_t n);
    void combInPlaceFloat(float* buf, uint32_t n);
    void setFeedback(float g);
    float getFeedback() const { return feedback_; }
    // Runs count combs over the same input and adds their outputs: acc[t] =
    // sum of the combs' comb16 outputs, sum[t] likewise for combFloat, with
    // the same results and memories as the combs one after another.
    static void bank16(LowpassComb* combs, int count, const int16_t* x, int32_t* acc, uint32_t n);
    static void bankFloat(LowpassComb* combs, int count, const float* x, float* sum, uint32_t n);
    int32_t feedback16() const { return feedback16_; }

private:
    // Whether the bank's 32-bit arithmetic holds for these combs' values.
    static bool bankRanges(const LowpassComb* c, int count);

    AlignedBuffer<float> temp_;
    AlignedBuffer<int16_t> temp16_;
    AlignedBuffer<int32_t> sums_;
    AlignedBuffer<int32_t> w32_, s32_;  // the bank's stretch of inputs and states
    float feedback_ = 0.0f;
    int32_t feedback16_ = 0;
    float state_ = 0.0f;
    int32_t state16_ = 0;
    float damping_ = 0.6f;
    int32_t damping16_ = 19660;
};

}  // namespace dsp
