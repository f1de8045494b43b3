// The export driver: checks an export request, writes a WAV or AIFF file when
// asked, builds the parameter block and runs the passes, pumping the host's
// frames and audio into the rings on the host's thread.
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vireo/convert.h"
#include "vireo/premiere/Plugin.h"
#include "vireo/premiere/Runtime.h"
#include "vireo/sources/JobParams.h"
#include "vireo/vinfo.h"
#include "vireo/vireo.h"
#include "vireosp/model/PcmWriter.h"
#include "vireosp/model/Text.h"
#include "win/Files.h"
#include "win/Prompt.h"

#include <outfile/Output.h>

namespace vireo_premiere {

namespace {

namespace mode = sources::mode;
namespace flag = sources::flag;

// The largest picture export_run accepts, which is the 625-line PAL frame; a larger or empty frame
// is refused with a message before anything is written.
constexpr int32_t kMaxWidth = 720, kMaxHeight = 576;

// Runs pending Qt events on the host's thread, so a click on Cancel is handled inside this call.
// Without a Qt application object it does nothing.
void pump_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string caption() {
    zp_window_funcs* w =
        state().std && state().std->suites ? state().std->suites->windows : nullptr;
    if (w == nullptr || w->get_caption == nullptr) return {};
    char text[384] = "";
    w->get_caption(state().main_window, text, sizeof text);
    return text;
}

// Does nothing when the host supplies no window suite or no set_caption, so callers need no check
// of their own.
void set_caption(const std::string& text) {
    zp_window_funcs* w =
        state().std && state().std->suites ? state().std->suites->windows : nullptr;
    if (w && w->set_caption) w->set_caption(state().main_window, text.c_str());
}

// Replaces what follows the last "." of the file name, or appends "." + ext.
std::string with_extension(const std::string& name, const std::string& ext) {
    // A dot counts only after the last slash. "/a.b/clip" with "wav" becomes "/a.b/clip.wav", as
    // its dot belongs to the folder, and "clip.tar.gz" becomes "clip.tar.wav".
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "." + ext;
    return name.substr(0, dot + 1) + ext;
}

// Uses the same rule as with_extension: a dot in a folder name doesn't count, while a name that
// ends in a dot does.
bool has_extension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// N is deduced from the array, so this takes real arrays and not pointers. Clearing first and
// copying at most N - 1 bytes keeps the result terminated; a longer name is cut without notice.
template <size_t N>
void set_name(char (&dst)[N], const std::string& src) {
    std::memset(dst, 0, N);
    std::memcpy(dst, src.data(), std::min(src.size(), N - 1));
}

// Gives the bytes open to an unprivileged user, or -1 on failure with errno left for the caller's
// message. An empty folder means the current directory.
int64_t default_free_space(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0) return -1;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

// The audio of one frame from the host; false on failure.
bool fetch_audio(zp_export_record* rec, int32_t frame, const int16_t*& samples, int32_t& bytes) {
    zp_host_funcs* f = state().std->funcs;
    int32_t one = 1;
    bytes = 0;
    int16_t** handle = nullptr;
    // A missing callback, a nonzero result, a null handle and a negative size all count as
    // failure. Zero bytes with a valid handle is a success. The samples stay in the host's memory,
    // so callers use them before asking for the next frame.
    if (f->get_audio == nullptr ||
        f->get_audio(frame, &one, &bytes, 0, &handle, rec->export_id) != 0 || handle == nullptr ||
        *handle == nullptr || bytes < 0)
        return false;
    samples = *handle;
    return true;
}

// The WAV or AIFF file, written beside its name and renamed over it when
// complete (or into it, where it is a pipe or cannot be replaced as it is).
// Returns 0 done, 1 cancelled, -1 not created.
int write_audio_file(zp_export_record* rec, const std::string& name, bool aiff, int32_t count) {
    outfile::Output file;
    std::ofstream out;
    if (file.Open(name, {.byName = true}))
        out.open(file.StagedPath(), std::ios::binary | std::ios::trunc);
    if (!out) {
        message("Cannot create " + name + ".\n" + file.Error(), win::vbExclamation);
        return -1;
    }
    const int channels = rec->stereo ? 2 : 1;
    // Zeros hold the place of the header, since its sizes are known only after the last frame. The
    // lengths must match what aiff_header and wav_header return, 54 and 44 bytes, or the header
    // would overwrite samples or leave a gap.
    out.write(std::string(aiff ? 54 : 44, '\0').data(), aiff ? 54 : 44);
    std::unique_ptr<QProgressDialog> progress;
    bool cancel = false;
    // A widget can only be made under a QApplication. With a plain QCoreApplication, or none, the
    // file is written without a progress box.
    if (qobject_cast<QCoreApplication*>(QCoreApplication::instance()) &&
        QCoreApplication::instance()->inherits("QApplication")) {
        // The bar moves once every 32 frames. For 100 frames the range is 3 and the steps fall at
        // frames 32, 64 and 96; max keeps the range at 1 or more for short exports.
        progress =
            std::make_unique<QProgressDialog>(QObject::tr("Exporting audio file..."),
                                              QObject::tr("Cancel"), 0, std::max(count / 32, 1));
        progress->setWindowTitle("Vireo Studio");
        progress->setMinimumDuration(0);
        // The signal arrives during pump_events below, and the loop tests the flag before it
        // fetches the next frame.
        QObject::connect(progress.get(), &QProgressDialog::canceled, [&] { cancel = true; });
    }
    uint32_t data = 0;
    std::vector<char> buffer;
    for (int32_t i = 0; i < count && !cancel; ++i) {
        const int16_t* s = nullptr;
        int32_t bytes = 0;
        if (fetch_audio(rec, rec->first_frame + i, s, bytes)) {
            buffer.assign(reinterpret_cast<const char*>(s),
                          reinterpret_cast<const char*>(s) + bytes);
            // AIFF stores its samples big-endian, so the two bytes of each sample are exchanged.
            // An odd last byte would be left as it is.
            if (aiff)
                for (size_t k = 0; k + 1 < buffer.size(); k += 2)
                    std::swap(buffer[k], buffer[k + 1]);
            out.write(buffer.data(), std::streamsize(buffer.size()));
            // Counts the bytes really fetched, not the ones expected from the range, so that the
            // header agrees with what follows it.
            data += uint32_t(bytes);
        }
        if (progress && (i + 1) % 32 == 0) progress->setValue((i + 1) / 32);
        pump_events();
    }
    const std::vector<uint8_t> header =
        aiff ? vireosp::aiff_header(data, channels, uint32_t(rec->audio_rate))
             : vireosp::wav_header(data, channels, uint32_t(rec->audio_rate));
    // Goes back over the zeros written at the start, now that the data size is known.
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out.close();
    rec->want_audio = 0;
    progress.reset();
    pump_events();
    // A stream error at any earlier write, or in close, is still set here, so one test covers them
    // all. Both cancel and error return before Commit, which leaves the staged file out of the
    // final name.
    if (cancel || !out) {
        if (!cancel) message("Cannot write " + name + ".", win::vbExclamation);
        return cancel ? 1 : -1;
    }
    if (!file.Commit()) {
        message("Cannot write " + name + ".\n" + file.Error(), win::vbExclamation);
        return -1;
    }
    return 0;
}

// The plug-in's checks and changes around the program's parameter build.
// False when the export must end (the message is shown).
bool build_params(settings_record& s, const zp_export_record& rec, int32_t code, vireo_params& p,
                  sources::job& j) {
    // Works on the settings record itself, not on a copy: modes, options and rates corrected here
    // stay corrected for the rest of export_run. The corrections come before record_to_job, so the
    // job is built from the corrected values.
    const bool video = rec.want_video != 0, audio = rec.want_audio != 0;
    if (audio) {
        s.audio_sample_rate = rec.audio_rate;
        if (!video) s.vinfo_output = 0;
    } else {
        const char* lost = nullptr;
        // Without audio a multiplexed mode falls back to a video-only one: program stream and SVCD
        // to CBR, MPEG-1 system and VCD to MPEG-1 elementary. Only SVCD and VCD give a message,
        // and the export goes on in both cases.
        if (s.mode == mode::kProgramStream) s.mode = mode::kCbr;
        if (s.mode == mode::kMpeg1System) s.mode = mode::kMpeg1Es;
        if (s.mode == mode::kSvcd) s.mode = mode::kCbr, lost = "Cannot encode in SVCD mode : ";
        if (s.mode == mode::kVcd) s.mode = mode::kMpeg1Es, lost = "Cannot encode in VCD mode :";
        if (lost) message(std::string(lost) + "audio is missing.", win::vbExclamation);
    }
    // Codes follow the MPEG frame rate table, where 4 is 29.97. Pulldown detection is kept at that
    // rate only, and drop-frame timecode only at 1, 4 and 7, the rates divided by 1.001.
    if (code != 4) {
        s.options &= ~flag::kPulldownDetection;
        if (code != 1 && code != 7) s.options &= ~flag::kDropFrame;
    } else if (s.options & flag::kPulldownDetection) {
        s.picture.progressive = 0;
        // Bits 12 to 14 of the options hold a value from 0 to 7. With pulldown detection and DVD
        // compliance together it is limited to 4, so 6 becomes 4 while 3 stays 3.
        if ((s.options & flag::kDvdCompliant) && (s.options >> 12 & 7) > 4)
            s.options = (s.options & ~(7u << 12)) | 4u << 12;
    }
    char reason[128] = "";
    if (s.mode == mode::kSvcd) {
        const int height = code == 3 ? 576 : 480;
        // The tests form one chain, so the user sees the first reason only. The height is judged
        // only at 25 and 29.97; at another rate the chain goes on to the frame rate message.
        if (rec.width != 480)
            std::snprintf(reason, sizeof reason, "width must be %d.", 480);
        else if (rec.audio_rate != 44100)
            std::snprintf(reason, sizeof reason, "audio sampling frequency must be 44100 Hz.");
        else if ((code == 3 || code == 4) && rec.height != height)
            std::snprintf(reason, sizeof reason, "height must be %d.", height);
        else if (code != 3 && code != 4)
            std::snprintf(reason, sizeof reason, "frame rate must be 29.97 or 25.");
        if (reason[0]) {
            message(std::string("Cannot encode in SVCD mode : ") + reason, win::vbExclamation);
            return false;
        }
        // The source is already exactly 480 wide at this point, so no halving may be left on. A
        // higher rate is lowered to 2460, and an aspect code other than 2 or 3 becomes 2.
        s.options &= ~(flag::kHalfWidth | flag::kHalfHeight);
        s.cbr_rate = std::min(s.cbr_rate, 2460);
        if (s.aspect_ratio != 2 && s.aspect_ratio != 3) s.aspect_ratio = 2;
    } else if (s.mode == mode::kVcd) {
        // Full-size sources are accepted as well as VCD-size ones, because they are halved below.
        // At rates other than 25 and 29.97 the height passes, so that the frame rate is what gets
        // reported.
        const bool width_ok = rec.width == 352 || rec.width == 704 || rec.width == 720;
        const bool height_ok = code == 3   ? rec.height == 288 || rec.height == 576
                               : code == 4 ? rec.height == 240 || rec.height == 480
                                           : true;
        if (!width_ok)
            std::snprintf(reason, sizeof reason, "width must be %d.", 352);
        else if (rec.audio_rate != 44100)
            std::snprintf(reason, sizeof reason, "audio sampling frequency must be 44100 Hz.");
        else if (!rec.stereo)
            std::snprintf(reason, sizeof reason, "monaural is not acceptable.");
        else if (!height_ok)
            std::snprintf(reason, sizeof reason, "height must be %d.", code == 3 ? 288 : 240);
        else if (code != 3 && code != 4)
            std::snprintf(reason, sizeof reason, "frame rate must be 29.97 or 25.");
        if (reason[0]) {
            message(std::string("Cannot encode in VCD mode :") + reason, win::vbExclamation);
            return false;
        }
        // Each direction is halved on its own: 720x576 is halved both ways, 352x576 only in
        // height, and 352x288 not at all. Flags left from earlier settings are cleared first.
        const bool half_w = rec.width == 720 || rec.width == 704;
        const bool half_h = rec.height == 576 || rec.height == 480;
        s.options = (s.options & ~(flag::kHalfWidth | flag::kHalfHeight)) |
                    (half_w ? flag::kHalfWidth : 0) | (half_h ? flag::kHalfHeight : 0);
        s.audio_rate_index = 6;
        s.audio_mode = 1;
    }

    record_to_job(s, j);
    sources::job_settings& o = j.settings;
    // Size, rate, channels and range come from the host's request and replace what the record put
    // into the job, so they must be set after record_to_job and before job_build_params.
    o.source_width = rec.width;
    o.source_height = rec.height;
    o.frame_rate = code;
    j.video_out = video;
    j.vaf_out = s.vinfo_output;
    j.audio_out = audio;
    j.audio.output_format.channels = uint16_t(rec.stereo ? 2 : 1);
    j.audio.output_format.samples_per_sec = uint32_t(rec.audio_rate);
    // end_frame is exclusive: frames 10 to 35 give 25 frames, numbered 10 through 34.
    j.total_frames = rec.end_frame - rec.first_frame;
    sources::job_build_params(&j, &p);

    // The plug-in's differences from the program's block.
    p.ve_drop_frame = (s.options & flag::kDropFrame) != 0;
    p.ve_colour_description = 0;
    p.ve_display_ext = 0;
    // Pan-scan declares a display area three quarters of the coded width at full height, so
    // 720x480 is shown as 540x480. For 720-wide pictures the video format is 2 (NTSC) at 480
    // lines, 1 (PAL) at 576 and 5 (unspecified) otherwise.
    if (s.options & flag::kPanScan) {
        p.ve_display_ext = 1;
        p.ve_display_h_size = p.ve_w * 3 / 4;
        p.ve_display_v_size = p.ve_h;
        if (p.ve_w == 720) p.ve_video_format = p.ve_h == 480 ? 2 : p.ve_h == 576 ? 1 : 5;
    }
    const timecode_pair tc = timecode_pair_of(s);
    const uint32_t base = tc.to_frames(s.start_timecode);
    // Each picture change becomes a zone. The count is limited to kPictureChanges, the size of the
    // table in the record.
    for (int32_t i = 0; i < std::min(s.picture_change_count, kPictureChanges); ++i) {
        const picture_change& c = s.picture_changes[i];
        vireo_zone& z = p.ve_zones[i];
        // The zone starts as a copy of the main one, so a field not set below keeps the value of
        // the whole export. This has to come before the other assignments.
        z = p.ve_zone;
        // Changes are stored as frames from the start of the export, while zones want timecodes.
        // With a start timecode at frame 100, a change at frame 30 gets the timecode of frame 130.
        z.zone_start_tc = tc.to_tc(base + uint32_t(c.frame));
        z.q_char_f = c.params.q_char_f;
        z.progressive_frame = p.ve_i32_pulldown ? 0 : c.params.progressive;
        z.alternate_scan = p.ve_mpeg1 ? 0 : c.params.alternate_scan;
        z.h_filter = c.params.h_filter, z.h_filter_idx = c.params.h_filter_idx;
        z.v_filter = c.params.v_filter, z.v_filter_val = c.params.v_filter_val;
        z.dither = c.params.dither, z.dither_max = c.params.dither_max;
        z.letterbox_hint = c.params.letterbox_hint;
        // A precision of 2 sets both limits, 1 sets only the second and 0 sets neither. MPEG-1 has
        // no choice of DC precision, so both stay 0 there.
        z.intra_dc_prec2_below = p.ve_mpeg1 || c.params.intra_dc_precision < 2 ? 0 : 113;
        z.intra_dc_prec1_below = p.ve_mpeg1 || c.params.intra_dc_precision < 1 ? 0 : 113;
        std::memcpy(z.zone_name, c.params.name, sizeof c.params.name);
    }
    // Audio goes out only where it is asked for or multiplexed.
    if (!((s.mode & mode::kMultiplexed) || (audio && s.audio_kind == 0)))
        p.ae_audio_enable = 0;
    else
        p.ae_audio_enable = 1;
    return true;
}

// The two row converters of an export, chosen once from the luminance option. full writes one
// pixel for each source pixel; half writes one for every two.
struct converters {
    vireo_row_kernel full, half;
};

// Frame i of the range into ring slot i. 0 goes on; anything else ends the pump.
int hand_frame(zp_export_record* rec, const settings_record& s, const vireo_params& p,
               const converters& cv, int32_t i, int32_t count) {
    runtime& rt = the_runtime();
    sources::frame_ring& ring = sources::the_frame_ring();
    sources::frame_slot& slot = ring.slot[i % sources::kRingSlots];
    // Blocks the host's thread until the slot is given back, which is what holds the host to the
    // core's pace. The abort flag is read after the wait, as it can be set while this thread is
    // blocked.
    slot.free_event.wait();
    if (rt.abort.is_set()) return 1;
    if (i >= count) {
        // The end: the core gets the end marker at n = count.
        slot.status = 1;
        slot.filled_event.set();
        return 1;
    }
    // With no video wanted the slot still goes through the ring, empty of a new picture, so that
    // frames keep being counted.
    if (!rec->want_video) {
        slot.status = 0;
        slot.filled_event.set();
        return 0;
    }
    zp_host_funcs* f = state().std->funcs;
    zp_frame_info info{};
    void* pixels = nullptr;
    int32_t row_bytes = 0;
    const int64_t t0 = now_ns();
    const int32_t rc = f->get_frame ? f->get_frame(rec->first_frame + i, &pixels, &row_bytes, &info,
                                                   0, rec->export_id)
                                    : -1;
    rt.perf.reading += now_ns() - t0;
    // This slot is left unsignalled on failure. export_run then sets the abort flag and, while
    // stopping, marks all slots as ended, which releases a reader still waiting on it.
    if (rc != 0 || info.failed != 0) return -1;
    if (pixels == nullptr) {
        slot.message = "GetFrame returned null pointer.";
        return -1;
    }
    slot.chapter = info.chapter;

    const int64_t t1 = now_ns();
    // DVD compliance overrides both halving options.
    const bool dvd = (s.options & flag::kDvdCompliant) != 0;
    const bool half_w = !dvd && (s.options & flag::kHalfWidth);
    const bool half_h = !dvd && (s.options & flag::kHalfHeight);
    const int32_t W = p.ve_w, H = p.ve_h;  // the core's picture, multiples of 16
    // The target is YUY2 with two bytes a pixel; the source is BGRX with four.
    const size_t line = size_t(W) * 2;
    const size_t room = sources::kSlotBlockBytes - sources::kSlotFrameOffset;
    // The core is handed the frame with its offset lines before it (core_frame).
    uint8_t* picture = slot.frame;
    const int32_t sw = rec->width, sh = rec->height;
    const auto* src = static_cast<const uint8_t*>(pixels);
    const size_t src_line = size_t(sw) * 4;
    // Source columns and rows that fit the target, centred.
    const int32_t used_w = std::min(half_w ? sw / 2 : sw, W);
    const int32_t step = half_h ? 2 : 1;
    // Rows are cut to a multiple of 16, so a 486-line source gives 480. Picture rows are read from
    // the top, and the surplus ones are dropped at the bottom.
    const int32_t rows = std::min((sh / step) / 16 * 16, H);
    // The mask applies to the whole halved difference and makes the left edge even, since two YUY2
    // pixels share their colour samples. With W 720 and 710 columns used, 5 becomes 4.
    const int32_t top = (H - rows) / 2, left = (W - used_w) / 2 & ~1;
    // Crops equally from both sides when the source is wider than the target. Halving 720 columns
    // into a 352-wide picture uses 704 of them and starts at column 8.
    const int32_t src_left =
        half_w ? std::max(0, (sw - 2 * used_w) / 2) : std::max(0, (sw - used_w) / 2);
    const auto convert_rows = [&](int32_t from_row, int32_t to_row) {
        for (int32_t r = from_row; r < to_row; ++r) {
            // With halved height every second picture row is taken and the others are skipped, not
            // averaged. For a 576-line source, r = 1 reads picture row 2, which is memory row 573.
            const int32_t y = r * step;
            // Bottom-up: memory row sh - 1 - y is picture row y.
            const uint8_t* from = src + size_t(sh - 1 - y) * src_line + size_t(src_left) * 4;
            uint8_t* to = picture + size_t(top + r) * line + size_t(left) * 2;
            // Ends the copy at the first row that would run past the slot's block.
            if (size_t(to - slot.frame) + size_t(used_w) * 2 > room) break;
            (half_w ? cv.half : cv.full)(to, from, half_w ? used_w * 2 : used_w);
        }
    };
    convert_rows(0, rows);
    // Edge lines above and below the picture, where they fit the slot.
    if (H >= 2) {
        const std::ptrdiff_t front = std::ptrdiff_t(sources::kSlotFrameOffset);
        for (int k = 0; k < 2; ++k) {
            uint8_t* above = picture - std::ptrdiff_t(2 - k) * std::ptrdiff_t(line);
            if (above - slot.frame >= -front) std::memcpy(above, picture + size_t(k) * line, line);
            uint8_t* below = picture + size_t(H + k) * line;
            if (size_t(below - slot.frame) + line <= room)
                std::memcpy(below, picture + size_t(H - 2 + k) * line, line);
        }
    }
    rt.perf.conversion += now_ns() - t1;
    // The status has to be written before the event is set, because a reader may take the slot at
    // once.
    slot.status = 0;
    slot.filled_event.set();
    return 0;
}

void pump_audio(zp_export_record* rec, int32_t i) {
    runtime& rt = the_runtime();
    const int16_t* samples = nullptr;
    int32_t bytes = 0;
    const int64_t t0 = now_ns();
    const bool ok = fetch_audio(rec, rec->first_frame + i, samples, bytes);
    rt.perf.reading += now_ns() - t0;
    const int channels = rec->stereo ? 2 : 1;
    // put counts sample frames, not bytes: 7680 bytes of 16-bit stereo are 1920. A failed fetch
    // puts silence in place of the frame's sound instead of ending the export.
    if (ok)
        rt.audio.put(samples, bytes / (2 * channels));
    else
        rt.audio.put_silence_after_failure();
}

// Holds the error text of the core and file writer calls. The call runs as an argument of ok(), so
// text is already filled when ok() reads it; the next failing call may overwrite it, which is why
// the message is copied out.
struct core_call {
    char text[VIREO_ERRTEXT_MAX] = "";
    bool ok(int rc, const char* name, std::string& message_text) {
        if (rc == 0) return true;
        message_text = std::string(name) + "() failed: " + text;
        return false;
    }
};

}  // namespace

int32_t frame_rate_code(int32_t numerator, int32_t divisor) {
    if (divisor <= 0 || numerator <= 0) return 0;
    const int32_t code = sources::frame_rate_index(uint32_t(divisor), uint32_t(numerator));
    if (code != 0) return code;
    // A rate the table doesn't know is matched within a narrow band, in whole numbers and 64 bits
    // to avoid overflow. For 60000/1001, r is 6000000 and lies between 5992 * 1001 = 5997992 and
    // 5996 * 1001 = 6001996, so the code is 7.
    const int64_t r = 100 * int64_t(numerator), d = divisor;
    if (4998 * d < r && r < 5002 * d) return 6;
    if (5998 * d < r && r < 6002 * d) return 8;
    if (5992 * d < r && r < 5996 * d) return 7;
    return 0;
}

// Returns 0 on every path: problems are shown as messages, and a cancel is reported through
// cancelled_out. The pointer also tells the two kinds of call apart. It is null for an export from
// outside and set when the function calls itself for the analysis run.
int export_run(zp_std_params* std, zp_export_record* rec, int32_t* cancelled_out) {
    plugin_state& st = state();
    if (rec == nullptr || (!rec->want_video && !rec->want_audio)) return 0;
    if (st.working == nullptr) return 0;
    settings_record& s = *st.working;
    // Only the outer call loads the settings. The nested one must use the working record as it
    // stands, with the temporary mode and the names already filled in. Settings that are not
    // accepted are replaced by defaults.
    if (cancelled_out == nullptr) {
        if (!settings_accept(s, rec->settings, rec->settings_bytes)) settings_defaults(s);
        st.tc = timecode_pair_of(s);
    }
    if (rec->width > kMaxWidth || rec->height > kMaxHeight || rec->width <= 0 || rec->height <= 0) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Frame size %dx%d is not supported. Supported frame size is up to %dx%d.",
                      rec->width, rec->height, kMaxWidth, kMaxHeight);
        message(text, win::vbExclamation);
        return 0;
    }
    const int32_t count = rec->end_frame - rec->first_frame;
    if (count <= 0) {
        message("The export range has no frames to encode.", win::vbExclamation);
        return 0;
    }

    // Output names.
    const extensions& ext = st.ext;
    if (rec->want_video) {
        // A name already in the record wins over the host's path. Otherwise both video names get
        // the same path, so all passes write to one file. The length is bounded because the path
        // may fill its array without a terminator.
        if (s.video_name[0] == '\0') {
            std::string name(rec->output_path, strnlen(rec->output_path, sizeof rec->output_path));
            if (!has_extension(name)) {
                const uint32_t m = s.mode;
                const std::string& e = m == mode::kSvcd            ? ext.svcd
                                       : m == mode::kVcd           ? ext.vcd
                                       : m == mode::kMpeg1System   ? ext.system
                                       : m == mode::kProgramStream ? ext.program
                                       : m == mode::kMpeg1Es       ? ext.video1
                                                                   : ext.video2;
                name += "." + e;
            }
            set_name(s.video_name, name);
            set_name(s.video_name2, name);
        }
        if (s.vinfo_output && s.vinfo_name[0] == '\0')
            set_name(s.vinfo_name, with_extension(s.video_name, ext.vinfo));
    }
    bool separate_audio = false;
    // Named after the video file where there is one: "clip.m2v" gives "clip.wav" for kind 2 and
    // "clip.aif" for kind 3.
    if (rec->want_audio && s.audio_name[0] == '\0') {
        const std::string base =
            s.video_name[0] ? std::string(s.video_name) : std::string(rec->output_path);
        set_name(s.audio_name, with_extension(base, s.audio_kind == 2   ? "wav"
                                                    : s.audio_kind == 3 ? "aif"
                                                                        : ext.audio));
    }
    // These files are written in full before the coding begins, and audio is then switched off.
    // build_params therefore sees a request without audio and leaves the multiplexed modes.
    if (rec->want_audio && (s.audio_kind == 2 || s.audio_kind == 3)) {
        const int r = write_audio_file(rec, s.audio_name, s.audio_kind == 3, count);
        // A cancel ends the whole export. A file that couldn't be written ends it only when no
        // video was asked for.
        if (r == 1 || (r < 0 && !rec->want_video)) return 0;
        rec->want_audio = 0;
    } else if (rec->want_audio && s.audio_kind == 0) {
        separate_audio = true;
    }
    if (!rec->want_video && !rec->want_audio) return 0;

    const int32_t code = frame_rate_code(rec->rate_num, rec->rate_div);
    if (code == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Frame rate %d/%d is not supported.", rec->rate_num,
                      rec->rate_div);
        message(text, win::vbExclamation);
        return 0;
    }
    auto job = std::make_unique<sources::job>();
    sources::job_init(job.get());
    auto params = std::make_unique<vireo_params>();
    vireo_params& p = *params;
    if (!build_params(s, *rec, code, p, *job)) return 0;
    if (rec->want_video && p.ve_w % 16 != 0) {
        message("The frame width must be a multiple of 16.", win::vbCritical);
        return 0;
    }

    // Disk space.
    {
        const int64_t video_rate = s.mode == mode::kMultipassVbr ? s.vbr_average
                                   : s.mode == mode::kOpv        ? s.opv_rate1
                                                                 : s.cbr_rate;
        const int64_t audio_rate = kMpegAudioRates[std::clamp(s.audio_rate_index, 0, 9)];
        // Rates are in kilobits a second, and the length in seconds is n * div / num. For 6000
        // kbit/s and 300 frames at 25/1 that is 9000000 bytes, and the 113/100 allowance makes it
        // 10170000. Multiplying in 64 bits before dividing keeps the precision.
        const int64_t n = count, num = rec->rate_num, div = rec->rate_div;
        int64_t need;
        if (rec->want_video && rec->want_audio)
            need = (video_rate + audio_rate) * n * 1000 / 8 * div / num * 116 / 100;
        else if (rec->want_video)
            need = video_rate * n * 1000 / 8 * div / num * 113 / 100;
        else
            need = audio_rate * n * 1000 / 8 * div / num + 2048;
        const std::string target(rec->output_path,
                                 strnlen(rec->output_path, sizeof rec->output_path));
        // Keeps the slash. With no slash in the path, npos + 1 wraps to 0 and the folder is empty,
        // which default_free_space takes as the current directory.
        const std::string folder = target.substr(0, target.find_last_of('/') + 1);
        const int64_t free_bytes =
            st.free_space ? st.free_space(folder) : default_free_space(folder);
        if (free_bytes < 0) {
            char text[96];
            std::snprintf(text, sizeof text, "GetDiskFreeSpaceEx() failed : %d", errno);
            message(text, win::vbCritical);
            return 0;
        }
        if (need >= free_bytes) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "There is not enough space on the disk. At least %lld bytes of free "
                          "space is required.",
                          static_cast<long long>(need));
            message(text, win::vbCritical);
            return 0;
        }
    }

    // Multipass: the analysis run first, when there is no video information file yet.
    int32_t passes = 1;
    const bool multipass = (s.mode & (mode::kMultipassCbr | mode::kMultipassVbr)) != 0;
    if (multipass) {
        passes = std::clamp(s.passes, 1, 99);
        // The analysis is skipped when an earlier information file exists, unless the option asks
        // for a new one.
        if (!win::FileExists(s.vinfo_name) || (s.options & flag::kCreateNewVaf)) {
            const int32_t video = rec->want_video, audio = rec->want_audio;
            const uint32_t m = s.mode;
            // The request and the mode are changed for the nested call and put back after it,
            // whether or not it was cancelled. The temporary mode must not carry a multipass bit,
            // or the nested call would start an analysis of its own.
            rec->want_video = 1, rec->want_audio = 0;
            s.mode = m == mode::kMultipassCbr ? mode::kCbr : mode::kVbrFirstPass;
            set_caption(vireosp::tr_text("Creating video information file..."));
            int32_t nested_cancel = 0;
            export_run(std, rec, &nested_cancel);
            rec->want_video = video, rec->want_audio = audio;
            s.mode = m;
            // A cancelled analysis leaves an incomplete information file. It is removed so that
            // the next export doesn't take it for a finished one.
            if (nested_cancel) {
                std::remove(s.vinfo_name);
                if (cancelled_out) *cancelled_out = 1;
                return 0;
            }
            // The analysis run changed nothing else the passes need.
            if (!build_params(s, *rec, code, p, *job)) return 0;
        }
        char text[VIREO_ERRTEXT_MAX] = "";
        int created = 0;
        // Opened and closed again at once, so that a file that can't be used stops the export
        // before the first pass touches the output.
        if (vinfo_open(text, &p, s.vinfo_name, 0, &created, 1) != 0) {
            message(std::string("vinfo_open() failed: ") + text, win::vbExclamation);
            return 0;
        }
        if (vinfo_close(text) != 0) {
            message(std::string("vinfo_close() failed: ") + text, win::vbExclamation);
            return 0;
        }
    }

    const bool full_range = (s.options & flag::kLuminanceLevel) != 0;
    const converters cv{full_range ? bgrx_to_yuy2_full : bgrx_to_yuy2_studio,
                        full_range ? bgrx_half_to_yuy2_full : bgrx_half_to_yuy2_studio};
    int toggle = 0;
    int32_t cancelled = 0;
    runtime& rt = the_runtime();
    rt.sample_rate = rec->audio_rate;
    const int channels = rec->stereo ? 2 : 1;
    // Counts down to 0. Three passes run as 2, 1, 0 and are captioned "VBR 1 / 3" to "VBR 3 / 3".
    // A cancel ends the loop after the current pass has been closed down.
    for (int32_t pass = passes - 1; pass >= 0 && cancelled == 0; --pass) {
        log_line("enc_pass = " + std::to_string(pass));
        if (multipass)
            set_caption("VBR " + std::to_string(passes - pass) + " / " + std::to_string(passes));
        rt.counter.start(code, s.start_timecode, (s.options & flag::kDropFrame) != 0);
        ring_reset(channels);
        if (rec->want_video && !sources::set_offset_lines(p.ve_offset_line, size_t(p.ve_w) * 2)) {
            message("Offset line " + std::to_string(p.ve_offset_line) +
                        " is not supported for pictures " + std::to_string(p.ve_w) + " wide.",
                    win::vbExclamation);
            return 0;
        }

        core_call c;
        std::string failure;
        if (!c.ok(vireo_create(c.text, processor_count(), 0, 0), "vireo_create", failure)) {
            message(failure, win::vbExclamation);
            return 0;
        }
        log_line("vireo created.");
        bool open0 = false, open1 = false;
        // Unwinds a pass that failed after vireo_create: it closes whichever files are open,
        // finishes them as not kept and ends the core. Each file's flag is set only after its open
        // succeeds. Earlier failures return directly, as there is nothing to undo yet.
        auto undo = [&](const std::string& why) {
            message(why, win::vbExclamation);
            if (open1 && fexp::fexp_close(st.w1, c.text) == 0)
                fexp::fexp_finish(st.w1, c.text, false);
            if (open0 && fexp::fexp_close(st.w0, c.text) == 0)
                fexp::fexp_finish(st.w0, c.text, false);
            vireo_terminate(c.text);
            return 0;
        };
        // Passes take turns between the two names: three passes write to the first, the second and
        // the first again.
        const std::string out_name = toggle ? s.video_name2 : s.video_name;
        if (rec->want_video) {
            if (st.w0 == nullptr) return undo("fexp_open() failed: no file writer");
            if (!c.ok(fexp::fexp_open(st.w0, c.text, out_name.c_str(), 0), "fexp_open", failure))
                return undo(failure);
            open0 = true;
        }
        // True from the second pass on. Audio is made in the first pass only, and later ones
        // repeat the video alone.
        if (multipass && passes - pass > 1) {
            rec->want_audio = 0;
            separate_audio = false;
            p.ae_audio_enable = 0;
        } else if (s.mode & mode::kMultiplexed) {
            // A multiplexed mode carries its audio inside the main output, so no second file is
            // opened.
            separate_audio = false;
        } else if (separate_audio) {
            if (st.w1 == nullptr) return undo("fexp_open() failed: no file writer");
            if (!c.ok(fexp::fexp_open(st.w1, c.text, s.audio_name, 0), "fexp_open", failure))
                return undo(failure);
            open1 = true;
        }
        if (!c.ok(vireo_encoding_init(c.text, &p, 0, st.w0, separate_audio ? st.w1 : nullptr),
                  "vireo_encoding_init", failure))
            return undo(failure);
        // What follows the coding goes by the output kind the core settled on.
        bool svcd = false;
        {
            auto used = std::make_unique<vireo_params>();
            vireo_get_params(used.get());
            svcd = used->xe_exec_mode == XE_EXEC_MODE_SVCD;
        }
        log_line("encoder initialized.");
        if (!c.ok(vireo_encoding_start(c.text), "vireo_encoding_start", failure))
            return undo(failure);
        log_line(local_time_line("encoding started at %Y/%m/%d %H:%M:%S."));
        performance_reset();
        rt.abort.reset();

        // The frame pump, with the host's events flowing between frames.
        bool host_failed = false;
        // Runs one step past the range: for 3 frames, i = 3 makes hand_frame post the end marker
        // and return 1. Audio is pumped only after a result of 0, so none is fetched beyond the
        // last frame.
        for (int32_t i = 0;; ++i) {
            const int r = hand_frame(rec, s, p, cv, i, count);
            if (r < 0) {
                host_failed = true;
                break;
            }
            if (r > 0) break;
            if (rec->want_audio && p.ae_audio_enable) pump_audio(rec, i);
            pump_events();
        }
        rt.audio.finish();
        if (host_failed) {
            // A failing fetch is how the host cancels: the pass stops and reports it.
            cancelled = 1;
            // Without this the wait below could last forever, as a pass cut short never delivers
            // its end marker. In a normal pass the signal comes from elsewhere.
            rt.abort.set();
        }
        rt.abort.wait();

        vireo_encoding_stop(c.text);
        // Releases a reader still blocked on a slot by giving it the end status. This must come
        // before vireo_encoding_stop_sync, which would otherwise wait on that reader.
        for (sources::frame_slot& slot : sources::the_frame_ring().slot) {
            slot.status = 1;
            slot.filled_event.set();
        }
        vireo_encoding_stop_sync(c.text);
        char error_text[VIREO_ERRTEXT_MAX] = "";
        const bool core_failed = vireo_get_error(error_text) != 0;
        // After a cancel the core's error is not shown, since the user ended the export.
        if (core_failed && !cancelled) {
            const std::string text = std::string("vireo encoding failed: ") + error_text;
            log_line(text);
            message(text, win::vbExclamation);
        }
        log_line("sync stopped.");
        log_line(local_time_line("encoding stopped at %Y/%m/%d %H:%M:%S."));
        const bool keep = !cancelled && !core_failed;
        if (open0) {
            // The file is finished only if it closed without error. keep is false after a cancel
            // or a core failure, so the output isn't kept as a complete one.
            if (fexp::fexp_close(st.w0, c.text) != 0 || fexp::fexp_finish(st.w0, c.text, keep) != 0)
                message(std::string("fexp_close() failed: ") + c.text, win::vbExclamation);
            log_line("fdev0 closed.");
        }
        // Works on the file by name, so it must follow the close and finish above, and it runs
        // only for an output that is kept.
        if (svcd && keep && vireo_SVCD_phase2(c.text, out_name.c_str()) != 0)
            message(std::string("vireo_SVCD_phase2() failed: ") + c.text, win::vbExclamation);
        if (open1) {
            if (fexp::fexp_close(st.w1, c.text) != 0 || fexp::fexp_finish(st.w1, c.text, keep) != 0)
                message(std::string("fexp_close() failed: ") + c.text, win::vbExclamation);
            log_line("fdev1 closed.");
        }
        if (vireo_terminate(c.text) != 0)
            message(std::string("vireo_terminate() failed: ") + c.text, win::vbExclamation);
        toggle ^= 1;
    }
    // The nested call passes its cancel state up and shows no dialog; the Performance dialog
    // belongs to the outer export.
    if (cancelled_out) {
        *cancelled_out = cancelled;
    } else if (show_performance() && st.performance_dialog) {
        st.performance_dialog(code);
    }
    if (!cancelled && (s.options & flag::kPulldownDetection)) {
        auto list = std::make_unique<vireo_pulldown_entry[]>(VIREO_PULLDOWN_ENTRIES);
        vireo_get_chapters(list.get());
        const timecode_pair tc = timecode_pair_of(s);
        const uint32_t base = tc.to_frames(s.start_timecode);
        int32_t n = 0;
        // The core's list ends at the first zero key, or at the capacity of the record's table.
        for (; n < kPulldownEntries && list[n].frame_key != 0; ++n) {
            s.pulldown[n] = {list[n].frame_key,
                             list[n].second_key,
                             {int8_t(list[n].parity), int8_t(list[n].parity_copy),
                              int8_t(list[n].kind), int8_t(list[n].state)},
                             {}};
            // Keys are timecodes and are stored here as frames from the start. With the start at
            // frame 100, a key at frame 130 becomes 30.
            s.pulldown_frame_list[n] = {int32_t(tc.to_frames(list[n].frame_key) - base),
                                        int32_t(tc.to_frames(list[n].second_key) - base)};
        }
        s.pulldown_count = n;
        // A zero entry marks the end when the table isn't full; a full table is bounded by its
        // count alone.
        if (n < kPulldownEntries) s.pulldown[n] = {};
        write_pdn(s, std::string(s.video_name) + ".pdn");
    }
    return 0;
}

