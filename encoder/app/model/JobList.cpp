/*
 * Keeps a list of encoding jobs and builds them from media files. add_file opens a source to probe
 * it, fills a new job with its size, frame range, rate and audio format, derives the output names,
 * lays the defaults over the result and inserts the job. The order matters: apply_default_settings
 * works out byte rates from the sample rate the probe left behind. Edits go through insert,
 * remove, clear and move, and end in notify, which runs the owner's callback. The modified flag,
 * the file name and the two save flags together drive the window title and the save commands.
 */
#include "vireosp/model/JobList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "com/MessageText.h"
#include "vireo/sources/MediaSource.h"
#include "vireo/sources/Pipeline.h"
#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/PictureParams.h"
#include "vireosp/model/QuantMatrices.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "vireosp/model/Timecode.h"
#include "win/Prompt.h"

namespace vireosp {

using sources::job;

namespace {

// Rates in kbps, indexed by audio_bitrate_index; list_row_texts clamps the index to 0..9 to stay
// inside the table. They are totals for two channels, so mono shows half.
constexpr int32_t kAudioRates[10] = {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};

// The deleter that make_job stores in a job_ptr, so a job dropped on an early return or erased
// from the list is released through job_delete and not by a plain delete.
void delete_job(job* j) {
    sources::job_delete(j, 1);
}

void warn(const std::string& text) {
    win::MsgBox(text, win::vbExclamation);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // vsnprintf writes at most 1023 characters and a closing zero here, so a longer text is cut,
    // not overrun.
    char buffer[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, ap);
    va_end(ap);
    return buffer;
}

}  // namespace

std::string name_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A mode other than 0, 2 and 3 gives an empty extension, and with_extension then produces a name
// that ends in a bare dot.
std::string audio_extension(int32_t mode) {
    switch (mode) {
        case 0:
            return settings().audioext;
        case 2:
            return "wav";
        case 3:
            return "aif";
        default:
            return {};
    }
}

// Replaces what follows the last dot, but only if that dot lies in the file name itself.
// "/a/clip.avi" with "wav" becomes "/a/clip.wav", while "/a.b/clip" has its dot in a folder name
// and becomes "/a.b/clip.wav".
std::string with_extension(const std::string& base, const std::string& extension) {
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return base.substr(0, dot + 1) + extension;
    return base + "." + extension;
}

core_version core_version_texts() {
    return {"2.67 Vireo Core", "Nov 13 2002", "18:45:37"};
}

std::string program_title() {
    return "Vireo Studio";
}

// Jobs for the list, and the defaults job too, are created here, so they carry the matching
// deleter and have been through job_init before anyone reads their fields.
job_ptr make_job() {
    job_ptr j(new job, delete_job);
    sources::job_init(j.get());
    return j;
}

// Gives the text after the last dot of the file name, without the dot and with its case kept. A
// name with no dot returns false and leaves extension untouched; a name ending in a dot returns
// true with an empty one.
bool path_extension(const std::string& path, std::string& extension) {
    const std::string name = name_part(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    extension = name.substr(dot + 1);
    return true;
}

// Builds the six columns of a row: title, clip count, frames, duration, video and audio. The video
// or audio column stays empty when that output is switched off.
row_texts list_row_texts(const job& j) {
    row_texts t;
    t[0] = j.title;
    t[1] = std::to_string(j.clip_count);
    t[2] = number_text(j.total_frames);
    const bool drop = (j.settings.flags & sources::flag::kDropFrame) != 0;
    // The job carries two converters, and the drop-frame flag picks which one numbers the frames.
    // A job whose converter is not set shows 00:00:00:00.
    sources::tc_converter to_tc = drop ? j.frames_to_tc_drop : j.frames_to_tc;
    const uint32_t tc = to_tc ? to_tc(uint32_t(j.total_frames)) : 0;
    // The timecode is packed one byte per part, hours on top: 0x01020304 prints as 01:02:03:04.
    t[3] = format("%02d:%02d:%02d:%02d", int(tc >> 24), int(tc >> 16 & 0xff), int(tc >> 8 & 0xff),
                  int(tc & 0xff));
    const sources::job_settings& s = j.settings;
    if (j.video_out) {
        switch (s.video_type) {
            case 2:
                t[4] = format(tr_text("MP CBR: %d kbps").c_str(), s.cbr_bitrate);
                break;
            case 4:
                t[4] = format(tr_text("OPV: Q %d (%d-%d kbps)").c_str(), s.q_factor,
                              s.opv_bitrate_min, s.opv_bitrate_max);
                break;
            case 8:
                t[4] = format(tr_text("VBR1: %d (%d-%d) kbps").c_str(), s.vbr_bitrate_avg,
                              s.vbr_bitrate_min, s.vbr_bitrate_max);
                break;
            case 16:
                t[4] = format(tr_text("VBR: %d (%d-%d) kbps").c_str(), s.vbr_bitrate_avg,
                              s.vbr_bitrate_min, s.vbr_bitrate_max);
                break;
            case 256:
                t[4] = format(tr_text("SVCD: %d kbps").c_str(), s.cbr_bitrate);
                break;
            case 512:
                t[4] = tr_text("VCD: 1150 kbps");
                break;
            default:
                t[4] = format(tr_text("CBR: %d kbps").c_str(), s.cbr_bitrate);
                break;
        }
    }
    if (j.audio_out) {
        const int32_t index = std::clamp(j.audio.audio_bitrate_index, 0, 9);
        const int32_t rate = kAudioRates[index];
        switch (j.audio.audio_mode) {
            case 0:
                switch (j.audio.stereo_mode) {
                    case 0:
                        // One channel takes half the table's rate: index 6 is 224 kbps in stereo
                        // and is shown as 112 kbps here.
                        t[5] = format(tr_text("MPEG Monaural %d kbps").c_str(), rate / 2);
                        break;
                    case 1:
                        t[5] = format(tr_text("MPEG Stereo %d kbps").c_str(), rate);
                        break;
                    case 2:
                        t[5] = format(tr_text("MPEG Joint Stereo %d kbps").c_str(), rate);
                        break;
                    case 3:
                        t[5] = format(tr_text("MPEG Dual Channel %d kbps").c_str(), rate);
                        break;
                    default:
                        break;
                }
                break;
            case 2:
                t[5] = tr_text("Wave format");
                break;
            case 3:
                t[5] = tr_text("AIFF format");
                break;
            default:
                break;
        }
    }
    return t;
}

// Copies the encoding choices of d into j and leaves alone what belongs to the source, such as
// frame size, clip range and frame rate. j must already hold its own sample rate, because the byte
// rate at the end is computed from it.
void apply_default_settings(job& j, const job& d) {
    using namespace sources::flag;
    j.video_out = d.video_out;
    j.vaf_out = d.vaf_out;
    j.audio_out = d.audio_out;
    sources::job_settings& s = j.settings;
    const sources::job_settings& ds = d.settings;
    s.packet_size = ds.packet_size;
    s.video_type = ds.video_type;
    s.start_timecode = ds.start_timecode;
    s.tc_ref_frame = ds.tc_ref_frame;
    s.cbr_bitrate = ds.cbr_bitrate;
    s.q_factor = ds.q_factor;
    s.opv_bitrate_min = ds.opv_bitrate_min;
    s.opv_bitrate_max = ds.opv_bitrate_max;
    s.vbr_bitrate_avg = ds.vbr_bitrate_avg;
    s.vbr_bitrate_min = ds.vbr_bitrate_min;
    s.vbr_bitrate_max = ds.vbr_bitrate_max;
    s.vbr_pass = ds.vbr_pass;
    s.offset_line = ds.offset_line;
    s.aspect_ratio = ds.aspect_ratio;
    // Every option bit comes from the defaults.
    s.flags = ds.flags;
    // Reading from one settings block and writing to the other moves the whole matrix choice as a
    // unit, so the list of its fields stays in one place. The picture parameters are copied the
    // same way.
    write_matrix_choice(read_matrix_choice(ds), s);
    write_picture_params(read_picture_params(ds), s);
    j.audio.audio_mode = d.audio.audio_mode;
    j.audio.audio_bitrate_index = d.audio.audio_bitrate_index;
    j.audio.stereo_mode = d.audio.stereo_mode;
    j.audio.audio_crc = d.audio.audio_crc;
    sources::wave_format& f = j.audio.output_format;
    // Stereo mode 0 is mono; the other modes, dual channel included, carry two channels. Samples
    // are 16 bits, so a block is 2 bytes for mono and 4 for two channels.
    f.channels = j.audio.stereo_mode == 0 ? 1 : 2;
    f.block_align = uint16_t(f.channels * 2);
    // 0xffffffff in the defaults means "keep the job's own rate", so it must not be copied as a
    // number.
    if (d.audio.output_format.samples_per_sec != 0xffffffffu)
        f.samples_per_sec = d.audio.output_format.samples_per_sec;
    // Recomputed last, since both the channels and the rate may just have changed: 44100 Hz with
    // two channels gives 44100 * 2 * 2 = 176400 bytes per second.
    f.avg_bytes_per_sec = f.samples_per_sec * 2u * f.channels;
}

// Picks a folder by output_choice, then swaps the extension for each output. Choice 1 is the
// start-up folder, 2 the chosen output folder, and any other value keeps the files beside the
// source. The extensions come from the defaults' video type and audio mode, so the result does not
// depend on what j holds yet.
void set_output_names(job& j, const job& defaults, const std::string& path) {
    program_settings& s = settings();
    std::string base;
    switch (s.output_choice) {
        case 1:
            // No separator is put in between, so startup_folder has to end with its slash.
            base = s.startup_folder + name_part(path);
            break;
        case 2: {
            std::error_code ec;
            // The error_code overload keeps a missing or unreadable folder from throwing. An empty
            // output_folder is not a directory either, so folder.back() below always has a
            // character to look at.
            if (std::filesystem::is_directory(s.output_folder, ec)) {
                std::string folder = s.output_folder;
                if (folder.back() != '/') folder += '/';
                base = folder + name_part(path);
            } else {
                // A missing folder sends this and every later file to the start-up folder.
                s.output_choice = 1;
                base = s.startup_folder + name_part(path);
            }
            break;
        }
        default:
            base = path;
            break;
    }
    const std::string video = mode_extension(defaults.settings.video_type);
    // Both output names start out identical.
    j.output_file = with_extension(base, video);
    j.output_file2 = with_extension(base, video);
    j.vaf_file = with_extension(base, s.vinfoext);
    j.audio_file = with_extension(base, audio_extension(defaults.audio.audio_mode));
}

JobList::JobList() : defaults_(make_job()) {}

void JobList::notify() {
    if (changed) changed();
}

// Probes path and inserts a job for it at position, which then moves on by one so that a caller
// adding several files keeps their order. False means that no job was inserted by this call
// itself: the file was refused, the dialog was left, or the path was a control list, which
// read_control_list handles without touching position. Until insert takes the job, an early return
// destroys it through job_ptr.
bool JobList::add_file(const std::string& path, size_t& position, bool ask) {
    std::string extension;
    if (!path_extension(path, extension)) return false;
    // The comparison is case-sensitive and comes before any attempt to open the path as media.
    if (extension == settings().eclext) {
        read_control_list(path);
        return false;
    }
    job_ptr j = make_job();
    auto* c = new sources::clip;
    sources::clip_init(c);
    sources::job_append_clip(j.get(), c);
    j->clip_count = 1;
    c->video_path = path;
    // Holds the offset of the file name inside video_path, not a text: "/a/b.avi" has 8 characters
    // and a name of 5, which gives 3.
    c->display_name = path.size() - name_part(path).size();
    std::string message;
    if (sources::clip_open_source(c, message, 0) != 0) {
        warn(message.empty() ? com::DisplayPath(path) + " : unknown type" : message);
        return false;
    }
    sources::media_source* src = c->source.get();
    sources::video_info info{};
    std::string ignored;
    // A source that reports no video information skips the size, range and frame rate checks and
    // goes on to its audio.
    if (src->get_video_info(ignored, &info) == 0) {
        const int32_t w = int32_t(info.width), h = int32_t(info.height);
        if (w > 720 || h > 576) {
            warn(format(
                tr_text("Frame size %dx%d is not supported. Supported frame size is up to %dx%d.")
                    .c_str(),
                w, h, 720, 576));
            return false;
        }
        sources::job_settings& s = j->settings;
        s.source_width = s.frame_width = w;
        s.source_height = s.frame_height = h;
        // The display width is three quarters of the coded width, in whole numbers: 720 gives 540.
        s.display_width = w * 3 / 4;
        s.display_height = h;
        // Only the two exact full sizes get colour values, with video_format 2 for NTSC and 1 for
        // PAL in MPEG-2's numbering. Other sizes are marked 5, unspecified, and keep the colour
        // fields job_init gave them.
        if (w == 720 && h == 480) {
            s.video_format = 2, s.color_primaries = 6, s.transfer_characteristics = 6,
            s.matrix_coefficients = 6;
        } else if (w == 720 && h == 576) {
            s.video_format = 1, s.color_primaries = 5, s.transfer_characteristics = 5,
            s.matrix_coefficients = 6;
        } else {
            s.video_format = 5;
        }
        c->first_frame = c->in_point = int32_t(info.first_frame);
        // The end is exclusive: a first frame of 10 and a count of 300 give 10 and 310, so
        // out_point - in_point is the clip's length.
        c->end_frame = c->out_point = int32_t(info.first_frame + info.frame_count);
        // Turns the rate/scale fraction, such as 30000/1001, into a frame rate code;
        // job_set_frame_rate decides whether the job can take it.
        const int32_t code = sources::frame_rate_index(info.scale, info.rate);
        if (sources::job_set_frame_rate(j.get(), code) != 0) {
            warn(format(
                tr_text(
                    "Frame rate %d/%d is not supported. Supported frame rate are 23.976, 24, 25, "
                    "29.97, 30.")
                    .c_str(),
                int(info.rate), int(info.scale)));
            return false;
        }
    }
    if (src->has_audio()) {
        sources::wave_format f{};
        // audio_format_fn is optional. Without it f stays zero, and output_sample_rate turns the
        // zero rate into 44100.
        if (src->audio_format_fn && src->audio_format_fn(message, &f) != 0) {
            warn(message);
            return false;
        }
        // Only the rate is adjusted here. Channels, block size and byte rate are brought into line
        // by apply_default_settings below.
        f.samples_per_sec = output_sample_rate(f.samples_per_sec);
        j->audio.output_format = f;
    } else if (j->audio.output_format.samples_per_sec == 0xffffffffu) {
        // No rate of the source to keep: the silence it delivers is coded at 48 kHz, the rate
        // every MPEG-2 player takes.
        sources::wave_format& f = j->audio.output_format;
        f.samples_per_sec = 48000;
        f.avg_bytes_per_sec = f.samples_per_sec * f.block_align;
    }
    // The source was open only for the probe; write_pcm_audio opens a clip again if it finds it
    // closed.
    src->close(ignored);
    set_output_names(*j, *defaults_, path);
    apply_default_settings(*j, *defaults_);
    // Without the Encode setting dialog a file asked for is added as it stands.
    if (ask && ask_settings) {
        // A result below 1 drops the job. Otherwise it goes into the list just as the callback
        // left it, because the title and frame totals below are set only on the other path.
        if (ask_settings(*j) < 1) return false;
    } else {
        j->title = name_part(path).substr(0, 127);
        int32_t total = 0;
        for (sources::clip* k = j->first_clip; k; k = k->next) {
            // Each clip starts where the previous ones end: lengths of 100 and 50 frames give
            // starts of 0 and 100 and a total of 150.
            k->start_frame = total;
            total += k->out_point - k->in_point;
        }
        j->total_frames = total;
    }
    insert(position, std::move(j));
    ++position;
    set_modified(true);
    return true;
}

// Calls add for each plain file, and for the files directly inside each folder; subfolders and
// names starting with a dot are passed over. A path that cannot be read is reported and the rest
// still go through.
void for_each_dropped_file(const std::vector<std::string>& paths,
                           const std::function<void(const std::string&)>& add) {
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            warn(tr_text("GetFileAttributes() failed"));
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            add(path);
            continue;
        }
        std::error_code ec;
        std::filesystem::directory_iterator it(path, ec), end;
        if (ec) {
            warn(tr_text("FindFirstFile() failed"));
            continue;
        }
        // Names are gathered before the first add because a directory iterator returns them in no
        // set order; sorting makes the order of the jobs repeatable. If the walk breaks off, the
        // names found so far are still added.
        std::vector<std::string> files;
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            const std::string name = it->path().filename().string();
            if (it->is_directory(ec) || name.empty() || name[0] == '.') continue;
            files.push_back(it->path().string());
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) add(f);
    }
}

