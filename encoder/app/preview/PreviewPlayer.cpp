/*
 * Plays one clip at a time, with all state in a single shared player and the dshow_ globals.
 * Opening takes rate and size from the clip's source, then opens the file itself for pictures and
 * sound. The controls set dshow_frame and a stop frame and call run(), which starts a timer on the
 * window; each tick moves on one frame, shows it, hands over its sound and posts the position
 * until the stop frame is reached. Nothing is locked, so calls belong on the GUI thread.
 */
#include "vireo/preview/PreviewPlayer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <cstdio>
#include <vector>

#include "media/Media.h"
#include "vireo/preview/SoundSink.h"

namespace preview {

using namespace sources;

int32_t dshow_state = 0;
int32_t dshow_frame = 0;
std::function<void(int32_t)> preview_post_position;

namespace {

constexpr int kTimerId = 123;

struct player {
    clip* the_clip = nullptr;
    video_info info{};
    int tick_ms = 40;
    preview_times times;
    std::unique_ptr<media::VideoFile> file;
    QPointer<preview_window> window;
    int timer = 0;
    int32_t stop_frame = 0;  // playing ends here
    void (*seek)(int32_t) = nullptr;
    // The clip's sound, played in step with the pictures while playing.
    std::unique_ptr<media::AudioFile> sound;
    std::unique_ptr<sound_sink> sink;
    bool sounding = false;    // the sink takes samples
    int64_t next_sample = 0;  // where the sound file's next read starts
};

// A static inside the function is built on first use, so the factory can be set at any point of
// program start.
sound_sink_factory& sink_factory() {
    static sound_sink_factory factory;
    return factory;
}

player& the_player() {
    static player p;
    return p;
}

void no_seek(int32_t) {}

// The caller gets this fixed function, which goes through player.seek. After a close that is
// no_seek, so a pointer kept by the caller does nothing.
void seek_forward(int32_t frame) {
    the_player().seek(frame);
}

int32_t first_frame() {
    return the_player().the_clip ? the_player().the_clip->first_frame : 0;
}

int32_t last_frame() {
    player& p = the_player();
    if (!p.the_clip) return 0;
    // end_frame is exclusive: 10 makes frame 9 the last. When it does not lie after first_frame,
    // the file's own frame count is used.
    int32_t end = p.the_clip->end_frame > p.the_clip->first_frame ? p.the_clip->end_frame
                                                                  : int32_t(p.info.frame_count);
    return std::max(end - 1, 0);
}

// The first sample of `frame`'s time in the clip's sound.
int64_t sample_of(int32_t frame) {
    const player& p = the_player();
    const media::AudioInfo& a = p.sound->info();
    // At 48000 Hz and 25 frames a second, frame 6 starts at 6 * 48000 / 25 = 11520. The product is
    // formed in 64 bits before the division.
    return int64_t(frame) * p.info.scale * a.sample_rate / std::max<uint32_t>(p.info.rate, 1);
}

void silence() {
    player& p = the_player();
    // Only a started sink is stopped, so repeated calls do nothing more.
    if (p.sounding) p.sink->stop();
    p.sounding = false;
}

// Hands the sink the samples of `frame`'s time, starting the sound there when
// it is not already running from the frame before.
void sound_frame(int32_t frame) {
    player& p = the_player();
    if (!p.sound || !p.sink) return;
    // The end is the next frame's start, so rounding never adds up. At 44100 Hz and 30000/1001
    // frames a second, frames 1 to 3 start at 1471, 2942 and 4414, and their lengths differ by a
    // sample as needed.
    const int64_t first = sample_of(frame), end = sample_of(frame + 1);
    std::string why;
    // Sound that runs on from the frame before needs no restart. A jump, or a read that came up
    // short, leaves next_sample different from first and causes a new seek and start. If either
    // fails, sounding stays false and the next frame tries again.
    if (!p.sounding || p.next_sample != first) {
        silence();
        const media::AudioInfo& a = p.sound->info();
        if (p.sound->seek(first, why) != 0 ||
            !p.sink->start({a.sample_rate, p.sound->out_channels()}))
            return;
        p.sounding = true;
        p.next_sample = first;
    }
    std::vector<int16_t> samples(size_t(end - first) * size_t(p.sound->out_channels()));
    uint32_t got = 0;
    if (end > first && p.sound->read(samples.data(), uint32_t(end - first), &got, why) != 0)
        got = 0;
    p.next_sample = first + got;
    if (got > 0) p.sink->write(samples.data(), got, first, frame);
}

void open_sound(const clip& c) {
    player& p = the_player();
    std::string why;
    const std::string& path = c.audio_path.empty() ? c.video_path : c.audio_path;
    // A clip without sound plays its pictures alone.
    p.sound = media::AudioFile::open(path, 2, why);  // stereo for any output device
    if (p.sound && (p.sound->info().sample_rate <= 0 || p.sound->out_channels() <= 0))
        p.sound.reset();
    if (!p.sound) return;
    // Should a factory return null, sound_frame() returns early and the pictures play alone.
    p.sink = sink_factory() ? sink_factory()() : make_desktop_sound_sink();
}

void post_position() {
    if (preview_post_position) preview_post_position(dshow_frame);
}

// Shows `frame` in the window.
void show_frame(int32_t frame) {
    player& p = the_player();
    if (!p.file || !p.window) return;
    QImage image(int(p.info.width), int(p.info.height), QImage::Format_RGB32);
    std::string why;
    // If the read fails the window keeps its earlier picture, though dshow_frame and the posted
    // position still move. The 32-bit rows have no padding, so the image can be filled as one
    // block.
    if (p.file->read(frame, media::Layout::BGRX_TopDown, image.bits(), size_t(image.sizeInBytes()),
                     why) == 0)
        p.window->show_picture(image);
}

void run() {
    player& p = the_player();
    dshow_state = 1;
    // Begin and End only show their frame: no sound for it.
    if (dshow_frame < p.stop_frame) sound_frame(dshow_frame);
    // The check for a running timer keeps a second play from adding another one, which would
    // double the speed.
    if (p.window && !p.timer) p.timer = p.window->startTimer(p.tick_ms);
}

void kill_timer() {
    player& p = the_player();
    if (p.window && p.timer) p.window->killTimer(p.timer);
    // Cleared even when the window is gone, as its timer went with it; otherwise run() would not
    // start a new one.
    p.timer = 0;
}

void halt() {
    kill_timer();
    silence();
    dshow_state = 0;
}

}  // namespace

sound_sink_factory set_sound_sink_factory(sound_sink_factory factory) {
    sound_sink_factory previous = std::move(sink_factory());
    sink_factory() = std::move(factory);
    return previous;
}

int64_t preview_times::frame_to_time(int32_t frame) const {
    if (frame_format) return frame;
    // Times count 100 ns units: at 25 frames a second, frame 25 is 25 * 10000000 / 25 = 10000000,
    // one second.
    return int64_t(frame) * (int64_t(scale) * 10000000) / std::max<uint32_t>(rate, 1);
}

int32_t preview_times::time_to_frame(int64_t time) const {
    if (frame_format) return int32_t(time & 0xffffffff);
    // Adding half a frame rounds to the nearest one. At 25/1, time 10199999 gives 259999975 /
    // 10000000 = 25, and 10200000 gives 26.
    return int32_t((time * rate + int64_t(scale) * 5000000) / (int64_t(scale) * 10000000));
}

preview_window::preview_window(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("viewer");
    setWindowTitle("viewer");
}

void preview_window::show_picture(const QImage& image) {
    picture_ = image;
    update();
}

void preview_window::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), picture_);
}

