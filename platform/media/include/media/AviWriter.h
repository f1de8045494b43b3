// An AVI file of uncompressed 24-bit BGR frames (BI_RGB, top line first),
// written frame by frame.
// Files past 1 GB get the extended (OpenDML) index. The file is finished
// when the writer is closed or destroyed, on every path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace media {

class AviWriter {
public:
    // Opens `path` for frames of width x height at `fps` frames per second.
    // Null when it cannot: `error` names the file and the reason where the
    // file cannot be made, else "Unable to configure compressor.".
    static std::unique_ptr<AviWriter> open(const std::string& path, int width, int height, int fps,
                                           std::string& error);
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Frame `index` from 24-bit B G R lines, top line first, `stride` bytes
    // apart. Indexes at or before the last written one are refused. False
    // with `error` when it could not be written.
    bool write(int64_t index, const uint8_t* bgr, int stride, std::string& error);
    // Finishes the file; later writes fail. True when the file is complete.
    bool close();
    int64_t frames_written() const;

    struct Impl;

private:
    explicit AviWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
