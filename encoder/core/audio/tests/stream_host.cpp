#include "vireo/audio/testing/stream_host.h"

#include <cstring>

#include "vireo/testing/audio_rate_index.h"

namespace vireo::test {

StreamHost& streamHost() {
    static StreamHost h;
    return h;
}

void StreamHost::reset() {
    *this = StreamHost{};
}

}  // namespace vireo::test

using vireo::test::streamHost;

extern "C" {

int app_audio_rate_index(void) {
    return vireo::test::audio_rate_index(streamHost().rate);
}

int app_audio_sample_rate(void) {
    return streamHost().rate;
}

static int shortOf(char* message, int64_t position, int count) {
    if (position + count <= streamHost().length) return 0;
    std::strcpy(message, "end of the audio source");
    return 1;
}

int app_audio_read_split(char* message, int64_t position, int count, int16_t* left,
                         int16_t* right) {
    if (shortOf(message, position, count)) return 1;
    for (int i = 0; i < count; ++i) {
        left[i] = streamHost().sample(position + i, 0);
        right[i] = streamHost().sample(position + i, 1);
    }
    return 0;
}

int app_audio_read_mono(char* message, int64_t position, int count, int16_t* samples) {
    if (shortOf(message, position, count)) return 1;
    for (int i = 0; i < count; ++i) samples[i] = streamHost().sample(position + i, 0);
    return 0;
}

int app_audio_read_pcm(char* message, int64_t position, int count, void* buffer) {
    if (shortOf(message, position, count)) return 1;
    auto* out = static_cast<uint8_t*>(buffer);
    const int channels = streamHost().channels;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) {
            const auto v = static_cast<uint16_t>(streamHost().sample(position + i, c));
            *out++ = static_cast<uint8_t>(v);
            *out++ = static_cast<uint8_t>(v >> 8);
        }
    return 0;
}

void* fexp_get_buffer(vireo_writer writer, char* error_text, int count) {
    auto* w = static_cast<vireo::test::MemWriter*>(writer);
    if (w == nullptr) {
        std::strcpy(error_text, "no writer");
        return nullptr;
    }
    w->room.assign(static_cast<size_t>(count) + 16, 0xCD);
    return w->room.data();
}

int fexp_commit(vireo_writer writer, char* error_text, int count) {
    auto* w = static_cast<vireo::test::MemWriter*>(writer);
    if (w->fail_after >= 0 && w->commits >= w->fail_after) {
        std::strcpy(error_text, "disk full");
        return -1;
    }
    ++w->commits;
    w->data.insert(w->data.end(), w->room.begin(), w->room.begin() + count);
    return 0;
}
}
