/*
 * Takes the next source frame into the encoder and turns it into a numbered picture record. A call
 * draws its sequence number and its frame under the fetch lock, settles there where the coded
 * range starts and ends, and then releases skipped or range-ending frames, starts the streams,
 * fills the record and runs the pre-analysis outside the lock. The loop state shared by the
 * workers carries the first frame, the frame total and the end flag. Once the source has ended,
 * calls fetch nothing more and produce black pictures.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include "vireo/control/control.h"
#include "vireo/control/fetch.h"
#include "vireo/mux/mux.h"
#include "vireo/steps.h"
#include "vireo/text.h"
#include "vireo/vinfo.h"

namespace vireo {
namespace {

// Set while the fetch lock is held, together with the loop state's first frame; positions in the
// picture records count from it.
int32_t g_first_field = 0;  // field position of the first picture

bool laterPass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

// Zero is a valid frame number and field position, so -1 marks none. The null line pointers left
// by the memset make fillRecord choose the black picture.
void clearInfo(frame_info& info) {
    std::memset(&info, 0, sizeof info);
    info.coded_number = info.coded_number2 = -1;
    info.field_position = -1;
}

// Step 2 of the pre-analysis: what the fetch found goes into the picture record.
void fillRecord(const frame_info& info, int number, int field) {
    vireo_core& c = core();
    vireo_picture& pic = picture(number);
    const bool black =
        info.top_line == nullptr || (info.zone != nullptr && info.zone->black_frames != 0);
    pic.frame_number = number;
    pic.field_position = field;
    pic.coded_number = info.coded_number;
    pic.frame_key = info.key;
    pic.break_flag = info.break_flag;
    pic.top_field_first = info.top_field_first;
    pic.repeat_first_field = info.repeat_first_field;
    if (black) {
        const uint8_t* b = picture_pool_black() + 3584;
        pic.top_line = const_cast<uint8_t*>(b);
        pic.bottom_line = const_cast<uint8_t*>(b + 960);
        std::copy_n(dv_black_lines(), 6, pic.dv_lines);
        pic.zone = &c.setup.zones[0];
    } else {
        pic.top_line = info.top_line;
        pic.bottom_line = info.bottom_line;
        std::copy_n(info.dv_lines, 6, pic.dv_lines);
        pic.zone = info.zone;
    }
    // MPEG-1 has no interlaced coding tools, so its pictures count as progressive whatever the
    // source says.
    const int progressive = c.params.ve_mpeg1 ? 1 : info.progressive_frame;
    pic.progressive_frame = pic.frame_pred_frame_dct = progressive;
    // The start values repeat every 256 pictures: number 256 uses entry 0 again.
    pic.dither_phase = c.setup.dither_start[number & 255];
}

}  // namespace

// A later pass must repeat fields exactly as recorded, so the record decides instead of a new
// detection. If the record can't be found, the answer is no repeat.
int vireo_intake_fetch_mode(int number) {
    const vireo_params& p = core().params;
    if (laterPass(p)) {
        vinfo_frame_record* r = nullptr;
        char discard[VIREO_ERRTEXT_MAX];
        if (vinfo_find_record(discard, number < 0 ? 0 : number, &r) == 0 && r != nullptr &&
            r->repeat_first_field)
            return kFetchRepeat;
        return kFetchNoRepeat;
    }
    return p.ve_i32_pulldown && !p.ve_mpeg1 ? kFetchDetect : kFetchPlain;
}

int vireo_intake(int worker, char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    // A negative worker index runs without the lock and reports its progress in slot 0.
    std::unique_lock<os::Lock> lock(c.fetch_lock, std::defer_lock);
    if (worker >= 0) lock.lock();

    // Number and frame are taken under one lock, so workers can't fetch in a different order from
    // their numbers.
    const int f = L.intake_sequence++;
    if (f == 0) fetch_reset();
    frame_info info;
    clearInfo(info);
    bool skipped = false, endFrame = false;
    if (!L.end_of_source.load()) {
        const int number = L.first_frame < 0 || f < L.first_frame ? 0 : f - L.first_frame;
        const int r = frame_fetch_next(error_text, vireo_intake_fetch_mode(number), nullptr, info);
        if (r > 1 || r < 0) {
            if (error_text[0] == '\0') textFormat(error_text, "app_video_frame_get failed (%d)", r);
            return -1;
        }
        bool ended = false;
        if (laterPass(p)) {
            // The end is found by count: with first frame 0 and 300 records, sequence number 300
            // is the first one past the end.
            ended = L.first_frame >= 0 && f - L.first_frame == vinfo_record_count();
            if (ended && r == 0) endFrame = true;
            if (r == 1) ended = true;
        } else {
            endFrame =
                r == 0 && p.ve_range_end_valid && info.key != 0 && info.key >= p.ve_range_end_tc;
            ended = endFrame || r == 1;
        }
        if (ended) {
            // The total is stored before the flag, so a worker that sees the flag also finds the
            // total.
            L.frame_total.store(L.first_frame < 0 ? 0 : f - L.first_frame);
            L.end_of_source.store(1);
            if (endFrame) {
                // The frame that ends the range is not coded; its source frames go back.
                const int n = info.coded_number;
                clearInfo(info);
                info.coded_number2 = n;
            } else {
                clearInfo(info);
            }
        }
    }
    if (L.first_frame < 0) {
        if (L.end_of_source.load()) {
            // The source ended before the range began: the empty pictures that follow end the
            // pass at once with a frame total of 0.
            L.first_frame = f;
            g_first_field = 0;
        } else if (p.ve_range_start_valid && info.key < p.ve_range_start_tc) {
            skipped = true;
        } else {
            L.first_frame = info.coded_number;
            g_first_field = info.field_position;
        }
    }
    const int first = L.first_frame;
    if (lock.owns_lock()) lock.unlock();

    if (endFrame || skipped) {
        // clearInfo has wiped the number of a range-ending frame, which is why it was saved in
        // coded_number2. A skipped frame still has its own.
        const int n = skipped ? info.coded_number : info.coded_number2;
        if (const int r = coded_frame_release(nullptr, n); r != 0) {
            textFormat(error_text, "app_video_frame_release failed (%d)", r);
            return -1;
        }
        // A skipped frame leaves no picture record; a range-ending one goes on as a black picture.
        if (skipped) return 0;
    }
    // Once a pass, for its first picture.
    if (info.top_line != nullptr && f == first) app_notify_encoding_start();
    if (info.top_line != nullptr && f == first) {
        const vireo_params& p = core().params;
        if ((p.xe_exec_mode != XE_EXEC_MODE_ES || p.ae_audio_enable) &&
            vireo_streams_start(error_text, g_first_field) < 0)
            return -1;
    }

    const int number = f - first;
    const int field = info.field_position < 0 ? -1 : info.field_position - g_first_field;
    fillRecord(info, number, field);
    if (vireo_loop_steps.preanalyse(worker, number, error_text) < 0) return -1;
    L.taken_in[worker < 0 ? 0 : worker] = f;
    return 0;
}

}  // namespace vireo
