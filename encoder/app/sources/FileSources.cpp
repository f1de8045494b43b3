/*
 * Turns video files into pictures and 16-bit sound for the rest of the encoder by two routes. In
 * the first, avi_source fetches stored bytes with its own reader, and video_file_source converts
 * bitmaps and raw YUV itself or passes the bytes to a decoder. In the second, demuxed_source lets
 * the media library both find and decode the frames. Opening and format selection install function
 * objects that capture the source, and later reads go through these. A file must be opened before
 * a format is selected or its own sound is opened, because both use what open_video stored. A
 * picture that cannot be decoded is normally replaced by the last one, tracked through last_frame.
 */
#include "vireo/sources/FileSources.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ByteOrder.h"
#include "com/MessageText.h"
#include "media/Media.h"
#include "vireo/sources/FrameRing.h"
#include "vireo/sources/Pipeline.h"
#include "vireo/sources/RawYuv.h"

namespace sources {

namespace {

// The first character lands in the lowest byte, so the result equals the four file bytes read as a
// little-endian number: 'Y','U','Y','2' gives 0x32595559.
constexpr uint32_t fourcc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5;

// Text beyond 511 characters is cut off, because vsnprintf stops at the buffer's size and still
// writes the final zero.
std::string printf_text(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// A plain cast, so the PF_ codes and media::Layout must keep the same numbers; changing one side
// alone would make decoders write the wrong layout.
media::Layout layout_of(int32_t code) {
    return static_cast<media::Layout>(code);
}

// Copies a picture stored with lines padded to 4 bytes (or not padded) into
// lines of exactly `line` bytes. False when `bytes` fits neither form.
bool copy_lines(uint8_t* dst, const uint8_t* src, uint32_t bytes, size_t line, int32_t h) {
    // Rounds up to the next multiple of 4: a line of 6 bytes is stored as 8, a line of 8 stays 8.
    size_t padded = (line + 3) & ~size_t(3);
    // The byte count alone decides between the two forms. With 6-byte lines and h = 2, 12 to 15
    // bytes mean packed lines, 16 or more mean padded ones, and fewer than 12 are refused.
    if (bytes >= line * h && (padded == line || bytes < padded * h)) {
        std::memmove(dst, src, line * h);
        return true;
    }
    if (bytes < padded * h) return false;
    // Callers may pass the same buffer as source and destination. Going from the first line up is
    // then required: each line moves to a lower or equal address, so it cannot overwrite a line
    // still to be moved.
    for (int32_t y = 0; y < h; ++y) std::memmove(dst + y * line, src + y * padded, line);
    return true;
}

// Turns a picture of h lines of `line` bytes upside down.
void flip_lines(uint8_t* p, size_t line, int32_t h) {
    // One spare line is enough, since lines are swapped in pairs from the outside in. The middle
    // line of an odd height stays where it is, and a height of 0 or 1 changes nothing.
    std::vector<uint8_t> keep(line);
    for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = p + size_t(top) * line;
        uint8_t* b = p + size_t(bottom) * line;
        std::memcpy(keep.data(), a, line);
        std::memcpy(a, b, line);
        std::memcpy(b, keep.data(), line);
    }
}

}  // namespace

// ------------------------------------------------------------ video_file_source

video_file_source::video_file_source() = default;
video_file_source::~video_file_source() = default;

int32_t video_file_source::width() const {
    return source_format_.width();
}

int32_t video_file_source::height() const {
    // Top-down bitmaps store a negative height. The lowest one has no positive
    // twin: it reads as the largest height, which the size check refuses.
    const int64_t h = source_format_.height();
    return int32_t(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
}

// A failure while closing the video does not keep the sound from being closed; the two results are
// added, so 0 stands for success.
int video_file_source::close(std::string& errbuf) {
    int rc = 0;
    if (is_video_open()) rc += close_video(errbuf);
    if (is_audio_open()) rc += audio_close_fn(errbuf);
    return rc;
}

int video_file_source::get_video_info(std::string&, video_info* info) {
    info->codec = stream_header_.handler();
    info->scale = stream_header_.scale();
    info->rate = stream_header_.rate();
    info->first_frame = stream_header_.word(7);
    info->frame_count = stream_header_.length();
    info->width = uint32_t(width());
    // The stored sign is kept here, unlike in height(): a top-down picture of 480 lines is
    // reported as 4294966816, which is -480 again when read as a signed number.
    info->height = uint32_t(source_format_.height());
    info->bits = le16(source_format_.raw + 14);
    return 0;
}

// Frame functions already installed stay in place. One that needs a decoder then gets "no decoder"
// from decode_into until a format is selected again.
int video_file_source::file_close_decoders(std::string&) {
    readers_[0].decoder.reset();
    readers_[1].decoder.reset();
    return 0;
}

// The two selections have separate reader_state entries and separate frame functions, so one file
// can be delivered in two formats, each with its own decoder and decoder history.
int video_file_source::select_format(std::string& errbuf, int32_t* format) {
    return file_select_format(errbuf, format, readers_[0], read_frame_fn);
}

int video_file_source::select_format2(std::string& errbuf, int32_t* format) {
    return file_select_format(errbuf, format, readers_[1], read_frame2_fn);
}

// Only a result of 0 counts as a picture. For 1 the reason is filled in here; for other codes the
// decoder's own text in why is kept for the caller to report.
bool video_file_source::decode_into(reader_state& reader, const uint8_t* data, uint32_t size,
                                    uint8_t* dst, std::string& why) {
    if (!reader.decoder) {
        why = "no decoder";
        return false;
    }
    uint64_t t0 = timer_now();
    int rc = reader.decoder->decode(data, size, layout_of(reader.code), dst,
                                    frame_bytes(reader.code, width(), height()), why);
    timers().decoding += timer_now() - t0;
    if (rc == 1) why = "the decoder gave no picture";
    return rc == 0;
}

// On entry *format holds the wish, on return what will really be delivered, and callers must size
// and read their buffers by the latter. On failure *format and fn keep their old values, though
// the reader's previous decoder may already be gone.
int video_file_source::file_select_format(std::string& errbuf, int32_t* format,
                                          reader_state& reader, read_fn& fn) {
    if (!is_video_open()) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    // The readers write whole pictures into frame-sized buffers.
    if (check_frame_size(errbuf, width(), height()) != 0) return -1;
    // Tells how the stored bytes become the delivered picture, while code tells the caller what it
    // gets. The two are separate because several kinds end in the same format: pal8, rle8 and
    // rgb555 are all delivered as PF_RGB32.
    enum class kind { yuy2, yuy2_rgb32, rgb32, rgb24, rgb555, pal8, rle8, raw_yuv, decoded };
    uint32_t compression = source_format_.compression();
    int bits = le16(source_format_.raw + 14);
    int32_t pref = *format;
    const bool want_rgb = pref == PF_RGB32 || pref == PF_RGB32_TOPDOWN;
    // A negative height marks a top-down bitmap; the others are stored bottom line first.
    const bool top_down = source_format_.top_down || source_format_.height() < 0;
    const raw_yuv yuv = raw_yuv_of(compression);
    kind k = kind::yuy2;
    int32_t code = PF_YUY2;
    // Uncompressed bitmaps ignore the wish in pref: asking for PF_YUY2 on a 24-bit file still
    // yields PF_RGB24.
    if (compression == BI_RGB) {
        switch (bits) {
            case 8:
                std::puts("uncompressed 8-bit bitmap.");
                k = kind::pal8;
                code = PF_RGB32;
                break;
            case 16:
                std::puts("uncompressed 16-bit bitmap.");
                k = kind::rgb555;
                code = PF_RGB32;
                break;
            case 24:
                std::puts("uncompressed 24-bit bitmap.");
                k = kind::rgb24;
                code = PF_RGB24;
                break;
            case 32:
                std::puts("uncompressed 32-bit bitmap.");
                k = kind::rgb32;
                // The line order of 32-bit pictures is passed on through the code, so their lines
                // need no flipping when a frame is read.
                code = top_down ? PF_RGB32_TOPDOWN : PF_RGB32;
                break;
            default:
                errbuf = printf_text("Bitcount %d is not supported.", bits);
                std::puts(errbuf.c_str());
                return -1;
        }
    } else if (compression == BI_RLE8) {
        std::puts("run-length encoded with 8bpp.");
        k = kind::rle8;
        code = PF_RGB32;
    } else if (compression == BI_RLE4 || compression == BI_BITFIELDS || compression == BI_JPEG ||
               compression == BI_PNG) {
        // Indexed by the compression value itself. The first two slots only hold places, since 0
        // and 1 were handled by the branches above.
        static const char* const names[] = {"", "", "BI_RLE4", "BI_BITFIELDS", "BI_JPEG", "BI_PNG"};
        errbuf = std::string(names[compression]) + " is not supported.";
        return -1;
    } else if (compression == fourcc('Y', 'U', 'Y', '2') ||
               compression == fourcc('y', 'u', 'y', '2') ||
               compression == fourcc('Y', 'U', 'Y', 'V') ||
               compression == fourcc('y', 'u', 'y', 'v') ||
               compression == fourcc('Y', 'U', 'N', 'V') ||
               compression == fourcc('V', '4', '2', '2')) {
        std::puts("uncompressed YUY2.");
        // Stored YUY2 is handed on as it is unless 32-bit RGB was asked for; any other wish is
        // answered with PF_YUY2.
        k = want_rgb ? kind::yuy2_rgb32 : kind::yuy2;
        code = want_rgb ? pref : PF_YUY2;
    } else if (yuv != raw_yuv::none) {
        std::printf("uncompressed %.4s.\n", reinterpret_cast<const char*>(&compression));
        k = kind::raw_yuv;
        code = want_rgb ? pref : PF_YUY2;
    } else {
        uint32_t handler = stream_header_.handler();
        std::printf("  biCompression   = %.4s\n  fccHandler      = %.4s\n",
                    reinterpret_cast<const char*>(&compression),
                    reinterpret_cast<const char*>(&handler));
        reader.decoder.reset();
        // The header states its own size, which comes from the file. The clamp keeps header - 40
        // from wrapping below zero and the codec's extra bytes from reaching past raw: a stated
        // size of 0 becomes 40, which leaves no extra bytes.
        uint32_t header =
            std::clamp<uint32_t>(le32(source_format_.raw), 40, sizeof source_format_.raw);
        std::string why;
        // The decoder gets both the compression code and the stream's handler code, along with the
        // codec data that follows the 40-byte bitmap header.
        reader.decoder = media::VideoDecoder::open(compression, handler, width(), height(), bits,
                                                   source_format_.raw + 40, header - 40, why);
        if (!reader.decoder) {
            const char* c = reinterpret_cast<const char*>(&compression);
            errbuf = printf_text("Couldn't find appopriate video codec for '%c%c%c%c'.", c[0], c[1],
                                 c[2], c[3]);
            return -1;
        }
        k = kind::decoded;
        if (pref == PF_YUY2) std::puts("trying yuy2.");
        if (pref == PF_RGB32 || pref == PF_RGB32_TOPDOWN) std::puts("trying bitcount = 32.");
        // Decoders are asked for YUY2 unless one of the 32-bit RGB forms was wanted, so an unknown
        // wish also ends as YUY2.
        code = (pref == PF_RGB32 || pref == PF_RGB32_TOPDOWN) ? pref : PF_YUY2;
    }
    reader.code = code;
    *format = code;

    // The choices made above are captured by value and stay fixed for this function. The reader is
    // captured by reference, so a decoder that is reset or replaced later is seen here; the source
    // must outlive the function. A failed read returns its code at once, while most failed
    // conversions end in a repeated picture and 0.
    fn = [this, k, code, yuv, top_down, &reader](std::string& errbuf, int32_t frame,
                                                 uint8_t* buffer) -> int {
        const int32_t w = width(), h = height();
        const size_t out_bytes = frame_bytes(code, w, h);
        // The stored bytes go into the caller's buffer only when they are
        // the picture as delivered and the buffer is not the last picture.
        size_t px = k == kind::yuy2 ? 2 : k == kind::rgb24 ? 3 : k == kind::rgb32 ? 4 : 0;
        // Lines whose length is not a multiple of 4 may be stored padded and would not fit a
        // frame-sized buffer. At width 642, a 24-bit line has 1926 bytes but takes 1928 in the
        // file, so it goes through the spare buffer first.
        bool direct = px != 0 && (size_t(w) * px) % 4 == 0 && buffer != last_frame;
        uint8_t* raw = direct ? buffer : decode_buffer();
        uint32_t capacity = direct ? uint32_t(out_bytes) : uint32_t(kSpareBufferBytes);
        uint32_t bytes = 0, flags = 0;
        uint64_t t0 = timer_now();
        // Both positive and negative codes are passed on; the caller can tell the end of the data
        // (1) from an error (-1).
        if (int rc = read_raw_frame(errbuf, frame, raw, capacity, &bytes, &flags)) return rc;
        timers().file_reading += timer_now() - t0;
        if (bytes == 0) {
            // A dropped frame: the picture before it again.
            give_last(code, w, h, buffer);
            last_frame = buffer;
            return 0;
        }
        std::string why;
        bool ok = true;
        switch (k) {
            case kind::yuy2:
            case kind::rgb24:
            case kind::rgb32:
                // After a direct read both pointers are the same and no line is padded, so the
                // call serves mainly to check the length. Otherwise it also removes the padding.
                ok = copy_lines(buffer, raw, bytes, size_t(w) * px, h);
                if (!ok) why = "short frame of " + std::to_string(bytes) + " bytes";
                break;
            case kind::yuy2_rgb32: {
                // The converter reads w * 2 * h bytes, so a shorter frame must be stopped here.
                ok = bytes >= size_t(w) * 2 * h;
                if (!ok) {
                    why = "short frame";
                    break;
                }
                uint64_t t = timer_now();
                yuy2_to_rgb32(buffer, raw, w, h, code == PF_RGB32_TOPDOWN);
                timers().decoding += timer_now() - t;
                break;
            }
            case kind::rgb555: {
                // Closes the gaps between padded lines in place, which lets the loop below treat
                // the picture as one run of w * h pixels. At width 3, lines of 8 stored bytes
                // become 6.
                ok = copy_lines(raw, raw, bytes, size_t(w) * 2, h);
                if (!ok) {
                    why = "short frame";
                    break;
                }
                for (size_t i = 0; i < size_t(w) * h; ++i) {
                    uint16_t x = le16(raw + 2 * i);
                    // Each 5-bit part is moved to the top of its byte, lowest part first. The low
                    // three bits stay zero, so full white, 0x7FFF, becomes 248, 248, 248.
                    buffer[4 * i] = uint8_t((x & 31) << 3);
                    buffer[4 * i + 1] = uint8_t(((x >> 5) & 31) << 3);
                    buffer[4 * i + 2] = uint8_t(((x >> 10) & 31) << 3);
                    buffer[4 * i + 3] = 0;
                }
                break;
            }
            case kind::pal8:
            case kind::rle8: {
                // The colour table follows the 40-byte header with 4 bytes for each entry, so
                // entry 10 starts at byte 80 of raw.
                const uint8_t* palette = source_format_.raw + 40;
                uint8_t* indices = raw;
                if (k == kind::rle8) {
                    // Decode into a scratch picture of width x height indices.
                    static thread_local std::vector<uint8_t> picture;
                    // Filling with zeros matters: pixels passed over by an end of line or a jump
                    // are never written, and take index 0 instead of leftovers from the previous
                    // frame. The vector itself is kept per thread to avoid a new allocation for
                    // every frame.
                    picture.assign(size_t(w) * h, 0);
                    size_t pos = 0, end = picture.size(), at = 0;
                    auto fail = [&](int line) {
                        why = printf_text("Decode error at line %d.", line);
                        std::puts(why.c_str());
                        ok = false;
                    };
                    uint64_t t = timer_now();
                    // Codes come in pairs of bytes. A first byte above 0 is a run of the second
                    // byte; a first byte of 0 makes the second one a command or a count of literal
                    // bytes. A single byte left at the end is ignored.
                    while (ok && at + 1 < bytes) {
                        uint8_t n = raw[at], v = raw[at + 1];
                        at += 2;
                        if (n > 0) {
                            // pos counts through the picture as one long row, so a run may cross
                            // the end of a line; only the end of the picture limits it.
                            if (pos + n > end) {
                                fail(1043);
                                break;
                            }
                            std::memset(picture.data() + pos, v, n);
                            pos += n;
                        } else if (v == 0) {
                            // End of line: pos goes up to the next multiple of w. With w = 10, 23
                            // becomes 30, but 20 stays, since a completely filled line has already
                            // brought pos to the start of the next.
                            if (pos % w) pos += w - pos % w;
                        } else if (v == 1) {
                            // End of picture. A jump moves pos without a check of its own, so the
                            // position is tested here, and before every write in the other
                            // branches.
                            if (pos > end) fail(1018);
                            break;
                        } else if (v == 2) {
                            if (at + 2 > bytes) break;
                            // A jump goes right by the first byte and on by the second byte's
                            // number of lines: with w = 320, the bytes 5 and 2 add 645.
                            pos += raw[at] + size_t(raw[at + 1]) * w;
                            at += 2;
                        } else {
                            // Literal bytes need two checks, room left in the picture and bytes
                            // left in the frame, because the count comes from the file.
                            if (pos + v > end || at + v > bytes) {
                                fail(1043);
                                break;
                            }
                            std::memcpy(picture.data() + pos, raw + at, v);
                            pos += v;
                            // Literal groups take an even number of bytes: three literals are
                            // followed by one filler byte, so at moves by 4.
                            at += v + (v & 1);
                        }
                    }
                    timers().decoding += timer_now() - t;
                    // Unlike the other kinds, a broken run-length picture is reported to the
                    // caller as an error and last_frame is left alone.
                    if (!ok) {
                        errbuf = why;
                        return -1;
                    }
                    indices = picture.data();
                } else {
                    ok = copy_lines(raw, raw, bytes, size_t(w), h);
                    if (!ok) {
                        why = "short frame";
                        break;
                    }
                }
                // Each index picks 4 bytes from the colour table, copied unchanged, so the table's
                // byte order becomes the pixel's byte order.
                for (size_t i = 0; i < size_t(w) * h; ++i)
                    std::memcpy(buffer + 4 * i, palette + 4 * indices[i], 4);
                break;
            }
            case kind::raw_yuv: {
                ok = bytes >= raw_yuv_bytes(yuv, w, h);
                if (!ok) {
                    why = "short frame of " + std::to_string(bytes) + " bytes";
                    break;
                }
                uint64_t t = timer_now();
                if (code == PF_YUY2) {
                    raw_yuv_to_yuy2(yuv, raw, w, h, buffer);
                } else {
                    // The RGB conversion takes YUY2 as its input, so other raw layouts make a stop
                    // in this buffer, which is kept per thread and reused from frame to frame.
                    static thread_local std::vector<uint8_t> packed;
                    packed.resize(frame_bytes(PF_YUY2, w, h));
                    raw_yuv_to_yuy2(yuv, raw, w, h, packed.data());
                    yuy2_to_rgb32(buffer, packed.data(), w, h, code == PF_RGB32_TOPDOWN);
                }
                timers().decoding += timer_now() - t;
                break;
            }
            case kind::decoded:
                ok = decode_into(reader, raw, bytes, buffer, why);
                break;
        }
        // Top-down RGB bitmaps other than 32-bit ones are delivered bottom line first.
        if (ok && top_down && code != PF_YUY2 && code != PF_RGB32_TOPDOWN &&
            (k == kind::rgb24 || k == kind::rgb555 || k == kind::pal8))
            flip_lines(buffer, frame_bytes(code, w, h) / size_t(h), h);
        // A frame that could not be converted does not stop the reading: the last picture takes
        // its place, why goes along as the reason, and the caller still gets 0.
        if (!ok) repeat_last(frame, code, w, h, buffer, why);
        // Remembers where the newest picture lies, repeated ones included. The next call compares
        // its buffer with this to avoid reading stored bytes over a picture it may still need.
        last_frame = buffer;
        return 0;
    };
    return 0;
}

void video_file_source::install_audio_format_fn() {
    // Copies the 18 fixed bytes of the wave format, without any codec data after them. The format
    // is looked up at each call, so a later change by acm_open shows without installing the
    // function again.
    audio_format_fn = [this](std::string&, wave_format* out) {
        std::memcpy(static_cast<void*>(out), &output_audio_, 18);
        return 0;
    };
}

// --- sound conversion to 16-bit PCM ---

int video_file_source::acm_open(std::string& errbuf, int32_t, int32_t channels) {
    acm_.reset();
    converted_.clear();
    converted_at_ = 0;
    audio_ended_ = false;
    next_block_ = 0;
    out_channels_ = channels > 0 ? channels : 2;
    const wave_format& s = source_audio_;
    if (s.format_tag == 1 && s.bits_per_sample == 16 && s.channels == out_channels_) {
        std::memcpy(static_cast<void*>(&output_audio_), &s, 18);
        output_audio_.extra_size = 0;
        audio_read_fn = [this](std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
            uint64_t t0 = timer_now();
            // In this format a block is one sample of every channel, so sample numbers can be
            // passed on as block numbers.
            int rc = audio_raw_read_fn(errbuf, first, count, buffer, capacity, bytes, samples);
            timers().file_reading += timer_now() - t0;
            return rc;
        };
        return 0;
    }
    output_audio_ = wave_format{};
    output_audio_.format_tag = 1;
    output_audio_.channels = uint16_t(out_channels_);
    output_audio_.samples_per_sec = s.samples_per_sec;
    output_audio_.bits_per_sample = 16;
    output_audio_.block_align = uint16_t(2 * out_channels_);
    output_audio_.avg_bytes_per_sec = s.samples_per_sec * 2 * out_channels_;
    std::string why;
    // The decoder gets the fixed 18 bytes plus the codec data, and the length is limited to the
    // room in s.extra whatever extra_size claims.
    acm_ = media::AudioDecoder::open(reinterpret_cast<const uint8_t*>(&s),
                                     18 + std::min<size_t>(size_t{s.extra_size}, sizeof s.extra),
                                     out_channels_, why);
    if (!acm_) {
        errbuf = printf_text("acmStreamOpen() failed: error %u.\nThe wave format is %hu", 0u,
                             s.format_tag);
        std::puts(errbuf.c_str());
        return -1;
    }
    audio_read_fn = [this](std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                           uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
        return acm_read(errbuf, first, count, buffer, capacity, bytes, samples);
    };
    // About one MPEG audio frame (1,152 samples) of source blocks per read.
    // The packed fields are copied first: std::max would bind references to them.
    const uint32_t align = s.block_align, in_channels = s.channels, per_sec = s.samples_per_sec;
    const uint16_t tag = s.format_tag;
    // Fields that are 0 count as 1 here, so none of the divisions below can be by zero.
    uint32_t b = std::max<uint32_t>(align, 1), c = std::max<uint32_t>(in_channels, 1);
    uint32_t w = s.bits_per_sample, rate = std::max<uint32_t>(per_sec, 1);
    // 1,152 samples of w bits take 144 * w bytes for each channel, and b - 1 makes the later
    // division by b round up. 8-bit stereo with b = 2 gives 2305, which is 1152 blocks.
    uint64_t m = (w != 0 && tag != 0x22) ? 144ull * w * c + b - 1 : 288ull * c + b - 1;
    blocks_per_read_ = std::max<uint32_t>(1, uint32_t(m * rate / (uint64_t(rate) * b)));
    // Keeps one read to about 10,000 bytes but at least one block: with 32-byte blocks, 1152 is
    // cut to 312.
    blocks_per_read_ = std::min<uint32_t>(blocks_per_read_, std::max<uint32_t>(1, 10000 / b));
    raw_audio_.assign(size_t(blocks_per_read_) * b, 0);
    return 0;
}

// Reads and decodes the next blocks onto the carry-over queue. 1 at the end.
int video_file_source::convert_next(std::string& errbuf) {
    // A return of 0 does not promise new samples, since a decoder may hold data back until it has
    // more; callers look at the queue again after each call.
    if (audio_ended_) return 1;
    uint32_t bytes = 0, blocks = 0;
    uint64_t t0 = timer_now();
    int rc = audio_raw_read_fn(errbuf, next_block_, blocks_per_read_, raw_audio_.data(),
                               uint32_t(raw_audio_.size()), &bytes, &blocks);
    timers().file_reading += timer_now() - t0;
    // Only negative codes are errors. The end of the sound shows below, as fewer blocks than were
    // asked for.
    if (rc < 0) return rc;
    next_block_ += blocks;
    // Samples already delivered are removed here, just before new ones are added, so the queue
    // does not grow over a long file. converted_at_ must return to 0 in the same step or samples
    // would be skipped.
    if (converted_at_ > 0) {
        converted_.erase(converted_.begin(), converted_.begin() + converted_at_);
        converted_at_ = 0;
    }
    std::string why;
    t0 = timer_now();
    if (bytes > 0 && acm_->decode(raw_audio_.data(), bytes, converted_, why) != 0) {
        errbuf = "acmStreamConvert() failed (" + why + ").";
        return -1;
    }
    // A short read marks the end, and the flush brings out the samples the decoder was still
    // holding. The flag makes later calls return early, so this happens once.
    if (blocks < blocks_per_read_) {
        audio_ended_ = true;
        acm_->flush(converted_, why);
    }
    timers().decoding += timer_now() - t0;
    return 0;
}

// Delivers samples in sequence from the queue. The start in first counts only while no block has
// been read and the queue is empty; after that, calls go on from where the last one stopped. Fewer
// samples than asked for, or none, is not an error.
int video_file_source::acm_read(std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                                uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
    *bytes = *samples = 0;
    const size_t ch = size_t(out_channels_);
    if (next_block_ == 0 && first > 0 && converted_.size() == converted_at_) {
        // The first read starts at a sample: find the block that holds it.
        int64_t drop = first;
        if (source_audio_.bits_per_sample != 0) {
            // Probe from the first block: the output samples a block gives.
            if (audio_seek_fn(errbuf, 0) != 0) return -1;
            if (int rc = convert_next(errbuf); rc < 0) return rc;
            uint64_t made = (converted_.size() - converted_at_) / ch;
            // Samples per block, rounded up: 1000 samples from 3 blocks count as 334. It is 0 when
            // the probe gave nothing, and decoding then starts from block 0.
            uint64_t k =
                next_block_ > 0 ? (made + uint64_t(next_block_) - 1) / uint64_t(next_block_) : 0;
            converted_.clear();
            converted_at_ = 0;
            std::string why;
            // The probe's samples must not reach the output, so the decoder is emptied and its
            // remainder thrown away too. audio_ended_ is cleared because a short file may already
            // have ended during the probe.
            acm_->flush(converted_, why);
            converted_.clear();
            audio_ended_ = false;
            if (k > 0) {
                // With 1152 samples per block, sample 5000 lies in block 4, which starts at 4608,
                // so 392 samples are dropped after the seek.
                next_block_ = first / int64_t(k);
                drop = first % int64_t(k);
                if (audio_seek_fn(errbuf, next_block_) != 0) return -1;
            } else {
                next_block_ = 0;
                if (audio_seek_fn(errbuf, 0) != 0) return -1;
            }
        } else if (audio_seek_fn(errbuf, 0) != 0) {
            return -1;
        }
        // Decode on from there and drop what comes before the sample.
        while (drop > 0) {
            size_t avail = (converted_.size() - converted_at_) / ch;
            if (avail == 0) {
                int rc = convert_next(errbuf);
                if (rc < 0) return rc;
                // A start beyond the end of the sound leaves the loop here; without this test it
                // would go on for ever. The delivery below then finds nothing and reports 0
                // samples.
                if ((converted_.size() - converted_at_) / ch == 0 && audio_ended_) break;
                continue;
            }
            size_t n = size_t(std::min<int64_t>(drop, int64_t(avail)));
            converted_at_ += n * ch;
            drop -= int64_t(n);
        }
    }
    // Deliver from the queue; never more than asked for or than the buffer holds.
    uint32_t want = std::min<uint32_t>(count, capacity / uint32_t(2 * ch));
    auto* out = static_cast<int16_t*>(buffer);
    while (*samples < want) {
        size_t avail = (converted_.size() - converted_at_) / ch;
        if (avail == 0) {
            int rc = convert_next(errbuf);
            if (rc < 0) return rc;
            if ((converted_.size() - converted_at_) / ch == 0) break;
            continue;
        }
        // A queue that is too short is used up first, and the loop then converts more; what is
        // left over waits at converted_at_ for the next call.
        size_t n = std::min<size_t>(avail, want - *samples);
        std::memcpy(out + size_t(*samples) * ch, converted_.data() + converted_at_, n * ch * 2);
        converted_at_ += n * ch;
        *samples += uint32_t(n);
    }
    *bytes = *samples * uint32_t(2 * ch);
    return 0;
}

int video_file_source::acm_close(std::string&) {
    acm_.reset();
    converted_.clear();
    converted_at_ = 0;
    next_block_ = 0;
    audio_ended_ = false;
    return 0;
}

// ------------------------------------------------------------------ avi_source

avi_source::avi_source() = default;
avi_source::~avi_source() = default;

// Files and sound are closed before the base class's destroy, and no member is touched after it.
void avi_source::destroy(int flags) {
    reader_.avi_close_video();
    reader_.avi_close_audio();
    std::string ignored;
    close_sound(ignored);
    media_source::destroy(flags);
}

// The copy is a closed source of the same type: it takes over neither the path nor the selected
// formats, so it must be opened on its own.
std::unique_ptr<media_source> avi_source::clone() const {
    return std::make_unique<avi_source>();
}

// Opens the file with one reader, copies its headers, and works out the format and length of the
// sound while that reader still has it open. path_ is kept for open_audio, which opens the same
// file a second time.
int avi_source::open_video(std::string& errbuf, const std::string& path) {
    if (reader_.avi_open(path, true) != 0) {
        errbuf = reader_.message();
        return -1;
    }
    path_ = path;
    source_format_ = reader_.video_format();
    stream_header_ = reader_.video_header();
    has_auds_ = reader_.has_auds();
    is_iavs_ = reader_.is_iavs();
    // Cleared first, so a silent file does not keep the sound format of a file opened earlier.
    source_audio_ = wave_format{};
    if (has_auds_) {
        source_audio_ = reader_.audio_format();
        audio_length_ = reader_.audio_header().length();
    } else if (is_iavs_) {
        if (reader_.dv_audio_init(0) != 0) {
            errbuf = reader_.message();
            reader_.avi_close_video();
            reader_.avi_close_audio();
            return -1;
        }
        source_audio_ = reader_.audio_format();
        uint32_t rate = stream_header_.rate();
        // Sound kept inside the video stream gets its length from the playing time: 300 frames at
        // 30000/1001 with 48000 samples a second give 480480. The product is formed in 64 bits,
        // and a rate of 0 gives length 0 instead of a division by zero.
        audio_length_ = rate
                            ? int64_t(uint64_t(reader_.total_frames()) *
                                      source_audio_.samples_per_sec * stream_header_.scale() / rate)
                            : 0;
    }
    // The sound is read through a reader of its own (open_audio).
    reader_.avi_close_audio();
    if (has_auds_ || is_iavs_) {
        // Makes the output format available before the sound is opened. acm_open fills it in again
        // once the wanted channel count is known.
        output_audio_ = wave_format{};
        output_audio_.format_tag = 1;
        output_audio_.channels = source_audio_.channels;
        output_audio_.samples_per_sec = source_audio_.samples_per_sec;
        output_audio_.bits_per_sample = 16;
        output_audio_.block_align = uint16_t(source_audio_.channels * 2);
        output_audio_.avg_bytes_per_sec =
            source_audio_.samples_per_sec * source_audio_.channels * 2;
        install_audio_format_fn();
    }
    return 0;
}

bool avi_source::is_video_open() const {
    return reader_.video_open();
}

int avi_source::close_video(std::string& errbuf) {
    reader_.avi_close_video();
    return file_close_decoders(errbuf);
}

int avi_source::seek_video(std::string& errbuf, int32_t frame) {
    // A negative frame counts as frame 0; cast directly to unsigned it would become a huge number.
    if (reader_.avi_seek_video(uint32_t(std::max(frame, 0))) != 0) {
        errbuf = reader_.message();
        return -1;
    }
    return 0;
}

// Brings each decoder up to the frame to be read, since compressed frames can build on earlier
// ones. Readers without a decoder are skipped. The pictures made on the way land in buffer, which
// must therefore hold a frame in either selected format, and their decoding errors are ignored.
int avi_source::preroll_video(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    for (reader_state* r : {&readers_[0], &readers_[1]}) {
        if (!r->decoder) continue;
        int32_t code = r->code;
        auto decompress = [this, r, code, buffer](const uint8_t* data, uint32_t size, uint32_t) {
            std::string why;
            r->decoder->decode(data, size, static_cast<media::Layout>(code), buffer,
                               frame_bytes(code, width(), height()), why);
        };
        if (reader_.avi_preroll(uint32_t(std::max(frame, 0)), decompress, decode_buffer(),
                                uint32_t(kSpareBufferBytes)) < 0) {
            errbuf = reader_.message();
            return -1;
        }
    }
    return 0;
}

int avi_source::read_frame_at(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    // The order matters: the preroll must have run before the frame itself is decoded, and the
    // read then overwrites the pictures the preroll left in buffer.
    if (seek_video(errbuf, frame) != 0 || preroll_video(errbuf, frame, buffer) != 0) return -1;
    return read_frame(errbuf, frame, buffer);
}

int avi_source::get_video_info(std::string& errbuf, video_info* info) {
    video_file_source::get_video_info(errbuf, info);
    // Replaces the length taken from the stream header with the reader's own count of frames.
    info->frame_count = reader_.total_frames();
    return 0;
}

bool avi_source::has_audio() const {
    return audio_reader.is_open() || has_auds_ || is_iavs_;
}

bool avi_source::is_audio_open() const {
    return audio_reader.is_open() || (sound_ && sound_->audio_open());
}

int avi_source::close_sound(std::string& errbuf) {
    int rc = acm_close(errbuf);
    sound_.reset();
    return rc;
}

// A separate sound file, or a video without sound, goes to the base class. Otherwise the video's
// own file is opened again, so reading sound does not move the position of the picture reader.
// open_video must have run, as path_ and the sound flags come from it.
int avi_source::open_audio(std::string& errbuf, const std::string& audio_path, int32_t rate,
                           int32_t channels) {
    if (!audio_path.empty() || (!has_auds_ && !is_iavs_)) {
        close_sound(errbuf);
        return media_source::open_audio(errbuf, audio_path, rate, channels);
    }
    audio_reader.wav_close();
    close_sound(errbuf);
    sound_ = std::make_unique<avi_reader>();
    if (sound_->avi_open(path_, true) != 0 || (is_iavs_ && sound_->dv_audio_init(0) != 0)) {
        // The message belongs to the reader, so it is copied before the reader is destroyed.
        errbuf = sound_->message();
        sound_.reset();
        return -1;
    }
    sound_->avi_close_video();
    // Reads undecoded blocks. acm_open builds audio_read_fn on top of this function, either
    // directly or through the decoder.
    audio_raw_read_fn = [this](std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* blocks) {
        int rc = sound_->avi_read_audio(first, count, buffer, capacity, bytes, blocks);
        if (rc < 0) {
            errbuf = printf_text("read_audio() failed: %s (%d).", sound_->message().c_str(), rc);
            std::puts(errbuf.c_str());
        }
        return rc;
    };
    audio_seek_fn = [this](std::string& errbuf, int64_t first) {
        // Seeking after the sound was closed does nothing and counts as success.
        if (!sound_) return 0;
        int rc = sound_->avi_seek_audio(first);
        if (rc != 0) errbuf = sound_->message();
        return rc;
    };
    audio_close_fn = [this](std::string& errbuf) { return close_sound(errbuf); };
    install_audio_format_fn();
    return acm_open(errbuf, rate, channels);
}

int avi_source::read_raw_frame(std::string& errbuf, int32_t frame, uint8_t* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* flags) {
    int rc = reader_.avi_read_video(uint32_t(std::max(frame, 0)), buffer, capacity, bytes, flags);
    if (rc != 0) {
        errbuf = reader_.message();
        // The reader's codes are reduced to two: 1 for the end of the data, -1 for an error.
        return rc > 0 ? 1 : -1;  // the data ends (or is cut) before this frame
    }
    source_format_.set_image_size(*bytes);
    return 0;
}

// -------------------------------------------------------------- demuxed_source

demuxed_source::demuxed_source(bool movie) : movie_(movie) {}
demuxed_source::~demuxed_source() = default;

void demuxed_source::destroy(int flags) {
    video_.reset();
    sound_.reset();
    media_source::destroy(flags);
}

std::unique_ptr<media_source> demuxed_source::clone() const {
    return std::make_unique<demuxed_source>(movie_);
}

int demuxed_source::close(std::string& errbuf) {
    int rc = 0;
    if (is_video_open()) rc += close_video(errbuf);
    if (is_audio_open()) rc += audio_close_fn(errbuf);
    return rc;
}

// lock and unlock test the same flag, so they stay paired; a movie source takes no lock at all.
void demuxed_source::lock() {
    if (!movie_) source_lock().lock();
}

void demuxed_source::unlock() {
    if (!movie_) source_lock().unlock();
}

// The new file goes into video_ only after its checks have passed, so a failed open leaves the
// source closed.
int demuxed_source::open_video(std::string& errbuf, const std::string& path) {
    video_.reset();
    std::string why;
    auto file = media::VideoFile::open(path, why);
    if (!file) {
        errbuf = (movie_ ? "OpenMovieFile() failed : "
                         : "AVIFileOpen(\"" + com::DisplayPath(path) + "\") : ") +
                 why;
        return -1;
    }
    const media::VideoInfo& vi = file->info();
    // Frames are numbered with int32_t, so a file without frames or with more than that type can
    // count is refused.
    if (vi.frame_count <= 0 || vi.frame_count > INT32_MAX) {
        errbuf = "couldn't find video data.";
        return -1;
    }
    info_ = video_info{};
    info_.codec = vi.codec_tag;
    // The frame rate is rate divided by scale, so the numerator goes to rate and the denominator
    // to scale: 30000 and 1001 for 29.97 frames a second.
    info_.scale = uint32_t(vi.rate_den);
    info_.rate = uint32_t(vi.rate_num);
    info_.frame_count = uint32_t(vi.frame_count);
    info_.width = uint32_t(vi.width);
    info_.height = uint32_t(vi.height);
    info_.bits = movie_ ? 32 : uint32_t(vi.bits);
    file_has_audio_ = file->has_audio();
    path_ = path;
    video_ = std::move(file);
    // A new job reads the sound's format before the sound is opened, to keep its rate: the
    // format its decoder will give, read from the file.
    if (file_has_audio_)
        audio_format_fn = [this](std::string& errbuf, wave_format* out) {
            // With the sound open, output_audio_ is already right. Before that, the file is opened
            // briefly with 2 channels, the same number open_audio takes when none is given.
            if (!sound_) {
                std::string why;
                const auto probe = media::AudioFile::open(path_, 2, why);
                if (!probe) {
                    errbuf = "can't open the sound: " + why;
                    return -1;
                }
                set_output_audio(probe->info().sample_rate, probe->out_channels());
            }
            std::memcpy(static_cast<void*>(out), &output_audio_, 18);
            return 0;
        };
    return 0;
}

bool demuxed_source::is_video_open() const {
    return video_ != nullptr;
}

int demuxed_source::close_video(std::string&) {
    video_.reset();
    return 0;
}

int demuxed_source::get_video_info(std::string& errbuf, video_info* info) {
    if (!video_) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    *info = info_;
    return 0;
}

// Settles the format and builds the frame function for either selection. The caller must go by the
// returned *format, which can differ from the wish.
int demuxed_source::select(std::string& errbuf, int32_t* format, read_fn& fn) {
    if (!video_) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    if (check_frame_size(errbuf, int32_t(info_.width), int32_t(info_.height)) != 0) return -1;
    int32_t pref = *format, code = PF_YUY2;
    if (movie_) {
        // For the packed YUV codecs listed here, either RGB wish gives PF_RGB32. For other codecs
        // anything but a YUY2 wish gives PF_RGB32_TOPDOWN, so even a request for PF_RGB32 changes
        // its line order.
        uint32_t c = info_.codec;
        bool packed = c == fourcc('2', 'v', 'u', 'y') || c == fourcc('2', 'V', 'u', 'y') ||
                      c == fourcc('U', 'Y', 'V', 'Y') || c == fourcc('y', 'u', 'v', 's');
        if (packed)
            code = (pref == PF_RGB32 || pref == PF_RGB32_TOPDOWN) ? PF_RGB32 : PF_YUY2;
        else
            code = pref == PF_YUY2 ? PF_YUY2 : PF_RGB32_TOPDOWN;
    } else {
        code = (pref == PF_RGB32 || pref == PF_RGB32_TOPDOWN) ? pref : PF_YUY2;
    }
    *format = code;
    fn = [this, code](std::string& errbuf, int32_t frame, uint8_t* buffer) -> int {
        int32_t w = int32_t(info_.width), h = int32_t(info_.height);
        size_t bytes = frame_bytes(code, w, h);
        std::string why;
        uint64_t t0 = timer_now();
        int rc = video_->read(frame, static_cast<media::Layout>(code), buffer, bytes, why);
        timers().decoding += timer_now() - t0;
        // A result of 1 is the end of the video and becomes an error. Other failures repeat the
        // last picture and let the reading go on.
        if (rc == 1) {
            errbuf = "no more data.";
            return -1;
        }
        if (rc != 0) repeat_last(frame, code, w, h, buffer, why);
        last_frame = buffer;
        return 0;
    };
    return 0;
}

int demuxed_source::select_format(std::string& errbuf, int32_t* format) {
    return select(errbuf, format, read_frame_fn);
}

int demuxed_source::select_format2(std::string& errbuf, int32_t* format) {
    // A movie source delivers one format only.
    if (movie_) return -1;
    return select(errbuf, format, read_frame2_fn);
}

bool demuxed_source::has_audio() const {
    return audio_reader.is_open() || file_has_audio_;
}

bool demuxed_source::is_audio_open() const {
    return audio_reader.is_open() || sound_ != nullptr;
}

int demuxed_source::close_sound(std::string&) {
    sound_.reset();
    return 0;
}

int demuxed_source::open_audio(std::string& errbuf, const std::string& audio_path, int32_t rate,
                               int32_t channels) {
    // The old sound goes first, whichever way the new one is opened, so a failure does not leave
    // the earlier sound in place.
    sound_.reset();
    if (!audio_path.empty() || !file_has_audio_) {
        if (audio_path.empty()) std::puts("no audio.");
        return media_source::open_audio(errbuf, audio_path, rate, channels);
    }
    audio_reader.wav_close();
    std::string why;
    sound_ = media::AudioFile::open(path_, channels > 0 ? channels : 2, why);
    if (!sound_) {
        errbuf = "can't open the sound: " + why;
        return -1;
    }
    // Takes the channel count from the decoder, not from the request, because the buffer sizes
    // below depend on what is really delivered.
    const int ch = sound_->out_channels();
    set_output_audio(sound_->info().sample_rate, ch);
    audio_format_fn = [this](std::string&, wave_format* out) {
        std::memcpy(static_cast<void*>(out), &output_audio_, 18);
        return 0;
    };
    audio_seek_fn = [this](std::string& errbuf, int64_t first) {
        std::string why;
        if (!sound_) return 0;
        if (sound_->seek(first, why) != 0) {
            errbuf = why;
            return -1;
        }
        return 0;
    };
    // The start sample is not used: reading goes on from the decoder's own position, so a caller
    // that wants another place must call audio_seek_fn first. After the sound is closed, reads
    // succeed with 0 samples.
    audio_read_fn = [this, ch](std::string& errbuf, int64_t, uint32_t count, void* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
        *bytes = *samples = 0;
        if (!sound_) return 0;
        uint32_t want = std::min<uint32_t>(count, capacity / uint32_t(2 * ch));
        std::string why;
        uint64_t t0 = timer_now();
        int rc = sound_->read(static_cast<int16_t*>(buffer), want, samples, why);
        timers().decoding += timer_now() - t0;
        if (rc != 0) {
            errbuf = why;
            return -1;
        }
        *bytes = *samples * uint32_t(2 * ch);
        return 0;
    };
    audio_close_fn = [this](std::string& errbuf) { return close_sound(errbuf); };
    return 0;
}

// Describes 16-bit PCM: 48000 samples a second in 2 channels give blocks of 4 bytes and 192000
// bytes a second.
void demuxed_source::set_output_audio(int rate, int channels) {
    output_audio_ = wave_format{};
    output_audio_.format_tag = 1;
    output_audio_.channels = uint16_t(channels);
    output_audio_.samples_per_sec = uint32_t(rate);
    output_audio_.bits_per_sample = 16;
    output_audio_.block_align = uint16_t(2 * channels);
    output_audio_.avg_bytes_per_sec = uint32_t(rate) * 2 * uint32_t(channels);
}

std::unique_ptr<media_source> make_avi_source() {
    return std::make_unique<avi_source>();
}
// This and the next function create the same class; the flag alone separates the two kinds of
// source. The object is returned closed.
std::unique_ptr<media_source> make_avifile_source() {
    return std::make_unique<demuxed_source>(false);
}
std::unique_ptr<media_source> make_quicktime_source() {
    return std::make_unique<demuxed_source>(true);
}

}  // namespace sources
