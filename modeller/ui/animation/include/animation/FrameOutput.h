// The recording's frames: each rendered picture filtered, eight mixed for
// motion blur on request, and written as the next AVI frame or the next
// numbered Windows bitmap.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace media {
class AviWriter;
}

namespace animation {

// The leading-zero width of image numbers for N frames per pass; 0 for none.
int32_t DigitsFor(int32_t framesPerPass);
// folder + name + number (to the width) + "." + EXTENSION in capitals.
std::string NumberedFileName(const std::string& target, int32_t number, int32_t framesPerPass);

// The mean of eight pictures of one size, channel by channel, rounded.
QImage AverageFrames(const std::array<QImage, 8>& pictures);

// Saves a picture as a 24-bit BI_RGB Windows bitmap, written beside the
// file and put in its place when complete. False when it failed, with the
// reason in `why`.
bool SaveBitmap(const QImage& picture, const std::string& path, std::string* why = nullptr);

struct RecordTarget {
    media::AviWriter* avi = nullptr;  // when writing an AVI file
    std::string imageFile;            // else the first image's name
    bool motionBlur = false;
    bool autoRepeat = false;
};

class FrameOutput {
public:
    // `frame` is the recording's frame buffer; `filter` runs the filter
    // layers over a picture in place (may be empty).
    FrameOutput(QImage& frame, RecordTarget target, std::function<void(QImage&)> filter = {});

    // Written pass n of N; returns the caption of the record window. An
    // error raises com::Error.
    std::string WriteFrame(int32_t n, int32_t framesPerPass);
    int64_t FramesWritten() const { return written_; }

private:
    void Write(int64_t index, int32_t framesPerPass);

    QImage& frame_;
    RecordTarget target_;
    std::function<void(QImage&)> filter_;
    std::array<QImage, 8> slots_;
    int64_t written_ = 0;
};

}  // namespace animation
