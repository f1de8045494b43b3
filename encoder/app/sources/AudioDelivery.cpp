// The job's sound: the clips' sound one after the other, each cut to its in
// and out points, as 16-bit PCM at the output rate.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "vireo/sources/Pipeline.h"
#include "vireo/sources/Resampler.h"

namespace sources {

// A reader's rate converter, its input buffer and what it made beyond the
// caller's room.
struct audio_converter {
    audio_converter(int32_t source_rate, int32_t output_rate, int32_t ch)
        : resampler_(source_rate, output_rate, ch), channels(ch == 1 ? 1 : 2) {}
    resampler resampler_;
    int32_t channels;
    std::vector<int16_t> input, pending;
    size_t pending_at = 0;
};

namespace {

// The format is packed: its fields are copied before std::max takes references.
uint32_t block_of(const job* j) {
    const uint32_t align = j->audio.output_format.block_align;
    return std::max<uint32_t>(align, 1);
}

uint32_t out_channels(const job* j) {
    const uint32_t channels = j->audio.output_format.channels;
    return std::max<uint32_t>(channels, 1);
}

void silence(void* buffer, uint32_t samples, uint32_t block) {
    std::memset(buffer, 0, size_t(samples) * block);
}

// Closes the current clip's sound and makes the next clip current. After the
// last clip the last stays current, so that later requests find its end (the
// file writer's loop then ends on 0 samples instead of an error).
clip* next_audio_clip(job* j, std::string& errbuf) {
    clip* c = j->audio.current_audio_clip;
    if (c && c->source) c->source->audio_close_fn(errbuf);
    if (!c || !c->next) return nullptr;
    j->audio.current_audio_clip = c->next;
    return c->next;
}

// Reads up to `n` samples of the current clip's source; pads with silence to n.
int read_direct(job* j, std::string& errbuf, int64_t first, uint32_t n, uint8_t* out) {
    media_source* src = j->audio.current_audio_clip->source.get();
    uint32_t block = block_of(j), done = 0;
    while (done < n) {
        uint32_t bytes = 0, samples = 0;
        int rc = src->audio_read_fn(errbuf, first + done, n - done, out + size_t(done) * block,
                                    (n - done) * block, &bytes, &samples);
        if (rc != 0) return rc;
        if (samples == 0) break;
        done += std::min(samples, n - done);
    }
    silence(out + size_t(done) * block, n - done, block);
    return 0;
}

// Reads `n` source samples at the source position and converts them into
// `out` (room for `room` output samples). Returns the samples delivered.
int read_converted(job* j, std::string& errbuf, uint32_t n, uint8_t* out, uint32_t room,
                   uint32_t* delivered) {
    media_source* src = j->audio.current_audio_clip->source.get();
    if (!j->audio.converter) {
        errbuf = "no rate converter";
        return -1;
    }
    audio_converter& cv = *j->audio.converter;
    uint32_t block = block_of(j);
    cv.input.resize(std::max<size_t>(cv.input.size(), size_t(n) * out_channels(j)));
    uint32_t bytes = 0, samples = 0;
    int rc = src->audio_read_fn(errbuf, j->audio.source_position, n, cv.input.data(),
                                uint32_t(cv.input.size() * 2), &bytes, &samples);
    if (rc != 0) return rc;
    j->audio.source_position += samples;
    uint32_t wrote =
        resample_run(j, samples, cv.input.data(), reinterpret_cast<int16_t*>(out), room * block);
    *delivered = wrote / (out_channels(j) * 2);
    return 0;
}

int core_fetch(job* j, std::string& errbuf, int64_t p, uint32_t c, void* buffer, uint32_t capacity,
               uint32_t* bytes_out, uint32_t* samples_out, bool converting);
int file_fetch(job* j, std::string& errbuf, int64_t p, uint32_t c, void* buffer, uint32_t capacity,
               uint32_t* bytes_out, uint32_t* samples_out, bool converting);

// The fetch functions a job holds: direct or through the rate converter.
template <bool Converting>
int core_fetch_as(job* j, std::string& e, int64_t p, uint32_t c, void* b, uint32_t cap,
                  uint32_t* bo, uint32_t* so) {
    return core_fetch(j, e, p, c, b, cap, bo, so, Converting);
}
template <bool Converting>
int file_fetch_as(job* j, std::string& e, int64_t p, uint32_t c, void* b, uint32_t cap,
                  uint32_t* bo, uint32_t* so) {
    return file_fetch(j, e, p, c, b, cap, bo, so, Converting);
}

int core_fetch(job* j, std::string& errbuf, int64_t p, uint32_t c, void* buffer, uint32_t capacity,
               uint32_t* bytes_out, uint32_t* samples_out, bool converting) {
    uint32_t block = block_of(j);
    c = std::min(c, capacity / block);  // never past the caller's room
    auto* out = static_cast<uint8_t*>(buffer);
    *bytes_out = *samples_out = 0;
    audio_settings& a = j->audio;
    if (!a.current_audio_clip) {
        silence(out, c, block);
        *samples_out = c;
        *bytes_out = c * block;
        return 0;
    }
    if (p >= a.clip_end) {
        if (!next_audio_clip(j, errbuf)) {
            silence(out, c, block);
            *samples_out = c;
            *bytes_out = c * block;
            return 0;
        }
        if (int rc = open_clip_audio(j, errbuf)) return rc;
        return j->core_audio_fetch(j, errbuf, p, c, buffer, capacity, bytes_out, samples_out);
    }
    uint32_t n = uint32_t(std::min<int64_t>(c, a.clip_end - p));
    uint32_t got = n;
    if (!converting) {
        const clip* cl = a.current_audio_clip;
        int64_t first = p - a.clip_base + cl->audio_offset;
        if (int rc = read_direct(j, errbuf, first, n, out)) return rc;
    } else {
        // What the converter gives is delivered, up to the caller's room.
        if (int rc = read_converted(j, errbuf, a.source_chunk, out, capacity / block, &got))
            return rc;
        if (got < n) {
            silence(out + size_t(got) * block, n - got, block);
            got = n;
        }
    }
    *samples_out = got;
    if (got < c) {
        // The clip ends inside the request.
        if (!next_audio_clip(j, errbuf)) {
            silence(out + size_t(got) * block, c - got, block);
            *samples_out = c;
        } else {
            if (int rc = open_clip_audio(j, errbuf)) return rc;
            uint32_t more_bytes = 0, more = 0;
            int rc = j->core_audio_fetch(j, errbuf, p + got, c - got, out + size_t(got) * block,
                                         capacity - got * block, &more_bytes, &more);
            if (rc != 0) return rc;
            *samples_out = got + more;
        }
    }
    *bytes_out = *samples_out * block;
    return 0;
}

int file_fetch(job* j, std::string& errbuf, int64_t p, uint32_t c, void* buffer, uint32_t capacity,
               uint32_t* bytes_out, uint32_t* samples_out, bool converting) {
    *bytes_out = *samples_out = 0;
    audio_settings& a = j->audio;
    if (!a.current_audio_clip) return -1;
    uint32_t block = block_of(j);
    c = std::min(c, capacity / block);
    auto* out = static_cast<uint8_t*>(buffer);
    media_source* src = a.current_audio_clip->source.get();
    int64_t offset = a.current_audio_clip->audio_offset;
    // Reads `want` output samples' worth of the clip into `out`.
    auto read = [&](int64_t pos, uint32_t want, uint8_t* to, uint32_t room, uint32_t* got) {
        uint32_t bytes = 0;
        *got = 0;
        if (!converting)
            return src->audio_read_fn(errbuf, pos - a.clip_base + offset, want, to, room * block,
                                      &bytes, got);
        const uint32_t out_rate = a.output_format.samples_per_sec;
        uint32_t source_samples = uint32_t(uint64_t(want) * a.source_format.samples_per_sec /
                                           std::max<uint32_t>(out_rate, 1));
        return read_converted(j, errbuf, source_samples, to, room, got);
    };
    if (p + c < a.clip_end) {
        uint32_t got = 0;
        if (int rc = read(p, c, out, c, &got)) return rc;
        *samples_out = got;
        *bytes_out = got * block;
        return 0;
    }
    uint32_t done = 0;
    if (p < a.clip_end) {
        uint32_t tail = uint32_t(a.clip_end - p), got = 0;
        if (int rc = read(p, tail, out, c, &got)) return rc;
        done = got;
        if (got > 0 && got < tail) {
            // The converter holds some back: more of this clip follows.
            *samples_out = done;
            *bytes_out = done * block;
            return 0;
        }
        c -= std::min(c, tail);
        p = a.clip_end;
    }
    if (!next_audio_clip(j, errbuf) || c == 0) {
        *samples_out = done;
        *bytes_out = done * block;
        return 0;
    }
    if (int rc = open_clip_audio(j, errbuf)) return rc;
    uint32_t more_bytes = 0, more = 0;
    int rc = j->file_audio_fetch(j, errbuf, p, c, out + size_t(done) * block,
                                 capacity - done * block, &more_bytes, &more);
    if (rc != 0) return rc;
    *samples_out = done + more;
    *bytes_out = *samples_out * block;
    return 0;
}

}  // namespace

double frame_rate_of_code(int32_t code) {
    static constexpr double rates[] = {0.0,  24000.0 / 1001, 24.0,          25.0, 30000.0 / 1001,
                                       30.0, 50.0,           60000.0 / 1001};
    return code >= 0 && code < 8 ? rates[code] : 0.0;
}

void resample_init(job* j, int32_t source_rate, int32_t output_rate, int32_t channels) {
    j->audio.converter = std::make_shared<audio_converter>(source_rate, output_rate, channels);
}

uint32_t resample_run(job* j, uint32_t frames, const int16_t* in, int16_t* out, uint32_t capacity) {
    if (!j->audio.converter) return 0;
    audio_converter& cv = *j->audio.converter;
    // What the last call made beyond its room goes out first.
    if (cv.pending_at >= cv.pending.size()) {
        cv.pending.clear();
        cv.pending_at = 0;
    }
    cv.resampler_.run(in, frames, false, cv.pending);
    const size_t room = capacity / 2 / size_t(cv.channels) * size_t(cv.channels);
    const size_t n = std::min(room, cv.pending.size() - cv.pending_at);
    std::memcpy(out, cv.pending.data() + cv.pending_at, n * 2);
    cv.pending_at += n;
    return uint32_t(n * 2);
}

int open_clip_audio(job* j, std::string& errbuf) {
    audio_settings& a = j->audio;
    clip* c = a.current_audio_clip;
    if (!c) return -1;
    if (!c->source) {
        errbuf = "The clip has no source.";
        return -1;
    }
    media_source* src = c->source.get();
    int rc = src->open_audio(errbuf, c->audio_path, int32_t(a.output_format.samples_per_sec),
                             a.output_format.channels);
    if (rc != 0) return rc;
    src->audio_format_fn(errbuf, &a.source_format);
    uint32_t source_rate = a.source_format.samples_per_sec,
             out_rate = a.output_format.samples_per_sec;
    if (source_rate == 0 || source_rate == out_rate) {
        j->core_audio_fetch = core_fetch_as<false>;
        j->file_audio_fetch = file_fetch_as<false>;
    } else {
        j->core_audio_fetch = core_fetch_as<true>;
        j->file_audio_fetch = file_fetch_as<true>;
        resample_init(j, int32_t(source_rate), int32_t(out_rate), a.output_format.channels);
        a.source_chunk = (source_rate * 1152u / std::max<uint32_t>(out_rate, 1) + 31) / 16 * 16;
    }
    double fps = frame_rate_of_code(j->settings.frame_rate);
    a.clip_base = a.clip_end;
    if (fps > 0)
        a.clip_end +=
            int64_t(std::trunc(double(int64_t(c->out_point - c->in_point) * out_rate) / fps));
    int32_t offset = 0;
    if (!c->no_audio_offset && fps > 0)
        offset = int32_t(std::trunc(double(int64_t(c->in_point) * source_rate) / fps));
    c->audio_offset = offset;
    a.source_position = offset;
    std::printf("  audio_offset = %d\n", offset);
    src->audio_seek_fn(errbuf, offset);
    return 0;
}

int source_open_audio(job* j, std::string& errbuf) {
    return open_clip_audio(j, errbuf);
}

int source_close_audio(job* j, std::string& errbuf) {
    clip* c = j->audio.current_audio_clip;
    if (!c || !c->source) return 0;
    return c->source->audio_close_fn(errbuf);
}

}  // namespace sources