void preview_window::timerEvent(QTimerEvent*) {
    dshow_preview_tick();
}

void preview_window::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        showNormal();
    else
        QWidget::keyPressEvent(e);
}

dshow_seek_fn dshow_preview_open(QWidget* dialog, clip* c) {
    player& p = the_player();
    // Runs before the new clip is stored, so the old window, file and sound are gone even if this
    // open fails.
    dshow_preview_close();
    p.the_clip = c;
    p.seek = no_seek;
    if (!c || !c->source) return nullptr;
    std::string err;
    if (c->source->open_video(err, c->video_path) != 0) {
        std::puts(err.c_str());
        return nullptr;
    }
    c->source->get_video_info(err, &p.info);
    // Whole milliseconds: 30000/1001 gives 1001000 / 30000 = 33. A zero rate falls back to 40.
    p.tick_ms = p.info.rate ? int(1000ull * p.info.scale / p.info.rate) : 40;
    p.times.rate = p.info.rate;
    p.times.scale = p.info.scale;
    c->source->close(err);  // the player reads the file itself
    std::string why;
    p.file = media::VideoFile::open(c->video_path, why);
    if (!p.file || p.info.width == 0 || p.info.height == 0) {
        p.file.reset();
        return nullptr;
    }
    // Frame numbers are the player's own time format.
    p.times.frame_format = true;
    p.window = new preview_window(dialog ? dialog->window() : nullptr);
    p.window->setAttribute(Qt::WA_DeleteOnClose);
    p.window->resize(int(p.info.width), int(p.info.height));
    p.window->move(0, 0);
    p.window->setWindowTitle(QString::fromStdString(c->video_path));
    if (dialog) dialog->move(p.window->frameGeometry().right() + 1, dialog->y());
    p.seek = dshow_preview_seek;
    open_sound(*c);
    dshow_state = 0;
    dshow_frame = first_frame();
    dshow_show_until(first_frame());
    p.window->show();
    return seek_forward;
}

