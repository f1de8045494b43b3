/*
 * Presents a sequence of picture files as a video source: Targa, raw UYVY, or whatever Qt can
 * decode. open_video takes the size from the picture it is given and finds the range of file
 * numbers; select_format then settles the pixel format and installs the matching reader in
 * read_frame_fn, so it must follow open_video. Each reader builds its path from the first number
 * plus the frame, refuses a picture whose size differs from the sequence, fills the caller's
 * buffer and notes it in last_frame.
 */
#include "vireo/sources/ImageSource.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ByteOrder.h"
#include "com/MessageText.h"
#include "vireo/sources/InputFile.h"
#include "vireo/sources/Pipeline.h"
#include "vireo/sources/Targa.h"

namespace sources {

namespace {

std::string extension_of(const std::string& path) {
    size_t dot = path.rfind('.');
    std::string e = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // The cast matters: tolower is undefined for negative char values, which UTF-8 bytes can be.
    for (char& ch : e) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return e;
}

QString qpath(const std::string& path) {
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

std::string size_text(int32_t w, int32_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

bool image_readers_available() {
    return !QImageReader::supportedImageFormats().isEmpty();
}

std::unique_ptr<media_source> make_image_source() {
    return std::make_unique<image_source>();
}

image_source::image_source() = default;

// Gives a fresh, closed source: neither the open sequence nor the chosen format is carried over.
std::unique_ptr<media_source> image_source::clone() const {
    return std::make_unique<image_source>();
}

int image_source::close(std::string& errbuf) {
    int rc = close_video(errbuf);
    return rc + audio_close_fn(errbuf);
}

bool image_source::is_video_open() const {
    return open_;
}

int image_source::close_video(std::string&) {
    pattern_ = name_pattern{};
    open_ = false;
    return 0;
}

int image_source::open_video(std::string& errbuf, const std::string& path) {
    // The old sequence is closed first, so a failed open leaves the source closed, not on its
    // former file.
    close_video(errbuf);
    std::string ext = extension_of(path);
    kind_ = ext == "tga" ? kind_targa : ext == "uyvy" ? kind_uyvy : kind_image;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec)) {
        errbuf = "Invalid file name.";
        return -1;
    }
    name_pattern pattern = make_name_pattern(path);
    first_number_ = pattern.first_number;
    // Exclusive end of the range; for an unnumbered name it equals first_number_.
    end_number_ = find_end_number(pattern);
    switch (kind_) {
        case kind_targa:
            if (tga_read_header(errbuf, path, &width_, &height_, &bits_) != 0) return -1;
            break;
        case kind_uyvy: {
            auto size = std::filesystem::file_size(path, ec);
            if (ec) {
                errbuf = "CreateFile(" + com::DisplayPath(path) +
                         ") failed : " + std::to_string(ec.value());
                return -1;
            }
            width_ = kUyvyWidth;
            // Raw UYVY has no header, so the width is fixed and the height is the file size over
            // the bytes of a line, at 2 bytes per pixel. A partial last line is dropped by the
            // division.
            height_ = int32_t(size / (kUyvyWidth * 2));
            break;
        }
        case kind_image: {
            if (!image_readers_available()) {
                errbuf = "Error : GDI+ does not exist.";
                return -1;
            }
            QImageReader reader(qpath(path));
            QSize size = reader.size();
            // Some formats cannot tell their size without decoding; only then is the whole picture
            // read here.
            if (!size.isValid()) {
                QImage img = reader.read();
                if (img.isNull()) {
                    errbuf =
                        "GdipLoadImageFromFile failed : " + std::to_string(int(reader.error()));
                    return -1;
                }
                size = img.size();
            }
            width_ = size.width();
            height_ = size.height();
            break;
        }
    }
    scale_ = 1;
    rate_ = 24;
    frame_rate_of_size(width_, height_, &rate_, &scale_);
    // Set only after every check has passed, so that is_video_open() stays false when an earlier
    // step returns -1.
    pattern_ = pattern;
    open_ = true;
    return 0;
}

int image_source::get_video_info(std::string&, video_info* info) {
    *info = video_info{};
    info->scale = uint32_t(scale_);
    info->rate = uint32_t(rate_);
    // The end is exclusive: numbers 5 to 10 give 5 frames. The clamp keeps a negative difference
    // from turning into a huge unsigned count.
    info->frame_count = uint32_t(std::max(end_number_ - first_number_, 0));
    info->width = uint32_t(width_);
    info->height = uint32_t(height_);
    info->bits = 32;
    return 0;
}

int image_source::select_format(std::string& errbuf, int32_t* format) {
    if (!open_) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    if (check_frame_size(errbuf, width_, height_) != 0) return -1;
    // On entry *format holds the caller's preference, on return the format the reader will
    // deliver. Targa ignores the preference and follows the file's depth; the other kinds give
    // YUY2 when asked for it and RGB32 otherwise.
    int32_t pref = *format;
    switch (kind_) {
        case kind_targa:
            *format = bits_ == 32 ? PF_RGB32 : bits_ == 24 ? PF_RGB24 : 0;
            // The readers capture this, so the object must stay at its address while read_frame_fn
            // may be called.
            read_frame_fn = [this](std::string& e, int32_t f, uint8_t* b) {
                return read_targa(e, f, b);
            };
            return 0;
        case kind_uyvy: {
            bool rgb = pref != PF_YUY2;
            *format = rgb ? PF_RGB32 : PF_YUY2;
            // rgb is captured by value: the reader keeps the format chosen here until
            // select_format is called again.
            read_frame_fn = [this, rgb](std::string& e, int32_t f, uint8_t* b) {
                return read_uyvy(e, f, b, rgb);
            };
            return 0;
        }
        case kind_image: {
            if (!image_readers_available()) {
                errbuf = "Error : GDI+ does not exist.";
                return -1;
            }
            bool yuy2 = pref == PF_YUY2;
            *format = yuy2 ? PF_YUY2 : PF_RGB32;
            read_frame_fn = [this, yuy2](std::string& e, int32_t f, uint8_t* b) {
                return read_image(e, f, b, yuy2);
            };
            return 0;
        }
    }
    return -1;
}

int image_source::check_size(std::string& errbuf, const std::string& path, int32_t w,
                             int32_t h) const {
    // The match must be exact, since the readers lay out the buffer by width_ and height_, not by
    // each file's own size.
    if (w == width_ && h == height_) return 0;
    errbuf = "The picture \"" + com::DisplayPath(path) + "\" is " + size_text(w, h) + ", not " +
             size_text(width_, height_) + " as the sequence.";
    return -1;
}

int image_source::read_targa(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    // Added in 64 bits, so a high first number plus the frame cannot overflow.
    std::string path = pattern_.file_name(int64_t(first_number_) + frame);
    // A missing file passes this test and is reported by the read below. Something like a named
    // pipe is stopped here, as opening it could block.
    if (!regular_when_there(path, errbuf)) return -1;
    uint64_t t0 = timer_now();
    uint8_t header[18] = {};
    std::ifstream in(path, std::ios::binary);
    // In a Targa header the width is at byte 12, the height at 14 and the depth at 16. If 18 bytes
    // cannot be read the comparison is skipped, and tga_read decides what to report.
    if (in.read(reinterpret_cast<char*>(header), 18)) {
        if (check_size(errbuf, path, le16(header + 12), le16(header + 14)) != 0) return -1;
        if (header[16] != bits_) {
            errbuf = "The picture \"" + com::DisplayPath(path) +
                     "\" differs from the sequence's pixel format.";
            return -1;
        }
    }
    in.close();
    int rc = tga_read(errbuf, path, buffer,
                      frame_bytes(bits_ == 32 ? PF_RGB32 : PF_RGB24, width_, height_));
    timers().file_reading += timer_now() - t0;
    if (rc == 0) last_frame = buffer;
    return rc;
}

int image_source::read_uyvy(std::string& errbuf, int32_t frame, uint8_t* buffer, bool rgb) {
    std::string path = pattern_.file_name(int64_t(first_number_) + frame);
    if (!regular_when_there(path, errbuf)) return -1;
    uint64_t t0 = timer_now();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errbuf = "CreateFile(" + com::DisplayPath(path) + ") failed : " + std::to_string(errno);
        return -1;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The equal height also shows that the file holds at least the bytes read below. ec is tested
    // first, because size means nothing after an error.
    if (ec || check_size(errbuf, path, kUyvyWidth, int32_t(size / (kUyvyWidth * 2))) != 0) {
        if (ec) errbuf = "ReadFile failed : " + std::to_string(ec.value());
        return -1;
    }
    size_t bytes = size_t(width_) * 2 * height_;
    // RGB32 needs twice the bytes of UYVY, so that path reads into a separate buffer and converts
    // from there. For YUY2 the file goes straight into the caller's buffer and is swapped in
    // place.
    uint8_t* target = rgb ? decode_buffer() : buffer;
    if (!in.read(reinterpret_cast<char*>(target), std::streamsize(bytes))) {
        errbuf = "ReadFile failed : " + std::to_string(errno);
        return -1;
    }
    if (rgb)
        uyvy_to_rgb32_bottom_up(target, buffer, width_, height_);
    else
        uyvy_to_yuy2(buffer, bytes / 2);
    timers().file_reading += timer_now() - t0;
    last_frame = buffer;
    return 0;
}

int image_source::read_image(std::string& errbuf, int32_t frame, uint8_t* buffer, bool yuy2) {
    std::string path = pattern_.file_name(int64_t(first_number_) + frame);
    if (!regular_when_there(path, errbuf)) return -1;
    uint64_t t0 = timer_now();
    QImageReader reader(qpath(path));
    QImage img = reader.read();
    if (img.isNull()) {
        errbuf = "GdipCreateBitmapFromFile failed : " + std::to_string(int(reader.error()));
        return -1;
    }
    if (check_size(errbuf, path, img.width(), img.height()) != 0) return -1;
    // Measured as RGB32 even when the output is the smaller YUY2.
    if (frame_bytes(PF_RGB32, width_, height_) > kSpareBufferBytes) {
        errbuf = "Picture " + size_text(width_, height_) + " is too large.";
        return -1;
    }
    img = img.convertToFormat(QImage::Format_RGB32);  // B G R X in memory
    size_t line = size_t(width_) * 4;
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* s = img.constScanLine(y);
        if (yuy2)
            app_settings().rows.rgb32_line_to_yuy2(buffer + size_t(y) * width_ * 2, s, width_);
        else
            std::memcpy(buffer + size_t(height_ - 1 - y) * line, s, line);
    }
    timers().file_reading += timer_now() - t0;
    last_frame = buffer;
    return 0;
}

}  // namespace sources
