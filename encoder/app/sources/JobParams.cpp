/*
 * Turns a job's settings into the parameter block that the encoder core runs from.
 * job_build_params starts from the core's defaults and overlays time codes, GOP shape, flags,
 * quantiser matrices, stream mode, picture size and sound. Later steps read or overwrite what
 * earlier ones stored, so their order matters: the mode switch can clear ve_DVD before the picture
 * size is chosen, and the MPEG-1 overrides come after the switch. The job changes as well, since
 * frame size, frame bytes and sometimes the output sound format are written back to it.
 */
#include "vireo/sources/JobParams.h"

#include <algorithm>
#include <cstring>

#include "vireo/sources/AnalysisSource.h"

namespace sources {

namespace {

// The core counts bitrate in units of 400 bit/s, so 6000 kbit/s becomes 15000. The product is
// taken in 64 bits because a large rate times 1000 would overflow 32, and fractions are cut off.
int32_t conv(int32_t kbits) {
    return int32_t(int64_t(kbits) * 1000 / 400);
}

// Indexed by audio_bitrate_index, so index 7 selects 256. A mono job gets half the entry.
constexpr int32_t kMpegAudioRates[10] = {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};

// The picture formats that the core's rules leave a Video CD or Super Video CD at.
bool disc_format_kept(const vireo_params& p) {
    // Reads the size after it has been rounded to multiples of 16, so p must already hold its
    // final mode, width, height and frame rate code.
    const int32_t w = p.ve_w, h = p.ve_h, rate = p.ve_frame_rate_idx;
    if (p.xe_exec_mode == XE_EXEC_MODE_VCD)
        return w == 352 && ((h == 240 && (rate == 4 || rate == 1)) || (h == 288 && rate == 3));
    if (p.xe_exec_mode == XE_EXEC_MODE_SVCD)
        return w == 480 && ((h == 480 && rate == 4) || (h == 576 && rate == 3));
    return false;
}

bool writes_vinfo(const job& j) {
    // The multipass modes need the analysis file even when the job does not ask for it through
    // vaf_out.
    return (j.settings.video_type & (mode::kMultipassCbr | mode::kMultipassVbr)) || j.vaf_out;
}

}  // namespace

const std::string* job_name_too_long(const job& j) {
    // The result points into the job and lasts no longer than its vaf_file. Null means either that
    // the name fits or that this job uses no such file.
    return writes_vinfo(j) && j.vaf_file.size() > kMaxCoreNameBytes ? &j.vaf_file : nullptr;
}

void job_build_params(job* j, vireo_params* p) {
    vireo_params_default(p);
    job_settings& s = j->settings;
    const uint32_t mode = s.video_type, flags = s.flags;
    const bool drop = (flags & flag::kDropFrame) != 0;
    // The two converters must be of the same kind, both drop or both non-drop, because below a
    // time code is turned into frames by one and back by the other. Either may be null, in which
    // case time codes fall back to 0.
    tc_converter tc = drop ? j->frames_to_tc_drop : j->frames_to_tc;
    tc_converter frames = drop ? j->tc_to_frames_drop : j->tc_to_frames;

    if (writes_vinfo(*j)) {
        p->ve_vinfo_enable = 1;
        // A name that does not fit is left out whole: the core then opens nothing.
        if (!job_name_too_long(*j))
            std::memcpy(p->ve_vinfo_path, j->vaf_file.c_str(), j->vaf_file.size() + 1);
        // What the analysis is made from, so that a later run can tell a job changed since.
        const std::string source = analysis_source_text(*j);
        std::memcpy(p->ve_vinfo_source_text, source.c_str(),
                    std::min(source.size() + 1, sizeof p->ve_vinfo_source_text));
    }
    // The range starts at the start time code moved on by the first clip's in point. The sum is
    // made in frames, since time codes cannot be added directly: from zero, an in point of 100 at
    // 30 frames a second gives 00:00:03:10.
    int32_t in_point = j->first_clip ? j->first_clip->in_point : 0;
    uint32_t start = (tc && frames) ? tc(frames(s.start_timecode) + uint32_t(in_point)) : 0;
    p->ve_range_start_valid = 1;
    p->ve_range_start_tc = start;
    p->ve_range_end_valid = 1;
    p->ve_range_end_tc = VIREO_KEY(23, 59, 59, 29);
    p->ve_zone.zone_start_tc = start;

    // The shift binds tighter than the mask, so each field is moved down first and then cut to its
    // width: L is 0 to 15, A is 0 to 7 and M is 0 to 3.
    int32_t L = int32_t(flags >> flag::kGopLengthShift & 15);
    int32_t A = int32_t(flags >> flag::kGopNmShift & 7);
    int32_t M = int32_t(flags >> flag::kGopMShift & 3);
    p->ve_gop_p_count = A - 1;
    p->ve_gop_b_count = M - 1;
    int32_t gop = A * M;
    // The length is L rounded down to a whole number of A * M groups, or one group if nothing is
    // left. With A = 2 and M = 3, L = 15 gives 12 and L = 5 gives 6. The test for gop > 0 comes
    // first to keep the remainder from dividing by zero.
    p->ve_gop_length = gop > 0 && L - L % gop != 0 ? L - L % gop : gop;
    p->ve_seq_header_interval = int32_t(flags & flag::kSeqHeaderMask);

    p->ve_closed_gop = (flags & flag::kAllClosedGop) != 0;
    p->ve_fixed_gop_length = (flags & flag::kFixedGopLength) != 0;
    p->ve_fixed_vbv_delay = (flags & flag::kFixedVbvDelay) != 0;
    p->ve_seq_end_code = (flags & flag::kSequenceEndcode) != 0;
    p->ve_i32_pulldown = (flags & flag::kPulldownDetection) != 0;
    p->ve_DVD = (flags & flag::kDvdCompliant) != 0;
    p->ve_offset_line = s.offset_line;
    p->ve_aspect_ratio = s.aspect_ratio;
    p->ve_frame_rate_idx = s.frame_rate;
    p->ve_VBR_exponent_pct = s.vbr_exponent;

    vireo_zone& z = p->ve_zone;
    z.q_char_f = s.q_char_f;
    // Pulldown detection overrides the progressive setting, so ve_i32_pulldown has to be set
    // before this.
    z.progressive_frame = p->ve_i32_pulldown ? 0 : s.progressive;
    z.alternate_scan = s.alternate_scan;
    z.letterbox_hint = s.letterbox_hint;
    z.h_filter = s.h_filter;
    z.h_filter_idx = s.h_filter_idx;
    z.v_filter = s.v_filter;
    z.v_filter_val = s.v_filter_val;
    z.dither = s.dither;
    z.dither_max = s.dither_max;
    // One setting becomes two limits: 0 clears both, 1 sets only the prec1 limit, and anything
    // else sets both. MPEG-1 output clears them again further down.
    switch (s.intra_dc_precision) {
        case 0:
            z.intra_dc_prec2_below = 0;
            z.intra_dc_prec1_below = 0;
            break;
        case 1:
            z.intra_dc_prec2_below = 0;
            z.intra_dc_prec1_below = 113;
            break;
        default:
            z.intra_dc_prec2_below = 113;
            z.intra_dc_prec1_below = 113;
            break;
    }
    std::memcpy(z.zone_name, s.user_text, std::min(sizeof z.zone_name, sizeof s.user_text));

    // The count is held to the smaller of the job's array and the core's list, so neither is
    // overrun by a bad stored value.
    int32_t chapters =
        std::clamp(s.chapter_count, 0, std::min(kMaxJobChapters, VIREO_PULLDOWN_ENTRIES));
    // Chapter frames count from the start time code itself, so the in point is not added here.
    // With a base of 1000, a first frame of 50 becomes the time code of frame 1050.
    uint32_t base = frames ? frames(s.start_timecode) : 0;
    for (int32_t i = 0; i < chapters; ++i) {
        vireo_pulldown_entry& e = p->ve_pulldown_list[i];
        const job_chapter& c = s.chapters[i];
        e.parity = c.parity;
        e.parity_copy = c.parity_copy;
        e.kind = c.kind;
        e.state = c.state;
        e.frame_key = tc ? tc(base + s.chapter_frames[i].first) : 0;
        e.second_key = tc ? tc(base + s.chapter_frames[i].second) : 0;
    }

    if (s.qmat_index != 0) {
        p->ve_intra_matrix_custom = p->ve_nonintra_matrix_custom = 1;
        // qmat_value holds both matrices end to end, 64 intra bytes and then 64 non-intra bytes.
        std::memcpy(p->ve_intra_matrix, s.qmat_value, 64);
        std::memcpy(p->ve_nonintra_matrix, s.qmat_value + 64, 64);
    }
    p->ve_video_enable = j->video_out;
    p->ae_audio_enable = 0;

    if (j->video_out || j->vaf_out) {
        // Starting again from the source size keeps a DVD size stored by an earlier call from
        // carrying over.
        s.frame_width = s.source_width;
        s.frame_height = s.source_height;
        switch (mode) {
            case mode::kCbr:
                p->xe_exec_mode = XE_EXEC_MODE_ES, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 0;
                break;
            case mode::kMultipassCbr:
                p->xe_exec_mode = XE_EXEC_MODE_ES, p->ve_exec_mode = VE_EXEC_MODE_MULTIPASS_CBR;
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 0;
                break;
            case mode::kOpv:
                p->xe_exec_mode = XE_EXEC_MODE_ES, p->ve_exec_mode = VE_EXEC_MODE_OPV;
                p->ve_OPV_brate_min_idx = conv(s.opv_bitrate_min);
                p->ve_OPV_brate_max_idx = conv(s.opv_bitrate_max);
                p->ve_OPV_q_factor = s.q_factor, p->ve_mpeg1 = 0;
                break;
            case mode::kVbrFirstPass:
            case mode::kMultipassVbr:
                p->xe_exec_mode = XE_EXEC_MODE_ES;
                p->ve_exec_mode = mode == mode::kVbrFirstPass ? VE_EXEC_MODE_ANALYSIS
                                                              : VE_EXEC_MODE_MULTIPASS_VBR;
                p->ve_VBR_brate_avg_idx = conv(s.vbr_bitrate_avg);
                p->ve_VBR_brate_min_idx = conv(s.vbr_bitrate_min);
                p->ve_VBR_brate_max_idx = conv(s.vbr_bitrate_max);
                p->ve_mpeg1 = 0;
                break;
            case mode::kProgramStream:
                p->xe_exec_mode = XE_EXEC_MODE_PS, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 0;
                p->xe_packet_size = s.packet_size;
                break;
            case mode::kMpeg1Es:
                p->xe_exec_mode = XE_EXEC_MODE_ES, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                // Clearing ve_DVD here keeps the DVD size rules after the switch from applying,
                // even if the job has the flag set.
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 1, p->ve_DVD = 0;
                break;
            case mode::kMpeg1System:
                p->xe_exec_mode = XE_EXEC_MODE_MPEG1_SYSTEM, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 1;
                p->xe_packet_size = s.packet_size, p->ve_DVD = 0;
                break;
            case mode::kSvcd:
                p->xe_exec_mode = XE_EXEC_MODE_SVCD, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                p->ve_CBR_brate_avg_idx = conv(s.cbr_bitrate), p->ve_mpeg1 = 0;
                p->xe_packet_size = s.packet_size, p->ve_DVD = 0;
                // Only aspect codes 2 and 3 are let through for this disc type; any other becomes
                // 2.
                if (p->ve_aspect_ratio != 2 && p->ve_aspect_ratio != 3) p->ve_aspect_ratio = 2;
                break;
            case mode::kVcd:
                p->xe_exec_mode = XE_EXEC_MODE_VCD, p->ve_exec_mode = VE_EXEC_MODE_CBR;
                // The job's own bitrate is ignored: 2875 units of 400 bit/s are 1150 kbit/s.
                p->ve_CBR_brate_avg_idx = 2875, p->ve_mpeg1 = 1;
                p->xe_packet_size = s.packet_size, p->ve_DVD = 0;
                break;
            default:
                break;
        }
        if (p->ve_DVD) {
            // Rate code 4 widens to 720 and raises a low picture to 480 lines but leaves a taller
            // one alone, while code 3 forces 720x576. Other rates keep the source size.
            if (s.frame_rate == 4) {
                s.frame_width = 720;
                if (s.source_height < 480) s.frame_height = 480;
            } else if (s.frame_rate == 3) {
                s.frame_width = 720;
                s.frame_height = 576;
            }
        }
        // Two bytes a pixel, taken from the size before it is rounded to 16.
        s.frame_bytes = s.frame_width * 2 * s.frame_height;
        // MPEG codes 16x16 macroblocks, so the size is rounded down to whole ones: 1080 lines
        // become 1072.
        p->ve_w = s.frame_width / 16 * 16;
        p->ve_h = s.frame_height / 16 * 16;
        if (!p->ve_DVD) {
            // Halving starts from the source size and rounds afterwards, so 720 gives 360 and then
            // 352.
            if (flags & flag::kHalfWidth) p->ve_w = (s.source_width / 2) / 16 * 16;
            if (flags & flag::kHalfHeight) p->ve_h = (s.source_height / 2) / 16 * 16;
        }
    } else {
        // With neither video nor analysis wanted, the core still gets a small valid picture size
        // and a fixed mode.
        p->ve_w = 240;
        p->ve_h = 112;
        p->ve_exec_mode = VE_EXEC_MODE_OPV;
        p->ve_OPV_brate_min_idx = 0;
        p->ve_OPV_q_factor = 200;
    }
    // This has to follow the switch, whose constant bitrate cases write the same field.
    if (j->vaf_out && !j->video_out) p->ve_CBR_brate_avg_idx = conv(s.vbr_bitrate_avg);

    if (flags & flag::kPanScan) {
        p->ve_display_ext = 1;
        p->ve_video_format = s.video_format;
        p->ve_colour_description = (flags & flag::kColorDescription) != 0;
        p->ve_colour_primaries = s.color_primaries;
        p->ve_transfer_characteristics = s.transfer_characteristics;
        p->ve_matrix_coefficients = s.matrix_coefficients;
        p->ve_display_h_size = s.display_width;
        p->ve_display_v_size = s.display_height;
    }
    // MPEG-1 has no alternate scan, selectable DC precision or second quantiser scale, so these
    // are switched off whatever the job says. Its aspect codes also differ and depend on the frame
    // rate: job aspect 2 becomes 8 at 25 frames a second and 12 at 30.
    if (p->ve_mpeg1) {
        z.intra_dc_prec2_below = z.intra_dc_prec1_below = 0;
        z.alternate_scan = 0;
        p->ve_q_scale_type = 0;
        int32_t rate = s.frame_rate, aspect = s.aspect_ratio, code = 1;
        bool r25 = rate == 3, r30 = rate == 4 || rate == 5;
        if (aspect == 2)
            code = r25 ? 8 : r30 ? 12 : 1;
        else if (aspect == 3 || aspect == 4)
            code = r25 ? 3 : r30 ? 6 : 1;
        p->ve_aspect_ratio = code;
    }
    // Codes 1, 4 and 7 are the 1000/1001 rates, such as 29.97. For other rates the core's default
    // stays.
    if (s.frame_rate == 1 || s.frame_rate == 4 || s.frame_rate == 7) p->ve_drop_frame = drop;

    // A multiplexed stream gets its sound parameters even when no sound is written;
    // ae_audio_enable alone tells the core which it is.
    if ((mode & mode::kMultiplexed) || (j->audio_out && j->audio.audio_mode == 0)) {
        const audio_settings& a = j->audio;
        p->ae_exec_mode = AE_EXEC_MODE_MPG;
        p->ae_audio_enable = j->audio_out;
        p->ae_mpg_mode = a.stereo_mode;
        int32_t idx = std::clamp(a.audio_bitrate_index, 0, 9);
        p->ae_mpg_brate = kMpegAudioRates[idx];
        p->ae_mpg_crc = a.audio_crc;
        if (mode == mode::kVcd) {
            p->ae_mpg_mode = AE_MPG_MODE_STEREO;
            p->ae_mpg_brate = 224;
            p->ae_mpg_crc = 0;
        }
        // This comes after the Video CD values so that mono wins over them: 224 becomes 112.
        if (a.output_format.channels == 1) {
            p->ae_mpg_mode = AE_MPG_MODE_SINGLE;
            p->ae_mpg_brate /= 2;
        }
    }
    // A disc the core's rules keep as one plays only 44.1 kHz sound, whichever road the job
    // came by (template, control list, dialog); the delivery converts the source's rate.
    if (disc_format_kept(*p)) {
        wave_format& f = j->audio.output_format;
        f.samples_per_sec = 44100;
        // Bytes per second must agree with the new rate. An unset block_align counts as 4 bytes,
        // which gives 176400.
        f.avg_bytes_per_sec = 44100u * (f.block_align ? f.block_align : 4u);
    }
}

}  // namespace sources
