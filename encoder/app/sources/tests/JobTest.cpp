#include "vireo/sources/Job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "vireo/sources/JobParams.h"
#include "vireo/sources/MediaSource.h"

namespace sources {
namespace {

uint32_t tc(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return f | s << 8 | m << 16 | h << 24;
}

// A source that counts live objects, to see clones made and destroyed.
struct counted_source : media_source {
    static inline int live = 0;
    counted_source() { ++live; }
    ~counted_source() override { --live; }
    std::unique_ptr<media_source> clone() const override {
        return std::make_unique<counted_source>();
    }
    int close(std::string&) override { return 0; }
    int open_video(std::string&, const std::string&) override { return 0; }
    bool is_video_open() const override { return false; }
    int close_video(std::string&) override { return 0; }
    int get_video_info(std::string&, video_info*) override { return 0; }
    int select_format(std::string&, int32_t*) override { return -1; }
};

std::unique_ptr<job> new_job() {
    auto j = std::make_unique<job>();
    job_init(j.get());
    return j;
}

TEST(Job, InitWritesTheDefaults) {
    auto j = new_job();
    const job_settings& s = j->settings;
    EXPECT_EQ(j->video_out, 1);
    EXPECT_EQ(j->vaf_out, 1);
    EXPECT_EQ(j->audio_out, 1);
    EXPECT_EQ(j->spare_switch, 0);
    EXPECT_EQ(s.tc_ref_offset, tc(1, 0, 0, 0));
    EXPECT_EQ(s.frame_rate, 0);
    EXPECT_EQ(s.video_type, 1u);
    EXPECT_EQ(s.cbr_bitrate, 6000);
    EXPECT_EQ(s.vbr_exponent, 30);
    EXPECT_EQ(s.packet_option, 1);
    EXPECT_EQ(s.display_width, 540);
    EXPECT_EQ(s.packet_size, 2048);
    EXPECT_EQ(s.flags & 0xff, 1u);
    EXPECT_EQ(s.flags >> 8 & 15, 15u);
    EXPECT_EQ(s.flags >> 12 & 7, 5u);
    EXPECT_EQ(s.flags >> 15 & 3, 3u);
    EXPECT_TRUE(s.flags & flag::kSequenceEndcode);
    EXPECT_TRUE(s.flags & flag::kColorDescription);
    EXPECT_FALSE(s.flags & (flag::kDropFrame | flag::kDvdCompliant | flag::kPanScan));
    EXPECT_EQ(s.pict_level, 2);
    EXPECT_EQ(s.q_char_f, 16);
    EXPECT_EQ(s.intra_dc_precision, 2);
    EXPECT_EQ(s.qmat_value[0], 8);
    EXPECT_EQ(s.qmat_value[63], 83);
    EXPECT_EQ(s.qmat_value[64 + 3 * 8 + 6], 26);  // non-intra row 4
    EXPECT_EQ(s.qmat_value[127], 33);
    EXPECT_EQ(j->audio.audio_bitrate_index, 7);
    EXPECT_EQ(+j->audio.output_format.samples_per_sec, 0xffffffffu);
    EXPECT_EQ(+j->audio.output_format.block_align, 4);
    // settings_init keeps the top bit of flags C.
    j->settings.flags |= flag::kKeepBit | flag::kUscc;
    settings_init(&j->settings);
    EXPECT_TRUE(j->settings.flags & flag::kKeepBit);
    EXPECT_FALSE(j->settings.flags & flag::kUscc);
}

TEST(Job, FrameRateChoosesTheConverters) {
    struct Case {
        int32_t code;
        uint32_t frames;
        uint32_t tc_plain, tc_drop;
    } cases[] = {
        {1, 24 * 61, tc(0, 1, 1, 0), tc(0, 1, 1, 0)},
        {3, 25 * 3600 + 7, tc(1, 0, 0, 7), tc(1, 0, 0, 7)},
        {4, 17982, tc(0, 9, 59, 12), tc(0, 10, 0, 0)},
        {4, 1800, tc(0, 1, 0, 0), tc(0, 1, 0, 2)},
        {5, 1800, tc(0, 1, 0, 0), tc(0, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        auto j = new_job();
        ASSERT_EQ(job_set_frame_rate(j.get(), c.code), 0);
        EXPECT_EQ(j->settings.frame_rate, c.code);
        EXPECT_EQ(j->frames_to_tc(c.frames), c.tc_plain) << c.code;
        EXPECT_EQ(j->frames_to_tc_drop(c.frames), c.tc_drop) << c.code;
        EXPECT_EQ(j->tc_to_frames(c.tc_plain), c.frames);
        EXPECT_EQ(j->tc_to_frames_drop(c.tc_drop), c.frames);
    }
    auto j = new_job();
    EXPECT_EQ(tc_to_frames_30(tc(0, 10, 0, 0)), 18000u);
    ASSERT_EQ(job_set_frame_rate(j.get(), 3), 0);
    for (int32_t bad : {0, 6, -1}) {
        EXPECT_EQ(job_set_frame_rate(j.get(), bad), -1);
        EXPECT_EQ(j->frames_to_tc, nullptr);
        EXPECT_EQ(j->tc_to_frames_drop, nullptr);
        EXPECT_EQ(j->settings.frame_rate, 3);
    }
}

TEST(Job, DropFrameTimecodesRoundTrip) {
    for (uint32_t f = 0; f < 108000 * 3; f += 7) {
        uint32_t t = frames_to_tc_30_drop(f);
        ASSERT_EQ(tc_to_frames_30_drop(t), f) << f;
        uint32_t m = t >> 16 & 0xff, fr = t & 0xff, s = t >> 8 & 0xff;
        ASSERT_FALSE(s == 0 && fr < 2 && m % 10 != 0) << "dropped number used at " << f;
    }
    EXPECT_EQ(frames_to_tc_30_drop(107892), tc(1, 0, 0, 0));
}

TEST(Job, CopiesAreIndependent) {
    auto src = new_job();
    for (int i = 0; i < 2; ++i) {
        clip* c = new clip;
        c->video_path = "/media/take" + std::to_string(i) + ".avi";
        c->display_name = 7;
        c->source = std::make_unique<counted_source>();
        c->in_point = 10 + i;
        c->chapter_count = 1;
        c->chapters[0].frame = 42;
        std::strcpy(c->chapters[0].name, "start");
        job_append_clip(src.get(), c);
    }
    src->clip_count = 2;
    src->total_frames = 99;
    src->title = "feature";
    src->settings.cbr_bitrate = 7000;
    EXPECT_EQ(counted_source::live, 2);

    auto before = src->settings.cbr_bitrate;
    EXPECT_EQ(job_copy(src.get(), src.get()), src.get());
    EXPECT_EQ(src->settings.cbr_bitrate, before);
    EXPECT_EQ(src->clip_count, 2);
    EXPECT_EQ(counted_source::live, 2);

    auto dst = new_job();
    job_copy(dst.get(), src.get());
    EXPECT_EQ(counted_source::live, 4);
    EXPECT_EQ(dst->clip_count, 2);
    EXPECT_EQ(dst->total_frames, 99);
    EXPECT_EQ(dst->title, "feature");
    EXPECT_EQ(dst->settings.cbr_bitrate, 7000);
    ASSERT_NE(dst->first_clip, nullptr);
    EXPECT_NE(dst->first_clip, src->first_clip);
    EXPECT_EQ(dst->first_clip->next, dst->last_clip);
    EXPECT_EQ(dst->last_clip->previous, dst->first_clip);
    EXPECT_EQ(dst->last_clip->in_point, 11);
    EXPECT_EQ(dst->first_clip->display_name, 7u);
    EXPECT_STREQ(dst->first_clip->chapters[0].name, "start");
    EXPECT_NE(dst->first_clip->source.get(), src->first_clip->source.get());

    job_delete(dst.release(), 1);
    EXPECT_EQ(counted_source::live, 2);
    EXPECT_NE(src->first_clip->source, nullptr);
    job_clear_clips(src.get());
    EXPECT_EQ(counted_source::live, 0);
    EXPECT_EQ(src->first_clip, nullptr);
    EXPECT_EQ(src->clip_count, 0);
}

// --- parameters from a job ---

struct Params {
    std::unique_ptr<job> j = new_job();
    std::unique_ptr<vireo_params> p = std::make_unique<vireo_params>();
    clip first;
    Params() {
        j->first_clip = j->last_clip = &first;
        j->clip_count = 1;
        j->settings.source_width = 720;
        j->settings.source_height = 480;
        job_set_frame_rate(j.get(), 4);
    }
    ~Params() { j->first_clip = j->last_clip = nullptr; }
    vireo_params& build() {
        job_build_params(j.get(), p.get());
        return *p;
    }
    void gop(uint32_t m, uint32_t nm, uint32_t length) {
        j->settings.flags &= ~(0x1ffu << 8);
        j->settings.flags |= length << 8 | nm << 12 | m << 15;
    }
};

TEST(JobParams, RatesGopAndTimecode) {
    Params t;
    EXPECT_EQ(t.build().ve_CBR_brate_avg_idx, 15000);
    t.j->settings.cbr_bitrate = 1150;
    EXPECT_EQ(t.build().ve_CBR_brate_avg_idx, 2875);
    EXPECT_EQ(t.p->ve_gop_p_count, 4);
    EXPECT_EQ(t.p->ve_gop_b_count, 2);
    EXPECT_EQ(t.p->ve_gop_length, 15);
    t.gop(3, 4, 15);
    EXPECT_EQ(t.build().ve_gop_length, 12);
    t.gop(3, 5, 10);
    EXPECT_EQ(t.build().ve_gop_length, 15);

    job_set_frame_rate(t.j.get(), 5);
    t.j->settings.start_timecode = tc(1, 0, 0, 0);
    t.first.in_point = 30;
    vireo_params& p = t.build();
    EXPECT_EQ(p.ve_range_start_valid, 1);
    EXPECT_EQ(p.ve_range_start_tc, tc(1, 0, 1, 0));
    EXPECT_EQ(p.ve_range_end_tc, tc(23, 59, 59, 29));
    EXPECT_EQ(p.ve_zone.zone_start_tc, tc(1, 0, 1, 0));
}

TEST(JobParams, FrameSizes) {
    struct Case {
        int32_t sw, sh, rate;
        uint32_t flags;
        int32_t fw, fh, ve_w, ve_h, bytes;
    } cases[] = {
        {352, 240, 4, flag::kDvdCompliant, 720, 480, 720, 480, 691200},
        {720, 486, 4, flag::kDvdCompliant, 720, 486, 720, 480, 720 * 2 * 486},
        {352, 240, 1, flag::kDvdCompliant, 352, 240, 352, 240, 352 * 2 * 240},
        {352, 288, 3, flag::kDvdCompliant, 720, 576, 720, 576, 720 * 2 * 576},
        {720, 480, 4, flag::kHalfWidth | flag::kHalfHeight, 720, 480, 352, 240, 691200},
        {720, 480, 4, flag::kHalfWidth | flag::kHalfHeight | flag::kDvdCompliant, 720, 480, 720,
         480, 691200},
    };
    for (const Case& c : cases) {
        Params t;
        t.j->settings.source_width = c.sw;
        t.j->settings.source_height = c.sh;
        job_set_frame_rate(t.j.get(), c.rate);
        t.j->settings.flags |= c.flags;
        vireo_params& p = t.build();
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        EXPECT_EQ(t.j->settings.frame_width, c.fw);
        EXPECT_EQ(t.j->settings.frame_height, c.fh);
        EXPECT_EQ(t.j->settings.frame_bytes, c.bytes);
        EXPECT_EQ(p.ve_w, c.ve_w);
        EXPECT_EQ(p.ve_h, c.ve_h);
    }
}

TEST(JobParams, ModesAndAudio) {
    {
        Params t;
        t.j->settings.video_type = mode::kVcd;
        t.j->settings.cbr_bitrate = 6000;
        vireo_params& p = t.build();
        EXPECT_EQ(p.ve_CBR_brate_avg_idx, 2875);
        EXPECT_EQ(p.xe_exec_mode, XE_EXEC_MODE_VCD);
        EXPECT_EQ(p.ve_mpeg1, 1);
        EXPECT_EQ(p.ve_DVD, 0);
        EXPECT_EQ(p.ae_mpg_brate, 224);
        EXPECT_EQ(p.ae_mpg_crc, 0);
        EXPECT_EQ(p.ve_aspect_ratio, 12);  // 4:3 at 29.97 as MPEG-1 pel aspect
        EXPECT_EQ(p.ve_q_scale_type, 0);
    }
    {
        Params t;
        t.j->audio.audio_bitrate_index = 6;  // 224
        t.j->audio.output_format.channels = 1;
        vireo_params& p = t.build();
        EXPECT_EQ(p.ae_mpg_brate, 112);
        EXPECT_EQ(p.ae_mpg_mode, 0);
        EXPECT_EQ(p.ae_audio_enable, 1);
    }
    {
        Params t;
        t.j->video_out = t.j->vaf_out = 0;
        vireo_params& p = t.build();
        EXPECT_EQ(p.ve_w, 240);
        EXPECT_EQ(p.ve_h, 112);
        EXPECT_EQ(p.ve_OPV_q_factor, 200);
    }
    {
        Params t;
        t.j->settings.video_type = mode::kSvcd;
        t.j->settings.aspect_ratio = 4;
        t.j->settings.qmat_index = 1;
        t.j->settings.qmat_value[0] = 9;
        vireo_params& p = t.build();
        EXPECT_EQ(p.ve_aspect_ratio, 2);
        EXPECT_EQ(p.xe_packet_size, 2048);
        EXPECT_EQ(p.ve_intra_matrix_custom, 1);
        EXPECT_EQ(p.ve_intra_matrix[0], 9);
    }
}

// A disc format the core keeps plays 44.1 kHz sound whatever rate the job was given; a picture
// the format lacks falls back to a plain stream, which keeps the job's rate.
TEST(JobParams, DiscsKeptByTheRulesCarry44100HzSound) {
    const struct {
        uint32_t mode;
        int32_t w, h, rate;
        uint32_t expected;
    } cases[] = {
        {mode::kVcd, 352, 240, 4, 44100},           {mode::kVcd, 352, 240, 1, 44100},
        {mode::kVcd, 352, 288, 3, 44100},           {mode::kVcd, 720, 576, 3, 48000},
        {mode::kVcd, 352, 288, 4, 48000},           {mode::kSvcd, 480, 480, 4, 44100},
        {mode::kSvcd, 480, 576, 3, 44100},          {mode::kSvcd, 720, 480, 4, 48000},
        {mode::kProgramStream, 352, 240, 4, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h) + " @" + std::to_string(c.rate));
        Params t;
        t.j->settings.video_type = c.mode;
        t.j->settings.source_width = c.w;
        t.j->settings.source_height = c.h;
        job_set_frame_rate(t.j.get(), c.rate);
        t.j->audio.output_format.samples_per_sec = 48000;
        t.j->audio.output_format.block_align = 4;
        t.j->audio.output_format.avg_bytes_per_sec = 48000 * 4;
        t.build();
        EXPECT_EQ(+t.j->audio.output_format.samples_per_sec, c.expected);
        EXPECT_EQ(+t.j->audio.output_format.avg_bytes_per_sec, c.expected * 4);
    }
}

}  // namespace
}  // namespace sources
