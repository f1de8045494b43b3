// The Encoding dialog's pass text: the pass a run is in, of all the passes it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <com/testing/RequireTool.h>

#include "Deliver.h"
#include "vireo/sources/FrameRing.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/Driver.h"
#include "vireosp/run/RunState.h"
#include "vireosp/testing/AppTest.h"

namespace vireosp {
namespace {

struct PassDisplay : ::testing::Test {
    static void SetUpTestSuite() {
        test::ensure_application();
        sources::frame_ring_create();
        create_writers();
    }
    test::Sandbox box;
    JobList list;
    std::mutex lock;
    std::vector<std::string> passes;  // the pass texts, in order
    std::vector<int32_t> totals;      // the run's total work at each of them

    void SetUp() override {
        REQUIRE_TOOL("ffmpeg");
        read_program_settings();
        run_state& run = the_run();
        run.pass_text = [this](const std::string& text) {
            std::lock_guard<std::mutex> hold(lock);
            passes.push_back(text);
            totals.push_back(the_run().total_work);
        };
        run.message = [](const std::string& text, int) {
            ADD_FAILURE() << text;
            return 0;
        };
    }
    void TearDown() override {
        run_state& run = the_run();
        run.pass_text = nullptr;
        run.message = nullptr;
    }
    // Runs the job of a 10-frame clip as the dialog does, with the mode and passes given.
    run_outcome encode(uint32_t mode, int32_t passes_set) {
        if (list.size() == 0) {
            const std::string clip = test::make_avi(box, "p.avi", 352, 288, "25", 0.4, 0);
            size_t at = 0;
            if (clip.empty() || !list.add_file(clip, at, false)) return run_outcome::failed;
        }
        sources::job& j = list.at(0);
        j.audio_out = 0;
        j.settings.video_type = mode;
        j.settings.vbr_pass = passes_set;
        j.settings.flags &= ~sources::flag::kCreateNewVaf;
        run_state& run = the_run();
        run.job = &j;
        run.stop_flag = 0;
        run.passes_left = 0;
        run.nested = 0;
        return encode_driver(j);
    }
};

// A multipass job that makes its information file first shows that analysis as its first pass;
// one that finds the file shows its own passes; a single pass is 1/1. The total work follows.
TEST_F(PassDisplay, ShowsThePassOfAllTheRunMakes) {
    const struct {
        const char* name;
        uint32_t mode;
        int32_t passes;
        bool vaf_before;
        std::vector<std::string> shown;
    } cases[] = {
        {"VBR, 2 passes, new file", sources::mode::kMultipassVbr, 2, false, {"1/3", "2/3", "3/3"}},
        {"VBR, 2 passes, file there", sources::mode::kMultipassVbr, 2, true, {"1/2", "2/2"}},
        {"CBR, 1 pass, new file", sources::mode::kMultipassCbr, 1, false, {"1/2", "2/2"}},
        {"one-pass CBR", sources::mode::kCbr, 3, false, {"1/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        passes.clear();
        totals.clear();
        const std::string vaf = box.file("p.vaf");
        if (!c.vaf_before) std::filesystem::remove(vaf);
        ASSERT_EQ(encode(c.mode, c.passes), run_outcome::finished);
        EXPECT_EQ(passes, c.shown);
        const int32_t frames = list.at(0).total_frames;
        for (int32_t total : totals) {
            EXPECT_EQ(total, int32_t(c.shown.size()) * frames);
        }
        if (c.mode != sources::mode::kCbr) {
            EXPECT_TRUE(std::filesystem::exists(vaf));
        }
    }
}

// A multipass VBR job whose average lies below what its pictures can be coded at says so once,
// when it is done, with the rate it reached; one that meets its average says nothing.
TEST_F(PassDisplay, AnAverageBelowTheFloorIsSaidOnceTheJobIsDone) {
    const std::string clip = box.file("noise.avi");
    ASSERT_EQ(test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "nullsrc=s=352x288:r=25:d=0.8,geq=lum=random(1)*255:cb=128:cr=128", "-c:v",
                         "rawvideo", "-pix_fmt", "bgr24", clip}),
              0);
    size_t at = 0;
    ASSERT_TRUE(list.add_file(clip, at, false));
    std::vector<std::string> said;
    the_run().message = [&](const std::string& text, int) {
        said.push_back(text);
        return 0;
    };
    for (const int32_t average : {300, 8000}) {
        SCOPED_TRACE(average);
        said.clear();
        sources::job_settings& s = list.at(0).settings;
        s.vbr_bitrate_avg = average;
        s.vbr_bitrate_min = average / 3;
        s.vbr_bitrate_max = average * 2;
        std::filesystem::remove(box.file("noise.vaf"));
        ASSERT_EQ(encode(sources::mode::kMultipassVbr, 2), run_outcome::finished);
        if (average == 300) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].rfind("Multipass VBR: the stream has ", 0), 0u) << said[0];
            EXPECT_NE(said[0].find("for an average of 300 kbit/s"), std::string::npos) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << said[0];
        }
    }
}

}  // namespace
}  // namespace vireosp
