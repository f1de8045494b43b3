#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/AnalysisSource.h"
#include "vireosp/model/JobList.h"
#include "vireosp/run/AnalysisMatch.h"

namespace vireosp {
namespace {

struct clip_spec {
    std::string path;
    int32_t in, out;
};

// A 25-picture-a-second job of the clips, starting at 01:00:00:00.
job_ptr job_of(const std::vector<clip_spec>& clips) {
    job_ptr j = make_job();
    sources::job_set_frame_rate(j.get(), 3);
    j->settings.start_timecode = j->frames_to_tc(25 * 3600);
    j->vaf_file = "/films/clipA.vaf";
    for (const clip_spec& c : clips) {
        auto* made = new sources::clip;
        sources::clip_init(made);
        made->video_path = c.path;
        made->in_point = c.in;
        made->out_point = c.out;
        made->start_frame = j->total_frames;
        sources::job_append_clip(j.get(), made);
        j->total_frames += c.out - c.in;
        ++j->clip_count;
    }
    return j;
}

uint32_t key_of(const sources::job& j, int32_t n) {
    return j.frames_to_tc(j.tc_to_frames(j.settings.start_timecode) +
                          uint32_t(j.first_clip->in_point + n));
}

// The header the record check leaves of an analysis of `made`: with the clips' text, or as a
// version that named none wrote it; inverse pulldown codes four pictures of five frames.
std::unique_ptr<vinfo_header> header_of(const sources::job& made, bool named, bool pulldown) {
    auto h = std::make_unique<vinfo_header>();
    std::memset(h.get(), 0, sizeof *h);
    if (named) {
        const std::string text = sources::analysis_source_text(made);
        std::memcpy(h->source_name, text.c_str(), text.size() + 1);
    }
    h->i32_pulldown = pulldown;
    h->record_count = pulldown ? made.total_frames * 4 / 5 : made.total_frames;
    h->first_key = h->min_key = key_of(made, 0);
    h->max_key = key_of(made, made.total_frames - (pulldown ? 2 : 1));
    return h;
}

TEST(AnalysisMatch, AJobIsRefusedWhereItsFramesOrClipsChangedSinceItsAnalysis) {
    const std::vector<clip_spec> a = {{"/films/clipA.avi", 0, 75}};
    const std::vector<clip_spec> a_b = {{"/films/clipA.avi", 0, 75}, {"/films/mandel.avi", 0, 100}};
    struct row {
        const char* what;
        std::vector<clip_spec> made, now;
        bool named, pulldown, refused;
    } rows[] = {
        {"the same job", a_b, a_b, true, false, false},
        {"the same job, unnamed file", a_b, a_b, false, false, false},
        {"the same job, unnamed file with pulldown", a_b, a_b, false, true, false},
        {"the clips' folder moved",
         a_b,
         {{"/moved/clipA.avi", 0, 75}, {"/moved/mandel.avi", 0, 100}},
         true,
         false,
         false},
        {"a clip added", a, a_b, true, false, true},
        {"a clip added, unnamed file", a, a_b, false, false, true},
        {"a clip added, unnamed file with pulldown", a, a_b, false, true, true},
        {"a clip removed", a_b, a, true, false, true},
        {"a clip removed, unnamed file", a_b, a, false, false, true},
        {"the in point moved", a, {{"/films/clipA.avi", 10, 85}}, true, false, true},
        {"the in point moved, unnamed file", a, {{"/films/clipA.avi", 10, 85}}, false, false, true},
        {"the out point moved", a, {{"/films/clipA.avi", 0, 74}}, true, false, true},
        {"the clips' order changed",
         a_b,
         {{"/films/mandel.avi", 0, 100}, {"/films/clipA.avi", 0, 75}},
         true,
         false,
         true},
        {"a clip swapped for one as long",
         a_b,
         {{"/films/clipA.avi", 0, 75}, {"/films/julia.avi", 0, 100}},
         true,
         false,
         true},
        // A header that names no clips tells them apart by the frames they span alone.
        {"a clip swapped for one as long, unnamed file",
         a_b,
         {{"/films/clipA.avi", 0, 75}, {"/films/julia.avi", 0, 100}},
         false,
         false,
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const job_ptr made = job_of(r.made), now = job_of(r.now);
        const auto h = header_of(*made, r.named, r.pulldown);
        const std::string said = analysis_mismatch(*now, *h);
        EXPECT_EQ(!said.empty(), r.refused) << said;
    }
}

TEST(AnalysisMatch, TheRefusalSaysWhatTheFileAndTheJobHold) {
    const job_ptr made = job_of({{"/films/clipA.avi", 0, 75}});
    const job_ptr now = job_of({{"/films/clipA.avi", 0, 75}, {"/films/mandel.avi", 0, 100}});
    EXPECT_EQ(analysis_mismatch(*now, *header_of(*made, true, false)),
              "The video information file /films/clipA.vaf was made from 75 frames of clipA.avi "
              "(01:00:00:00 - 01:00:02:24), but the job encodes 175 frames of clipA.avi, "
              "mandel.avi (01:00:00:00 - 01:00:06:24). Choose \"Create new file\" in the job's "
              "Encode setting to analyse the job again.");
    EXPECT_NE(analysis_mismatch(*now, *header_of(*made, false, false))
                  .find("was made from 75 pictures (01:00:00:00 - 01:00:02:24), but the job "
                        "encodes 175 frames"),
              std::string::npos);
}

// The clips' text stays within the header's field and is read back whole; another program's
// text there is not taken for one.
TEST(AnalysisMatch, TheClipsTextFitsTheHeaderAndReadsBack) {
    std::vector<clip_spec> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"/films/" + std::string(20, char('a' + i % 26)) + "\xc3\xa9.avi", 0, 10});
    for (const auto& clips : {std::vector<clip_spec>{{"/films/clipA.avi", 0, 75}}, many}) {
        const job_ptr j = job_of(clips);
        const std::string text = sources::analysis_source_text(*j);
        EXPECT_LE(text.size(), 255u);
        const sources::analysis_source back = sources::read_analysis_source(text);
        EXPECT_TRUE(back.recorded) << text;
        EXPECT_EQ(back.frames, j->total_frames);
        EXPECT_EQ(back.names.rfind("clipA.avi", 0) == 0, clips.size() == 1) << back.names;
    }
    for (const char* other : {"", "clipA.avi", "75 frames: clipA.avi",
                              "x frames: a #0123456789abcdef", "75 frames: a #0123456789ABCDEF"})
        EXPECT_FALSE(sources::read_analysis_source(other).recorded) << other;
}

}  // namespace
}  // namespace vireosp
