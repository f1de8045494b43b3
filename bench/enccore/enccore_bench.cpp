// Prints the time of the encoder core's own paths: the input colour conversion of a frame,
// the set-up of an encoding, and the encoding loop's overhead per picture (coding stubbed)
// with one and with two workers (the two taking turns). Each figure is the median [min .. max]
// of five runs, the CPU median (all threads) beside it; the machine's load comes first.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/RunStats.h"
#include "vireo/convert.h"
#include "vireo/vireo.h"

namespace {

int g_frames = 0;
std::atomic<int> g_stops{0};
std::vector<uint8_t> g_frame(720 * 2 * 480);
std::vector<uint8_t> g_room(1 << 16);

void convertFrames() {
    const int w = 720, h = 480, reps = 200;
    std::vector<uint8_t> bgrx(w * 4 * h), bgr(w * 3 * h), yuy2(w * 2 * h);
    for (size_t i = 0; i < bgrx.size(); ++i) bgrx[i] = static_cast<uint8_t>(i * 31);
    for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i * 17);
    struct K {
        const char* name;
        vireo_row_kernel fn;
        const uint8_t* src;
        int bytes;
    } kernels[] = {
        {"bgrx_to_yuy2_studio", bgrx_to_yuy2_studio, bgrx.data(), 4},
        {"bgrx_half_to_yuy2_studio", bgrx_half_to_yuy2_studio, bgrx.data(), 4},
        {"bgr_to_yuy2_full", bgr_to_yuy2_full, bgr.data(), 3},
        {"bgr_half_to_yuy2_full", bgr_half_to_yuy2_full, bgr.data(), 3},
        {"yuy2_avg_rows", yuy2_avg_rows, yuy2.data(), 2},
    };
    for (const K& k : kernels) {
        const benchstats::Runs runs = benchstats::Repeat(5, [&] {
            for (int r = 0; r < reps; ++r)
                for (int y = 0; y < h; ++y)
                    k.fn(yuy2.data() + (k.fn == yuy2_avg_rows ? 0 : y * w * 2),
                         k.src + y * w * k.bytes, w);
        });
        std::printf("%-26s %s ms per 720x480 frame\n", k.name,
                    benchstats::WallCpu(runs, 3, 1000.0 / reps).c_str());
    }
}

void setUp() {
    auto p = std::make_unique<vireo_params>();
    vireo_params_default(p.get());
    p->ve_zone.dither = 1;
    p->ve_zone.h_filter = 1;
    char text[VIREO_ERRTEXT_MAX];
    vireo_set_params(text, p.get());  // first call carves the picture pool
    const int reps = 20;
    const benchstats::Runs runs = benchstats::Repeat(5, [&] {
        for (int i = 0; i < reps; ++i) vireo_set_params(text, p.get());
    });
    std::printf("%-26s %s ms\n", "encoding set-up",
                benchstats::WallCpu(runs, 3, 1000.0 / reps).c_str());
}

// One run of the loop over g_frames pictures with `processors` workers.
benchstats::Sample loop(int processors, int& workers) {
    auto p = std::make_unique<vireo_params>();
    vireo_params_default(p.get());
    char text[VIREO_ERRTEXT_MAX];
    static int writer;
    g_frames = 3000;
    g_stops = 0;
    vireo_create(text, processors, 0, 0);
    vireo_encoding_init(text, p.get(), 0, &writer, nullptr);
    const benchstats::Sample s = benchstats::Measure([&] {
        vireo_encoding_start(text);
        while (g_stops == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        vireo_encoding_stop_sync(text);
    });
    workers = vireo_get_processor_count();
    vireo_terminate(text);
    return s;
}

void loops() {
    int workers[2] = {0, 0};
    const std::vector<benchstats::Runs> runs = benchstats::Alternate(
        5, {[&] { return loop(1, workers[0]); }, [&] { return loop(2, workers[1]); }});
    for (int i = 0; i < 2; ++i)
        std::printf("loop, %d worker(s)            %s ms per picture (%d pictures)\n", workers[i],
                    benchstats::WallCpu(runs[size_t(i)], 4, 1000.0 / g_frames).c_str(), g_frames);
}

}  // namespace

extern "C" {
void app_notify_encoding_stop(void) {
    ++g_stops;
}
int app_video_frame_get(char*, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
    *key = static_cast<uint32_t>(n);
    if (n >= g_frames) return 1;
    *frame = g_frame.data();
    *flag = 0;
    return 0;
}
void* fexp_get_buffer(vireo_writer, char*, int n) {
    return n <= static_cast<int>(g_room.size()) ? g_room.data() : nullptr;
}
int fexp_commit(vireo_writer, char*, int) {
    return 0;
}
}

int main() {
    std::fclose(stderr);  // the core's log lines
    benchstats::PrintLoad();
    convertFrames();
    setUp();
    loops();
    return 0;
}
