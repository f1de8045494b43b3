// The program's side of the encoder core: the callbacks it calls by name
// (notifications, hooks, the consumer side of the frame ring, the audio
// readers), and the per-pass reset of the state they share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "vireo/sources/FrameConvert.h"
#include "vireo/sources/FrameRing.h"
#include "vireosp/run/RunState.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

constexpr size_t kStagingBytes = 40000;
constexpr uint32_t kReadFrames = 1152;

struct audio_staging {
    uint8_t buffer[kStagingBytes];
    size_t read_at = 0;  // bytes
    int32_t left = 0;    // sample frames not yet handed out
};

audio_staging& staging() {
    static audio_staging s;
    return s;
}

std::mutex& audio_lock() {
    static std::mutex m;
    return m;
}

// Reads count sample frames of `block` bytes through the staging buffer.
int read_staged(char* message, int64_t position, int count, uint32_t block,
                const std::function<void(const uint8_t*, int)>& deliver, bool box_on_failure) {
    std::lock_guard<std::mutex> g(audio_lock());
    audio_staging& s = staging();
    run_state& run = the_run();
    if (count <= s.left) {
        deliver(s.buffer + s.read_at, count);
        s.read_at += size_t(count) * block;
        s.left -= count;
        return 0;
    }
    const int r = std::max(s.left, 0);
    if (r > 0) deliver(s.buffer + s.read_at, r);
    count -= r;
    s.left = 0;
    s.read_at = 0;
    sources::job* j = run.job;
    std::string text;
    uint32_t bytes = 0, frames = 0;
    int rc = j && j->core_audio_fetch
                 ? j->core_audio_fetch(j, text, position + r, kReadFrames, s.buffer, kStagingBytes,
                                       &bytes, &frames)
                 : -1;
    if (rc == 0 && j == nullptr) text = "no job";
    if (rc != 0) {
        if (text.empty()) text = "audio read failed";
        std::snprintf(message, VIREO_ERRTEXT_MAX, "%s", text.c_str());
        if (box_on_failure && run.message) run.message(text, win::vbExclamation);
        return rc;
    }
    // The reader pads the source's end with silence; never hand out more than it delivered.
    const int delivered = int(std::min<uint32_t>(frames, bytes / block));
    const int n = std::min(count, delivered);
    deliver(s.buffer, n);
    if (n < count) {
        std::snprintf(message, VIREO_ERRTEXT_MAX, "audio ended early");
        return -1;
    }
    s.read_at = size_t(n) * block;
    s.left = delivered - n;
    return 0;
}

}  // namespace

void stop_event::set() {
    {
        std::lock_guard<std::mutex> g(m_);
        set_.store(true);
    }
    cv_.notify_all();
    // Wake a producer waiting for a free slot: it looks at this event first.
    sources::frame_ring& ring = sources::the_frame_ring();
    for (sources::frame_slot& slot : ring.slot) slot.free_event.set();
}

void stop_event::reset() {
    set_.store(false);
}

void stop_event::wait() {
    std::unique_lock<std::mutex> g(m_);
    cv_.wait(g, [this] { return set_.load(); });
}

run_state& the_run() {
    static run_state r;
    return r;
}

uint32_t tick_count() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void frame_slot_black(const sources::job& j, uint8_t* frame) {
    const size_t w = size_t(std::max(j.settings.frame_width, 0));
    const size_t h32 = (size_t(std::max(j.settings.frame_height, 0)) + 31) / 32 * 32;
    sources::fill_black(
        frame, std::min((2 * h32 + 2) * w, sources::kSlotBlockBytes - sources::kSlotFrameOffset));
}

void frame_ring_reset(sources::job& j) {
    run_state& run = the_run();
    run.job = &j;
    sources::frame_ring& ring = sources::the_frame_ring();
    if (j.video_out || j.vaf_out) {
        for (sources::frame_slot& slot : ring.slot) {
            slot.free_event.set();
            slot.filled_event.reset();
            slot.status = 0;
            slot.chapter = 0;
            slot.message.clear();
        }
    }
    if (ring.memory && !(j.video_out || j.vaf_out)) sources::fill_black(ring.spare_a, 2112);
    std::lock_guard<std::mutex> g(audio_lock());
    staging().read_at = 0;
    staging().left = 0;
}

}  // namespace vireosp

