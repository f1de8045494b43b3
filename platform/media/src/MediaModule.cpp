// The FFmpeg side of the media classes, built as the module zmedia_ff.so.
#include "MediaBackend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "Yuy2Pack.h"

namespace media {

namespace {

// av_strerror also writes a generic text for a code it has no words for, so the result can be put
// in a message without a check of its return value.
std::string av_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The library's free functions take the address of the pointer so they can null it. Here that is
// the address of the by-value parameter, so just the local copy is nulled; the unique_ptr drops
// its own.
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
// Closes the file as well as freeing the context, so it fits a context that avformat_open_input
// has opened, which is how open_input builds a FormatPtr.
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
// Unlike the other free functions here, this one takes the pointer itself.
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

// Container formats that hold their media themselves (none of them reads
// another file or URL by default).
constexpr const char* kFormatWhitelist =
    "avi,mov,mp4,m4a,3gp,3g2,mj2,dv,mpeg,mpegts,mpegvideo,m4v,matroska,webm,asf,flv,wav,aiff,"
    "mp3,ogg,mjpeg,h264,hevc,yuv4mpegpipe";

// Returns a container whose streams have been probed, or null with `error` set. Both file classes
// start here, so the limits on protocol and format apply to video and sound alike.
FormatPtr open_input(const std::string& path, std::string& error) {
    AVDictionary* opts = nullptr;
    // Options the chosen demuxer doesn't know stay in the dictionary after the open, which is why
    // it is freed below whether or not the open worked.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", kFormatWhitelist, 0);
    av_dict_set(&opts, "enable_drefs", "0", 0);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        return nullptr;
    }
    // The level belongs to the whole process, not to this context.
    av_log_set_level(AV_LOG_QUIET);  // failures reach the caller as messages
    // The "file:" prefix keeps a name with a colon a plain file name.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, &opts);
    av_dict_free(&opts);
    // On failure avformat_open_input has already freed the context and nulled `raw`, so nothing is
    // left to release. Ownership passes to the FormatPtr after this check.
    if (rc < 0) {
        error = "can't open \"" + path + "\": " + av_text(rc);
        return nullptr;
    }
    FormatPtr fmt(raw);
    // Reads some packets, and may decode them, to fill in what the header leaves out, such as
    // sizes and frame rates. Those packets are buffered and come back from av_read_frame, so no
    // media is lost.
    rc = avformat_find_stream_info(fmt.get(), nullptr);
    if (rc < 0) {
        error = "can't read the streams of \"" + path + "\": " + av_text(rc);
        return nullptr;
    }
    return fmt;
}

// Decoding threads of a video read ahead: four keep ahead of the encoder even on a heavy
// 720x576 H.264 stream (some 490 pictures a second), while one for each of the machine's
// processors holds their pictures too (some 40 MB more at 720x576).
constexpr int kVideoDecodeThreads = 4;

// `threads` 1 gives one picture out for each packet in, at once; more let the decoder work on
// several pictures, each then leaving a few packets later.
CodecPtr open_codec(const AVCodecParameters* par, int threads, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = "no decoder for this stream";
        return nullptr;
    }
    CodecPtr ctx(avcodec_alloc_context3(codec));
    // The parameters, extradata included, are copied into the context, so the caller may free
    // `par` once this function returns.
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0) {
        error = "can't set up the decoder";
        return nullptr;
    }
    // Has to be set before avcodec_open2, which starts the threads.
    ctx->thread_count = threads;
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = std::string("can't open decoder ") + codec->name + ": " + av_text(rc);
        return nullptr;
    }
    return ctx;
}

// Gives the order of bytes in a pixel and nothing about the order of lines: bottom-up layouts get
// theirs from the negative stride in PictureWriter::write. Layouts without a case of their own get
// four bytes per pixel, the last one unused.
AVPixelFormat pixel_format_of(Layout layout) {
    switch (layout) {
        case Layout::YUY2:
            return AV_PIX_FMT_YUYV422;
        case Layout::BGR24_BottomUp:
            return AV_PIX_FMT_BGR24;
        default:
            return AV_PIX_FMT_BGR0;
    }
}