// Writes one line for each entry, with two frame numbers counted from the start of the export and
// then the four values. The count is clamped to the table, and a line needs at most 80 bytes of
// the buffer. Returns false when the file can't be written.
bool write_pdn(const settings_record& s, const std::string& path) {
    std::string text;
    char line[128];
    for (int32_t i = 0; i < std::clamp(s.pulldown_count, 0, kPulldownEntries); ++i) {
        const pulldown_entry& e = s.pulldown[i];
        std::snprintf(line, sizeof line, "3:2pdn=%d %d %d %d %d %d\n",
                      s.pulldown_frame_list[i].first, s.pulldown_frame_list[i].second, e.values[0],
                      e.values[1], e.values[2], e.values[3]);
        text += line;
    }
    return outfile::WriteWhole(path, text);
}

// Reads back what write_pdn wrote. An unreadable file returns false and leaves the record
// untouched; an empty one returns true and clears the list.
bool load_pdn(settings_record& s, const std::string& path) {
    std::string text;
    if (!win::ReadFile(path, text)) return false;
    const timecode_pair tc = timecode_pair_of(s);
    const uint32_t base = tc.to_frames(s.start_timecode);
    int32_t n = 0;
    size_t at = 0;
    while (at < text.size() && n < kPulldownEntries) {
        size_t end = text.find('\n', at);
        // Lets the last line go without a line break.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        int v[6];
        // The first line without all six numbers, a blank one included, ends the reading. Entries
        // before it are kept and the result is still true.
        if (std::sscanf(line.c_str(), "3:2pdn=%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5]) != 6)
            break;
        s.pulldown_frame_list[n] = {v[0], v[1]};
        // The timecodes are worked out from the record's present start timecode, so a list stays
        // usable after the start is changed. With the start at frame 100, a stored 30 gives the
        // timecode of frame 130.
        s.pulldown[n] = {tc.to_tc(base + uint32_t(v[0])),
                         tc.to_tc(base + uint32_t(v[1])),
                         {int8_t(v[2]), int8_t(v[3]), int8_t(v[4]), int8_t(v[5])},
                         {}};
        ++n;
    }
    s.pulldown_count = n;
    if (n < kPulldownEntries) s.pulldown[n] = {};
    return true;
}

}  // namespace vireo_premiere