using vireosp::the_run;

extern "C" {

void app_notify_loop_start(void) {}

void app_notify_encoding_start(void) {
    std::printf(">> received encoding start notification\n");
}

void app_notify_progress(int frames, int fields, uint32_t bytes_low, uint32_t bytes_high,
                         double current_mbps, double average_mbps, int, int, double q_i, double q_p,
                         double q_b, int closed_gop) {
    vireosp::run_state& run = the_run();
    if (run.verbose)
        std::printf("%d (%d): cur %.2f, avg %.2f, I %.2f, P %.2f, B %.2f (%s)\n", frames, fields,
                    current_mbps, average_mbps, q_i, q_p, q_b, closed_gop ? "closed" : "open");
    const int32_t total = run.job ? run.job->total_frames : 0;
    if (vireosp::tick_count() - run.last_update.load() < 1000 && frames < total) return;
    if (frames == 0) return;
    run.progress.store(frames, fields, bytes_low, bytes_high, current_mbps, average_mbps, q_i, q_p,
                       q_b, closed_gop);
    run.last_update = vireosp::tick_count();
    if (run.refresh) run.refresh();
}

void app_notify_encoding_stop(void) {
    std::printf(">> received encoding stop notification\n");
    the_run().stop.set();
}

int app_encoding_start_hook(char*) {
    return 0;
}

int app_sync_hook(char*) {
    return 0;
}

int app_video_frame_get(char* text, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
    vireosp::run_state& run = the_run();
    *key = run.counter.next();
    sources::job* j = run.job;
    sources::frame_ring& ring = sources::the_frame_ring();
    if (j == nullptr || !(j->video_out || j->vaf_out)) {
        if (j == nullptr || n >= j->total_frames) return 1;
        *frame = ring.spare_a;
        *flag = 0;
        return 0;
    }
    sources::frame_slot& slot = ring.slot[n % sources::kRingSlots];
    slot.filled_event.wait();
    *flag = slot.chapter;
    if (slot.status != 0 && slot.status != 1)
        std::snprintf(text, VIREO_ERRTEXT_MAX, "%s", slot.message.c_str());
    *frame = sources::core_frame(slot);
    return slot.status;
}

int app_video_frame_release(void*, int n, uint8_t*) {
    sources::the_frame_ring().slot[n % sources::kRingSlots].free_event.set();
    return 0;
}

int app_audio_rate_index(void) {
    sources::job* j = the_run().job;
    const uint32_t rate = j ? j->audio.output_format.samples_per_sec : 0;
    return rate == 32000 ? 0 : rate == 44100 ? 1 : rate == 48000 ? 2 : 3;
}

int app_audio_sample_rate(void) {
    sources::job* j = the_run().job;
    const uint32_t rate = j ? j->audio.output_format.samples_per_sec : 0;
    return rate == 0xffffffffu ? 0 : int(rate);
}

int app_audio_read_split(char* message, int64_t position, int count, int16_t* left,
                         int16_t* right) {
    int at = 0;
    return vireosp::read_staged(
        message, position, count, 4,
        [&](const uint8_t* p, int n) {
            const auto* s = reinterpret_cast<const int16_t*>(p);
            for (int i = 0; i < n; ++i, ++at) {
                left[at] = s[2 * i];
                right[at] = s[2 * i + 1];
            }
        },
        true);
}

int app_audio_read_mono(char* message, int64_t position, int count, int16_t* samples) {
    int at = 0;
    return vireosp::read_staged(
        message, position, count, 2,
        [&](const uint8_t* p, int n) {
            std::memcpy(samples + at, p, size_t(n) * 2);
            at += n;
        },
        false);
}

int app_audio_read_pcm(char*, int64_t, int, void*) {
    return -1;
}
}
