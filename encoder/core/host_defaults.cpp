// Weak stand-ins for the host callbacks, so that a host links only what it implements. Each
// refuses what it cannot do and says so.
#include <cstdio>

#include "vireo/text.h"
#include "vireo/vireo.h"

#define VIREO_WEAK __attribute__((weak))

extern "C" {

VIREO_WEAK void app_log_line(const char* line) {
    std::fputs(line, stderr);
}

VIREO_WEAK void app_notify_loop_start(void) {}
VIREO_WEAK void app_notify_encoding_start(void) {}
VIREO_WEAK void app_notify_progress(int, int, uint32_t, uint32_t, double, double, int, int, double,
                                    double, double, int) {}
VIREO_WEAK void app_notify_encoding_stop(void) {}
VIREO_WEAK int app_encoding_start_hook(char*) {
    return 0;
}
VIREO_WEAK int app_sync_hook(char*) {
    return 0;
}

VIREO_WEAK int app_video_frame_get(char* text, void*, int, uint8_t**, uint32_t*, int*) {
    vireo::textCopy(text, "the host supplies no source frames");
    return 2;
}

VIREO_WEAK int app_video_frame_release(void*, int, uint8_t*) {
    return 0;
}
VIREO_WEAK int app_audio_rate_index(void) {
    return 1;
}

VIREO_WEAK int app_audio_sample_rate(void) {
    switch (app_audio_rate_index()) {
        case 0:
            return 32000;
        case 1:
            return 44100;
        case 2:
            return 48000;
        default:
            return 0;
    }
}

VIREO_WEAK int app_audio_read_split(char* message, int64_t, int, int16_t*, int16_t*) {
    vireo::textCopy(message, "the host supplies no audio");
    return -1;
}

VIREO_WEAK int app_audio_read_mono(char* message, int64_t, int, int16_t*) {
    vireo::textCopy(message, "the host supplies no audio");
    return -1;
}

VIREO_WEAK int app_audio_read_pcm(char* message, int64_t, int, void*) {
    vireo::textCopy(message, "the host supplies no audio");
    return -1;
}

VIREO_WEAK void* fexp_get_buffer(vireo_writer, char* error_text, int) {
    vireo::textCopy(error_text, "the host supplies no file writer");
    return nullptr;
}

VIREO_WEAK int fexp_commit(vireo_writer, char* error_text, int) {
    vireo::textCopy(error_text, "the host supplies no file writer");
    return -1;
}
}