// Converts decoded pictures into a layout.
class PictureWriter {
public:
    // Returns 0 with the picture in `dst`, or -1 with `error`. `width` and `height` are the sizes
    // fixed when the stream was opened, from which picture_bytes works out the space needed.
    int write(const AVFrame* f, Layout layout, uint8_t* dst, size_t capacity, int width, int height,
              std::string& error) {
        // A stream can change its picture size midway. Such a picture is refused, not scaled,
        // because the size of the output was settled at the open.
        if (f->width != width || f->height != height) {
            error = "picture size " + std::to_string(f->width) + "x" + std::to_string(f->height) +
                    " differs from the stream's";
            return -1;
        }
        size_t need = picture_bytes(layout, width, height);
        if (need > capacity) {
            error = "picture of " + std::to_string(need) + " bytes is larger than the buffer";
            return -1;
        }
        // The distance between lines, with whatever padding picture_bytes counts in: a 720x576
        // picture of 829440 bytes gives 1440.
        int line = int(need / size_t(height));
        // Studio-range 4:2:0 is packed here: the scaler takes as long as the decoding. Its
        // chroma is interpolated across the frame's lines as the scaler does, interlaced or not.
        if (layout == Layout::YUY2 && f->format == AV_PIX_FMT_YUV420P && width % 2 == 0 &&
            f->color_range != AVCOL_RANGE_JPEG) {
            const uint8_t* const planes[3] = {f->data[0], f->data[1], f->data[2]};
            pack_420_to_yuy2(planes, f->linesize, width, height, dst, size_t(line));
            return 0;
        }
        AVPixelFormat out = pixel_format_of(layout);
        if (!prepare(f, out, width, height)) {
            error = "no conversion to the wanted picture layout";
            return -1;
        }
        if (layout == Layout::YUY2) {
            // Top-down lines: the scaler's own threads share the picture.
            FramePtr o(av_frame_alloc());
            // `o` is a frame header around the caller's memory. Its FramePtr frees the header and
            // the buffer reference on each way out, while `dst` itself stays untouched.
            if (!o) {
                error = "out of memory";
                return -1;
            }
            o->format = out;
            o->width = width;
            o->height = height;
            o->data[0] = dst;
            o->linesize[0] = line;
            // A reference to the caller's buffer that frees nothing, so the scaler writes there.
            o->buf[0] = av_buffer_create(
                dst, need, [](void*, uint8_t*) {}, nullptr, 0);
            // sws_scale_frame allocates its own output when the frame has no buffer, so a failed
            // av_buffer_create has to stop here as out of memory; otherwise the picture would not
            // reach `dst`.
            int rc = o->buf[0] ? sws_scale_frame(sws_.get(), o.get(), f) : AVERROR(ENOMEM);
            if (rc < 0) {
                error = "picture conversion failed: " + av_text(rc);
                return -1;
            }
            return 0;
        }
        uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
        int strides[4] = {line, 0, 0, 0};
        // Bottom-up: start at the last line in memory and step backwards. With 576 lines of 2880
        // bytes the top of the picture goes to offset 575 * 2880 = 1656000 and its lowest line to
        // offset 0.
        if (layout == Layout::BGRX_BottomUp || layout == Layout::BGR24_BottomUp) {
            planes[0] = dst + size_t(height - 1) * line;
            strides[0] = -line;
        }
        sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, planes, strides);
        return 0;
    }

private:
    // The conversion for pictures like `f`, made again when they or the layout change.
    bool prepare(const AVFrame* f, AVPixelFormat out, int width, int height) {
        // Holds the sizes and formats that the context below is set up with, so an equal key means
        // the context can be used again.
        const int key[6] = {f->width, f->height, f->format, out, width, height};
        // `sws_` is tested first: before the first picture, and after a failed setup, there is no
        // context and the stored key means nothing.
        if (sws_ && std::equal(key, key + 6, key_)) return true;
        sws_.reset(sws_alloc_context());
        if (!sws_) return false;
        SwsContext* c = sws_.get();
        // Set by option name because the thread count has to be known before sws_init_context, and
        // sws_getContext has no argument for it.
        if (av_opt_set_int(c, "srcw", f->width, 0) < 0 ||
            av_opt_set_int(c, "srch", f->height, 0) < 0 ||
            av_opt_set_int(c, "src_format", f->format, 0) < 0 ||
            av_opt_set_int(c, "dstw", width, 0) < 0 || av_opt_set_int(c, "dsth", height, 0) < 0 ||
            av_opt_set_int(c, "dst_format", out, 0) < 0 ||
            av_opt_set_int(c, "sws_flags", SWS_BICUBIC, 0) < 0 ||
            av_opt_set_int(c, "threads", kScaleThreads, 0) < 0 ||
            sws_init_context(c, nullptr, nullptr) < 0) {
            // Drop the half-made context so that the next picture tries the setup again instead of
            // using it.
            sws_.reset();
            return false;
        }
        // Stored after the setup has worked, so the key describes a context that exists.
        std::copy(key, key + 6, key_);
        return true;
    }

    // The conversion of a decoded picture takes as long as its decoding on one thread: it
    // is shared, or the reader falls behind the encoder.
    static constexpr int kScaleThreads = 4;
    SwsPtr sws_;
    int key_[6] = {};
};

// Sets the usual layout for a bare count, such as mono for 1 and stereo for 2. The old layout is
// released first because a custom one can own memory.
void set_channels(AVCodecParameters* par, int channels) {
    av_channel_layout_uninit(&par->ch_layout);
    av_channel_layout_default(&par->ch_layout, channels);
}

// Converts decoded sound into 16-bit interleaved samples of a channel count.
class SoundWriter {
public:
    // The channel count may change in the conversion but the sample rate doesn't. A writer is tied
    // to one run of sound: FfAudioFile::seek makes a new one so that nothing held from the old
    // position is mixed in.
    explicit SoundWriter(int out_channels) : out_channels_(out_channels) {}
    // Appends to `out` and leaves what is already there alone. Returns 0, or -1 with `error` and
    // `out` back at its old length.
    int write(const AVFrame* f, std::vector<int16_t>& out, std::string& error) {
        // The converter is built from the first decoded frame, which states the real sample format
        // and layout, and serves the frames after it.
        if (!swr_) {
            AVChannelLayout in_layout{}, out_layout{};
            // A layout of unspecified order gives a number of channels without their positions, so
            // the usual layout for that number is assumed.
            if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&in_layout, f->ch_layout.nb_channels);
            else
                av_channel_layout_copy(&in_layout, &f->ch_layout);
            av_channel_layout_default(&out_layout, out_channels_);
            SwrContext* s = nullptr;
            int rc =
                swr_alloc_set_opts2(&s, &out_layout, AV_SAMPLE_FMT_S16, f->sample_rate, &in_layout,
                                    AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
            // The converter has its own copies by now, so both layouts are released before the
            // result is looked at, which covers success and failure.
            av_channel_layout_uninit(&in_layout);
            av_channel_layout_uninit(&out_layout);
            // swr_free accepts a null context, so one path handles both a failed allocation and a
            // failed init.
            if (rc < 0 || swr_init(s) < 0) {
                swr_free(&s);
                error = "no conversion to 16-bit samples";
                return -1;
            }
            swr_.reset(s);
        }
        // Input and output have the same rate, so `nb_samples` is room enough: 1024 stereo samples
        // add 2048 values. The size is cut to what the converter really gave afterwards.
        size_t at = out.size();
        out.resize(at + size_t(f->nb_samples) * out_channels_);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
        // `extended_data` and not `data`, which has room for just eight planes: planar sound with
        // more channels than that keeps the rest in the extended array.
        int n = swr_convert(swr_.get(), &dst, f->nb_samples,
                            const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n < 0) {
            out.resize(at);
            error = "sound conversion failed";
            return -1;
        }
        out.resize(at + size_t(n) * out_channels_);
        return 0;
    }

private:
    int out_channels_;
    SwrPtr swr_;
};

