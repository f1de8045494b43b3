#include <algorithm>
#include <cmath>
#include <cstring>

#include "vireo/audio/audio.h"
#include "vireo/control/decide.h"
#include "vireo/control/dispatch.h"
#include "vireo/control/fetch.h"
#include "vireo/control/rate.h"
#include "vireo/mux/mux.h"
#include "vireo/text.h"
#include "vireo/vinfo.h"

namespace vireo {
namespace {

bool laterPass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_VBR ||
           p.ve_exec_mode == VE_EXEC_MODE_MULTIPASS_CBR;
}

bool onePass(const vireo_params& p) {
    return p.ve_exec_mode == VE_EXEC_MODE_OPV || p.ve_exec_mode == VE_EXEC_MODE_CBR ||
           p.ve_exec_mode == VE_EXEC_MODE_ANALYSIS;
}

vireo_coding_entry& entryAt(int i) {
    return core().loop.plan[i & (kPlanEntries - 1)];
}

// Refinement of both frames complete on every worker.
bool refined(int frame, int bwd) {
    const vireo_loop_state& L = core().loop;
    const int done =
        core().processor_count == 2 ? std::min(L.jobs_done[0], L.jobs_done[1]) : L.jobs_done[0];
    return done >= frame && done >= bwd;
}

int scanEnd(int from, int span) {
    int end = std::min(std::max(from, 0) + span, decision().created);
    const int total = core().loop.frame_total.load();
    if (total >= 0) end = std::min(end, total);
    return end;
}

double speculativeEstimate(const vireo_coding_entry& e) {
    const vireo_params& p = core().params;
    const vireo_rate_control& R = rate();
    const float w = core().setup.type_weight[std::min<int>(e.neighbour_class, 4)]
                                            [std::clamp(e.picture_type, 1, 3)];
    const double base = p.ve_exec_mode == VE_EXEC_MODE_OPV ? R.Qopv_copy : R.first_estimate;
    return std::clamp(base * w, static_cast<double>(R.qmin), static_cast<double>(R.qmax));
}

void putTimecode(char* text, const char* format, uint32_t a, uint32_t b) {
    textFormat(text, format, a >> 24 & 0xFF, a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF,
               b >> 24 & 0xFF, b >> 16 & 0xFF, b >> 8 & 0xFF, b & 0xFF);
}

}  // namespace

void vireo_rc_model_seed(const vireo_coding_entry& e, const vireo_picture& pic, double q,
                         double bytes) {
    if (laterPass(core().params)) return;
    vireo_rate_control& R = rate();
    const int t = std::clamp(e.picture_type, 1, 3);
    const double X = vireo_rc_activity(t, pic);
    const double b = std::nearbyint(1.025 * bytes);
    const double k =
        std::clamp((b - R.overhead_t[t]) * q / X, double(R.k_min[t]), double(R.k_max[t]));
    vireo_rate_record& r = R.records[e.coding_index & 255];
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col)
            r.table.k[row][col] = static_cast<float>(k), r.table.stamp[row][col] = e.display_field;
    r.coding_index = e.coding_index;
}

double vireo_quantiser_step(int, char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    vireo_dispatch_state& D = dispatch_state();
    const int n = L.coding_index;
    const vireo_coding_entry& e = entryAt(n);

    if (onePass(p) && L.retry_count == 0 && e.picture_type == 1 && e.seq_start) {
        for (int i = n; i < scanEnd(n, L.look_ahead); ++i) {
            vireo_coding_entry& x = entryAt(i);
            if (static_cast<int8_t>(x.recode_mark) <= 1) continue;
            if (!refined(x.frame, x.bwd_anchor)) break;
            x.recode_mark = 1;
            L.probe = 1;
            D.probe_index = i;
            rate().quantiser = static_cast<float>(speculativeEstimate(x));
            return rate().quantiser;
        }
    }
    L.probe = 0;
    const float q = vireo_rc_plan_picture(error_text, L.retry_count, n, L.bytes_written);
    if (q < 0.0f) return -1.0;
    if (onePass(p)) {
        for (int i = n; i < scanEnd(n, 3); ++i) {
            vireo_coding_entry& x = entryAt(i);
            if (static_cast<int8_t>(x.recode_mark) != 1) continue;
            if (refined(x.frame, x.bwd_anchor) &&
                (x.quantiser < 0.5 * q || x.quantiser > 2.0 * q)) {
                x.recode_mark = 0xFF;
                L.probe = 1;
                D.probe_index = i;
                return q;
            }
            break;
        }
    }
    // A new sequence starts the workers' band balance afresh.
    if (e.picture_type == 1 && e.seq_start) L.row_split = 2 * c.setup.mb_rows;
    if (L.retry_count == 0 && e.picture_type != 3) D.target = 1 - D.target;
    return q;
}

