/*
 * Plays the host to an export plug-in inside the test's own process. call() records this host in a
 * global and passes the entry a table of callbacks; the plug-in then calls back for memory,
 * frames, audio and the window caption, and the frame and audio callbacks find their host through
 * that global. Settings blocks pass both ways: settings_dialog() offers the stored block and keeps
 * what comes back, and run_export() hands it on. Pictures and sound are computed from the frame
 * number alone, unless a test paints its own.
 */
#include "premiere/TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace premiere {

namespace {

// The host whose call() came last. The fetch callbacks receive no host of their own, so they serve
// this one.
TestHost* current = nullptr;
std::mutex blocks_mutex;
// One set for the whole process, so live_blocks() counts the blocks of every host in it.
std::set<void*>& blocks() {
    static std::set<void*> b;
    return b;
}

}  // namespace

struct host_callbacks {
    static void* new_block(int32_t bytes) {
        // An empty request gives null, which is how store() with no bytes leaves no block.
        if (bytes <= 0) return nullptr;
        void* p = std::calloc(1, size_t(bytes));
        std::lock_guard<std::mutex> g(blocks_mutex);
        if (p) blocks().insert(p);
        return p;
    }
    static void dispose_block(void* p) {
        std::lock_guard<std::mutex> g(blocks_mutex);
        // Only a pointer still in the set is freed; null, a foreign pointer or a second disposal
        // erases nothing and is ignored.
        if (blocks().erase(p)) std::free(p);
    }
    static void* main_window() { return current; }
    static int32_t get_caption(void* window, char* text, int32_t size) {
        auto* h = static_cast<TestHost*>(window);
        if (h == nullptr || size <= 0) return 0;
        // Leaves room for the zero: a 16-character caption with size 8 gives 7 characters and
        // returns 7.
        const size_t n = std::min(h->caption.size(), size_t(size - 1));
        std::memcpy(text, h->caption.data(), n);
        text[n] = '\0';
        return int32_t(n);
    }
    static void set_caption(void* window, const char* text) {
        auto* h = static_cast<TestHost*>(window);
        if (h == nullptr) return;
        h->caption = text ? text : "";
        h->captions.push_back(h->caption);
    }
    static int32_t get_frame(int32_t frame, void** pixels, int32_t* row_bytes, zp_frame_info* info,
                             int32_t, intptr_t) {
        TestHost* h = current;
        // With fail_from 10, frames 0 to 9 are served and 10 onwards fail.
        if (h == nullptr || (h->src.fail_from >= 0 && frame >= h->src.fail_from)) {
            if (info) info->failed = 1;
            return -1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        // A test's painter takes precedence over telecine. It gets the buffer as the last fetch
        // left it and must size it itself.
        if (h->src.paint)
            h->src.paint(frame, h->pixels_);
        else if (h->src.telecine)
            TestHost::paint_telecined(frame, h->src.width, h->src.height, h->pixels_);
        else
            TestHost::paint_frame(frame, h->src.width, h->src.height, h->pixels_);
        h->paint_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - t0)
                           .count();
        *pixels = h->pixels_.data();
        if (row_bytes) *row_bytes = h->src.width * 4;
        return 0;
    }
    static int32_t get_audio(int32_t frame, int32_t*, int32_t* byte_count, int32_t,
                             int16_t*** samples, intptr_t) {
        TestHost* h = current;
        if (h == nullptr || h->src.fail_audio) return -1;
        h->audio_ = h->frame_audio(frame);
        // The caller wants the address of a pointer, so the pointer is a member too and outlives
        // this call along with the samples.
        h->audio_ptr_ = h->audio_.data();
        *samples = &h->audio_ptr_;
        *byte_count = int32_t(h->audio_.size() * 2);
        return 0;
    }
};

