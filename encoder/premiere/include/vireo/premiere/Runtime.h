// What the export driver shares with the encoder core's callbacks: the frame
// ring (the program's), the audio block ring, the abort event, the timecode
// counter, the performance counters and the log.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "vireo/sources/FrameRing.h"
#include "vireosp/model/Progress.h"
#include "vireosp/model/Timecode.h"

namespace vireo_premiere {

// A manual-reset event; set() also frees every ring slot, so that a producer
// waiting for one wakes and looks here.
class abort_event {
public:
    void set();
    void reset();
    bool is_set() const { return set_.load(); }
    void wait();

private:
    std::atomic<bool> set_{false};
    std::mutex m_;
    std::condition_variable cv_;
};

// Audio from the host's thread to the core's audio thread, in blocks of 1,152
// sample frames. Each block is free or filled; both sides' waits also end on
// abort, and once the producer has finished the consumer takes silence rather
// than wait for blocks that never come.
class audio_ring {
public:
    static constexpr int kBlocks = 128, kFrames = 1152;

    void reset(int channels);
    // Producer. put() waits for free blocks; false when aborted.
    bool put(const int16_t* samples, int frames);
    // A failed fetch: the current block counts as full, then up to two blocks
    // of silence follow (each waited for at most 10 ms).
    void put_silence_after_failure();
    // No more audio: a partly filled block is handed over as it is.
    void finish();
    void abort();

    // Consumer: copies the next block's first `frames` sample frames (split
    // or interleaved) and frees it. Silence when aborted or finished.
    void take_split(int16_t* left, int16_t* right, int frames);
    void take_mono(int16_t* samples, int frames);

private:
    struct block {
        int16_t samples[kFrames * 2];
        bool filled = false;
    };
    template <typename Copy>
    void take(Copy copy);
    bool wait_free(int index, std::unique_lock<std::mutex>& g, int timeout_ms);
    void hand_over_current(std::unique_lock<std::mutex>& g);

    std::mutex m_;
    std::condition_variable cv_;
    block blocks_[kBlocks];
    int channels_ = 2;
    int64_t write_block_ = -1;  // the block being filled, -1 before the first
    int fill_ = kFrames;        // sample frames in it (kFrames: none being filled)
    int64_t read_block_ = 0;
    bool aborted_ = false, finished_ = false;
};

struct performance {
    std::atomic<int32_t> frames{0};
    std::atomic<int64_t> reading{0}, conversion{0};  // nanoseconds
    int64_t start = 0;                               // steady clock, nanoseconds
    uint32_t start_tick = 0;
};

struct runtime {
    abort_event abort;
    audio_ring audio;
    vireosp::timecode_counter counter;
    performance perf;
    // The core's last progress notice of a frame; nothing shows them.
    vireosp::progress_values progress;
    int32_t sample_rate = 0;  // the settings' audio sampling rate for this export
};

runtime& the_runtime();
int64_t now_ns();
uint32_t tick_count();

// Before each pass: frees every slot and fills its buffer with black; empties
// the audio ring.
void ring_reset(int channels);
void performance_reset();

// The optional log file (product key values logout and logname).
bool log_open();
void log_close();
void log_line(const std::string& text);
// "prefix%Y/%m/%d %H:%M:%Ssuffix" in local time.
std::string local_time_line(const char* format);

}  // namespace vireo_premiere
