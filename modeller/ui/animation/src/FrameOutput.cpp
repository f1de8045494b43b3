#include "animation/FrameOutput.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <media/AviWriter.h>
#include <win/Files.h>

#include <outfile/Output.h>
#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace animation {

namespace {
constexpr const char* kSource = "FrameOutput";
}

int32_t DigitsFor(int32_t framesPerPass) {
    int32_t digits = 1;
    for (int32_t limit = 10; limit <= 100000; limit *= 10, ++digits)
        if (framesPerPass < limit) return digits;
    return 0;
}

std::string NumberedFileName(const std::string& target, int32_t number, int32_t framesPerPass) {
    const std::filesystem::path p(target);
    std::string ext = p.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", DigitsFor(framesPerPass), number);
    return (p.parent_path() / (p.stem().string() + digits + "." + ext)).string();
}

QImage AverageFrames(const std::array<QImage, 8>& pictures) {
    const QImage first = pictures[0].convertToFormat(QImage::Format_RGB888);
    QImage mean(first.size(), QImage::Format_RGB888);
    std::array<QImage, 8> rgb;
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = pictures[i].convertToFormat(QImage::Format_RGB888);
        if (rgb[i].size() != first.size())
            com::Raise(380, kSource, "The pictures to mix differ in size.");
    }
    const int bytes = first.width() * 3;
    for (int y = 0; y < first.height(); ++y) {
        uchar* out = mean.scanLine(y);
        for (int x = 0; x < bytes; ++x) {
            int sum = 0;
            for (const QImage& p : rgb) sum += p.constScanLine(y)[x];
            out[x] = static_cast<uchar>((sum + 4) / 8);
        }
    }
    return mean;
}

bool SaveBitmap(const QImage& picture, const std::string& path, std::string* why) {
    // Qt writes 24-bit uncompressed bitmaps for pictures without alpha. The
    // picture is made in memory and written through the routine, which
    // knows why a write fails (a full disk) where the image writer does not.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    std::string error;
    if (!buffer.open(QIODevice::WriteOnly) || !rgb.save(&buffer, "BMP")) {
        error = "the picture could not be made";
    } else {
        outfile::Output file(path);
        if (!file.IsOpen() ||
            !file.Write(std::string_view(bytes.constData(), size_t(bytes.size()))) ||
            !file.Commit())
            error = file.Reason();
    }
    if (why) *why = error;
    return error.empty();
}

FrameOutput::FrameOutput(QImage& frame, RecordTarget target, std::function<void(QImage&)> filter)
    : frame_(frame), target_(std::move(target)), filter_(std::move(filter)) {}

std::string FrameOutput::WriteFrame(int32_t n, int32_t framesPerPass) {
    const bool blur = target_.motionBlur;
    const int32_t shown = blur && n >= 1 ? (n - 1) / 8 + 2 : n + 1;
    std::string caption = "Recording Animation Frame " + std::to_string(shown);
    if (!target_.autoRepeat) caption += " of " + std::to_string(framesPerPass);
    if (filter_) filter_(frame_);
    if (!blur) {
        Write(n, framesPerPass);
    } else if (n == 0) {
        Write(0, framesPerPass);
    } else {
        slots_[static_cast<size_t>((n - 1) % 8)] = frame_.copy();
        if (n % 8 == 0) {
            frame_ = AverageFrames(slots_);
            Write(n / 8, framesPerPass);
        }
    }
    return caption;
}

void FrameOutput::Write(int64_t index, int32_t framesPerPass) {
    if (target_.avi) {
        const QImage bgr = frame_.convertToFormat(QImage::Format_BGR888);
        std::string error;
        if (!target_.avi->write(index, bgr.constBits(), static_cast<int>(bgr.bytesPerLine()),
                                error))
            com::Raise(-2147467259, kSource, error);
    } else {
        const std::string name =
            NumberedFileName(target_.imageFile, static_cast<int32_t>(index + 1), framesPerPass);
        std::string why;
        if (!SaveBitmap(frame_, name, &why))
            com::Raise(75, kSource,
                       "The picture could not be saved as " + com::DisplayPath(name) + ": " + why);
    }
    ++written_;
}

}  // namespace animation
