// The multiplexer's place in an encoding: started with the first picture, fed with every
// committed picture, drained at the end.
#include <algorithm>
#include <cstring>

#include "vireo/audio/audio.h"
#include "vireo/core.h"
#include "vireo/mux/mux.h"
#include "vireo/params.h"
#include "vireo/text.h"

namespace vireo {
namespace {

// Set once the writer of this encoding is set up; until then the final step has nothing to do.
bool g_writer_open = false;

}  // namespace

// Starts a new encoding with the writer closed and the queues set to placeholder rates;
// vireo_streams_start sets the real video rate.
void mux_encoding_reset() {
    g_writer_open = false;
    mux_video_init(25.0, 0);
    mux_audio_init(48000, 0);
}

int64_t mux_peak_video_rate(const vireo_params& p) {
    // The multiplex must carry the stream at its fastest, or packets arrive late.
    int idx;
    switch (p.ve_exec_mode) {
        case VE_EXEC_MODE_OPV:
            idx = p.ve_OPV_brate_max_idx;
            break;
        case VE_EXEC_MODE_MULTIPASS_VBR:
            idx = p.ve_VBR_brate_max_idx;
            break;
        // Takes the largest of the three rates, so the multiplex fits whichever is highest.
        case VE_EXEC_MODE_ANALYSIS:
            idx =
                std::max({p.ve_OPV_brate_max_idx, p.ve_VBR_brate_max_idx, p.ve_CBR_brate_avg_idx});
            break;
        default:
            idx = p.ve_CBR_brate_avg_idx;
            break;
    }
    // Indices count steps of 400 bit/s: 22500 gives 9,000,000. Widening before the multiplication
    // keeps the product out of int range limits.
    return int64_t{idx} * 400;
}

int vireo_streams_start(char* error_text, int first_field) {
    vireo_core& c = core();
    const vireo_params& p = c.params;
    const bool multiplexed = p.xe_exec_mode != XE_EXEC_MODE_ES;
    const float fps = static_cast<float>(frameRate(p.ve_frame_rate_idx));
    // A multiplexed output sets up audio even when ae_audio_enable is off.
    if (multiplexed || p.ae_audio_enable) {
        // PCM needs both elementary stream output and a non-MPG audio mode. The application's rate
        // then goes to audio_setup as it is, without passing through vireo_audio_rate.
        const bool pcm = !multiplexed && p.ae_exec_mode != AE_EXEC_MODE_MPG;
        int rate = app_audio_sample_rate();
        if (!pcm && vireo_audio_rate(error_text, &rate) < 0) return -1;
        if (audio_setup(error_text, p.ae_exec_mode, p.ae_mpg_mode, p.ae_mpg_brate, rate,
                        p.ae_mpg_crc, fps, first_field) < 0 ||
            audio_reserve_header(error_text) < 0)
            return -1;
    }
    // For elementary streams the writer is not opened here, so mux_write and mux_step_final have
    // nothing to do.
    if (!multiplexed) return 0;
    mux_video_init(fps, mux_peak_video_rate(p));
    g_writer_open = true;
    if (p.xe_exec_mode == XE_EXEC_MODE_VCD) return mux_vcd_init(error_text, c.mux_writer);
    if (p.xe_exec_mode == XE_EXEC_MODE_SVCD) return mux_svcd_init(error_text, c.mux_writer);
    // The 64-bit clock offset travels as two halves, low word first: 2^32 + 5 becomes 5 and 1.
    const auto offset = static_cast<uint64_t>(p.xe_scr_offset);
    return mux_ps_init(error_text, c.mux_writer, p.xe_exec_mode != XE_EXEC_MODE_MPEG1_SYSTEM,
                       static_cast<uint32_t>(offset), static_cast<uint32_t>(offset >> 32),
                       p.xe_packet_size, p.xe_packets_per_pack);
}

// Passes the writer's result through, including kMuxFinished, so callers must not treat every
// nonzero value as a failure.
int mux_write(char* error_text, int final) {
    if (!g_writer_open) return 0;
    switch (core().params.xe_exec_mode) {
        case XE_EXEC_MODE_VCD:
            return mux_vcd_write(error_text, final);
        case XE_EXEC_MODE_SVCD:
            return mux_svcd_write(error_text, final);
        default:
            return mux_ps_write(error_text, final);
    }
}

int vireo_mux_picture(char* error_text, const uint8_t* data, int length, int presentation_field,
                      int decode_field, int field_count, int picture_type, int picture_start) {
    // Reserve, copy, commit, in that order: the unit is committed after its bytes are in place,
    // and the write that follows can then draw on it.
    void* area = mux_video_reserve(error_text, length);
    if (area == nullptr) return -1;
    std::memcpy(area, data, static_cast<size_t>(length));
    if (mux_video_commit(error_text, length, presentation_field, decode_field, field_count,
                         picture_type, picture_start) < 0)
        return -1;
    return mux_write(error_text, 0) < 0 ? -1 : 0;
}

int mux_step_final(char* error_text) {
    if (!g_writer_open) return 0;
    // The video queue must be ended before the final write, which drains what is left.
    mux_video_end(core().params.ve_seq_end_code);
    const int r = mux_write(error_text, 1);
    // Cleared whatever the result, so a second call returns 0 without writing.
    g_writer_open = false;
    return r == kMuxFinished || r == 0 ? 0 : -1;
}

}  // namespace vireo
