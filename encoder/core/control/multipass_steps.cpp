/*
 * Runs the video information file through the stages of multipass coding, over the vinfo
 * functions. The plan step opens the file, plans the later pass by its mode, commits the plan and
 * flushes it; the pass start then either begins on those records or opens the file for an analysis
 * pass. The pass end closes the file, or abandons it once an error has been counted.
 */
#include "vireo/control/multipass_steps.h"

#include <cstring>
#include <string>

#include "vireo/control/vinfo_state.h"
#include "vireo/core.h"
#include "vireo/text.h"

namespace vireo {
namespace {

bool laterPass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

// The block's path field need not be terminated.
std::string pathOf(const vireo_params& p) {
    return std::string(p.ve_vinfo_path, strnlen(p.ve_vinfo_path, sizeof p.ve_vinfo_path));
}

}  // namespace

int vinfo_step_multipass_plan(char* error_text) {
    const vireo_params& p = core().params;
    const std::string path = pathOf(p);
    int result = vinfo_open(error_text, nullptr, path.c_str(), 0, nullptr, 1);
    if (result == 0) {
        // The rate indices are in steps of 400 bits per second, so an index of 15000 asks for
        // 6000000.
        result =
            p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR
                ? vinfo_plan_vbr(error_text, p.ve_VBR_brate_avg_idx * 400.0,
                                 p.ve_VBR_brate_min_idx * 400.0, p.ve_VBR_brate_max_idx * 400.0,
                                 p.ve_VBR_exponent_pct, nullptr)
                : vinfo_plan_cbr(error_text, p.ve_CBR_brate_avg_idx * 400.0, nullptr);
    }
    if (result == 0) result = vinfo_commit_plan(error_text);
    if (result == 0) result = vinfo_flush(error_text);
    // The close gets a text buffer of its own, so error_text keeps the message of the step that
    // failed.
    if (result < 0) {
        char discard[VIREO_ERRTEXT_MAX];
        vinfo_close(discard);
    }
    return result;
}

int vinfo_step_pass_start(char* error_text) {
    const vireo_params& p = core().params;
    if (laterPass(p)) {
        // A later pass does not open the file here: it needs the records that
        // vinfo_step_multipass_plan left open.
        if (vinfo_record_count() == 0) {
            textCopy(error_text, "The video information file of the analysis pass is not open");
            return -1;
        }
        return vinfo_begin_pass(error_text,
                                p.ve_vinfo_source_name != nullptr ? p.ve_vinfo_source_name : "");
    }
    const std::string path = pathOf(p);
    return vinfo_open(error_text, nullptr, path.c_str(), 1, nullptr, 0);
}

int vinfo_step_pass_end(char* error_text) {
    // A failed analysis pass keeps the file an earlier one made.
    if (core().error.count.load() != 0) {
        vinfo_abandon();
        return 0;
    }
    return vinfo_close(error_text);
}

void vinfo_step_reset() {
    vinfo_reset();
}

int vinfo_step_frames() {
    return vinfo_record_count();
}

}  // namespace vireo
