/*
 * Implements the callbacks through which the core reaches its host, all backed by one shared
 * TestHost. A test sets the fields, runs an encoding and then reads the counters and the writers'
 * data; reset() prepares the host for the next run. The core may call from several threads, so the
 * event counters are atomic and the writer functions take writer_lock. LogCapture stands apart
 * from this and receives the core's log lines through the debug sink.
 */
#include "vireo/testing/test_host.h"

#include <cstring>

#include "vireo/os/os.h"
#include "vireo/testing/audio_rate_index.h"

namespace vireo::test {

TestHost& host() {
    static TestHost instance;
    return instance;
}

// Call it only while no encoding runs: it takes no lock and frees frames that the core may still
// be reading. frame_buffer is not touched, so a picture drawn there carries over to the next test.
void TestHost::reset() {
    frames = 0;
    fail_frame = -1;
    fail_text.clear();
    start_hook_result = 0;
    start_hook_text.clear();
    sync_hook_result = 0;
    audio_rate = 44100;
    on_frame_get = nullptr;
    frame_list.clear();
    frames_drawn.clear();
    loop_starts = encoding_starts = progress_calls = encoding_stops = 0;
    frames_got = frames_released = sync_hooks = 0;
    last_pictures_coded = last_fields_coded = -1;
    for (MemoryWriter& w : writers) w = MemoryWriter{};
}

LogCapture::LogCapture() {
    os::setDebugSink(&LogCapture::sink, this);
}
// Removes the sink without restoring an earlier one, so captures should not be nested.
LogCapture::~LogCapture() {
    os::setDebugSink(nullptr, nullptr);
}

// The sink is a plain function pointer, so the object comes back through `context`. The lock lets
// lines arrive from one thread while another reads them.
void LogCapture::sink(const char* line, void* context) {
    auto* self = static_cast<LogCapture*>(context);
    std::lock_guard<std::mutex> g(self->lock_);
    self->lines_.emplace_back(line);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> g(lock_);
    return lines_;
}

std::string LogCapture::all() const {
    std::string s;
    // Works on the copy from lines(), which takes the lock itself; holding lock_ here as well
    // would deadlock. Lines are joined with nothing between them.
    for (const std::string& l : lines()) s += l;
    return s;
}

}  // namespace vireo::test

using vireo::test::host;

extern "C" {

void app_notify_loop_start(void) {
    ++host().loop_starts;
}
void app_notify_encoding_start(void) {
    ++host().encoding_starts;
}
void app_notify_progress(int pictures, int fields, uint32_t, uint32_t, double, double, int, int,
                         double, double, double, int) {
    ++host().progress_calls;
    host().last_pictures_coded = pictures;
    host().last_fields_coded = fields;
}
void app_notify_encoding_stop(void) {
    ++host().encoding_stops;
}

int app_encoding_start_hook(char* error_text) {
    if (host().start_hook_result != 0) std::strcpy(error_text, host().start_hook_text.c_str());
    return host().start_hook_result;
}

int app_sync_hook(char* error_text) {
    ++host().sync_hooks;
    if (host().sync_hook_result != 0) std::strcpy(error_text, "sync hook refused");
    return host().sync_hook_result;
}

int app_video_frame_get(char* text, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
    vireo::test::TestHost& h = host();
    *key = VIREO_KEY(1, 0, n / 30, n % 30);
    // Runs before the tests for failure and end, so the hook also sees the failing frame and
    // numbers past the last one.
    if (h.on_frame_get) h.on_frame_get(n);
    // Tested before the end: with 10 frames and fail_frame 10, the core gets the error and not the
    // end of the source.
    if (n == h.fail_frame) {
        std::strcpy(text, h.fail_text.c_str());
        return 2;
    }
    if (n >= (h.frame_list.empty() ? h.frames : int(h.frame_list.size()))) return 1;
    ++h.frames_got;
    // A deque keeps its elements in place when it grows at the end, so pointers handed out earlier
    // stay valid. The copies live until reset(), as a release only counts.
    if (!h.frame_list.empty())
        *frame = h.frame_list[size_t(n)].data();
    else if (h.on_frame_get)
        *frame = h.frames_drawn.emplace_back(h.frame_buffer).data();
    else
        *frame = h.frame_buffer.data();
    *flag = 0;
    return 0;
}

int app_video_frame_release(void*, int, uint8_t*) {
    ++host().frames_released;
    return 0;
}

int app_audio_rate_index(void) {
    // Derived from the same field as app_audio_sample_rate, so the two agree: 44100 gives index 1,
    // and 22050 gives 3.
    return vireo::test::audio_rate_index(host().audio_rate);
}

int app_audio_sample_rate(void) {
    return host().audio_rate;
}

int app_audio_read_split(char*, int64_t, int count, int16_t* left, int16_t* right) {
    // Audio is silence at every position, so it never ends or fails.
    std::memset(left, 0, sizeof(int16_t) * count);
    std::memset(right, 0, sizeof(int16_t) * count);
    return 0;
}

int app_audio_read_mono(char*, int64_t, int count, int16_t* samples) {
    std::memset(samples, 0, sizeof(int16_t) * count);
    return 0;
}

int app_audio_read_pcm(char* message, int64_t, int, void*) {
    std::strcpy(message, "no PCM in the test host");
    return -1;
}

// A writer handle is the address of one of the host's memory writers.
void* fexp_get_buffer(vireo_writer writer, char* error_text, int count) {
    auto* w = static_cast<vireo::test::MemoryWriter*>(writer);
    if (w == nullptr || count <= 0) {
        std::strcpy(error_text, "no writer");
        return nullptr;
    }
    std::lock_guard<std::mutex> g(host().writer_lock);
    // Resizing may move the buffer, so a pointer from an earlier call must not be used after this
    // one. The lock covers only this bookkeeping; the caller fills the buffer after it is
    // released.
    w->room.resize(count);
    w->granted = count;
    return w->room.data();
}

int fexp_commit(vireo_writer writer, char* error_text, int count) {
    auto* w = static_cast<vireo::test::MemoryWriter*>(writer);
    std::lock_guard<std::mutex> g(host().writer_lock);
    // A commit may be shorter than its grant: of 4096 bytes granted, a commit of 1000 appends the
    // first 1000. The grant then drops to 0, so more bytes need a new fexp_get_buffer.
    if (count < 0 || count > w->granted) {
        std::strcpy(error_text, "File commit length is overflow");
        return -1;
    }
    w->data.insert(w->data.end(), w->room.begin(), w->room.begin() + count);
    w->granted = 0;
    return 0;
}
}
