#include "vireosp/run/Driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <outfile/Output.h>
#include <outfile/PipeWait.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "com/MessageText.h"
#include "vireo/convert.h"
#include "vireo/sources/FrameRing.h"
#include "vireo/sources/JobParams.h"
#include "vireo/sources/MediaSource.h"
#include "vireo/sources/Pipeline.h"
#include "vireo/vinfo.h"
#include "vireo/vireo.h"
#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/Text.h"
#include "vireosp/run/AnalysisMatch.h"
#include "vireosp/run/RunState.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

using sources::job;

void show(const std::string& text, int style = win::vbExclamation) {
    run_state& run = the_run();
    if (run.message)
        run.message(text, style);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Every call into the core goes through here, so that an addition to its
// interface changes one place. Exceptions become "unknown error".
struct core {
    char text[VIREO_ERRTEXT_MAX] = "";
    bool created = false;

    int guarded(const char* name,
                int (*call)(char*, const vireo_params*, vireo_writer, vireo_writer),
                const vireo_params* p, vireo_writer a, vireo_writer b, std::string& message) {
        text[0] = '\0';
        int rc;
        try {
            rc = call(text, p, a, b);
        } catch (...) {
            message = std::string(name) + "() failed: unknown error";
            return -1;
        }
        if (rc != 0) message = std::string(name) + "() failed: " + text;
        return rc;
    }
    int create(std::string& message) {
        int rc = guarded(
            "vireo_create",
            [](char* t, const vireo_params*, vireo_writer, vireo_writer) {
                return vireo_create(t, 2, 0, 0);
            },
            nullptr, nullptr, nullptr, message);
        created = rc == 0;
        return rc;
    }
    int init(const vireo_params& p, fexp::writer* w0, fexp::writer* w1, std::string& message) {
        return guarded(
            "vireo_encoding_init",
            [](char* t, const vireo_params* q, vireo_writer a, vireo_writer b) {
                return vireo_encoding_init(t, q, 0, a, b);
            },
            &p, w0, w1, message);
    }
    int simple(const char* name, int (*call)(char*), std::string& message) {
        text[0] = '\0';
        int rc = call(text);
        if (rc != 0) message = std::string(name) + "() failed: " + text;
        return rc;
    }
    int start(std::string& m) { return simple("vireo_encoding_start", vireo_encoding_start, m); }
    int stop(std::string& m) { return simple("vireo_encoding_stop", vireo_encoding_stop, m); }
    int stop_sync(std::string& m) {
        return simple("vireo_encoding_stop_sync", vireo_encoding_stop_sync, m);
    }
    int terminate(std::string& m) {
        created = false;
        return simple("vireo_terminate", vireo_terminate, m);
    }
    // The error of the encoding that has just ended, with its text.
    int error(std::string& message) {
        text[0] = '\0';
        int rc = vireo_get_error(text);
        if (rc != 0) message = std::string("vireo encoding failed: ") + text;
        return rc;
    }
    int svcd_phase2(const std::string& path, std::string& message) {
        text[0] = '\0';
        int rc = vireo_SVCD_phase2(text, path.c_str());
        if (rc != 0) message = std::string("vireo_SVCD_phase2() failed: ") + text;
        return rc;
    }
    int chapters(vireo_pulldown_entry* list) { return vireo_get_chapters(list); }
    // The output kind the core settled on at its initialisation: its rules turn a Super
    // Video CD of a picture size the format lacks into a plain program stream.
    static int32_t exec_mode() {
        auto used = std::make_unique<vireo_params>();
        vireo_get_params(used.get());
        return used->xe_exec_mode;
    }
};

// Copies the two lines above and below the picture from the nearest picture
// line of the same field.
void fill_margins(const job& j, uint8_t* frame) {
    using namespace sources::flag;
    const uint32_t flags = j.settings.flags;
    const bool dvd = (flags & kDvdCompliant) != 0;
    int64_t line = 2 * int64_t(j.settings.frame_width);
    int64_t height = j.settings.frame_height;
    if ((flags & kHalfWidth) && !dvd) line /= 2;
    if ((flags & kHalfHeight) && !dvd) height /= 2;
    line -= line % 16;
    height -= height % 16;
    if (line <= 0 || height < 2) return;
    const size_t L = size_t(line);
    std::memcpy(frame - 2 * L, frame, L);
    std::memcpy(frame - L, frame + L, L);
    std::memcpy(frame + size_t(height) * L, frame + size_t(height - 2) * L, L);
    std::memcpy(frame + size_t(height + 1) * L, frame + size_t(height - 1) * L, L);
}

// What the user hears of a source that ends before the job's frame n: the stream then holds the
// n whole frames before it.
std::string ended_early_text(const job& j, int32_t n, const std::string& reason) {
    const sources::clip* c = j.settings.current_video_clip;
    const int32_t frame = c ? n - c->start_frame + c->in_point : n;
    const char* text = n == 1 ? "%1 ends early: frame %2 is not whole (%3). The stream holds "
                                "the one whole frame before it."
                              : "%1 ends early: frame %2 is not whole (%3). The stream holds "
                                "the %4 whole frames before it.";
    // One pass over the text: a file name holding "%2" stays as it is.
    const QString t = QString::fromStdString(tr_text(text)),
                  file = QString::fromStdString(c ? com::DisplayPath(c->video_path)
                                                  : std::string("?")),
                  at = QString::number(frame), why = QString::fromStdString(reason);
    return (n == 1 ? t.arg(file, at, why) : t.arg(file, at, why, QString::number(n))).toStdString();
}

// The producer side of the ring. Returns false when a frame could not be read
// (its reason in `why`). A source that ends early, after at least one frame, ends the stream
// at its last whole frame: true, with the user's notice in `early`.
bool produce_frames(job& j, std::string& why, std::string& early) {
    run_state& run = the_run();
    sources::frame_ring& ring = sources::the_frame_ring();
    for (int32_t n = 0;; ++n) {
        sources::frame_slot& slot = ring.slot[n % sources::kRingSlots];
        // Wait for the slot or the stop event: setting the stop event also
        // sets every free event, so one wait serves both.
        for (;;) {
            if (run.stop.is_set()) return true;
            slot.free_event.wait();
            if (run.stop.is_set()) return true;
            break;
        }
        if (n >= j.total_frames) {
            // The end marker follows the last frame: the core codes every frame slot.
            slot.status = 1;
            slot.filled_event.set();
            return true;
        }
        if (n < sources::kRingSlots) frame_slot_black(j, slot.frame);
        int32_t chapter = 0;
        std::string text;
        int rc = sources::get_frame(&j, text, n, slot.frame, &chapter);
        if (rc != 0) {
            if (text.empty())
                text = rc == 1 ? "the source ended early" : "the frame could not be read";
            std::printf("get_frame : %s\n", text.c_str());
            if (rc == 1 && n > 0) {
                early = ended_early_text(j, n, text);
                slot.status = 1;
                slot.filled_event.set();
                return true;
            }
            slot.message = text.substr(0, 255);
            slot.status = rc == 1 ? 2 : rc;
            slot.filled_event.set();
            why = text;
            run.stop.set();
            return false;
        }
        slot.status = 0;
        slot.chapter = chapter ? 1 : 0;
        fill_margins(j, slot.frame);
        slot.filled_event.set();
    }
}

struct pass_outputs {
    bool w0_open = false, w1_open = false;
};

// One list of outputs in the failure's words: `one` for a single name, `many` above a list.
std::string names_text(const std::vector<std::string>& names, const char* one, const char* many) {
    if (names.empty()) return {};
    if (names.size() == 1)
        return "\n\n" + QString::fromStdString(tr_text(one))
                            .arg(QString::fromStdString(com::DisplayPath(names[0])))
                            .toStdString();
    std::string text = "\n\n" + tr_text(many);
    for (const std::string& name : names) text += "\n" + com::DisplayPath(name);
    return text;
}

// The failures of one pass, shown when it ends: the last names every output whose earlier file
// stays under its name, so that none is taken for new, and every one that was put in place
// before the failure, so that none is taken for old.
class pass_words {
public:
    void say(std::string text) { texts_.push_back(std::move(text)); }
    void keep(std::vector<std::string> names) { kept_ = std::move(names); }
    void replaced(std::vector<std::string> names) { replaced_ = std::move(names); }
    // A pass stopped while it waited for a pipe's reader says nothing, as any stopped pass.
    void end() {
        if (the_run().write_given_up()) texts_.clear();
        if (!texts_.empty())
            texts_.back() += names_text(kept_, "%1 keeps its old content.",
                                        "These files keep their old content:") +
                             names_text(replaced_, "%1 holds the new content.",
                                        "These files hold the new content:");
        for (const std::string& text : texts_) show(text);
        texts_.clear();
        kept_.clear();
        replaced_.clear();
    }

private:
    std::vector<std::string> texts_, kept_, replaced_;
};

// Closes one writer's file when it is open; false (with its words) on failure.
bool close_writer(fexp::writer* wr, bool& open, pass_words& words) {
    if (!open) return true;
    open = false;
    char text[VIREO_ERRTEXT_MAX] = "";
    if (fexp::fexp_close(wr, text) == 0) return true;
    words.say(std::string("fexp_close() failed: ") + text);
    return false;
}

void close_outputs(pass_outputs& o, pass_words& words) {
    close_writer(writers().w0, o.w0_open, words);
    close_writer(writers().w1, o.w1_open, words);
}

// The outputs named that hold a regular file: once the pass's new files are dropped, each
// keeps its old content (one written in place gets its new content only when it is kept).
std::vector<std::string> kept_outputs(
    const std::vector<std::pair<const std::string*, fexp::writer*>>& outputs) {
    std::vector<std::string> kept;
    for (const auto& [name, wr] : outputs) {
        struct stat st {};
        if (::stat(name->c_str(), &st) == 0 && S_ISREG(st.st_mode)) kept.push_back(*name);
    }
    return kept;
}

// Drops the pass's new streams: the files under their names stay as they were.
void drop_outputs() {
    program_writers& w = writers();
    for (fexp::writer* wr : {w.w0, w.w1}) {
        char ignored[VIREO_ERRTEXT_MAX] = "";
        fexp::fexp_finish(wr, ignored, false);
    }
}

run_outcome run_passes(job& j, vireo_params& params);

// The information file of a single pass: a staged file that the core writes by name, under a
// short name that fits the core's record (`limit` bytes), put in place by commit() and
// dropped otherwise: the old file stays whole until the new one is, whenever the pass ends.
class part_file {
public:
    part_file(const std::string& target, size_t limit) {
        out_.Open(target, {.longest = limit, .byName = true});
    }
    // The name the new file is written under; empty when none could be made (error()).
    const std::string& path() const { return out_.StagedPath(); }
    int error() const { return out_.Errno(); }
    const std::string& reason() const { return out_.Reason(); }
    // Its new content is copied into the file at commit(): the file is not replaced.
    bool in_place() const { return out_.Seekable() && !out_.Staged(); }
    bool commit(fexp::commit_failure& failure) { return fexp::commit_output(out_, failure, left_); }
    void drop() { left_ = fexp::drop_output(out_); }
    fexp::finish_left left() const { return left_; }

private:
    outfile::Output out_;
    fexp::finish_left left_ = fexp::finish_left::other;
};

// Puts the pass's new files in place, those written in place first: their copy-in needs room
// and is the likeliest to fail, and the others then stay as they were. After one that cannot
// be, the rest are dropped. False (with its words) when one could not be; the words name every
// output whose earlier file stays under its name and every one put in place before.
bool put_outputs_in_place(const job& j, const std::string& stream, part_file* vaf,
                          pass_words& words) {
    program_writers& w = writers();
    struct output {
        const std::string* name;
        fexp::writer* wr;  // null: the information file
        bool in_place;
    };
    std::vector<output> outputs;
    if (vaf != nullptr) outputs.push_back({&j.vaf_file, nullptr, vaf->in_place()});
    for (const auto& [wr, name] : {std::pair{w.w0, &stream}, std::pair{w.w1, &j.audio_file}})
        if (!fexp::fexp_file_path(wr).empty())
            outputs.push_back({name, wr, fexp::fexp_copies_in(wr)});
    std::vector<output> order = outputs;
    std::stable_partition(order.begin(), order.end(), [](const output& o) { return o.in_place; });
    std::string failure;
    for (const output& o : order) {
        if (!failure.empty()) {
            if (o.wr == nullptr) {
                vaf->drop();
            } else {
                char ignored[VIREO_ERRTEXT_MAX] = "";
                fexp::fexp_finish(o.wr, ignored, false);
            }
        } else if (o.wr == nullptr) {
            fexp::commit_failure f;
            if (!vaf->commit(f))
                failure = "The video information file " + com::DisplayPath(j.vaf_file) +
                          " could not be written: " + error_text(f.code, f.reason);
        } else {
            char text[VIREO_ERRTEXT_MAX] = "";
            if (fexp::fexp_finish(o.wr, text, true) != 0)
                failure = std::string("fexp_close() failed: ") + text;
        }
    }
    if (failure.empty()) return true;
    std::vector<std::string> kept, replaced;
    for (const output& o : outputs) {
        const fexp::finish_left left = o.wr == nullptr ? vaf->left() : fexp::fexp_finish_left(o.wr);
        if (left == fexp::finish_left::old_content) kept.push_back(*o.name);
        if (left == fexp::finish_left::new_content) replaced.push_back(*o.name);
    }
    words.say(failure);
    words.keep(std::move(kept));
    words.replaced(std::move(replaced));
    return false;
}

run_outcome drive(job& j);

}  // namespace

