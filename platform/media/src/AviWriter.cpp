#include "media/AviWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cstring>
#include <vector>

namespace media {

namespace {
constexpr const char* kOpenFailed = "Unable to configure compressor.";
}

struct AviWriter::Impl {
    AVFormatContext* fmt = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int64_t last = -1;
    int64_t written = 0;
    bool open = false;
    std::vector<uint8_t> lines;

    ~Impl() { finish(); }

    bool finish() {
        bool ok = true;
        if (fmt) {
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

AviWriter::AviWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AviWriter::~AviWriter() = default;

std::unique_ptr<AviWriter> AviWriter::open(const std::string& path, int width, int height, int fps,
                                           std::string& error) {
    auto impl = std::make_unique<Impl>();
    error = kOpenFailed;
    if (width <= 0 || height <= 0 || fps <= 0) return nullptr;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (!avi || avformat_alloc_output_context2(&impl->fmt, avi, nullptr, nullptr) < 0)
        return nullptr;
    impl->stream = avformat_new_stream(impl->fmt, nullptr);
    if (!impl->stream) return nullptr;
    AVCodecParameters* par = impl->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0;  // BI_RGB
    par->format = AV_PIX_FMT_BGR24;
    par->bits_per_coded_sample = 24;
    par->width = width;
    par->height = height;
    impl->stream->time_base = AVRational{1, fps};
    impl->stream->avg_frame_rate = AVRational{fps, 1};
    impl->stream->r_frame_rate = AVRational{fps, 1};
    // Only a plain local file: no protocol prefix is followed.
    if (avio_open(&impl->fmt->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0) return nullptr;
    if (avformat_write_header(impl->fmt, nullptr) < 0) return nullptr;
    impl->open = true;
    impl->packet = av_packet_alloc();
    if (!impl->packet) return nullptr;
    impl->width = width;
    impl->height = height;
    impl->lines.resize(size_t((width * 3 + 3) & ~3) * height);
    error.clear();
    return std::unique_ptr<AviWriter>(new AviWriter(std::move(impl)));
}

bool AviWriter::write(int64_t index, const uint8_t* bgr, int stride, std::string& error) {
    Impl& d = *impl_;
    if (!d.open) {
        error = "The video file is closed.";
        return false;
    }
    if (index <= d.last) {
        error = "Frames go in order.";
        return false;
    }
    // The header gives a negative height: lines are stored top line first,
    // each padded to four bytes.
    const size_t line = size_t((d.width * 3 + 3) & ~3);
    for (int y = 0; y < d.height; ++y) {
        uint8_t* dst = d.lines.data() + line * y;
        std::memcpy(dst, bgr + size_t(stride) * y, size_t(d.width) * 3);
        std::memset(dst + d.width * 3, 0, line - size_t(d.width) * 3);
    }
    av_packet_unref(d.packet);
    if (av_new_packet(d.packet, int(d.lines.size())) < 0) {
        error = "Out of memory.";
        return false;
    }
    std::memcpy(d.packet->data, d.lines.data(), d.lines.size());
    d.packet->stream_index = d.stream->index;
    d.packet->pts = d.packet->dts = index;
    d.packet->duration = 1;
    d.packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(d.packet, AVRational{1, d.stream->avg_frame_rate.num},
                         d.stream->time_base);
    if (av_write_frame(d.fmt, d.packet) < 0) {
        error = "The frame could not be written.";
        return false;
    }
    d.last = index;
    ++d.written;
    return true;
}

bool AviWriter::close() {
    return impl_->finish();
}

int64_t AviWriter::frames_written() const {
    return impl_->written;
}

}  // namespace media
