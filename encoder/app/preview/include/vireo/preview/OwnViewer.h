// The program's own viewer: decodes one frame of a clip (or of a job, across
// its clips) through the clip's source and paints it upright in a
// preview_window. Failures come back as the source's text; the viewer then
// shows nothing.
#pragma once

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/preview/PreviewPlayer.h"
#include "vireo/sources/Job.h"

namespace preview {

// A source picture (format code 1, 2, 4 or 8; see pixel_format) as an
// upright 32-bit image; a null image for another code or a short buffer.
QImage picture_upright(int32_t format, int32_t width, int32_t height, const uint8_t* data,
                       size_t size);

class own_viewer {
public:
    own_viewer() = default;
    ~own_viewer();
    own_viewer(const own_viewer&) = delete;
    own_viewer& operator=(const own_viewer&) = delete;

    // Opens the clip's source for 32-bit RGB and a viewer window owned by
    // `owner`, titled with the clip's path; -1 with the source's text.
    int open(QWidget* owner, sources::clip* c, std::string& errbuf);
    // Opens the job's first clip; frames are then job frames.
    int open_job(QWidget* owner, sources::job* j, std::string& errbuf);
    // Shows frame n of the clip (or of the job); false when it cannot be read.
    bool show(int32_t n);
    // Closes the source and the window; -1 with the source's text.
    int close(std::string& errbuf);

    preview_window* window() const { return window_; }
    sources::clip* current_clip() const { return clip_; }

private:
    int open_source(sources::clip* c, std::string& errbuf);
    int close_source(std::string& errbuf);

    sources::clip* clip_ = nullptr;
    sources::job* job_ = nullptr;
    int32_t clip_start_ = 0;  // the job frame at which clip_ begins
    int32_t format_ = 0, width_ = 0, height_ = 0;
    std::vector<uint8_t> buffer_;
    QPointer<preview_window> window_;
};

}  // namespace preview