run_outcome encode_driver(job& j) {
    const uint32_t mode = j.settings.video_type;
    const bool writes_vaf =
        j.vaf_out || mode == sources::mode::kMultipassCbr || mode == sources::mode::kMultipassVbr;
    const bool vaf_existed = writes_vaf && file_exists(j.vaf_file);
    // The driver's own writes to a pipe (an information file copied into one at the end) wait
    // for its reader only until the user stops.
    const outfile::PipeWaitScope waiter(stop_waiter);
    const run_outcome outcome = drive(j);
    // A failed or stopped job leaves no information file it made.
    if (outcome != run_outcome::finished && writes_vaf && !vaf_existed && !j.vaf_file.empty())
        ::unlink(j.vaf_file.c_str());
    return outcome;
}

namespace {

run_outcome drive(job& j) {
    run_state& run = the_run();
    const bool drop = (j.settings.flags & sources::flag::kDropFrame) != 0;
    sources::tc_converter to_tc = drop ? j.frames_to_tc_drop : j.frames_to_tc;
    sources::tc_converter to_frames = drop ? j.tc_to_frames_drop : j.tc_to_frames;
    if (j.settings.tc_ref_offset != 0 && to_tc && to_frames) {
        j.settings.start_timecode =
            to_tc(to_frames(j.settings.tc_ref_offset) - j.settings.tc_ref_frame);
        j.settings.tc_ref_offset = 0;
    }
    if (writers().w0 == nullptr || writers().w1 == nullptr || !sources::the_frame_ring().memory) {
        show("The file writers or the frame buffers could not be created.");
        return run_outcome::failed;
    }
    if (j.total_frames <= 0 && (j.video_out || j.vaf_out)) {
        show("The job has no frames to encode.");
        return run_outcome::failed;
    }
    auto params = std::make_unique<vireo_params>();
    sources::job_build_params(&j, params.get());
    run.pass_index = 0;
    run.passes_left = 1;
    if (run.nested == 0) run.passes_before = run.passes_shown = 0;
    const uint32_t mode = j.settings.video_type;
    const bool multipass =
        mode == sources::mode::kMultipassCbr || mode == sources::mode::kMultipassVbr;
    if (multipass) {
        run.passes_left = j.settings.vbr_pass;
        if (!file_exists(j.vaf_file) || (j.settings.flags & sources::flag::kCreateNewVaf)) {
            const int32_t video = j.video_out, audio = j.audio_out;
            j.video_out = j.audio_out = 0;
            j.settings.video_type = mode == sources::mode::kMultipassCbr
                                        ? sources::mode::kCbr
                                        : sources::mode::kVbrFirstPass;
            const uint32_t flags = j.settings.flags;
            j.settings.flags &= ~sources::flag::kCreateNewVaf;
            run.passes_shown = j.settings.vbr_pass + 1;
            run.nested = 1;
            run_outcome analysis = drive(j);
            run.nested = 0;
            run.passes_before = 1;
            j.video_out = video, j.audio_out = audio;
            j.settings.video_type = mode;
            j.settings.flags = flags;
            if (analysis == run_outcome::stopped) {
                ::unlink(params->ve_vinfo_path);
                return run_outcome::stopped;
            }
            if (analysis == run_outcome::failed) return run_outcome::failed;
            run.pass_index = 0;
            run.passes_left = j.settings.vbr_pass;
            sources::job_build_params(&j, params.get());
        }
        char text[VIREO_ERRTEXT_MAX] = "";
        int created = 0;
        if (vinfo_open(text, params.get(), params->ve_vinfo_path, 0, &created, 1) != 0) {
            show(std::string("vinfo_open() failed: ") + text);
            return run_outcome::failed;
        }
        // The later passes would code only what the file holds, over its frame range.
        if (const vinfo_header* h = vinfo_get_header(); h != nullptr) {
            if (const std::string differs = analysis_mismatch(j, *h); !differs.empty()) {
                vinfo_close(text);
                show(differs);
                return run_outcome::failed;
            }
        }
        if (vinfo_close(text) != 0) {
            show(std::string("vinfo_close() failed: ") + text);
            return run_outcome::failed;
        }
    }
    return run_passes(j, *params);
}

run_outcome run_passes(job& j, vireo_params& params) {
    run_state& run = the_run();
    const uint32_t mode = j.settings.video_type;
    const bool multipass =
        mode == sources::mode::kMultipassCbr || mode == sources::mode::kMultipassVbr;
    const bool drop = (j.settings.flags & sources::flag::kDropFrame) != 0;
    sources::tc_converter to_frames = drop ? j.tc_to_frames_drop : j.tc_to_frames;
    // A multiplexed stream carries its audio: no separate audio file.
    bool audio_writer = j.audio_out && j.audio.audio_mode != 2 && j.audio.audio_mode != 3 &&
                        !mode_multiplexed(mode);
    const int32_t shown = run.passes_shown > 0 ? run.passes_shown.load()
                          : multipass          ? j.settings.vbr_pass
                                               : 1;
    run.total_work = (run.passes_shown > 0 ? shown : run.passes_left.load()) * j.total_frames;
    // The passes after an analysis go on with its time.
    if (run.passes_before == 0) run.start_tick = tick_count();
    sources::program_settings& ps = sources::app_settings();
    const bool full_range = (j.settings.flags & sources::flag::kLuminanceLevel) != 0;
    ps.rows.rgb32_line_to_yuy2 = full_range ? bgrx_to_yuy2_full : bgrx_to_yuy2_studio;
    ps.rows.rgb32_line_to_yuy2_half =
        full_range ? bgrx_half_to_yuy2_full : bgrx_half_to_yuy2_studio;
    ps.rows.rgb24_line_to_yuy2 = full_range ? bgr_to_yuy2_full : bgr_to_yuy2_studio;
    ps.rows.rgb24_line_to_yuy2_half = full_range ? bgr_half_to_yuy2_full : bgr_half_to_yuy2_studio;
    const bool stereo = j.audio.stereo_mode != 0;
    j.audio.output_format.channels = stereo ? 2 : 1;
    j.audio.output_format.block_align = stereo ? 4 : 2;
    const uint32_t start_tc = passes_start_timecode(j);
    // The stop flag was cleared when the run began (encode_dialog_run): a stop
    // that comes before the passes is not lost.
    run.toggle = 0;
    bool core_error = false, failed = false, early_told = false;
    program_writers& w = writers();

    run.take_rate_note();
    // The last pass planned put its outputs in place: the job is done, whatever stop comes
    // after that (the files hold the finished streams).
    bool done = false;
    while (run.stop_flag == 0 && run.passes_left-- > 0) {
        const bool last = run.passes_left <= 0;
        run.stop.reset();
        run.gave_up_write = false;
        const std::string pass =
            std::to_string(run.passes_before + run.pass_index + 1) + "/" + std::to_string(shown);
        if (run.pass_text) run.pass_text(pass);
        run.counter.start(j.settings.frame_rate, start_tc, drop);
        frame_ring_reset(j);
        core c;
        pass_outputs outputs;
        pass_words words;
        std::string message;
        const std::string& stream_name = run.toggle == 0 ? j.output_file : j.output_file2;
        std::unique_ptr<part_file> vaf;
        // The audio of a multipass run is its first pass's: a later pass neither writes it
        // nor, failing, names it.
        if (multipass && j.settings.vbr_pass - run.passes_left > 1) {
            audio_writer = false;
            params.ae_audio_enable = 0;
        }
        // The pass's outputs, each with its writer.
        const auto pass_outputs_named = [&] {
            std::vector<std::pair<const std::string*, fexp::writer*>> named;
            if (vaf) named.emplace_back(&j.vaf_file, nullptr);
            if (j.video_out) named.emplace_back(&stream_name, w.w0);
            if (audio_writer) named.emplace_back(&j.audio_file, w.w1);
            return named;
        };
        const auto drop_pass_outputs = [&] {
            words.keep(kept_outputs(pass_outputs_named()));
            drop_outputs();
        };
        auto fail_pass = [&](const std::string& text) {
            words.say(text);
            close_outputs(outputs, words);
            drop_pass_outputs();
            std::string ignored;
            if (c.created) {
                if (c.terminate(ignored) != 0) words.say(ignored);
            }
            words.end();
            return run_outcome::failed;
        };
        // A single pass writes its information file beside the target, which a failed pass
        // leaves as it was; the passes of a multipass job read and plan in the one file.
        if (!multipass && params.ve_vinfo_enable) {
            vaf = std::make_unique<part_file>(j.vaf_file, sizeof params.ve_vinfo_path - 1);
            if (vaf->path().empty())
                return fail_pass(
                    "The video information file " + com::DisplayPath(j.vaf_file) +
                    " could not be written: " + error_text(vaf->error(), vaf->reason()));
            std::memset(params.ve_vinfo_path, 0, sizeof params.ve_vinfo_path);
            std::memcpy(params.ve_vinfo_path, vaf->path().data(), vaf->path().size());
        }
        // The pictures lie at the slots' frames; the core skips ve_offset_line lines above.
        if ((j.video_out || j.vaf_out) &&
            !sources::set_offset_lines(params.ve_offset_line, size_t(params.ve_w) * 2))
            return fail_pass("Offset line " + std::to_string(params.ve_offset_line) +
                             " is not supported for pictures " + std::to_string(params.ve_w) +
                             " wide.");
        if (c.create(message) != 0) return fail_pass(message);
        std::printf("vireo created.\n");
        if (j.video_out || j.vaf_out) {
            if (j.video_out) {
                char text[VIREO_ERRTEXT_MAX] = "";
                if (fexp::fexp_open(w.w0, text, stream_name.c_str(), 0) != 0)
                    return fail_pass(std::string("fexp_open() failed: ") + text);
                outputs.w0_open = true;
                if (run.saving_text) run.saving_text(stream_name);
            } else if (run.saving_text) {
                run.saving_text(j.vaf_file);
            }
        } else if (run.saving_text) {
            run.saving_text(j.audio_file);
        }
        if (audio_writer) {
            char text[VIREO_ERRTEXT_MAX] = "";
            if (fexp::fexp_open(w.w1, text, j.audio_file.c_str(), 0) != 0)
                return fail_pass(std::string("fexp_open() failed: ") + text);
            outputs.w1_open = true;
        }
        if (c.init(params, w.w0, w.w1, message) != 0) return fail_pass(message);
        const bool svcd = core::exec_mode() == XE_EXEC_MODE_SVCD;
        std::printf("encoder initialized.\n");
        std::string text;
        if (sources::source_open(&j, text) != 0)
            return fail_pass(text.empty() ? "source_open failed" : text);
        if (c.start(message) != 0) {
            std::string ignored;
            sources::source_close(&j, ignored);
            return fail_pass(message);
        }
        std::printf("%s\n", local_time_text("encoding started at %Y/%m/%d %H:%M:%S.").c_str());
        perf_reset();
        std::string why, early;
        const bool read_ok = produce_frames(j, why, early);
        run.stop.wait();
        if (c.stop(message) != 0) words.say(message);
        sources::frame_ring& ring = sources::the_frame_ring();
        for (sources::frame_slot& slot : ring.slot) {
            slot.status = 1;
            slot.filled_event.set();
        }
        ring.slot[0].filled_event.set();
        if (c.stop_sync(message) != 0) words.say(message);
        bool pass_ok = read_ok;
        if (c.error(message) != 0) {
            core_error = true;
            pass_ok = false;
            if (!run.write_given_up()) std::printf("%s\n", message.c_str());
            if (read_ok) words.say(message);
        }
        if (!read_ok) words.say(why);
        // Once a run: every pass of a multipass job meets the same cut.
        if (!early.empty() && !early_told) {
            early_told = true;
            show(early);
        }
        std::printf("sync stopped.\n");
        std::printf("%s\n", local_time_text("encoding stopped at %Y/%m/%d %H:%M:%S.").c_str());
        std::string ignored;
        sources::source_close(&j, ignored);
        if (outputs.w0_open) {
            pass_ok = close_writer(w.w0, outputs.w0_open, words) && pass_ok;
            std::printf("fdev0 closed.\n");
        }
        if (svcd && pass_ok && run.stop_flag == 0) {
            if (c.svcd_phase2(fexp::fexp_file_path(w.w0), message) != 0) {
                words.say(message);
                pass_ok = false;
            }
        }
        if (outputs.w1_open) {
            pass_ok = close_writer(w.w1, outputs.w1_open, words) && pass_ok;
            std::printf("fdev1 closed.\n");
        }
        if (c.terminate(message) != 0) words.say(message);
        // The stop is read once, here: one that comes later finds the outputs put in place.
        if (run.at_pass_end) run.at_pass_end(run_state::pass_end::deciding);
        const bool keep = pass_ok && run.stop_flag == 0;
        if (!keep) {
            drop_pass_outputs();
        } else {
            if (run.at_pass_end) run.at_pass_end(run_state::pass_end::committing);
            if (!put_outputs_in_place(j, stream_name, vaf.get(), words)) pass_ok = false;
        }
        done = keep && pass_ok && last;
        words.end();
        if (!pass_ok && !the_run().write_given_up()) failed = true;
        run.pass_index = run.pass_index + 1;
        run.toggle ^= 1;
        if (failed) break;
    }
    // A stream that stays above its average for want of coarser quantisers is said once the
    // job is done: the core's log line alone is not seen from the window.
    const run_outcome outcome = failed                       ? run_outcome::failed
                                : done || run.stop_flag == 0 ? run_outcome::finished
                                                             : run_outcome::stopped;
    const std::string rate_note = run.take_rate_note();
    if (outcome == run_outcome::finished && !rate_note.empty()) show(rate_note, win::vbInformation);
    perf_report(j);
    if (!core_error && (j.settings.flags & sources::flag::kPulldownDetection) && !failed) {
        auto list = std::make_unique<vireo_pulldown_entry[]>(VIREO_PULLDOWN_ENTRIES);
        core c;
        c.chapters(list.get());
        const uint32_t base = to_frames ? to_frames(j.settings.start_timecode) : 0;
        int32_t count = 0;
        for (; count < VIREO_PULLDOWN_ENTRIES && list[count].frame_key != 0; ++count) {
            sources::job_chapter& e = j.settings.chapters[count];
            e.first_key = list[count].frame_key;
            e.second_key = list[count].second_key;
            e.parity = list[count].parity;
            e.parity_copy = list[count].parity_copy;
            e.kind = list[count].kind;
            e.state = list[count].state;
            j.settings.chapter_frames[count].first =
                to_frames ? to_frames(list[count].frame_key) - base : 0;
            j.settings.chapter_frames[count].second =
                to_frames ? to_frames(list[count].second_key) - base : 0;
        }
        j.settings.chapter_count = count;
    }
    return outcome;
}

}  // namespace

}  // namespace vireosp