// Picks the output rate the source reaches by a power of two: 12000 goes to 48000 and 8000 to
// 32000. Everything else becomes 44100, including 22050, 96000 and 0.
uint32_t output_sample_rate(uint32_t rate) {
    switch (rate) {
        case 3000:
        case 6000:
        case 12000:
        case 24000:
        case 48000:
            return 48000;
        case 4000:
        case 8000:
        case 16000:
        case 32000:
            return 32000;
        default:
            return 44100;
    }
}

void JobList::add_dropped(const std::vector<std::string>& paths, bool ask) {
    for_each_dropped_file(paths, [&](const std::string& path) {
        // Taken afresh for each file, so a new job goes to the end even if the file before it was
        // refused or was a control list that changed the list.
        size_t position = jobs_.size();
        add_file(path, position, ask);
    });
}

// A position past the end means "append". The list is not marked modified here; add_file and
// copy_row do that themselves after the call.
void JobList::insert(size_t position, job_ptr j) {
    position = std::min(position, jobs_.size());
    jobs_.insert(jobs_.begin() + ptrdiff_t(position), std::move(j));
    notify();
}

// An index out of range is ignored without a notification. The modified flag is left to the
// caller.
void JobList::remove(size_t i) {
    if (i >= jobs_.size()) return;
    jobs_.erase(jobs_.begin() + ptrdiff_t(i));
    notify();
}

