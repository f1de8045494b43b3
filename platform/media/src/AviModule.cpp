// The FFmpeg side of the AVI writer, built as the module zmedia_avi.so.
#include "AviBackend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace media {

namespace {

// Owns the muxer context, the output it writes to and one packet reused for each frame. Because
// the destructor runs finish(), an early return in Open releases whatever had been built by then.
struct File {
    AVFormatContext* fmt = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    bool open = false;

    ~File() { finish(); }

    // The trailer goes first because it still writes through pb; then pb is closed, then the
    // context freed. Clearing fmt makes a second call harmless: Free after Finish finds nothing
    // left to close and returns true.
    bool finish() {
        bool ok = true;
        if (fmt) {
            // A trailer may only follow a written header, which `open` records.
            if (open) ok = av_write_trailer(fmt) == 0;
            if (fmt->pb) ok = avio_closep(&fmt->pb) == 0 && ok;
            avformat_free_context(fmt);
            fmt = nullptr;
        }
        open = false;
        av_packet_free(&packet);
        return ok;
    }
};

void* Open(const char* path, int width, int height, int fps) {
    auto file = std::make_unique<File>();
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (!avi || avformat_alloc_output_context2(&file->fmt, avi, nullptr, nullptr) < 0)
        return nullptr;
    file->stream = avformat_new_stream(file->fmt, nullptr);
    if (!file->stream) return nullptr;
    AVCodecParameters* par = file->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0;  // BI_RGB
    par->format = AV_PIX_FMT_BGR24;
    par->bits_per_coded_sample = 24;
    par->width = width;
    par->height = height;
    // One tick is one frame, so a frame's index serves as its timestamp.
    file->stream->time_base = AVRational{1, fps};
    file->stream->avg_frame_rate = AVRational{fps, 1};
    file->stream->r_frame_rate = AVRational{fps, 1};
    // Only a plain local file: no protocol prefix is followed.
    if (avio_open(&file->fmt->pb, ("file:" + std::string(path)).c_str(), AVIO_FLAG_WRITE) < 0)
        return nullptr;
    if (avformat_write_header(file->fmt, nullptr) < 0) return nullptr;
    file->open = true;
    file->packet = av_packet_alloc();
    if (!file->packet) return nullptr;
    return file.release();
}

int Write(void* handle, int64_t index, const uint8_t* data, size_t size) {
    File& f = *static_cast<File*>(handle);
    // Drops the previous frame's buffer, which av_write_frame leaves with the caller.
    av_packet_unref(f.packet);
    if (av_new_packet(f.packet, int(size)) < 0) return 1;
    std::memcpy(f.packet->data, data, size);
    f.packet->stream_index = f.stream->index;
    f.packet->pts = f.packet->dts = index;
    f.packet->duration = 1;
    f.packet->flags |= AV_PKT_FLAG_KEY;
    // Writing the header may have changed the stream's time base, so the index is converted from
    // 1/fps units. At 25 fps, index 50 means two seconds in either base.
    av_packet_rescale_ts(f.packet, AVRational{1, f.stream->avg_frame_rate.num},
                         f.stream->time_base);
    const int written = av_write_frame(f.fmt, f.packet);
    if (written >= 0) return 0;
    // The system's reason for the caller's words; none for the library's own.
    errno = written > -4096 ? -written : 0;
    return 2;
}

bool Finish(void* handle) {
    return static_cast<File*>(handle)->finish();
}

void Free(void* handle) {
    delete static_cast<File*>(handle);
}

// Filled by position, so the order must match the fields of AviBackend.
const AviBackend kBackend{kAviBackendVersion, Open, Write, Finish, Free};

}  // namespace

}  // namespace media

extern "C" __attribute__((visibility("default"))) const media::AviBackend* zmedia_avi_backend() {
    return &media::kBackend;
}
