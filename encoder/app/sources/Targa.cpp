#include "vireo/sources/Targa.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ByteOrder.h"
#include "com/MessageText.h"
#include "vireo/sources/InputFile.h"

namespace sources {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct TgaHeader {
    uint8_t id_length, colour_map_type, image_type;
    uint16_t colour_map_length;
    uint8_t colour_map_entry_bits;
    uint16_t width, height;
    uint8_t bits, descriptor;
    bool top_first() const { return descriptor & 0x20; }
    bool rle() const { return image_type == 10 || image_type == 11; }
};

int fail(std::string& errbuf, const char* format, unsigned long code) {
    char text[256];
    std::snprintf(text, sizeof text, format, code);
    errbuf = text;
    return -1;
}

int read_failed(std::string& errbuf) {
    return fail(errbuf, "ReadFile failed : %lu", errno ? errno : EIO);
}

File open_file(std::string& errbuf, const std::string& path) {
    std::string irregular;
    const int fd = open_input_file(path, irregular);
    File f(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    const int code = errno;
    if (fd >= 0 && !f) ::close(fd);
    if (!irregular.empty())
        errbuf = irregular;
    else if (!f)
        errbuf = "CreateFile(" + com::DisplayPath(path) + ") failed : " + std::to_string(code);
    errno = 0;  // a short read sets none; a stale code must not stand for it
    return f;
}

const char* describe(uint8_t type) {
    switch (type) {
        case 1:
            return "Uncompressed, Color-mapped Image.";
        case 2:
            return "Uncompressed, True-color Image.";
        case 3:
            return "Uncompressed, Black-and-white Image.";
        case 9:
            return "Run-length encoded, Color-mapped Image.";
        case 10:
            return "Run-length encoded, True-color Image.";
        case 11:
            return "Run-length encoded, Black-and-white Image.";
        default:
            return nullptr;
    }
}

// Refuses the image types that cannot be read; 0 when the type is readable.
int check_type(std::string& errbuf, uint8_t type) {
    switch (type) {
        case 0:
            errbuf = "No Image Data Included.";
            return -1;
        case 1:
            errbuf = "Uncompressed, Color-mapped Image is not supported.";
            return -1;
        case 9:
            errbuf = "Run-length encoded, Color-mapped Image is not supported.";
            return -1;
        case 2:
        case 3:
        case 10:
        case 11:
            return 0;
        default:
            errbuf = "Unknown image type.";
            return -1;
    }
}

int read_header(std::string& errbuf, std::FILE* f, TgaHeader* h) {
    uint8_t b[18];
    if (std::fread(b, 1, 18, f) != 18) return read_failed(errbuf);
    *h = TgaHeader{b[0], b[1], b[2], le16(b + 5), b[7], le16(b + 12), le16(b + 14), b[16], b[17]};
    return 0;
}

// Decodes run-length packets until `pixels` pixels are produced; pixels of a
// last packet that would run past the picture are dropped.
int decode_rle(std::string& errbuf, std::FILE* f, uint8_t* out, size_t pixels, size_t bpp) {
    size_t done = 0;
    uint8_t pixel[4];
    while (done < pixels) {
        int h = std::fgetc(f);
        if (h == EOF) return read_failed(errbuf);
        size_t count = (static_cast<size_t>(h) & 127) + 1;
        size_t take = std::min(count, pixels - done);
        if (h & 128) {
            if (std::fread(pixel, 1, bpp, f) != bpp) return read_failed(errbuf);
            for (size_t i = 0; i < take; ++i) std::memcpy(out + (done + i) * bpp, pixel, bpp);
        } else {
            if (std::fread(out + done * bpp, 1, take * bpp, f) != take * bpp)
                return read_failed(errbuf);
            if (count > take &&
                std::fseek(f, static_cast<long>((count - take) * bpp), SEEK_CUR) != 0)
                return read_failed(errbuf);
        }
        done += take;
    }
    return 0;
}

}  // namespace

int tga_read_header(std::string& errbuf, const std::string& path, int32_t* width, int32_t* height,
                    int32_t* bits) {
    File f = open_file(errbuf, path);
    if (!f) return -1;
    TgaHeader h;
    if (read_header(errbuf, f.get(), &h)) return -1;
    if (const char* text = describe(h.image_type)) std::printf("%s\n", text);
    if (check_type(errbuf, h.image_type)) return -1;
    *width = h.width;
    *height = h.height;
    *bits = h.bits;
    return 0;
}

int tga_read(std::string& errbuf, const std::string& path, uint8_t* buffer, size_t capacity) {
    File f = open_file(errbuf, path);
    if (!f) return -1;
    TgaHeader h;
    if (read_header(errbuf, f.get(), &h)) return -1;
    if (check_type(errbuf, h.image_type)) return -1;
    size_t bpp = (h.bits + 7u) / 8u;
    if (bpp == 0 || bpp > 4) {
        errbuf = "Unknown image type.";
        return -1;
    }
    size_t line = static_cast<size_t>(h.width) * bpp;
    size_t total = line * h.height;
    if (total > capacity) {
        errbuf = "Picture " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                 " is too large.";
        return -1;
    }
    long skip = h.id_length;
    if (h.colour_map_type != 0)
        skip += static_cast<long>(h.colour_map_length) * ((h.colour_map_entry_bits + 7) / 8);
    if (std::fseek(f.get(), skip, SEEK_CUR) != 0) return read_failed(errbuf);

    if (!h.top_first()) {
        if (h.rle()) return decode_rle(errbuf, f.get(), buffer, size_t(h.width) * h.height, bpp);
        return std::fread(buffer, 1, total, f.get()) == total ? 0 : read_failed(errbuf);
    }
    // Top-first files: bring the lines into bottom-first order.
    std::vector<uint8_t> scratch(total);
    int rc =
        h.rle()
            ? decode_rle(errbuf, f.get(), scratch.data(), size_t(h.width) * h.height, bpp)
            : (std::fread(scratch.data(), 1, total, f.get()) == total ? 0 : read_failed(errbuf));
    if (rc) return rc;
    for (size_t y = 0; y < h.height; ++y)
        std::memcpy(buffer + (h.height - 1 - y) * line, scratch.data() + y * line, line);
    return 0;
}

}  // namespace sources