// Sets where playing ends and shows the current frame, so dshow_frame must be set before the call.
// It does not start the timer; run() does.
void dshow_show_until(int32_t stop_frame) {
    player& p = the_player();
    if (!p.file) return;
    p.stop_frame = stop_frame;
    show_frame(dshow_frame);
    post_position();
}

void dshow_preview_tick() {
    player& p = the_player();
    if (dshow_state != 1) return;
    // Tested before moving on, so the stop frame stays up for a full tick: from 7 with stop frame
    // 9, two ticks show 8 and 9 and the third halts.
    if (dshow_frame >= p.stop_frame) {
        halt();  // played to the stop position
        return;
    }
    ++dshow_frame;
    show_frame(dshow_frame);
    sound_frame(dshow_frame);
    post_position();
}

int dshow_preview_play() {
    dshow_show_until(last_frame());
    run();
    return 0;
}

int dshow_preview_pause() {
    if (dshow_state == 1) {
        kill_timer();
        silence();
        dshow_state = 2;
    }
    return 0;
}

int dshow_preview_stop() {
    if (dshow_state == 1 || dshow_state == 2) halt();
    return 0;
}

int dshow_preview_begin() {
    if (dshow_state == 1) halt();
    dshow_frame = first_frame();
    // The stop frame equals the current one, so run() plays no sound and the first tick halts.
    dshow_show_until(dshow_frame);
    run();
    return 0;
}

int dshow_preview_end() {
    if (dshow_state == 1) halt();
    dshow_frame = last_frame();
    dshow_show_until(dshow_frame);
    run();
    return 0;
}

void dshow_preview_seek(int32_t frame) {
    frame = std::clamp(frame, first_frame(), last_frame());
    // While playing, halting first ends the old sound and lets run() start it again at the new
    // frame. Otherwise only the picture changes, and a paused preview becomes stopped.
    if (dshow_state == 1) {
        halt();
        dshow_frame = frame;
        dshow_show_until(last_frame());
        run();
        return;
    }
    dshow_frame = frame;
    dshow_show_until(frame);
    halt();
}

int dshow_preview_close() {
    player& p = the_player();
    // Comes first, while the window still exists to kill its timer and the sink to be stopped.
    halt();
    p.file.reset();
    p.sink.reset();
    p.sound.reset();
    if (p.window) p.window->close();
    // Qt deletes the closed window later, from the event loop, so the pointer is cleared by hand.
    p.window = nullptr;
    p.seek = no_seek;
    return 0;
}

preview_window* dshow_preview_window() {
    return the_player().window;
}

}  // namespace preview
