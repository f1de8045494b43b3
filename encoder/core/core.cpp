#include "vireo/core.h"

#include <algorithm>
#include <cstring>

#include "vireo/control/fetch.h"
#include "vireo/log.h"
#include "vireo/os/helper_pool.h"
#include "vireo/params.h"
#include "vireo/steps.h"
#include "vireo/text.h"

namespace vireo {

vireo_core& core() {
    static vireo_core* instance = new vireo_core;  // lives as long as the process
    return *instance;
}

namespace {
// Wakes every worker waiting at a meeting point so that it sees an error or the abort at once.
void wakeMeetings() {
    vireo_core& c = core();
    for (vireo_meeting* m : {&c.meetings[0], &c.meetings[1], &c.meetings[2], &c.meetings[3],
                             &c.meetings[4], &c.worker_start, &c.worker_end}) {
        os::LockGuard g(m->lock);
        m->cond.notify_all();
    }
    c.preanalysis_cond.notify_all();
}
}  // namespace

void vireo_thread_error(const char* tag, int site, int code, const char* text) {
    (void)tag, (void)site, (void)code;
    vireo_core& c = core();
    if (c.error.count.fetch_add(1, std::memory_order_acq_rel) + 1 == 1) {
        textCopy(c.error.text, text, sizeof c.error.text);
        vireo_log_error_text(c.error.text);
    }
    wakeMeetings();
}

void vireo_error_reset() {
    vireo_core& c = core();
    c.error.count.store(0);
    c.error.abort.store(0);
    std::memset(c.error.text, 0, sizeof c.error.text);
}

void vireo_abort() {
    core().error.abort.store(1, std::memory_order_release);
    wakeMeetings();
}

int vireo_wait_or_abort(os::Event& event) {
    vireo_error_record& e = core().error;
    for (;;) {
        if (e.count.load(std::memory_order_acquire) != 0) return -1;
        if (e.abort.load(std::memory_order_acquire) != 0) return 0;
        if (event.wait(kWaitSliceMs)) return 0;
    }
}

int vireo_meet(vireo_meeting& point, int worker) {
    (void)worker;
    vireo_error_record& e = core().error;
    std::unique_lock<os::Lock> lock(point.lock);
    if (e.count.load(std::memory_order_acquire) != 0) return -1;
    if (e.abort.load(std::memory_order_acquire) != 0) return 0;
    const uint64_t generation = point.generation;
    if (++point.arrived == 2) {
        point.arrived = 0;
        ++point.generation;
        point.cond.notify_all();
        return 0;
    }
    for (;;) {
        point.cond.wait_for(lock, std::chrono::milliseconds(kMeetTimeoutMs), [&] {
            return point.generation != generation || e.count.load() != 0 || e.abort.load() != 0;
        });
        if (e.count.load(std::memory_order_acquire) != 0) return -1;
        if (e.abort.load(std::memory_order_acquire) != 0) return 0;
        if (point.generation != generation) return 0;
    }
}

int vireo_preanalysis_wait_previous(int frame) {
    if (frame <= 0) return 0;
    vireo_core& c = core();
    const vireo_picture& previous = picture(frame - 1);
    vireo_error_record& e = c.error;
    std::unique_lock<os::Lock> lock(c.preanalysis_lock);
    for (;;) {
        if (previous.preanalysed.load(std::memory_order_acquire) == frame) return 0;
        if (e.count.load() != 0) return -1;
        if (e.abort.load() != 0) return 0;
        c.preanalysis_cond.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs));
    }
}

void vireo_preanalysis_done(int frame) {
    vireo_core& c = core();
    {
        os::LockGuard g(c.preanalysis_lock);
        // Records the intake number plus one, so a stale record of frame - 64 never matches.
        picture(frame).preanalysed.store(frame + 1, std::memory_order_release);
    }
    c.preanalysis_cond.notify_all();
}

int vireo_rendezvous(int point, int worker) {
    return vireo_meet(core().meetings[point], worker);
}

int vireo_processors_used(int max_processors, int system_processors, int nt_flag) {
    const int available = nt_flag ? std::max(1, system_processors) : 1;
    return std::min(std::max(std::min(max_processors, 2), 1), available);
}

int vireo_audio_rate(char* error_text, int* rate_hz) {
    const int rate = app_audio_sample_rate();
    if (checkAudioSampleRate(error_text, rate) < 0) return -1;
    *rate_hz = rate;
    return 0;
}

