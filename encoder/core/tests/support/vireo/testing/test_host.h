// A host for the core's tests: frames from memory, writers into memory, hooks that tests set,
// and a capture of the core's log lines.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vireo/vireo.h"

namespace vireo::test {

struct MemoryWriter {
    std::vector<uint8_t> data;
    std::vector<uint8_t> room;
    int granted = 0;
};

struct TestHost {
    // Source: frames 0 .. frames - 1, then the end; an error at fail_frame when >= 0.
    int frames = 0;
    int fail_frame = -1;
    std::string fail_text;
    std::vector<uint8_t> frame_buffer = std::vector<uint8_t>(720 * 2 * 640);
    int start_hook_result = 0;
    std::string start_hook_text;
    int sync_hook_result = 0;
    int audio_rate = 44100;
    std::function<void(int)> on_frame_get;  // called before frame n is handed out
    // What on_frame_get drew into frame_buffer, one copy per frame handed out: the core reads a
    // frame on one worker while the other fetches the next.
    std::deque<std::vector<uint8_t>> frames_drawn;
    // When not empty, frame n is handed out from its own buffer and `frames` is its size.
    std::vector<std::vector<uint8_t>> frame_list;

    std::atomic<int> loop_starts{0}, encoding_starts{0}, progress_calls{0}, encoding_stops{0};
    std::atomic<int> frames_got{0}, frames_released{0}, sync_hooks{0};
    int last_pictures_coded = -1, last_fields_coded = -1;

    std::mutex writer_lock;
    MemoryWriter writers[2];

    void reset();
};

TestHost& host();

// Collects the core's log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    std::string all() const;
    bool contains(const std::string& text) const { return all().find(text) != std::string::npos; }

private:
    static void sink(const char* line, void* context);
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace vireo::test