TestHost::TestHost(const std::string& plugin_path) {
    library_ = ::dlopen(plugin_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* e = ::dlerror();
        error_ = e ? e : "dlopen failed";
    } else {
        entry_ = reinterpret_cast<zp_entry_fn>(::dlsym(library_, "xCompileEntry"));
        if (entry_ == nullptr) error_ = "no xCompileEntry";
    }
    setup();
}

TestHost::TestHost(zp_entry_fn entry) : entry_(entry) {
    setup();
}

TestHost::~TestHost() {
    // Every block handed out is the host's (the settings block, audio rate lists).
    {
        std::lock_guard<std::mutex> g(blocks_mutex);
        for (void* p : blocks()) std::free(p);
        blocks().clear();
    }
    // Later callbacks must not reach a destroyed host; another host that has since become current
    // stays.
    if (current == this) current = nullptr;
    if (library_) ::dlclose(library_);
}

void TestHost::setup() {
    // The tables point at one another inside this object, so they hold only while it stays at its
    // address. Initialisers follow the field order of Host.h.
    memory_ = {host_callbacks::new_block, host_callbacks::dispose_block};
    funcs_ = {host_callbacks::get_audio, host_callbacks::get_frame, &memory_};
    windows_ = {host_callbacks::main_window, host_callbacks::get_caption,
                host_callbacks::set_caption};
    suites_ = {&windows_};
    std_ = {&funcs_, &suites_};
}

void* TestHost::symbol(const char* name) const {
    return library_ ? ::dlsym(library_, name) : nullptr;
}

intptr_t TestHost::call(int32_t selector, intptr_t param1, intptr_t param2) {
    current = this;
    return entry_ ? entry_(selector, &std_, param1, param2) : -1;
}

void TestHost::store(const std::vector<uint8_t>& bytes) {
    if (stored_block_) host_callbacks::dispose_block(stored_block_);
    stored_block_ = host_callbacks::new_block(int32_t(bytes.size()));
    if (stored_block_) std::memcpy(stored_block_, bytes.data(), bytes.size());
    stored_bytes_ = int32_t(bytes.size());
}

intptr_t TestHost::settings_dialog() {
    // The plug-in may dispose of the block and put in another, so pointer and size are both read
    // back after the call, whatever it returned.
    zp_settings_ref ref{stored_block_, stored_bytes_};
    const intptr_t r = call(zp_sel_settings, reinterpret_cast<intptr_t>(&ref));
    stored_block_ = ref.block;
    stored_bytes_ = ref.bytes;
    stored_.assign(static_cast<uint8_t*>(stored_block_),
                   static_cast<uint8_t*>(stored_block_) + (stored_block_ ? stored_bytes_ : 0));
    return r;
}

intptr_t TestHost::run_export(const std::string& output_path) {
    zp_export_record& r = last_record;
    // Starts from zeros, so a want_audio cleared by the plug-in in the last export does not carry
    // over and the path below always ends in a zero.
    r = {};
    r.settings = stored_block_;
    r.settings_bytes = stored_bytes_;
    r.want_video = src.video, r.want_audio = src.audio;
    r.width = src.width, r.height = src.height;
    r.rate_num = src.rate_num, r.rate_div = src.rate_div;
    r.audio_rate = src.audio_rate, r.stereo = src.stereo;
    std::strncpy(r.output_path, output_path.c_str(), sizeof r.output_path - 1);
    r.first_frame = src.first, r.end_frame = src.end;
    r.export_id = 42;
    return call(zp_sel_export, reinterpret_cast<intptr_t>(&r));
}

int32_t TestHost::live_blocks() const {
    std::lock_guard<std::mutex> g(blocks_mutex);
    return int32_t(blocks().size());
}

