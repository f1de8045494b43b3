// The program's side of the encoder core: the host behind the core's callbacks
// (notifications, the frames of audio-only jobs, the audio readers), and the
// per-pass reset of the state they share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "vireo/hostglue/Host.h"
#include "vireo/sources/FrameConvert.h"
#include "vireo/sources/FrameRing.h"
#include "vireosp/run/RunState.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

constexpr size_t kStagingBytes = 40000;
constexpr uint32_t kReadFrames = 1152;

// What a fetch delivered beyond the request waits here for the next one. The two counts use
// different units, so handing out samples moves read_at by the block size for each one taken off
// left.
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
    // Held through the fetch and both deliveries, so a deliver function must not read audio
    // itself: the mutex is not recursive.
    std::lock_guard<std::mutex> g(audio_lock());
    audio_staging& s = staging();
    run_state& run = the_run();
    // The position is not compared with what is staged, so requests must follow one another. After
    // 1152 frames were fetched for a request of 500, 652 are left; the next 500 come from byte
    // 2000 at 4 bytes a frame and leave 152.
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
    // A call makes one fetch at most, so a request can be met only up to the leftover plus what
    // that fetch delivers. Past that, the samples at hand are still delivered, but the call fails.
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
        // Under the lock, so the flag cannot change between a waiter's test and its sleep, which
        // would lose the notification.
        std::lock_guard<std::mutex> g(m_);
        set_.store(true);
    }
    cv_.notify_all();
    // Wake a producer waiting for a free slot: it looks at this event first.
    sources::frame_ring& ring = sources::the_frame_ring();
    for (sources::frame_slot& slot : ring.slot) slot.free_event.set();
}

// Run before each pass starts: a flag left set would make produce_frames return before its first
// frame.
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

// Wraps after about 49.7 days, so only unsigned differences are meaningful: from 0xffffff00 to
// 0x100 is 512 ms.
uint32_t tick_count() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void frame_slot_black(const sources::job& j, uint8_t* frame) {
    const size_t w = size_t(std::max(j.settings.frame_width, 0));
    // Rounded up to a multiple of 32 lines, so a height of 1080 blackens 1088 and one line more;
    // the minimum below keeps the fill inside the slot's block.
    const size_t h32 = (size_t(std::max(j.settings.frame_height, 0)) + 31) / 32 * 32;
    sources::fill_black(
        frame, std::min((2 * h32 + 2) * w, sources::kSlotBlockBytes - sources::kSlotFrameOffset));
}

// The driver calls this before the core starts each pass. It sets the job that the host's methods
// work on and, when there are pictures, returns every slot to the producer, as the previous pass
// ended with the filled events set.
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
    // Samples left over from the previous pass would otherwise open the next one.
    std::lock_guard<std::mutex> g(audio_lock());
    staging().read_at = 0;
    staging().left = 0;
}

namespace {

struct program_host : hostglue::host {
    // The note of a pass that could not reach its average is said by the driver at the job's
    // end, in a box or on the error output: not twice.
    void log_line(const char* line) override {
        run_state& run = the_run();
        if (run.keep_rate_note(line)) return;
        // The failure of a write the user's stop gave up is that stop: no error of its own.
        if (run.write_given_up() && std::strncmp(line, kErrorLine, sizeof kErrorLine - 1) == 0)
            return;
        hostglue::host::log_line(line);
    }
    static constexpr char kErrorLine[] = "Vireo:***ERROR***";

    void encoding_start() override { std::printf(">> received encoding start notification\n"); }

    void progress(const hostglue::progress_notice& p) override {
        run_state& run = the_run();
        if (run.verbose)
            std::printf("%d (%d): cur %.2f, avg %.2f, I %.2f, P %.2f, B %.2f (%s)\n", p.frames,
                        p.fields, p.current_mbps, p.average_mbps, p.q_i, p.q_p, p.q_b,
                        p.closed_gop ? "closed" : "open");
        const int32_t total = run.job ? run.job->total_frames : 0;
        // Lets through one update a second at most, except that a notice reaching the job's length
        // passes at once, so the display ends on the full count.
        if (tick_count() - run.last_update.load() < 1000 && p.frames < total) return;
        if (p.frames == 0) return;
        run.progress.store(p.frames, p.fields, p.bytes_low, p.bytes_high, p.current_mbps,
                           p.average_mbps, p.q_i, p.q_p, p.q_b, p.closed_gop);
        run.last_update = tick_count();
        if (run.refresh) run.refresh();
    }

    void encoding_stop() override {
        std::printf(">> received encoding stop notification\n");
        the_run().stop.set();
    }

    // The driver restarts this counter at the same timecode for each pass, so the keys repeat from
    // pass to pass.
    uint32_t next_key() override { return the_run().counter.next(); }

    // A job without video takes black frames up to its length.
    std::optional<int> own_frame(int n, uint8_t** frame, int* flag) override {
        sources::job* j = the_run().job;
        // A job with pictures gets no frame from here. Without them, a job of 100 frames takes
        // black for 0 to 99 and gets 1 at 100.
        if (j != nullptr && (j->video_out || j->vaf_out)) return std::nullopt;
        if (j == nullptr || n >= j->total_frames) return 1;
        *frame = sources::the_frame_ring().spare_a;
        *flag = 0;
        return 0;
    }

    int sample_rate() override {
        sources::job* j = the_run().job;
        const uint32_t rate = j ? j->audio.output_format.samples_per_sec : 0;
        // All bits set would become -1 as an int, so it is reported as 0, like a missing job.
        return rate == 0xffffffffu ? 0 : int(rate);
    }

    int read_split(char* message, int64_t position, int count, int16_t* left,
                   int16_t* right) override {
        // Lives outside the lambda because a request may be delivered in two pieces, the second
        // going after the first.
        int at = 0;
        return read_staged(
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

    int read_mono(char* message, int64_t position, int count, int16_t* samples) override {
        int at = 0;
        return read_staged(
            message, position, count, 2,
            [&](const uint8_t* p, int n) {
                std::memcpy(samples + at, p, size_t(n) * 2);
                at += n;
            },
            false);
    }
};

}  // namespace

// Takes the note from wherever it begins in the line, swaps the line end for a full stop and
// overwrites an earlier note. True tells log_line to print nothing.
bool run_state::keep_rate_note(const std::string& line) {
    static const std::string kNote = "Multipass VBR: the stream has ";
    const size_t at = line.find(kNote);
    if (at == std::string::npos) return false;
    std::string note = line.substr(at);
    while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
    std::lock_guard<std::mutex> g(note_lock_);
    rate_note_ = note + ".";
    return true;
}

// Reading empties the note: the driver calls this before the passes to discard an old one, and
// after them to show what they left.
std::string run_state::take_rate_note() {
    std::lock_guard<std::mutex> g(note_lock_);
    return std::exchange(rate_note_, std::string());
}

}  // namespace vireosp

hostglue::host& hostglue::the_host() {
    static vireosp::program_host host;
    return host;
}