namespace {

bool cpuHasSse2() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}

void passFinish(vireo_core& c) {
    std::lock_guard<os::Lock> g(c.fetch_lock);
    if (const int r = fetch_release_all(nullptr); r != 0) {
        char text[64];
        textFormat(text, "app_video_frame_release failed (%d)", r);
        vireo_thread_error("release", 0, -1, text);
    }
    app_notify_encoding_stop();
}

void threadBody(int worker) {
    vireo_core& c = core();
    vireo_thread_events& ev = worker < 0 ? c.control_events : c.worker_events[worker];
    if (worker >= 0) vireo_meet(c.worker_start, worker);
    for (;;) {
        ev.ready.set();
        ev.go.wait();
        ev.acknowledge.set();
        if (c.terminate.load(std::memory_order_acquire)) break;
        // The control thread borrows worker A's text: the two never run in the same mode.
        char* text = c.loop_text[worker < 0 ? 0 : worker];
        text[0] = '\0';
        if (vireo_encoding_loop(worker, text) < 0) vireo_thread_error("thread", worker, -1, text);
        // The last thread of the pass out gives every held frame back, then tells the host.
        if (c.pass_threads.fetch_sub(1, std::memory_order_acq_rel) == 1) passFinish(c);
        ev.done.set();
    }
    if (worker >= 0) vireo_meet(c.worker_end, worker);
}

void wake(vireo_thread_events& ev) {
    ev.ready.wait();
    ev.go.set();
    ev.acknowledge.wait();
}

void resetMeetings(vireo_core& c) {
    for (vireo_meeting& m : c.meetings) m.reset();
}

}  // namespace

}  // namespace vireo

using namespace vireo;

