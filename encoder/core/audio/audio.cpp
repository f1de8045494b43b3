#include "vireo/audio/audio.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "vireo/audio/l2.h"
#include "vireo/core.h"
#include "vireo/mux/mux.h"
#include "vireo/text.h"

namespace vireo {
namespace {

struct AudioState {
    os::Thread thread;
    os::Event wake;
    std::atomic<int> run_state{0};
    std::atomic<bool> error{false};
    char message[VIREO_ERRTEXT_MAX] = {};
    vireo_writer writer = nullptr;
    int64_t start_sample = 0;
    std::atomic<int64_t> target{0};
    std::atomic<int64_t> done{0};
    double samples_per_field = 0;
    int stereo = 0;
    int channels = 2;
    int rate = 44100;
    int exec_mode = 0;
    bool multiplexed = false;
    bool pcm = false;
    bool started = false;  // set up for this encoding
    alignas(64) uint32_t frame[kL2BufferWords] = {};
    uint8_t wav[kWavHeaderBytes] = {};
    uint8_t aiff[kAiffHeaderBytes] = {};
    l2_encoder coder;
};

AudioState& state() {
    static AudioState s;
    return s;
}

void put32le(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> 8 * i);
}
void put16le(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32be(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put16be(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// 80-bit IEEE 754 extended precision, big-endian, for a positive integer.
void putExtended(uint8_t* p, uint32_t value) {
    std::memset(p, 0, 10);
    if (value == 0) return;
    int exponent = 31;
    while (!(value & 0x80000000u)) {
        value <<= 1;
        --exponent;
    }
    put16be(p, static_cast<uint32_t>(16383 + exponent));
    put32be(p + 2, value);
}

int fail(AudioState& s, char* message) {
    vireo_thread_error("audio", 0, -1, message);
    s.error.store(true);
    return -1;
}

int encodeLayer2(AudioState& s, char* message) {
    while (s.target.load() > s.done.load()) {
        const int n = s.stereo ? l2_next_frame_stereo(s.coder) : l2_next_frame_mono(s.coder);
        const int64_t position = s.start_sample + s.done.load();
        if (s.stereo) {
            if (app_audio_read_split(message, position, kL2FrameSamples, s.coder.input[0],
                                     s.coder.input[1]) != 0) {
                textCopy(message, "Audio data seems shorter than Video");
                return fail(s, message);
            }
            l2_encode_frame_stereo(s.coder, s.frame);
        } else {
            if (app_audio_read_mono(message, position, kL2FrameSamples, s.coder.input[0]) != 0) {
                if (message[0] == '\0') textCopy(message, "Audio data seems shorter than Video");
                return fail(s, message);
            }
            l2_encode_frame_mono(s.coder, s.frame);
        }
        const int room = (n + 3) & ~3;
        if (s.multiplexed) {
            auto* area = static_cast<uint32_t*>(mux_audio_reserve(message, room));
            if (area == nullptr) return fail(s, message);
            swap_words(area, s.frame, (n + 3) / 4);
            if (mux_audio_commit(message, n, kL2FrameSamples) != 0) return fail(s, message);
        } else {
            auto* area = static_cast<uint8_t*>(fexp_get_buffer(s.writer, message, room));
            if (area == nullptr) return fail(s, message);
            uint32_t swapped[kL2BufferWords];
            swap_words(swapped, s.frame, (n + 3) / 4);
            std::memcpy(area, swapped, static_cast<size_t>(room));
            if (fexp_commit(s.writer, message, n) < 0) return fail(s, message);
        }
        s.done.fetch_add(kL2FrameSamples);
    }
    return 0;
}

int copyPcm(AudioState& s, char* message) {
    while (s.target.load() > s.done.load()) {
        const int k = static_cast<int>(std::min<int64_t>(s.target.load() - s.done.load(), 2048));
        const int bytes = s.channels * k * 2;
        auto* area = static_cast<uint8_t*>(fexp_get_buffer(s.writer, message, bytes));
        if (area == nullptr) return fail(s, message);
        if (app_audio_read_pcm(message, s.start_sample + s.done.load(), k, area) != 0) {
            if (message[0] == '\0') textCopy(message, "Audio data seems shorter than Video");
            return fail(s, message);
        }
        if (s.exec_mode == 3)
            for (int i = 0; i + 1 < bytes; i += 2) std::swap(area[i], area[i + 1]);
        if (fexp_commit(s.writer, message, bytes) < 0) return fail(s, message);
        s.done.fetch_add(k);
    }
    return 0;
}

void threadBody() {
    AudioState& s = state();
    for (;;) {
        s.wake.wait();
        if (s.run_state.load() == 1) break;
        s.message[0] = '\0';
        if (s.started && audio_encode_pending(s.message) < 0) {
            // The error flag keeps this encoding's audio idle; the thread serves the next one.
            continue;
        }
    }
}

}  // namespace

int audio_thread_start(int priority) {
    AudioState& s = state();
    if (s.thread.running()) return 0;
    s.wake.reset();
    s.run_state.store(0);
    s.thread.start(threadBody, priority);
    return 0;
}

void audio_thread_stop() {
    AudioState& s = state();
    if (!s.thread.running()) return;
    s.run_state.store(1);
    s.wake.set();
    s.thread.join();
}

int audio_encoding_init(char*, vireo_writer writer) {
    AudioState& s = state();
    s.writer = writer;
    s.start_sample = 0;
    s.target.store(0);
    s.done.store(0);
    s.error.store(false);
    s.started = false;
    s.run_state.store(2);
    mux_encoding_reset();
    return 0;
}

int audio_setup(char* message, int ae_exec_mode, int ae_mpg_mode, int ae_mpg_brate, int rate_hz,
                int ae_mpg_crc, float frame_rate, int start_field) {
    AudioState& s = state();
    const int xe = core().params.xe_exec_mode;
    s.multiplexed = xe != XE_EXEC_MODE_ES;
    s.exec_mode = ae_exec_mode;
    s.pcm = !s.multiplexed && ae_exec_mode != AE_EXEC_MODE_MPG;
    s.rate = rate_hz;
    if (rate_hz <= 0 || frame_rate <= 0) {
        textFormat(message, "MPEG/AUDIO: sampling frequency %d Hz is not allowed phase %d", rate_hz,
                   1);
        return -1;
    }
    s.samples_per_field = rate_hz / (2.0 * frame_rate);
    s.start_sample = static_cast<int64_t>(std::floor(start_field * s.samples_per_field));
    s.stereo = ae_mpg_mode;
    s.channels = ae_mpg_mode == 0 ? 1 : 2;
    if (s.pcm) {
        s.started = true;
        return 0;
    }
    l2_settings set{};
    set.mode = ae_mpg_mode == 0   ? L2_SINGLE_CHANNEL
               : ae_mpg_mode == 2 ? L2_JOINT_STEREO
               : ae_mpg_mode == 3 ? L2_DUAL_CHANNEL
                                  : L2_STEREO;
    set.crc = ae_mpg_crc != 0;
    set.bitrate_index = l2_bitrate_index(ae_mpg_brate);
    set.sampling_index = l2_sampling_index(rate_hz);
    // Index 0 is the free format, which this coder does not write.
    if (set.bitrate_index <= 0) {
        textFormat(message, "MPEG/AUDIO: bitrate %d kbps is not allowed phase %d/layer 2",
                   ae_mpg_brate, 1);
        return -1;
    }
    if (set.sampling_index < 0) {
        textFormat(message, "MPEG/AUDIO: sampling frequency %d Hz is not allowed phase %d", rate_hz,
                   1);
        return -1;
    }
    l2_init(s.coder, set);
    if (s.multiplexed) mux_audio_init(rate_hz, ae_mpg_brate * 1000);
    s.started = true;
    return 0;
}

int audio_reserve_header(char* message) {
    AudioState& s = state();
    if (s.multiplexed || (s.exec_mode != 2 && s.exec_mode != 3)) return 0;
    const int bytes = s.exec_mode == 2 ? kWavHeaderBytes : kAiffHeaderBytes;
    if (fexp_get_buffer(s.writer, message, bytes) == nullptr ||
        fexp_commit(s.writer, message, bytes) < 0)
        return fail(s, message);
    return 0;
}

int audio_advance(int mode, char* message, int field_count) {
    AudioState& s = state();
    if (!s.started) return 0;
    const int64_t target = static_cast<int64_t>(std::floor(field_count * s.samples_per_field));
    if (target <= s.target.load()) return 0;
    s.target.store(target);
    if (mode < 0) return audio_encode_pending(message);
    s.wake.set();
    return 0;
}

int audio_encode_pending(char* message) {
    AudioState& s = state();
    if (s.error.load()) return -1;
    return s.pcm ? copyPcm(s, message) : encodeLayer2(s, message);
}

int audio_finish() {
    AudioState& s = state();
    if (!s.started) return 0;
    if (!s.error.load()) {
        if (s.thread.running()) {
            s.wake.set();
            while (s.done.load() < s.target.load() && !s.error.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
            audio_encode_pending(s.message);
        }
    }
    if (s.multiplexed) return 0;
    if ((s.exec_mode == 2 || s.exec_mode == 3) && !s.error.load()) {
        const int64_t length = int64_t{s.channels} * s.target.load() * 2;
        if (length > 0xFFFFFFFFll - 46) return -1;
        const auto data = static_cast<uint32_t>(length);
        if (s.exec_mode == 2)
            audio_build_wav_header(s.wav, s.channels, s.rate, data);
        else
            audio_build_aiff_header(s.aiff, s.channels, s.rate, data);
    }
    return 0;
}

void audio_wav_header_copy(uint8_t* destination) {
    std::memcpy(destination, state().wav, kWavHeaderBytes);
}
void audio_aiff_header_copy(uint8_t* destination) {
    std::memcpy(destination, state().aiff, kAiffHeaderBytes);
}

int64_t audio_target_samples() {
    return state().target.load();
}
int64_t audio_done_samples() {
    return state().done.load();
}
bool audio_failed() {
    return state().error.load();
}

void audio_build_wav_header(uint8_t* p, int channels, int rate, uint32_t data) {
    std::memcpy(p, "RIFF", 4);
    put32le(p + 4, data + 36);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32le(p + 16, 16);
    put16le(p + 20, 1);
    put16le(p + 22, static_cast<uint32_t>(channels));
    put32le(p + 24, static_cast<uint32_t>(rate));
    put32le(p + 28, static_cast<uint32_t>(rate * channels * 2));
    put16le(p + 32, static_cast<uint32_t>(channels * 2));
    put16le(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put32le(p + 40, data);
}

void audio_build_aiff_header(uint8_t* p, int channels, int rate, uint32_t data) {
    std::memcpy(p, "FORM", 4);
    put32be(p + 4, data + 46);
    std::memcpy(p + 8, "AIFFCOMM", 8);
    put32be(p + 16, 18);
    put16be(p + 20, static_cast<uint32_t>(channels));
    put32be(p + 22, data / static_cast<uint32_t>(channels * 2));
    put16be(p + 26, 16);
    putExtended(p + 28, static_cast<uint32_t>(rate));
    std::memcpy(p + 38, "SSND", 4);
    put32be(p + 42, data + 8);
    put32be(p + 46, 0);
    put32be(p + 50, 0);
}

void swap_words(uint32_t* destination, const uint32_t* source, int count) {
    for (int i = 0; i < count; ++i) destination[i] = __builtin_bswap32(source[i]);
}

void swap_samples(uint32_t* destination, const uint32_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t v = source[i];
        destination[i] = (v & 0x00FF00FFu) << 8 | (v & 0xFF00FF00u) >> 8;
    }
}

int audio_step_catch_up(int field, char* error_text) {
    return audio_advance(0, error_text, field);
}

int audio_step_finish(char*) {
    return audio_finish();
}

}  // namespace vireo