int vireo_vector_guard(char* text, const int32_t (&c)[4], const int32_t (&v)[4]) {
    const vireo_params& p = core().params;
    bool bad = false;
    for (int k = 0; k < 4; ++k) {
        // Horizontally up to 8, the Main-level limit: the search windows reach the picture's
        // far edge, which f_code 8 covers for every width the level allows.
        if (p.ve_mpeg1 && p.ve_mpeg1_cpf ? c[k] > 4 : c[k] > (k % 2 == 0 ? 8 : 5)) bad = true;
        if (c[k] > 0 && v[k] > (1 << c[k]) * 8) bad = true;
    }
    if (!bad) return 0;
    textFormat(text, "Internal error: bad MV detected %3d:%3d %3d:%3d / %3d:%3d %3d:%3d\n", c[0],
               v[0], c[1], v[1], c[2], v[2], c[3], v[3]);
    return -1;
}

int vireo_picture_commit(char* text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_params& p = c.params;
    vireo_dispatch_state& D = dispatch_state();
    const bool two = c.processor_count == 2;
    const int slots = two ? 2 : 1;
    const bool probe = L.probe != 0;
    vireo_coding_entry& e = entryAt(probe ? D.probe_index : L.coding_index);
    vireo_picture& pic = picture(e.frame);

    // The dispatch signals codes that reach the whole search window, so a failure here is a
    // fault of the coders, never of the content.
    int32_t fc[4], mv[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) fc[k] = D.jobs[0].f_code[k];
    for (int s = 0; s < slots; ++s) {
        const coder_job& j = D.jobs[s];
        mv[0] = std::max(mv[0], j.max_fwd_x), mv[1] = std::max(mv[1], j.max_fwd_y);
        mv[2] = std::max(mv[2], j.max_bwd_x), mv[3] = std::max(mv[3], j.max_bwd_y);
    }
    if (vireo_vector_guard(text, fc, mv) < 0) return -1;

    int64_t qsum = 0, bits = 0;
    for (int s = 0; s < slots; ++s) qsum += D.jobs[s].qscale_sum, bits += D.bit_pos[s];
    const float qa = static_cast<float>(qsum * c.setup.mb_count_recip * 1.0);
    const int32_t b = static_cast<int32_t>(bits / 8);

    if (probe) {
        e.quantiser = qa;
        vireo_rc_model_seed(e, pic, qa, b);
        L.probe = 0;
        return 0;
    }

    const int r = vireo_vbv_check(text, L.retry_count, e, pic, qa, b);
    if (r == -1) {
        ++L.retry_count;
        return 0;
    }
    if (r < 0) return -1;
    const int st = r;
    const int64_t total = int64_t(b) + st;
    L.retry_count = 0;
    if (pic.frame_key > L.largest_time_code) L.largest_time_code = pic.frame_key;

    const int frames = L.frame_total.load();
    const bool real = frames < 0 || e.frame < frames;
    if (real) {
        if (const int rr = coded_frame_release(nullptr, L.first_frame + e.frame); rr != 0) {
            textFormat(text, "app_video_frame_release failed (%d)", rr);
            return -1;
        }
    }
    const int t = std::clamp(e.picture_type, 1, 3);
    L.q_sum[0] += qa, L.q_sum[t] += qa;
    ++L.q_count[0], ++L.q_count[t];

    if (p.ve_video_enable && total > 0) {
        const bool multiplexed = p.xe_exec_mode != XE_EXEC_MODE_ES;
        uint8_t* out = nullptr;
        if (multiplexed)
            out = static_cast<uint8_t*>(mux_video_reserve(text, int(total)));
        else if (c.video_writer != nullptr)
            out = static_cast<uint8_t*>(fexp_get_buffer(c.video_writer, text, int(total)));
        if (out == nullptr && (multiplexed || c.video_writer != nullptr)) return -1;
        if (out != nullptr) {
            uint8_t* o = out;
            for (int s = 0; s < slots; ++s) {
                uint32_t* w = D.bits[s];
                const uint32_t n = D.bit_pos[s] / 8;
                // The coders fill whole words; a partial last word is taken as it stands.
                swap_words(w, w, int(n / 4));
                std::memcpy(o, w, n / 4 * 4);
                o += n / 4 * 4;
                for (uint32_t i = n / 4 * 4; i < n; ++i)
                    *o++ = static_cast<uint8_t>(w[i / 4] >> (24 - 8 * (i % 4)));
            }
            std::memset(o, 0, size_t(st));
            if (multiplexed) {
                if (mux_video_commit(text, int(total), e.display_field, L.fields_coded,
                                     e.field_count, e.picture_type, int(D.header_byte_pos)) < 0 ||
                    mux_write(text, 0) < 0)
                    return -1;
            } else if (fexp_commit(c.video_writer, text, int(total)) < 0) {
                return -1;
            }
        }
    }
    const int64_t before = L.bytes_written;
    L.bytes_written += total;
    if (real) {
        pic.frame_number = -1;
        pic.preanalysed.store(0);
    }

    if (p.ve_vinfo_enable) {
        vinfo_frame_record* rec = nullptr;
        if (vinfo_get_record(text, L.coding_index, &rec) < 0 || rec == nullptr) return -1;
        const uint32_t key = pic.frame_key;
        // The picture's luminance sum serves as its check-sum.
        const auto checksum = static_cast<uint32_t>(pic.luma_sum_int);
        if (laterPass(p)) {
            if (rec->key != key) {
                putTimecode(text,
                            "Error:\n Timecode is different from that of previous pass.\n Source "
                            "video data or time code may be different\n Please check video tape "
                            "or the information file\n\n--- information ----\nTimecode:      prv "
                            "%02d:%02d:%02d:%02d\nTimecode:      cur %02d:%02d:%02d:%02d\n",
                            rec->key, key);
                return -1;
            }
            if (rec->repeat_first_field != pic.repeat_first_field ||
                rec->top_field_first != pic.top_field_first) {
                textFormat(text,
                           "Error:\n The result of inverse 3:2 pulldown detection\n is different "
                           "from that of previous pass.\n Source video data or time code may be "
                           "different\n Please check video tape or the information file\n\n--- "
                           "information ----\nTimecode:      %02d:%02d:%02d:%02d\nCurrent:       "
                           "repeat field = %d, top field first = %d\nPrevious       repeat field = "
                           "%d, top field first = %d\n",
                           key >> 24 & 0xFF, key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF,
                           pic.repeat_first_field, pic.top_field_first, rec->repeat_first_field,
                           rec->top_field_first);
                return -1;
            }
            if (p.ve_checksum_check && rec->checksum != checksum) {
                textFormat(text,
                           "Error:\n Video check-sum is different from that of previous pass.\n "
                           "Source video data or time code may be different\n Please check video "
                           "tape or the information file\n\n--- information ----\nTimecode:      "
                           "%02d:%02d:%02d:%02d\nCurrent:       check sum = %08lx\nPrevious:      "
                           "check sum = %08lx\n",
                           key >> 24 & 0xFF, key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF,
                           static_cast<unsigned long>(checksum),
                           static_cast<unsigned long>(rec->checksum));
                return -1;
            }
            if (rec->picture_type != e.picture_type) {
                textFormat(text,
                           "Error:\n The result of picture type\n is different from that of "
                           "previous pass.\n Source video data or time code may be different\n "
                           "Please check video tape or the information file\n\n--- information "
                           "----\nTimecode:      %02d:%02d:%02d:%02d\nCurrent:       pic_type = "
                           "%s\nPrevious       pic_type = %s\n",
                           key >> 24 & 0xFF, key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF,
                           kPictureTypeNames[e.picture_type & 7],
                           kPictureTypeNames[rec->picture_type & 7]);
                return -1;
            }
            std::memmove(&rec->measurements[1], &rec->measurements[0],
                         2 * sizeof rec->measurements[0]);
        } else {
            std::memset(rec->measurements, 0, sizeof rec->measurements);
        }
        rec->coding_number = L.coding_index;
        rec->frame_number = e.frame;
        rec->field_pos = e.field_pos;
        rec->display_field = e.display_field;
        rec->key = key;
        rec->gop_position = static_cast<uint16_t>(L.coding_index - D.gop_first);
        rec->coded_bytes = static_cast<int32_t>(total);
        rec->field_count = static_cast<int8_t>(e.field_count);
        rec->picture_type = static_cast<int8_t>(e.picture_type);
        rec->gop_start = e.gop_start;
        rec->seq_start = e.seq_start;
        rec->closed_gop = e.closed_gop;
        rec->top_field_first = static_cast<int8_t>(pic.top_field_first);
        rec->checksum = checksum;
        rec->repeat_first_field = static_cast<int8_t>(pic.repeat_first_field);
        rec->stream_pos = static_cast<uint64_t>(before);
        rec->progressive_frame = static_cast<uint8_t>(pic.progressive_frame);
        rec->weight_level = static_cast<int8_t>(e.neighbour_class);
        vinfo_measurement& m = rec->measurements[laterPass(p) ? 0 : 2];
        // A later pass records the rate-control quantiser the plan handed it; the analysis
        // pass records what the coders actually used.
        m.quantiser = laterPass(p) ? rate().quantiser : qa;
        m.bytes = static_cast<float>(b);
        m.intra_mbs =
            static_cast<int16_t>(D.jobs[0].intra_count + (two ? D.jobs[1].intra_count : 0));
        m.uncoded_mbs =
            static_cast<int16_t>(D.jobs[0].uncoded_count + (two ? D.jobs[1].uncoded_count : 0));
        // On the scale of every picture type: the planning weighs pictures by it.
        m.activity = pic.source_complexity;
        if (vinfo_append_record(text, L.coding_index, rec) < 0) return -1;
    }
    ++L.coding_index;
    L.fields_coded += e.field_count;
    L.last_display_field = e.display_field;
    return 0;
}

}  // namespace vireo