// Reads the next packet of `stream` and hands it to the decoder; at the end
// of the file the decoder is told to drain. `seen` looks at each packet of
// the stream first. 0, or -1 with `error`.
template <typename Seen>
int feed_next(AVFormatContext* fmt, AVCodecContext* ctx, AVPacket* packet, int stream, bool& eof,
              std::string& error, Seen seen) {
    // Both callers come here after the decoder has answered EAGAIN, so it has room for a packet.
    // One call reads one packet, which may belong to another stream, so a 0 doesn't promise that
    // the decoder got something; the callers loop.
    int rc = av_read_frame(fmt, packet);
    if (rc == AVERROR_EOF) {
        eof = true;
        // A null packet starts the draining: the decoder hands out the frames it still holds and
        // then answers AVERROR_EOF.
        avcodec_send_packet(ctx, nullptr);
        return 0;
    }
    if (rc < 0) {
        error = "read failed: " + av_text(rc);
        return -1;
    }
    if (packet->stream_index == stream) {
        seen(packet);
        // A damaged packet is dropped; the decoder goes on with the next.
        avcodec_send_packet(ctx, packet);
    }
    // av_read_frame hands over a reference, which is given back here for packets of other streams
    // too. The decoder keeps its own reference to what it was sent.
    av_packet_unref(packet);
    return 0;
}

// ---------------------------------------------------------------- VideoDecoder

class FfVideoDecoder final : public VideoDecoder::Impl {
public:
    // Returns 0 with a picture in `dst`, 1 when the decoder took the data but has no picture to
    // give yet, or -1 with `error`.
    int decode(const uint8_t* data, size_t size, Layout layout, uint8_t* dst, size_t capacity,
               std::string& error) override;
    // Forgets reference pictures and anything queued, for when the next data doesn't follow on
    // from the last.
    void flush() override { avcodec_flush_buffers(ctx.get()); }
    const std::string& codec_name() const override { return name; }

    CodecPtr ctx;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    PictureWriter writer;
    // The size given at the open; a decoded picture of another size is refused by the writer.
    int width = 0, height = 0;
    std::string name;
};

