// The performance report: how the last pass's time divided between reading,
// decoding, colour conversion and the encoder itself.
#include <cstdio>

#include "vireo/sources/MediaSource.h"
#include "vireosp/run/RunState.h"

namespace vireosp {

namespace {
// Two clocks from the same moment: ticks give the elapsed seconds, the timer gives the total that
// the stages are measured against.
struct perf_start {
    uint32_t tick = 0;
    uint64_t timer = 0;
};
// Overwritten by each reset, so a report covers only the time since the latest one.
perf_start g_start;
}  // namespace

void perf_reset() {
    sources::timers().reset();
    g_start.tick = tick_count();
    g_start.timer = sources::timer_now();
}

// Splits the elapsed seconds in proportion to the timer sums, so the timer's unit cancels out.
// With a total of 1000, 20 seconds elapsed and 100 spent reading, reading shows 2.000 seconds and
// 10 %. What the three measured stages leave is shown as encoding.
std::string perf_report_text(const perf_figures& f) {
    static const double kRates[8] = {24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50,
                                     60000.0 / 1001, 60};
    // The index counts from 1, hence the - 1. Outside 1 to 8 the rate is 0 and the source length
    // prints as zero; index 3 with 250 frames gives 10 seconds.
    const double rate = f.frame_rate >= 1 && f.frame_rate <= 8 ? kRates[f.frame_rate - 1] : 0;
    const double source = rate > 0 ? double(f.frames) / rate : 0.0;
    // The stages' sums can outrun the total by a rounding; the rest never goes negative.
    const uint64_t parts = f.reading + f.decoding + f.conversion;
    const uint64_t rest = f.total > parts ? f.total - parts : 0;
    const double t = f.total > 0 ? double(f.total) : 0.0;
    // A zero total yields zeros here and in share() instead of a division by zero.
    auto secs = [&](uint64_t v) { return t > 0 ? double(v) * f.elapsed / t : 0.0; };
    auto share = [&](uint64_t v) { return t > 0 ? double(v) * 100.0 / t : 0.0; };
    char buf[1024];
    std::snprintf(
        buf, sizeof buf,
        ">>>> Performance <<<<\n Source : %8.3f seconds (%ld frames)\n Elapsed: %8.3f seconds\n"
        "---------------------------------------------------\n"
        " >> File reading               %8.3f %8.3f %%\n"
        " >> Decoding                   %8.3f %8.3f %%\n"
        " >> RGB -> YUY2                %8.3f %8.3f %%\n"
        "---------------------------------------------------\n"
        " >> MPEG encoding              %8.3f %8.3f %%\n",
        source, long(f.frames), f.elapsed, secs(f.reading), share(f.reading), secs(f.decoding),
        share(f.decoding), secs(f.conversion), share(f.conversion), secs(rest), share(rest));
    return buf;
}

void perf_report(const sources::job& j) {
    const sources::source_timers& tm = sources::timers();
    perf_figures f;
    f.frame_rate = j.settings.frame_rate;
    f.frames = int32_t(tm.frames_converted.load());
    // Unsigned 32-bit subtraction survives one wrap of the tick count; the factor turns
    // milliseconds into seconds.
    f.elapsed = uint32_t(tick_count() - g_start.tick) * 0.001;
    f.total = sources::timer_now() - g_start.timer;
    f.reading = tm.file_reading;
    f.decoding = tm.decoding;
    f.conversion = tm.conversion;
    std::fputs(perf_report_text(f).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace vireosp