// Destroys the jobs from last to first and notifies once, when the list is already empty.
void JobList::clear() {
    while (!jobs_.empty()) jobs_.pop_back();
    notify();
}

// to is the index the job has afterwards, not a gap between rows. Moving 0 to 2 in A B C D first
// leaves B C D and then gives B C A D.
void JobList::move(size_t from, size_t to) {
    if (from >= jobs_.size() || to >= jobs_.size() || from == to) return;
    job_ptr j = std::move(jobs_[from]);
    jobs_.erase(jobs_.begin() + ptrdiff_t(from));
    jobs_.insert(jobs_.begin() + ptrdiff_t(to), std::move(j));
    set_modified(true);
}

void JobList::copy_row(size_t i) {
    if (i >= jobs_.size()) return;
    job_ptr copy = make_job();
    sources::job_copy(copy.get(), jobs_[i].get());
    // The copy takes row i and pushes the original down to i + 1.
    insert(i, std::move(copy));
    set_modified(true);
}

// Save needs a file name to write to, while Save As becomes available with any change. Clearing
// the flag turns Save off but leaves Save As as it was, so an unchanged list can still be saved
// under another name.
void JobList::set_modified(bool modified) {
    if (modified) {
        if (!file_name_.empty()) save_enabled_ = true;
        save_as_enabled_ = true;
    } else {
        save_enabled_ = false;
    }
    modified_ = modified;
    notify();
}

// Forgets the file name and turns both save commands off; modified_ keeps its value.
void JobList::set_unnamed() {
    file_name_.clear();
    save_enabled_ = save_as_enabled_ = false;
    notify();
}

// Stores the name without notifying or touching the save flags, so the title and Save follow only
// at a later call such as set_modified.
void JobList::set_file_name(const std::string& path) {
    file_name_ = path;
}

// Gives, for example, the program title followed by " -- noname *" for a changed list that has no
// file yet.
std::string JobList::window_title() const {
    return program_title() + " -- " + (file_name_.empty() ? tr_text("noname") : file_name_) +
           (modified_ ? " *" : "");
}

}  // namespace vireosp