void TestHost::paint_telecined(int32_t n, int32_t width, int32_t height,
                               std::vector<uint8_t>& pixels) {
    static const int top[5] = {0, 1, 1, 2, 3}, bottom[5] = {0, 1, 2, 3, 3};
    // Five video frames hold four film pictures. Frame 7 is 4 + top[2] = 5 and 4 + bottom[2] = 6,
    // so it mixes two pictures, as the third and fourth of each five do.
    const int32_t film_top = n / 5 * 4 + top[n % 5], film_bottom = n / 5 * 4 + bottom[n % 5];
    std::vector<uint8_t> other;
    // The counter shows the film picture's number, not the video frame's.
    paint_frame(film_top, width, height, pixels, film_top * 8);
    paint_frame(film_bottom, width, height, other, film_bottom * 8);
    const size_t row = size_t(width) * 4;
    // y counts from the top while rows are stored bottom-up: at height 480, y = 1 is stored row
    // 478.
    for (int32_t y = 1; y < height; y += 2) {  // picture rows of the bottom field
        const size_t at = size_t(height - 1 - y) * row;
        std::copy(other.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(at + row),
                  pixels.begin() + std::ptrdiff_t(at));
    }
}

void TestHost::paint_frame(int32_t n, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                           int32_t shift) {
    // Seven bars (white, yellow, cyan, green, magenta, red, blue) over the
    // upper part, the frame number in 16 binary cells below.
    static const uint8_t bars[7][3] = {{191, 191, 191}, {0, 191, 191}, {191, 191, 0}, {0, 191, 0},
                                       {191, 0, 191},   {0, 0, 191},   {191, 0, 0}};
    pixels.resize(size_t(width) * size_t(height) * 4);
    const int32_t band = height * 3 / 4;
    const size_t row_bytes = size_t(width) * 4;
    std::vector<uint8_t> bar_row(row_bytes), count_row(row_bytes);
    for (int32_t x = 0; x < width; ++x) {
        // Bars pushed off one side return at the other: at width 720 and shift 8, column 716 shows
        // the colour of column 4.
        const int32_t xs = (x + shift) % std::max(width, 1);
        const uint8_t* c = bars[std::min(xs * 7 / std::max(width, 1), 6)];
        uint8_t* p = bar_row.data() + size_t(x) * 4;
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 0;
        // The highest bit is leftmost. At width 720 a cell is 45 pixels wide, and column 675
        // begins bit 0. Only the low 16 bits of n show.
        const int bit = 15 - std::min(x * 16 / std::max(width, 1), 15);
        const uint8_t v = (n >> bit & 1) ? 235 : 16;
        uint8_t* q = count_row.data() + size_t(x) * 4;
        q[0] = q[1] = q[2] = v, q[3] = 0;
    }
    for (int32_t y = 0; y < height; ++y)  // bottom-up
        std::memcpy(pixels.data() + size_t(height - 1 - y) * row_bytes,
                    (y < band ? bar_row : count_row).data(), row_bytes);
}

std::vector<int16_t> TestHost::frame_audio(int32_t n) const {
    // Sample frames of video frame n, so that the running total stays exact.
    const int64_t per = int64_t(src.audio_rate) * src.rate_div;
    // Both ends are rounded down from the start of the film, so each frame begins where the last
    // ended. At 48000 Hz and 30000/1001, frames 0 to 4 get 1601, 1602, 1601, 1602 and 1602
    // samples, 8008 together.
    const int64_t from = int64_t(n) * per / src.rate_num, to = int64_t(n + 1) * per / src.rate_num;
    const int channels = src.stereo ? 2 : 1;
    std::vector<int16_t> out(size_t(to - from) * size_t(channels));
    for (int64_t i = from; i < to; ++i) {
        // i counts from frame 0, not from this frame's start, so the sine runs on unbroken across
        // frames.
        const double v = 8000.0 * std::sin(2 * M_PI * 1000.0 * double(i) / src.audio_rate);
        for (int c = 0; c < channels; ++c)
            out[size_t(i - from) * size_t(channels) + size_t(c)] = int16_t(v);
    }
    return out;
}

}  // namespace premiere
