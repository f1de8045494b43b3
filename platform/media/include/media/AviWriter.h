// An AVI file of uncompressed 24-bit BGR frames (BI_RGB, top line first),
// written frame by frame to the file a user names, as every user's file is
// replaced: a file keeps its mode, its other links and where its link
// leads; a pipe or a device gets the bytes in place. Files past 1 GB get the
// extended (OpenDML) index. The file changes only when the writer is closed:
// one discarded or destroyed before leaves what stood under the name.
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
    // Finishes the file and puts it in place; later writes fail. True when
    // the file is complete, else false with `error` naming the file.
    bool close(std::string& error);
    // Drops what was written; the file is as it was before open.
    void discard();
    int64_t frames_written() const;

    struct Impl;

private:
    explicit AviWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
