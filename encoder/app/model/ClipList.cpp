#include "vireosp/model/ClipList.h"

#include <algorithm>
#include <cstdio>

#include "com/MessageText.h"
#include "vireo/sources/MediaSource.h"
#include "vireo/sources/Pipeline.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

using namespace sources;

namespace {

void warn(const std::string& text) {
    win::MsgBox(text, win::vbExclamation);
}

double rate_of_code(int32_t code) {
    static const double kRates[6] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30};
    return code >= 0 && code < 6 ? kRates[code] : 0;
}

}  // namespace

void ClipList::deleter::operator()(clip* c) const {
    clip_delete(c, 1);
}

ClipList::ClipList(const job& j) : job_(j) {
    for (const clip* c = j.first_clip; c; c = c->next) {
        clip_ptr copy(new clip);
        clip_copy(copy.get(), c);
        clips_.push_back(std::move(copy));
    }
}

ClipList::~ClipList() = default;

bool ClipList::add_file(const std::string& path) {
    std::string extension;
    if (!path_extension(path, extension)) return false;
    clip_ptr c(new clip);
    clip_init(c.get());
    c->video_path = path;
    c->display_name = path.size() - name_part(path).size();
    std::string message;
    if (clip_open_source(c.get(), message, 0) != 0) {
        warn(message.empty() ? com::DisplayPath(path) + " : unknown type" : message);
        return false;
    }
    video_info info{};
    std::string ignored;
    if (c->source->get_video_info(ignored, &info) == 0) {
        const job_settings& s = job_.settings;
        char text[512];
        if (int32_t(info.width) != s.source_width || int32_t(info.height) != s.source_height) {
            std::snprintf(text, sizeof text,
                          tr_text("The frame size is expected to be %dx%d, while the size of "
                                  "this file is %dx%d.")
                              .c_str(),
                          int(s.source_width), int(s.source_height), int(info.width),
                          int(info.height));
            warn(text);
            return false;
        }
        const int32_t code = frame_rate_index(info.scale, info.rate);
        if (code != s.frame_rate) {
            std::snprintf(
                text, sizeof text,
                tr_text("The frame rate is expected to be %.3f fps, while the frame rate of this "
                        "file is %.3f fps.")
                    .c_str(),
                rate_of_code(s.frame_rate), info.scale ? double(info.rate) / info.scale : 0.0);
            warn(text);
            return false;
        }
        c->first_frame = c->in_point = int32_t(info.first_frame);
        c->end_frame = c->out_point = int32_t(info.first_frame + info.frame_count);
    }
    c->source->close(ignored);
    clips_.push_back(std::move(c));
    changed_ = true;
    return true;
}

void ClipList::add_dropped(const std::vector<std::string>& paths) {
    for_each_dropped_file(paths, [this](const std::string& path) { add_file(path); });
}

void ClipList::copy(size_t i) {
    if (i >= clips_.size()) return;
    clip_ptr c(new clip);
    clip_copy(c.get(), clips_[i].get());
    clips_.insert(clips_.begin() + ptrdiff_t(i) + 1, std::move(c));
    changed_ = true;
}

void ClipList::remove(std::vector<size_t> indexes) {
    std::sort(indexes.rbegin(), indexes.rend());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (size_t i : indexes)
        if (i < clips_.size()) {
            clips_.erase(clips_.begin() + ptrdiff_t(i));
            changed_ = true;
        }
}

void ClipList::move(size_t from, size_t to) {
    if (from >= clips_.size() || to >= clips_.size() || from == to) return;
    clip_ptr c = std::move(clips_[from]);
    clips_.erase(clips_.begin() + ptrdiff_t(from));
    clips_.insert(clips_.begin() + ptrdiff_t(to), std::move(c));
    changed_ = true;
}

void ClipList::commit(job& j) {
    job_clear_clips(&j);
    for (clip_ptr& owned : clips_) {
        clip* c = owned.release();
        job_append_clip(&j, c);
        c->start_frame = j.total_frames;
        j.total_frames += c->out_point - c->in_point;
        ++j.clip_count;
        if (c->audio_path.empty()) continue;
        wav_reader audio;
        if (audio.wav_open(c->audio_path) != 0) continue;
        wave_format& out = j.audio.output_format;
        out.channels = audio.format().channels;
        out.block_align = uint16_t(2 * out.channels);
        out.samples_per_sec = output_sample_rate(audio.format().samples_per_sec);
        out.avg_bytes_per_sec = out.samples_per_sec * out.block_align;
    }
    clips_.clear();
}

}  // namespace vireosp
