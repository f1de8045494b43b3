/*
 * Shows single frames of a clip, or of a job's chain of clips, in a window. Opening readies the
 * clip's source, creates the window and shows frame 0; show() then finds the clip and its own
 * frame number, reads into buffer_, turns the picture upright and hands it to the window. The
 * format, size and buffer are set together in open_source(), so they describe the clip that was
 * opened last. Clips and jobs are borrowed and must outlive their use here.
 */
#include "vireo/preview/OwnViewer.h"

#include <cstring>

#include "vireo/sources/MediaSource.h"
#include "vireo/sources/Pipeline.h"

namespace preview {

using namespace sources;

QImage picture_upright(int32_t format, int32_t w, int32_t h, const uint8_t* data, size_t size) {
    if (w <= 0 || h <= 0 || data == nullptr || size < frame_bytes(format, w, h)) return {};
    QImage image(w, h, QImage::Format_RGB32);
    switch (format) {
        case PF_YUY2:
            yuy2_to_rgb32(image.bits(), data, w, h, true);
            break;
        case PF_RGB32:
        case PF_RGB32_TOPDOWN:
            for (int y = 0; y < h; ++y) {
                // PF_RGB32 stores its bottom row first: with h = 2, image row 0 comes from stored
                // row 1.
                const int row = format == PF_RGB32 ? h - 1 - y : y;
                std::memcpy(image.scanLine(y), data + size_t(row) * w * 4, size_t(w) * 4);
            }
            break;
        case PF_RGB24:
            for (int y = 0; y < h; ++y) {
                // Rows are packed at w * 3 bytes, also bottom row first, each pixel as blue,
                // green, red.
                const uint8_t* s = data + size_t(h - 1 - y) * w * 3;
                auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < w; ++x) d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            }
            break;
        default:
            return {};
    }
    return image;
}

own_viewer::~own_viewer() {
    std::string ignored;
    close(ignored);
}

int own_viewer::open_source(clip* c, std::string& errbuf) {
    if (!c->source && clip_open_source(c, errbuf, c->stream_index) != 0) return -1;
    media_source* src = c->source.get();
    if (!src->is_video_open() && src->open_video(errbuf, c->video_path) != 0) return -1;
    // The value left here after select_format() is the one that sizes the buffer and later picks
    // the conversion.
    int32_t format = PF_RGB32;
    video_info info{};
    if (src->select_format(errbuf, &format) != 0 || src->get_video_info(errbuf, &info) != 0)
        return -1;
    const size_t bytes = frame_bytes(format, int32_t(info.width), int32_t(info.height));
    if (bytes == 0) {
        errbuf = "unknown video format.";
        return -1;
    }
    // The members change only once every step has succeeded.
    format_ = format;
    width_ = int32_t(info.width);
    height_ = int32_t(info.height);
    buffer_.assign(bytes, 0);
    clip_ = c;
    return 0;
}

int own_viewer::close_source(std::string& errbuf) {
    int rc = 0;
    if (clip_ && clip_->source && clip_->source->is_video_open())
        rc = clip_->source->close_video(errbuf);
    clip_ = nullptr;
    return rc;
}

int own_viewer::open(QWidget* owner, clip* c, std::string& errbuf) {
    // Closing first means that a failed open leaves neither a clip nor a window behind.
    close(errbuf);
    if (c == nullptr || open_source(c, errbuf) != 0) return -1;
    window_ = new preview_window(owner);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->resize(width_, height_);
    window_->setWindowTitle(QString::fromStdString(c->video_path));
    if (owner) owner->move(owner->x() + width_, owner->y());
    window_->show();
    show(0);
    return 0;
}

int own_viewer::open_job(QWidget* owner, job* j, std::string& errbuf) {
    close(errbuf);
    if (j == nullptr || j->first_clip == nullptr || open_source(j->first_clip, errbuf) != 0)
        return -1;
    job_ = j;
    clip_start_ = 0;
    window_ = new preview_window(owner);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->resize(width_, height_);
    window_->setWindowTitle(QString::fromStdString(clip_->video_path));
    window_->show();
    show(0);
    return 0;
}

bool own_viewer::show(int32_t n) {
    if (!clip_ || !window_) return false;
    int32_t frame = n;
    if (job_) {
        // Walk to the clip that holds job frame n.
        clip* c = clip_;
        int32_t start = clip_start_;
        // Goes back first, then forward, moving start by each clip's length. With two clips of
        // in_point 2 and out_point 10, job frame 9 passes the first clip's 8 frames, so start is 8
        // and the clip's frame is 2 + 9 - 8 = 3. A number before the first clip or past the last
        // runs off the chain and gives false.
        while (c && n < start) {
            c = c->previous;
            if (c) start -= c->out_point - c->in_point;
        }
        while (c && n >= start + c->out_point - c->in_point) {
            start += c->out_point - c->in_point;
            c = c->next;
        }
        if (c == nullptr) return false;
        if (c != clip_) {
            std::string errbuf;
            close_source(errbuf);
            if (open_source(c, errbuf) != 0) return false;
        }
        // Stored only after the new clip is open, because clip_start_ must belong to clip_: the
        // next walk begins from this pair.
        clip_start_ = start;
        frame = c->in_point + n - start;
    }
    std::string errbuf;
    // The slider jumps anywhere: a source that reads on in order must seek first.
    if (clip_->source->read_frame_at(errbuf, frame, buffer_.data()) != 0) return false;
    const QImage image = picture_upright(format_, width_, height_, buffer_.data(), buffer_.size());
    if (image.isNull()) return false;
    window_->show_picture(image);
    window_->setWindowTitle(
        QString("%1 (%2)").arg(QString::fromStdString(clip_->video_path)).arg(frame));
    return true;
}

int own_viewer::close(std::string& errbuf) {
    const int rc = close_source(errbuf);
    job_ = nullptr;
    // The window deletes itself when the user closes it; the QPointer is then null and nothing is
    // deleted twice.
    if (window_) delete window_.data();
    window_ = nullptr;
    return rc;
}

}  // namespace preview