// Picks a decoder from the RIFF codes and sets it up from the caller's description alone, as there
// is no container to ask. Returns null with `error` when that fails.
std::unique_ptr<VideoDecoder::Impl> OpenVideoDecoder(uint32_t compression, uint32_t handler,
                                                     int width, int height, int bits,
                                                     const uint8_t* extra, size_t extra_size,
                                                     std::string& error) {
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    AVCodecID id = av_codec_get_id(tags, compression);
    // The handler code is a second chance, used when the compression code is not in the table.
    if (id == AV_CODEC_ID_NONE) id = av_codec_get_id(tags, handler);
    // Uncompressed bitmaps (code 0) are the caller's own: their line order is not the decoder's.
    if (id == AV_CODEC_ID_NONE || (id == AV_CODEC_ID_RAWVIDEO && compression == 0)) {
        error = "no decoder";
        return nullptr;
    }
    // Owns the parameters on every way out, and the extradata with them.
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters*)> par(
        avcodec_parameters_alloc(), [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = id;
    par->codec_tag = compression;
    par->width = width;
    par->height = height;
    par->bits_per_coded_sample = bits;
    // The extradata must come from the library's allocator because avcodec_parameters_free
    // releases it. It needs zeroed padding since decoders read past its end. A block of 1048576
    // bytes or more is left out, and the decoder is opened without it.
    if (extra && extra_size > 0 && extra_size < (1u << 20)) {
        par->extradata =
            static_cast<uint8_t*>(av_mallocz(extra_size + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(par->extradata, extra, extra_size);
        par->extradata_size = int(extra_size);
    }
    auto impl = std::make_unique<FfVideoDecoder>();
    // One picture out for each frame in, at once.
    impl->ctx = open_codec(par.get(), 1, error);
    if (!impl->ctx) return nullptr;
    impl->width = width;
    impl->height = height;
    // The name of the decoder that was chosen, not of the format.
    impl->name = impl->ctx->codec->name;
    return impl;
}

int FfVideoDecoder::decode(const uint8_t* data, size_t size, Layout layout, uint8_t* dst,
                           size_t capacity, std::string& error) {
    FfVideoDecoder& d = *this;
    // The decoder reads a little past the end of its input: give it padding.
    if (av_new_packet(d.packet.get(), int(size)) < 0) {
        error = "out of memory";
        return -1;
    }
    std::memcpy(d.packet->data, data, size);
    int rc = avcodec_send_packet(d.ctx.get(), d.packet.get());
    // The decoder holds its own reference to the data, so the packet can be emptied for the next
    // call whatever the send returned.
    av_packet_unref(d.packet.get());
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
        error = "decoding failed: " + av_text(rc);
        return -1;
    }
    rc = avcodec_receive_frame(d.ctx.get(), d.frame.get());
    // Not an error: the decoder wants more input before it can give a picture.
    if (rc == AVERROR(EAGAIN)) return 1;
    if (rc < 0) {
        error = "decoding failed: " + av_text(rc);
        return -1;
    }
    // Drain further pictures so that one frame in gives one picture out.
    int out = d.writer.write(d.frame.get(), layout, dst, capacity, d.width, d.height, error);
    av_frame_unref(d.frame.get());
    while (avcodec_receive_frame(d.ctx.get(), d.frame.get()) == 0) av_frame_unref(d.frame.get());
    // The writer's result is held back until the loop has emptied the decoder, so a failed
    // conversion leaves no old picture to turn up in the next call.
    return out;
}

// ------------------------------------------------------------------- VideoFile

class FfVideoFile final : public VideoFile::Impl {
public:
    const VideoInfo& info() const override { return info_; }
    bool has_audio() const override { return audio; }
    // Returns 0 with the picture, 1 for an index outside the file, or -1 with `error`.
    int read(int64_t index, Layout layout, uint8_t* dst, size_t capacity,
             std::string& error) override;

    FormatPtr fmt;
    CodecPtr ctx;
    int stream = -1;
    bool audio = false;
    VideoInfo info_;
    AVRational tb{1, 1};
    int64_t start = 0;        // pts of frame 0
    int64_t duration = 1;     // one frame in time-base units
    int64_t next_index = -1;  // the frame a sequential read gives next
    bool eof = false;
    FramePtr pending{av_frame_alloc()};  // decoded ahead of the frame asked for
    // Says whether `pending` counts. The frame may still hold an old picture while this is false,
    // which does no harm, since avcodec_receive_frame clears it before filling it.
    bool has_pending = false;
    FramePtr last{av_frame_alloc()};  // the picture delivered last
    bool has_last = false;
    PacketPtr packet{av_packet_alloc()};
    PictureWriter writer;

    // The time a frame should be shown at, in units of the stream's time base. At 30000/1001
    // pictures a second and a time base of 1/30000, frame 10 is at start + 10010. It is worked out
    // from the index each time, so rounding doesn't add up.
    int64_t pts_of(int64_t index) const {
        return start + av_rescale_q(index, AVRational{info_.rate_den, info_.rate_num}, tb);
    }
    // The next decoded picture into `pending`: 0, 1 at the end, -1 on error.
    int decode_next(std::string& error);
    int seek(int64_t index, std::string& error);
};

// Leaves the first picture decoded at the new place in `pending`, from where read() goes forward
// to the one wanted. Returns 0 even if that picture is still too late; read() then reports that
// there is no picture, because `last` has been emptied.
int FfVideoFile::seek(int64_t index, std::string& error) {
    int64_t target = pts_of(index), half = duration / 2;
    // Seeking goes by decoding time: with pictures stored out of display
    // order it may land after the picture wanted. Step further back until the
    // first picture decoded is not later than the one wanted.
    int64_t back = 0;
    // The step back is 0 frames, then 8, 16, 32 and so on, doubling up to 1024 frames at the ninth
    // and last try. Reaching the start of the stream ends it sooner.
    for (int attempt = 0;; ++attempt) {
        int64_t ts = std::max(target - back, start);
        int rc = av_seek_frame(fmt.get(), stream, ts, AVSEEK_FLAG_BACKWARD);
        // The first call looks for a key frame at or before `ts`. If it fails, a frame that is not
        // a key frame will do.
        if (rc < 0)
            rc = av_seek_frame(fmt.get(), stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        if (rc < 0) {
            error = "seek to frame " + std::to_string(index) + " failed: " + av_text(rc);
            return -1;
        }
        // The decoder still holds pictures from the old place and, once drained, takes no more
        // packets until it is flushed. The flags below have to follow it, or read() would go by
        // the old position.
        avcodec_flush_buffers(ctx.get());
        eof = false;
        has_pending = false;
        has_last = false;
        int got = decode_next(error);
        if (got < 0) return -1;
        if (got == 0) has_pending = true;
        // A picture without a timestamp can't be compared, so it is not treated as late.
        bool late = got == 0 && pending->pts != AV_NOPTS_VALUE && pending->pts > target + half;
        if (!late || ts == start || attempt >= 8) return 0;
        back = back ? back * 2 : duration * 8;
    }
}

// Asks the decoder for a picture first and feeds a packet when it has none, until one comes out.
// Pictures come in display order, which is what read() counts on when it drops the early ones.
int FfVideoFile::decode_next(std::string& error) {
    for (;;) {
        int rc = avcodec_receive_frame(ctx.get(), pending.get());
        if (rc == 0) {
            // Copied into `pts` so that seek() and read() have one field to compare. The best
            // effort value also covers pictures whose container gives them just a decoding time.
            if (pending->best_effort_timestamp != AV_NOPTS_VALUE)
                pending->pts = pending->best_effort_timestamp;
            return 0;
        }
        if (rc == AVERROR_EOF) return 1;
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + av_text(rc);
            return -1;
        }
        // The drain has been started and there is nothing more to read, so going round again would
        // not end.
        if (eof) return 1;
        if (feed_next(fmt.get(), ctx.get(), packet.get(), stream, eof, error, [](AVPacket*) {}) !=
            0)
            return -1;
    }
}

// Opens the container, picks the video stream and works out the timing that read() and seek() rely
// on. Returns null with `error` if a decoder, a frame rate or a picture size is missing.
std::unique_ptr<VideoFile::Impl> OpenVideoFile(const std::string& path, std::string& error) {
    auto impl = std::make_unique<FfVideoFile>();
    impl->fmt = open_input(path, error);
    if (!impl->fmt) return nullptr;
    AVFormatContext* fmt = impl->fmt.get();
    impl->stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->stream < 0) {
        error = "Error : could not find video stream.";
        return nullptr;
    }
    // Just notes that there is sound. Its packets are discarded below; FfAudioFile opens the file
    // for itself.
    impl->audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    AVStream* st = fmt->streams[impl->stream];
    // Tells the demuxer to skip the other streams' packets, so reads don't spend time on them.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != impl->stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    // Reads keep feeding packets until a picture comes out, so the decoder may work ahead.
    impl->ctx = open_codec(st->codecpar, kVideoDecodeThreads, error);
    if (!impl->ctx) return nullptr;
    AVRational rate = st->r_frame_rate;
    // `r_frame_rate` is the base rate on which the timestamps fall; the average rate steps in when
    // it is unknown.
    if (rate.num <= 0 || rate.den <= 0) rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        error = "the video has no frame rate";
        return nullptr;
    }
    // Brings the fraction to lowest terms within 32 bits: 60000/2002 becomes 30000/1001.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
    impl->tb = st->time_base;
    impl->start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // At least 1, since a time base coarser than the frame rate would round to 0 and leave read()
    // with an empty window for matching pictures.
    impl->duration =
        std::max<int64_t>(1, av_rescale_q(1, AVRational{rate.den, rate.num}, st->time_base));
    VideoInfo& info = impl->info_;
    info.codec_tag = st->codecpar->codec_tag;
    info.width = st->codecpar->width;
    info.height = st->codecpar->height;
    info.bits = st->codecpar->bits_per_coded_sample;
    info.rate_num = rate.num;
    info.rate_den = rate.den;
    // The count comes from the container if it stores one, then from the stream's length, then
    // from the file's length in microseconds: 10000000 at 25 pictures a second gives 250. If none
    // is known it is not positive, and read() answers 1 for each index.
    info.frame_count = st->nb_frames;
    if (info.frame_count <= 0 && st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.frame_count =
            av_rescale_q(st->duration, st->time_base, AVRational{rate.den, rate.num});
    if (info.frame_count <= 0 && fmt->duration > 0)
        info.frame_count =
            av_rescale_q(fmt->duration, AV_TIME_BASE_Q, AVRational{rate.den, rate.num});
    if (info.width <= 0 || info.height <= 0) {
        error = "the video has no picture size";
        return nullptr;
    }
    return impl;
}

int FfVideoFile::read(int64_t index, Layout layout, uint8_t* dst, size_t capacity,
                      std::string& error) {
    FfVideoFile& d = *this;
    if (index < 0 || index >= d.info_.frame_count) return 1;
    // Forward reads a little ahead decode on; anything else seeks.
    if (index < d.next_index || index > d.next_index + 16 || d.next_index < 0) {
        if (d.seek(index, error) != 0) return -1;
    }
    // The window for a match is one frame long and centred on the target. With a duration of 512
    // and a target of 5120, a picture from 4864 to 5375 is taken, an earlier one is dropped and a
    // later one is kept for the next read.
    int64_t target = d.pts_of(index), half = d.duration / 2;
    for (;;) {
        if (!d.has_pending) {
            int rc = d.decode_next(error);
            if (rc < 0) return -1;
            // At the end of the stream the picture delivered last stands in, if there is one.
            if (rc == 1) break;
            d.has_pending = true;
        }
        int64_t pts = d.pending->pts;
        if (pts != AV_NOPTS_VALUE && pts < target - half) {
            d.has_pending = false;  // before the frame asked for
            av_frame_unref(d.pending.get());
            continue;
        }
        // A picture without a timestamp is taken as the next in order.
        if (pts == AV_NOPTS_VALUE || pts < target + d.duration - half) {
            // av_frame_move_ref overwrites its target without releasing it, so the old picture has
            // to be let go first.
            av_frame_unref(d.last.get());
            av_frame_move_ref(d.last.get(), d.pending.get());
            d.has_pending = false;
            d.has_last = true;
        }
        // A later picture stays pending: the frame asked for was not stored,
        // and the picture before it stands in.
        break;
    }
    // Happens after a seek when nothing in the window was decoded: `last` was emptied there, so a
    // picture from the old place can't stand in.
    if (!d.has_last) {
        error = "no picture for frame " + std::to_string(index);
        return -1;
    }
    // Set before the conversion because the decoder has moved on by now, even if the writer then
    // fails.
    d.next_index = index + 1;
    return d.writer.write(d.last.get(), layout, dst, capacity, d.info_.width, d.info_.height,
                          error);
}

// ------------------------------------------------------------------- AudioFile

class FfAudioFile final : public AudioFile::Impl {
public:
    const AudioInfo& info() const override { return info_; }
    int out_channels() const override { return channels; }
    // Positions and counts in this class are samples per channel, so one stereo pair counts as
    // one.
    int seek(int64_t sample, std::string& error) override;
    int read(int16_t* dst, uint32_t frames, uint32_t* got, std::string& error) override;

    FormatPtr fmt;
    CodecPtr ctx;
    int stream = -1;
    AudioInfo info_;
    int channels = 2;  // delivered
    AVRational tb{1, 1};
    int64_t start = 0;
    bool by_timestamp = false;   // timestamps count samples exactly
    // Interleaved values. `queue_at` indexes these values and not samples per channel, so it moves
    // in steps of `channels`.
    std::vector<int16_t> queue;  // decoded, not yet delivered
    size_t queue_at = 0;
    int64_t skip = 0;          // samples still to drop before the next delivery
    // Negative when no seek waits for its first packet, which is also the state after the open.
    int64_t seek_target = -1;  // set by a seek until the first packet is seen
    // `eof` means that the file has been read to its end; `drained` means that the decoder has
    // given up its last frame as well.
    bool eof = false, drained = false;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    std::unique_ptr<SoundWriter> writer;

    // Adds one decoded frame to the queue: 0 when done, 1 when the sound is at its end, -1 with
    // `error`.
    int fill(std::string& error);
    void reset_queue() {
        queue.clear();
        queue_at = 0;
    }
};

int FfAudioFile::fill(std::string& error) {
    for (;;) {
        int rc = avcodec_receive_frame(ctx.get(), frame.get());
        if (rc == 0) {
            rc = writer->write(frame.get(), queue, error);
            av_frame_unref(frame.get());
            return rc != 0 ? -1 : 0;
        }
        if (rc == AVERROR_EOF) {
            drained = true;
            return 1;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + av_text(rc);
            return -1;
        }
        // With the drain already begun, another read could bring nothing.
        if (eof) {
            drained = true;
            return 1;
        }
        auto seen = [this](AVPacket* p) {
            if (seek_target < 0) return;
            // The first packet after a seek tells how far before the sample
            // asked for the seek landed.
            skip = 0;
            if (p->pts != AV_NOPTS_VALUE) {
                // For a seek to sample 48000 whose first packet starts at 47104, 896 samples are
                // dropped. A packet that starts after the target gives 0.
                int64_t at = av_rescale_q(p->pts - start, tb, AVRational{1, info_.sample_rate});
                skip = std::max<int64_t>(0, seek_target - at);
            }
            // Cleared so that later packets leave `skip` alone while read() is counting it down.
            seek_target = -1;
        };
        if (feed_next(fmt.get(), ctx.get(), packet.get(), stream, eof, error, seen) != 0) return -1;
    }
}

// Opens the container, picks the sound stream and decides how seeks will find their sample.
// Returns null with `error` if there is no sound, no decoder, or no rate or channel count.
std::unique_ptr<AudioFile::Impl> OpenAudioFile(const std::string& path, int out_channels,
                                               std::string& error) {
    auto impl = std::make_unique<FfAudioFile>();
    impl->fmt = open_input(path, error);
    if (!impl->fmt) return nullptr;
    AVFormatContext* fmt = impl->fmt.get();
    impl->stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (impl->stream < 0) {
        error = "no audio.";
        return nullptr;
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != impl->stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = fmt->streams[impl->stream];
    impl->ctx = open_codec(st->codecpar, 1, error);
    if (!impl->ctx) return nullptr;
    AudioInfo& info = impl->info_;
    info.codec_tag = st->codecpar->codec_tag;
    const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
    unsigned int tag = 0;
    // `format_tag` is left as it was when the codec has no RIFF code.
    if (av_codec_get_tag2(tags, st->codecpar->codec_id, &tag)) info.format_tag = uint16_t(tag);
    info.channels = st->codecpar->ch_layout.nb_channels;
    info.sample_rate = st->codecpar->sample_rate;
    // 0 for codecs that don't use a fixed number of bits per sample.
    info.bits = av_get_bits_per_sample(st->codecpar->codec_id);
    info.block_align = st->codecpar->block_align;
    if (info.channels <= 0 || info.sample_rate <= 0) {
        error = "the sound has no rate or channels";
        return nullptr;
    }
    impl->tb = st->time_base;
    impl->start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // The stream's own length is preferred, as the file's length can be that of another stream.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.total_samples =
            av_rescale_q(st->duration, st->time_base, AVRational{1, info.sample_rate});
    else if (fmt->duration > 0)
        info.total_samples =
            av_rescale_q(fmt->duration, AV_TIME_BASE_Q, AVRational{1, info.sample_rate});
    // Timestamps count samples exactly for sound of a fixed size per sample
    // and in containers that store sample times; elsewhere a seek decodes
    // from the start and counts.
    std::string name = fmt->iformat->name;
    // The demuxer's name is a list of names with commas, so it is searched and not compared: "mov"
    // also finds MP4 files, and "matroska" finds WebM.
    impl->by_timestamp = av_get_exact_bits_per_sample(st->codecpar->codec_id) >= 8 ||
                         name.find("mov") != std::string::npos ||
                         name.find("matroska") != std::string::npos;
    // Zero or less asks for the channel count of the file itself.
    impl->channels = out_channels > 0 ? out_channels : info.channels;
    impl->writer = std::make_unique<SoundWriter>(impl->channels);
    return impl;
}

// Moves the file and notes how much to drop; the dropping is done by read(). A negative sample
// means the start.
int FfAudioFile::seek(int64_t sample, std::string& error) {
    FfAudioFile& d = *this;
    d.reset_queue();
    d.eof = d.drained = false;
    avcodec_flush_buffers(d.ctx.get());
    // A new converter, so that no sound from before the seek is left inside it.
    d.writer = std::make_unique<SoundWriter>(d.channels);
    sample = std::max<int64_t>(sample, 0);
    int64_t ts = d.start;
    // Sample 44100 at 44100 Hz with a time base of 1/1000 is 1000 units past the start.
    if (d.by_timestamp) ts += av_rescale_q(sample, AVRational{1, d.info_.sample_rate}, d.tb);
    int rc = av_seek_frame(d.fmt.get(), d.stream, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0 && ts != d.start) {
        // Decode from the start and count instead.
        ts = d.start;
        // Stays off for the rest of this object's life, so later seeks also decode from the start
        // and count.
        d.by_timestamp = false;
        rc = av_seek_frame(d.fmt.get(), d.stream, ts, AVSEEK_FLAG_BACKWARD);
    }
    // The last resort goes by the file and not the stream: the latest position allowed is 0, which
    // means its beginning.
    if (rc < 0) rc = avformat_seek_file(d.fmt.get(), -1, INT64_MIN, 0, 0, 0);
    if (rc < 0) {
        error = "audio seek failed: " + av_text(rc);
        return -1;
    }
    // Exactly one of the two is in use. When counting, the whole distance is dropped from the
    // start of the stream; with timestamps the distance is known when fill() sees the first
    // packet.
    d.skip = d.by_timestamp ? 0 : sample;
    d.seek_target = d.by_timestamp ? sample : -1;
    return 0;
}

// Copies until `frames` is met. A smaller `*got` with 0 returned means the end of the sound; with
// -1 it tells how much was copied before the failure.
int FfAudioFile::read(int16_t* dst, uint32_t frames, uint32_t* got, std::string& error) {
    FfAudioFile& d = *this;
    *got = 0;
    size_t ch = size_t(d.channels);
    while (*got < frames) {
        size_t avail = (d.queue.size() - d.queue_at) / ch;
        if (avail == 0) {
            // Clearing the used-up queue before filling it keeps it to about one decoded frame.
            d.reset_queue();
            // Tested before fill(), so reads past the end return at once with nothing until a seek
            // clears the flag.
            if (d.drained) break;
            int rc = d.fill(error);
            if (rc < 0) return -1;
            // Also taken when fill() returns 1, or adds a frame without samples: the next round
            // finds the queue empty and either stops or fills again.
            continue;
        }
        // A skip can span several frames: 2500 samples over frames of 1024 go as 1024, 1024 and
        // 452, and the rest of the third frame is delivered.
        if (d.skip > 0) {
            size_t n = size_t(std::min<int64_t>(d.skip, int64_t(avail)));
            d.queue_at += n * ch;
            d.skip -= int64_t(n);
            continue;
        }
        size_t n = std::min<size_t>(avail, frames - *got);
        // The 2 is the size in bytes of one 16-bit value.
        std::memcpy(dst + size_t(*got) * ch, d.queue.data() + d.queue_at, n * ch * 2);
        d.queue_at += n * ch;
        *got += uint32_t(n);
    }
    return 0;
}

// ---------------------------------------------------------------- AudioDecoder

class FfAudioDecoder final : public AudioDecoder::Impl {
public:
    int decode(const uint8_t* data, size_t size, std::vector<int16_t>& out,
               std::string& error) override;
    int flush(std::vector<int16_t>& out, std::string& error) override;

    CodecPtr ctx;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    std::unique_ptr<SoundWriter> writer;

    // Appends what the decoder has ready until it wants input or has been drained, since one
    // packet can hold several frames. Both of those ends count as success, also when nothing was
    // added.
    int receive(std::vector<int16_t>& out, std::string& error) {
        for (;;) {
            int rc = avcodec_receive_frame(ctx.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) {
                error = "decoding failed: " + av_text(rc);
                return -1;
            }
            rc = writer->write(frame.get(), out, error);
            av_frame_unref(frame.get());
            if (rc != 0) return -1;
        }
    }
};

// `wf` is a WAVEFORMATEX as stored in a RIFF file: 16 bytes at least, then an optional count at
// offset 16 and the codec's extra bytes from offset 18.
std::unique_ptr<AudioDecoder::Impl> OpenAudioDecoder(const uint8_t* wf, size_t size,
                                                     int out_channels, std::string& error) {
    if (size < 16) {
        error = "bad sound format";
        return nullptr;
    }
    // Values are put together from bytes, so the block needs no alignment and the machine's byte
    // order doesn't matter.
    auto le16 = [&](size_t i) { return uint16_t(wf[i] | wf[i + 1] << 8); };
    auto le32 = [&](size_t i) { return uint32_t(le16(i)) | uint32_t(le16(i + 2)) << 16; };
    uint16_t tag = le16(0), channels = le16(2), block = le16(12), bits = le16(14);
    uint32_t rate = le32(4), avg = le32(8);
    // Limited to the bytes that are there: a block of 30 bytes that announces 22 extra ones gives
    // 12. Without the count field there are none.
    size_t extra = size >= 18 ? std::min<size_t>(le16(16), size - 18) : 0;
    AVCodecID id = AV_CODEC_ID_NONE;
    // Tag 1 is plain PCM, whose one tag covers several sample sizes, so the bits choose the
    // decoder. Sizes not listed are read as 16-bit.
    if (tag == 1) {
        id = bits == 8    ? AV_CODEC_ID_PCM_U8
             : bits == 24 ? AV_CODEC_ID_PCM_S24LE
             : bits == 32 ? AV_CODEC_ID_PCM_S32LE
                          : AV_CODEC_ID_PCM_S16LE;
    } else {
        const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
        id = av_codec_get_id(tags, tag);
    }
    if (id == AV_CODEC_ID_NONE || channels == 0 || rate == 0) {
        error = "no decoder for sound format " + std::to_string(tag);
        return nullptr;
    }
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters*)> par(
        avcodec_parameters_alloc(), [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = id;
    par->codec_tag = tag;
    set_channels(par.get(), channels);
    par->sample_rate = int(rate);
    par->block_align = block;
    // The format counts bytes a second and the library bits: 176400 becomes 1411200.
    par->bit_rate = int64_t(avg) * 8;
    par->bits_per_coded_sample = bits;
    if (extra > 0) {
        // Zeroed padding for decoders that read past the end, and the library's allocator because
        // the parameters free it.
        par->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(par->extradata, wf + 18, extra);
        par->extradata_size = int(extra);
    }
    auto impl = std::make_unique<FfAudioDecoder>();
    impl->ctx = open_codec(par.get(), 1, error);
    if (!impl->ctx) return nullptr;
    // The count is used as given; zero doesn't stand for the source's channels as it does in
    // OpenAudioFile.
    impl->writer = std::make_unique<SoundWriter>(out_channels);
    return impl;
}

// Appends the sound of one block to `out`. It may add nothing while the decoder is still gathering
// input; flush() brings out the rest.
int FfAudioDecoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out,
                           std::string& error) {
    FfAudioDecoder& d = *this;
    if (size == 0) return 0;
    if (av_new_packet(d.packet.get(), int(size)) < 0) {
        error = "out of memory";
        return -1;
    }
    std::memcpy(d.packet->data, data, size);
    int rc = avcodec_send_packet(d.ctx.get(), d.packet.get());
    // The decoder is full and has not taken the packet. Taking its frames out makes room, and the
    // same packet is then sent again, which is why it is not released before this.
    if (rc == AVERROR(EAGAIN)) {
        if (d.receive(out, error) != 0) {
            av_packet_unref(d.packet.get());
            return -1;
        }
        rc = avcodec_send_packet(d.ctx.get(), d.packet.get());
    }
    av_packet_unref(d.packet.get());
    // Invalid data costs just the damaged block: frames that are ready are still collected and the
    // next call goes on. Other errors end the call.
    if (rc < 0 && rc != AVERROR_INVALIDDATA) {
        error = "decoding failed: " + av_text(rc);
        return -1;
    }
    return d.receive(out, error);
}

// Ends the input, collects the frames held back, and then resets the decoder, which would
// otherwise refuse packets after a drain. The reset is done even if receiving failed.
int FfAudioDecoder::flush(std::vector<int16_t>& out, std::string& error) {
    avcodec_send_packet(ctx.get(), nullptr);
    int rc = receive(out, error);
    avcodec_flush_buffers(ctx.get());
    return rc;
}

// ------------------------------------------------------------------- Resampler

class FfResampler final : public Resampler::Impl {
public:
    bool ok() const override { return swr != nullptr; }
    uint32_t run(const int16_t* in, uint32_t frames, int16_t* out, uint32_t out_frames) override;

    SwrPtr swr;
};

// Returns an object even when the setup fails; the caller finds out through ok(). The channel
// layout is the same on both sides, so just the rate changes.
std::unique_ptr<Resampler::Impl> MakeResampler(int in_rate, int out_rate, int channels) {
    auto impl = std::make_unique<FfResampler>();
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    SwrContext* s = nullptr;
    if (swr_alloc_set_opts2(&s, &layout, AV_SAMPLE_FMT_S16, out_rate, &layout, AV_SAMPLE_FMT_S16,
                            in_rate, 0, nullptr) >= 0 &&
        swr_init(s) >= 0)
        impl->swr.reset(s);
    else
        swr_free(&s);
    // Released on both paths, as the converter keeps its own copy.
    av_channel_layout_uninit(&layout);
    return impl;
}

// Counts are samples per channel. Input that doesn't fit in `out_frames` is kept inside the
// converter for the next call. At 44100 to 48000 Hz, 441 samples in make about 480 out.
uint32_t FfResampler::run(const int16_t* in, uint32_t frames, int16_t* out, uint32_t out_frames) {
    if (!swr) return 0;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out);
    // A null `in` tells the converter that the input has ended, so it gives out the tail its
    // filter still holds.
    int n = swr_convert(swr.get(), &dst, int(out_frames), in ? &src : nullptr, int(frames));
    // A failed conversion also comes back as 0, the same as no output.
    return n > 0 ? uint32_t(n) : 0;
}

// The entries are matched by position, so their order must follow the fields of MediaBackend.
const MediaBackend kBackend{kMediaBackendVersion, OpenVideoDecoder, OpenVideoFile,
                            OpenAudioFile,        OpenAudioDecoder, MakeResampler};

}  // namespace

}  // namespace media

// The way into this module: the C name can be looked up without C++ mangling, while the functions
// behind the table have internal linkage. The table is static, so the caller must not free it, and
// it is valid for as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const media::MediaBackend* zmedia_ff_backend() {
    return &media::kBackend;
}
