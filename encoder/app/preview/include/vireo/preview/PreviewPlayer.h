// The movie preview of a clip: a window that plays the clip's file through
// the media layer, positioned by clip frames, beside the preview dialog.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "vireo/sources/Job.h"
#include "vireo/sources/MediaSource.h"

namespace media {
class VideoFile;
}

namespace preview {

using dshow_seek_fn = void (*)(int32_t frame);

// 0 stopped, 1 playing, 2 paused.
extern int32_t dshow_state;
// The frame shown.
extern int32_t dshow_frame;
// Receives the current frame for the preview dialog.
extern std::function<void(int32_t)> preview_post_position;

// Frames and seeking times: the frame itself, or 100-ns media time.
struct preview_times {
    bool frame_format = true;
    uint32_t rate = 25, scale = 1;
    int64_t frame_to_time(int32_t frame) const;
    int32_t time_to_frame(int64_t time) const;
};

// The preview window ("viewer").
class preview_window : public QWidget {
public:
    explicit preview_window(QWidget* owner);
    void show_picture(const QImage& image);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QImage picture_;
};

dshow_seek_fn dshow_preview_open(QWidget* dialog, sources::clip* c);
int dshow_preview_play();
int dshow_preview_stop();
int dshow_preview_pause();
int dshow_preview_begin();
int dshow_preview_end();
int dshow_preview_close();
void dshow_preview_seek(int32_t frame);
void dshow_show_until(int32_t stop_frame);
// One tick of the play timer: the next frame, or the end of playing.
void dshow_preview_tick();
// The preview window while a clip is open.
preview_window* dshow_preview_window();

}  // namespace preview