extern "C" {

int vireo_create(char* error_text, int max_processors, int worker_priority, int audio_priority) {
    vireo_core& c = core();
    if (error_text) error_text[0] = '\0';
    vireo_log_open();
    if (c.created) {
        textCopy(error_text, "vireo_create: the core is already created");
        vireo_log_error_text(error_text);
        return -1;
    }
    c.sse2_flag = cpuHasSse2() ? 1 : 0;
    c.nt_flag = 1;
    helpers_threads();  // the helpers take the host's processors, not a pinned worker's
    c.processor_count = vireo_processors_used(max_processors, os::processorCount(), c.nt_flag);
    // As many threads work as the host gave processors: beyond the one or two of the loop,
    // helpers share the steps out.
    const int working = std::clamp(max_processors, 1, std::max(1, os::processorCount()));
    c.helper_threads = working - c.processor_count + 1;
    helpers_set_threads(c.helper_threads);

    c.terminate.store(0);
    // A stale abort or error of an earlier job would let one worker skip the start meeting.
    vireo_error_reset();
    resetMeetings(c);
    c.worker_start.reset();
    c.worker_end.reset();
    if (c.processor_count == 2) {
        // Pinned only when the host asks: worker B on the first processor the process may
        // use, worker A on the second.
        const bool pin = c.pin_workers.load();
        c.workers[0].start([] { threadBody(0); }, worker_priority, pin ? 2 : 0);
        c.workers[1].start([] { threadBody(1); }, worker_priority, pin ? 1 : 0);
    }
    c.control.start([] { threadBody(-1); }, worker_priority);
    if (vireo_loop_steps.audio_thread_start) vireo_loop_steps.audio_thread_start(audio_priority);
    c.created = true;
    return 0;
}

int vireo_set_params(char* error_text, const vireo_params* params) {
    if (validateParams(error_text, *params, false) < 0) {
        vireo_log_error_text(error_text);
        return -1;
    }
    encoding_setup(*params);
    if (vireo_loop_steps.vinfo_reset) vireo_loop_steps.vinfo_reset();
    return 0;
}

void vireo_get_params(vireo_params* params) {
    *params = core().params;
}

int vireo_encoding_init(char* error_text, const vireo_params* params, int fetch_option,
                        vireo_writer w0, vireo_writer w1) {
    vireo_core& c = core();
    if (error_text) error_text[0] = '\0';
    if (validateParams(error_text, *params, true) < 0) {
        vireo_log_error_text(error_text);
        return -1;
    }
    if (c.params.ve_vinfo_enable)
        vireo_set_params(error_text, params);
    else
        encoding_setup(*params);
    const vireo_params& p = c.params;

    c.fetch_option = fetch_option;
    c.video_writer = c.audio_writer = c.mux_writer = nullptr;
    if (p.xe_exec_mode != XE_EXEC_MODE_ES) {
        c.mux_writer = w0;
    } else {
        c.video_writer = w0;
        c.audio_writer = w1;
    }
    if (!p.ve_video_enable) c.video_writer = c.mux_writer = nullptr;
    if (!p.ae_audio_enable) c.audio_writer = nullptr;

    int result = 0;
    if ((p.xe_exec_mode != XE_EXEC_MODE_ES || p.ae_audio_enable) && vireo_loop_steps.audio_init)
        result = vireo_loop_steps.audio_init(error_text, c.audio_writer);
    if (p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
        p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR) {
        if (result >= 0)
            result = vireo_loop_steps.multipass_plan(error_text);
        else
            vireo_loop_steps.vinfo_reset();  // closes the information file
    }
    return result;
}

int vireo_encoding_start(char* error_text) {
    vireo_core& c = core();
    if (error_text) error_text[0] = '\0';
    if (!c.created) {
        textCopy(error_text, "vireo_encoding_start: the core is not created");
        return -1;
    }
    c.terminate.store(0);
    vireo_error_reset();
    resetMeetings(c);
    c.running.store(1);
    if (app_encoding_start_hook(error_text) != 0) {
        vireo_thread_error("start", 0, -1, error_text);
        vireo_thread_error("start", 1, -1, error_text);
        c.running.store(0);
        return -1;
    }
    c.sync_hook.store(1);
    c.started = true;
    c.pass_threads.store(c.processor_count == 2 ? 2 : 1);
    if (c.processor_count == 2) {
        for (auto& ev : c.worker_events) ev.ready.wait();
        for (auto& ev : c.worker_events) ev.go.set();
        for (auto& ev : c.worker_events) ev.acknowledge.wait();
    } else {
        wake(c.control_events);
    }
    return 0;
}

int vireo_encoding_stop(char* error_text) {
    if (error_text) error_text[0] = '\0';
    core().running.store(0);
    return 0;
}

int vireo_encoding_stop_sync(char* error_text) {
    vireo_core& c = core();
    if (error_text) error_text[0] = '\0';
    c.running.store(0);
    // Nothing to wait for when no pass was started (or it was already waited for).
    if (!c.created || !c.started) return 0;
    c.started = false;
    if (c.processor_count == 2) {
        for (auto& ev : c.worker_events) ev.done.wait();
    } else {
        c.control_events.done.wait();
    }
    return 0;
}

int vireo_terminate(char* error_text) {
    vireo_core& c = core();
    if (error_text) error_text[0] = '\0';
    if (c.created) {
        c.terminate.store(1);
        // A pass still running ends at its next scheduler turn.
        c.running.store(0);
        if (c.processor_count == 2) {
            for (auto& ev : c.worker_events) ev.ready.wait();
            for (auto& ev : c.worker_events) ev.go.set();
            for (auto& ev : c.worker_events) ev.acknowledge.wait();
            for (auto& t : c.workers) t.join();
        }
        wake(c.control_events);
        c.control.join();
        if (vireo_loop_steps.audio_thread_stop) vireo_loop_steps.audio_thread_stop();
        for (auto* ev : {&c.worker_events[0], &c.worker_events[1], &c.control_events}) {
            ev->ready.reset();
            ev->go.reset();
            ev->acknowledge.reset();
            ev->done.reset();
        }
        c.created = false;
        c.started = false;
        c.processor_count = 0;
    }
    vireo_log_close();
    return 0;
}

int vireo_get_error(char* text) {
    vireo_core& c = core();
    if (text == nullptr) return c.error.count.load();
    text[0] = '\0';
    const int count = c.error.count.load();
    if (count == 0) return 0;
    textCopy(text, c.error.text);
    return count;
}

void vireo_set_worker_pinning(int on) {
    core().pin_workers.store(on != 0);
}

int vireo_get_error_count(void) {
    return core().error.count.load();
}
int vireo_get_processor_count(void) {
    return core().processor_count;
}
int vireo_get_sse2(void) {
    return core().sse2_flag;
}

int vireo_get_chapters(vireo_pulldown_entry* list) {
    const vireo_pulldown_entry* src = core().setup.pulldown_out;
    int i = 0;
    for (; i < kPulldownOut - 1 && src[i].frame_key != 0; ++i) list[i] = src[i];
    list[i].frame_key = 0;
    return 0;
}
}
