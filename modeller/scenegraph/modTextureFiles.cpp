#include "modTextureFiles.h"

#include "ZintraSG/modTexture.h"

#include <win/Files.h>

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace ZintraSG::modTexture::files {

namespace {

// The area bound keeps one decoded picture within the reader's allocation
// limit.
constexpr int64_t kMaxSide = kMaxPictureSide;
constexpr int64_t kMaxPixels = kMaxPicturePixels;
constexpr int kAllocationLimitMB = int(kMaxPixels * 4 >> 20);
// No BMP, JPEG, GIF or PNG packs more pixels into one byte (a one-bit PNG
// of a single colour reaches about 8,000).
constexpr int64_t kMaxPixelsPerByte = 10000;

uint32_t Le32(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The readers fill what is missing from a short file with grey or black
// and call it a picture; a file that cannot hold all of its picture is
// damaged.
bool BmpComplete(QFile& file) {
    const QByteArray head = file.peek(30);
    if (head.size() < 30) return false;
    const int64_t offset = Le32(head, 10);
    const uint32_t infoSize = Le32(head, 14);
    int64_t width, height, bits, compression = 0;
    if (infoSize == 12) {
        width = Le16(head, 18);
        height = Le16(head, 20);
        bits = Le16(head, 24);
    } else {
        const QByteArray info = file.peek(34);
        if (info.size() < 34) return false;
        width = int32_t(Le32(info, 18));
        height = int32_t(Le32(info, 22));
        bits = Le16(info, 28);
        compression = Le32(info, 30);
    }
    // Run-length data has no size to check beforehand.
    if (compression != 0 && compression != 3) return true;
    const int64_t rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    return offset + rowBytes * std::abs(height) <= file.size();
}

// The tail of the file without the zero bytes that some writers pad with.
QByteArray Tail(QFile& file, qint64 bytes) {
    const qint64 size = file.size();
    const qint64 start = std::max<qint64>(0, size - bytes);
    QByteArray tail;
    if (file.seek(start)) tail = file.read(size - start);
    file.seek(0);
    while (!tail.isEmpty() && tail.back() == '\0') tail.chop(1);
    return tail;
}

bool Complete(QFile& file, const QByteArray& format) {
    if (format == "bmp") return BmpComplete(file);
    if (format == "jpeg") return Tail(file, 4096).contains("\xFF\xD9");
    if (format == "gif") return Tail(file, 64).endsWith(';');
    if (format == "png") return Tail(file, 64).contains("IEND");
    return false;
}

}  // namespace

std::string UpperExtension(const std::string& path) {
    std::string ext = win::ExtensionOf(path);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

namespace {

// Whether a picture of that size can be a texture read from a file of that
// many bytes.
bool Fits(const QSize& size, int64_t fileBytes) {
    if (!size.isValid() || size.isEmpty()) return false;
    const int64_t pixels = int64_t(size.width()) * size.height();
    return size.width() <= kMaxSide && size.height() <= kMaxSide && pixels <= kMaxPixels &&
           pixels <= fileBytes * kMaxPixelsPerByte;
}

// The size a GIF decodes at: its logical screen, which the reader's size
// (the first frame's) leaves out; invalid when the header gives none.
QSize GifScreen(QFile& file) {
    file.seek(0);
    const QByteArray head = file.peek(10);
    if (head.size() < 10) return {};
    return QSize(Le16(head, 6), Le16(head, 8));
}

// Positions the reader on a picture that passes the header checks; false
// for anything ReadPicture refuses before decoding.
bool OpenChecked(const std::string& path, QFile& file, QImageReader& reader, QSize& size) {
    // Opened by the path's own bytes: a name that is no UTF-8 names this
    // file, not another. Not blocking: a pipe gives no picture.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // Told by the content, so that a file named .bmp never reaches one of
    // Qt's other readers.
    const QByteArray format = QImageReader::imageFormat(&file);
    if (format != "bmp" && format != "jpeg" && format != "gif" && format != "png") return false;
    if (!Complete(file, format)) return false;
    const QSize screen = format == "gif" ? GifScreen(file) : QSize();

    reader.setDevice(&file);
    reader.setFormat(format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kAllocationLimitMB);
    size = reader.size();
    // A negative BMP height is a picture stored top down; Qt decodes it at
    // the absolute height but reports the header's sign.
    if (format == "bmp" && size.height() < 0 && size.height() > INT_MIN)
        size.setHeight(-size.height());
    if (!screen.isEmpty()) size = screen;
    return Fits(size, file.size());
}

}  // namespace

QImage ReadPicture(const std::string& path) {
    QFile file;
    QImageReader reader;
    QSize size;
    if (!OpenChecked(path, file, reader, size)) return {};
    // The header is not the last word: a reader may decode a larger picture
    // than it announced.
    QImage picture = reader.read();
    if (!Fits(picture.size(), file.size())) return {};
    return picture;
}

QSize ReadPictureSize(const std::string& path) {
    QFile file;
    QImageReader reader;
    QSize size;
    if (!OpenChecked(path, file, reader, size)) return {};
    return size;
}

}  // namespace ZintraSG::modTexture::files
