#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vireo/control/dispatch.h"
#include "vireo/core.h"
#include "vireo/mux/testing/stream_check.h"
#include "vireo/os/helper_pool.h"
#include "vireo/os/os.h"
#include "vireo/params.h"
#include "vireo/steps.h"
#include "vireo/testing/encode_run.h"
#include "vireo/testing/es_check.h"

namespace vireo::test {
namespace {

using harness::source_kind;

struct Format {
    const char* name;
    int width, height, frame_rate_idx;
    bool mpeg1, progressive;
};

vireo_params paramsFor(const Format& f) {
    vireo_params p;
    vireo_params_default(&p);
    p.ve_w = f.width, p.ve_h = f.height;
    p.ve_frame_rate_idx = f.frame_rate_idx;
    p.ve_mpeg1 = f.mpeg1;
    p.ve_zone.progressive_frame = f.progressive;
    p.ve_gop_length = 15, p.ve_gop_p_count = 4, p.ve_gop_b_count = 2;
    p.ve_exec_mode = VE_EXEC_MODE_CBR;
    // A small MPEG-2 picture gets a rate its pictures can spend, else stuffing fills the channel.
    const bool small = !f.mpeg1 && f.width < 720;
    p.ve_CBR_brate_avg_idx = (f.mpeg1 ? 1150000 : small ? 2000000 : 6000000) / 400;
    p.ve_VBV_buffer_size_idx = f.mpeg1 ? 20 : small ? 40 : 112;
    p.ve_seq_end_code = 1;
    p.ve_vinfo_source_name = nullptr;  // it pointed into this copy
    return p;
}

// The aspect code the header carries for the default 4:3 display: MPEG-1 gives the pel aspect
// of the 625- or 525-line picture.
int expectedAspect(const Format& f) {
    return !f.mpeg1 ? 2 : f.height == 288 ? 8 : 12;
}

// What a strict checker says of a constant-rate elementary stream.
std::string strictCheck(const std::vector<uint8_t>& es, const Format& f) {
    const EsStream s = parseElementaryStream(es);
    std::string why = checkSequence(s, f.width, f.height, expectedAspect(f));
    if (why.empty()) why = checkVbvDelay(s, true);
    return why;
}

// The types the core's decision gave the committed pictures, in display order.
std::string g_planned;

int recordingCommit(char* error_text) {
    const vireo_loop_state& L = core().loop;
    const int before = L.coding_index;
    const vireo_coding_entry e = L.plan[before & (kPlanEntries - 1)];
    const int r = vireo_picture_commit(error_text);
    if (r == 0 && L.coding_index > before) {
        if (g_planned.size() <= size_t(e.frame)) g_planned.resize(size_t(e.frame) + 1, '?');
        g_planned[size_t(e.frame)] = " IPB"[e.picture_type & 3];
    }
    return r;
}

// GOPs of at most 15 pictures with at most two B pictures between anchors.
void expectGopShape(const std::string& types) {
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0], 'I');
    int sinceI = 0, bRun = 0;
    for (char t : types) {
        sinceI = t == 'I' ? 0 : sinceI + 1;
        bRun = t == 'B' ? bRun + 1 : 0;
        EXPECT_LT(sinceI, 18) << types;
        EXPECT_LE(bRun, 2) << types;
    }
}

class EndToEnd : public ::testing::TestWithParam<Format> {
protected:
    void TearDown() override { vireo_loop_steps = vireo_default_steps(); }
    void SetUp() override {
        vireo_loop_steps = vireo_default_steps();
        vireo_loop_steps.commit = recordingCommit;
        g_planned.clear();
        REQUIRE_TOOL("ffmpeg");
        REQUIRE_TOOL("ffprobe");
    }
};

TEST_P(EndToEnd, ElementaryStreamDecodesCleanlyWithThePlannedTypes) {
    const Format f = GetParam();
    const int frames = 30;
    const auto source =
        harness::generate_source(source_kind::pan, f.width, f.height, frames, !f.progressive);
    for (int processors : {1, 2}) {
        SCOPED_TRACE(processors);
        g_planned.clear();
        const vireo_params p = paramsFor(f);
        const encode_result r = encode_pass(p, host_frames(source, f.width, f.height), processors);
        ASSERT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.pictures, frames);
        const std::string path = temp_file(std::string(f.name) + ".m" + (f.mpeg1 ? "1v" : "2v"));
        write_file(path, r.output);
        EXPECT_EQ(decoder_messages(path), "");
        EXPECT_EQ(strictCheck(r.output, f), "");
        EXPECT_EQ(picture_types(path), g_planned);
        expectGopShape(g_planned);
        const quality q =
            measure(source, decode_pictures(path, f.width, f.height), f.width, f.height);
        EXPECT_EQ(q.pictures, frames);
        EXPECT_GT(q.psnr_min, 27.0);
        // Constant rate: the pictures spend the channel, stuffing only tops it up (the last
        // picture settles to the line, a larger share of a stream this short).
        const double seconds = frames / vireo_frame_rates[f.frame_rate_idx];
        EXPECT_NEAR(r.output.size() * 8 / seconds, p.ve_CBR_brate_avg_idx * 400.0,
                    0.01 * p.ve_CBR_brate_avg_idx * 400.0);
        EXPECT_LT(stuffing_bytes(r.output), r.output.size() / 50);
        std::printf("%s, %d worker(s): %zu bytes (stuffing %zu), PSNR-Y mean %.2f min %.2f\n",
                    f.name, processors, r.output.size(), stuffing_bytes(r.output), q.psnr_mean,
                    q.psnr_min);
    }
}

// A program stream and a Video CD from the full loop: the outside demultiplexer copies out the
// video the loop coded, and every unit arrives before it is decoded.
// Rate control codes every picture at the quality the budget allows: the pictures, not stuffing,
// spend the channel, with and without B pictures, on still-changing and on panning content
// (a P-only stream of noise stuffed 70 % of its budget when the model kept its 1.0 floor).
TEST(EndToEndRate, PicturesSpendTheConstantRate) {
    REQUIRE_TOOL("ffmpeg");
    const Format f{"mpeg2_288", 352, 288, 3, false, true};
    const int frames = 60;
    for (source_kind kind : {source_kind::pattern_noise, source_kind::pan}) {
        const auto source = harness::generate_source(kind, f.width, f.height, frames, false);
        for (int b : {2, 0}) {
            SCOPED_TRACE(std::to_string(int(kind)) + " with B pictures: " + std::to_string(b));
            vireo_params p = paramsFor(f);
            p.ve_CBR_brate_avg_idx = 1150000 / 400;
            p.ve_gop_b_count = b, p.ve_gop_p_count = 15 / (b + 1) - 1;
            const encode_result r = encode_pass(p, host_frames(source, f.width, f.height), 1);
            ASSERT_EQ(r.status, 0) << r.error;
            const std::string path = temp_file("rate.m2v");
            write_file(path, r.output);
            EXPECT_EQ(decoder_messages(path), "");
            const double seconds = frames / vireo_frame_rates[f.frame_rate_idx];
            EXPECT_NEAR(r.output.size() * 8 / seconds, 1150000.0, 11500.0);
            EXPECT_LT(stuffing_bytes(r.output), r.output.size() / 20);
        }
    }
}

// Frames of the outside tool's test source, packed 4:2:2.
std::vector<harness::frame_422> outsideSource(const char* source, int w, int h, int frames) {
    const std::string path = temp_file("outside.yuv");
    const auto make = com::testing::Words(
        "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(source) +
            "=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=25 -frames:v " +
            std::to_string(frames) + " -pix_fmt yuyv422 -f rawvideo {}",
        {path});
    std::vector<harness::frame_422> out;
    if (!com::testing::RunProgram(make).ok()) return out;
    const std::vector<uint8_t> bytes = read_file(path);
    const size_t size = size_t(w) * size_t(h) * 2;
    for (size_t at = 0; at + size <= bytes.size(); at += size)
        out.push_back({std::vector<uint8_t>(bytes.begin() + ptrdiff_t(at),
                                            bytes.begin() + ptrdiff_t(at + size))});
    return out;
}

// Every picture's coding extension and the sequence's matrices say what the core was asked to
// code with: the outside decoder and the comparison benchmark take the stream's word for it.
TEST(EndToEndHeaders, StreamCarriesTheCodingSettingsItWasGiven) {
    const Format f{"mpeg2_240_frame", 352, 240, 4, false, true};
    const auto input = host_frames(
        harness::generate_source(source_kind::pan, f.width, f.height, 9, false), f.width, f.height);
    struct Case {
        const char* name;
        bool plain;  // flat non-intra matrix, 8-bit DC, zigzag scan, linear quantiser scale
    };
    for (const Case& c : {Case{"defaults", false}, Case{"plain", true}}) {
        SCOPED_TRACE(c.name);
        vireo_params p = paramsFor(f);
        if (c.plain) {
            p.ve_nonintra_matrix_custom = 1;
            std::memset(p.ve_nonintra_matrix, 16, sizeof p.ve_nonintra_matrix);
            p.ve_zone.intra_dc_prec2_below = p.ve_zone.intra_dc_prec1_below = 0;
            p.ve_zone.alternate_scan = 0;
            p.ve_q_scale_type = 0;
        }
        const encode_result r = encode_pass(p, input, 1);
        ASSERT_EQ(r.status, 0) << r.error;
        const EsStream s = parseElementaryStream(r.output);
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.pictures.size(), input.size());
        for (const EsPicture& e : s.pictures) {
            SCOPED_TRACE(e.pos);
            const int dc = e.intra_dc_precision;
            EXPECT_TRUE(c.plain ? dc == 8 : dc >= 8 && dc <= 10) << dc;
            EXPECT_EQ(e.alternate_scan, c.plain ? 0 : 1);
            EXPECT_EQ(e.q_scale_type, c.plain ? 0 : 1);
            EXPECT_EQ(e.intra_vlc_format, 1);
            EXPECT_EQ(e.frame_pred_frame_dct, 1);
            EXPECT_EQ(e.progressive_frame, 1);
            EXPECT_EQ(e.repeat_first_field, 0);
        }
        const EsSequence& q = s.sequences.front();
        EXPECT_TRUE(!q.intra_matrix_loaded || q.intra_matrix[0] == 8);
        const bool flat = std::all_of(q.non_intra_matrix.begin(), q.non_intra_matrix.end(),
                                      [](uint8_t v) { return v == 16; });
        EXPECT_EQ(!q.non_intra_matrix_loaded || flat, c.plain);
    }
}

// The workers' band split moves with their timing and the helper threads share the coding and
// the measures out: the stream is the same whatever the counts and however the threads ran.
// Pictures too small to pay for waking the helpers keep every step on one thread.
TEST(EndToEndThreads, StreamIsTheSameForEveryThreadCountAndRun) {
    REQUIRE_TOOL("ffmpeg");
    for (const Format& f : {Format{"mpeg2_576", 720, 576, 3, false, true},
                            Format{"mpeg2_576i", 720, 576, 3, false, false},
                            Format{"mpeg2_sif", 352, 240, 4, false, true}}) {
        const bool progressive = f.progressive;
        const bool helped = (f.width / 16) * (f.height / 16) >= kHelpersFromMacroblocks;
        const auto source = outsideSource("testsrc2", f.width, f.height, 100);
        ASSERT_EQ(source.size(), 100u);
        const auto input = host_frames(source, f.width, f.height);
        vireo_params p = paramsFor(f);
        p.ve_zone.v_filter_val = 8;  // the vertical smoothing of the measures works in place
        std::vector<uint8_t> first;
        // One processor is the control thread alone, two the workers, more the workers and
        // helpers beside them.
        for (const int processors : {1, 2, 8, 3, 8, 1, 8}) {
            SCOPED_TRACE(testing::Message() << progressive << ", " << processors << " processors");
            const encode_result r = encode_pass(p, input, processors);
            ASSERT_EQ(r.status, 0) << r.error;
            const int working = std::min(processors, os::processorCount());
            EXPECT_EQ(helpers_threads(), helped ? working - std::min(working, 2) + 1 : 1);
            if (first.empty()) first = r.output;
            EXPECT_TRUE(r.output == first);
        }
    }
}

TEST(EndToEndMux, ProgramStreamAndVideoCdDemuxAndArriveOnTime) {
    vireo_loop_steps = vireo_default_steps();
    REQUIRE_TOOL("ffmpeg");
    struct Case {
        const char* name;
        Format format;
        int kind;
    };
    for (const Case& k : {Case{"ps", {"ps", 720, 480, 4, false, true}, XE_EXEC_MODE_PS},
                          Case{"vcd", {"vcd", 352, 240, 4, true, true}, XE_EXEC_MODE_VCD},
                          Case{"vcd288", {"vcd288", 352, 288, 3, true, true}, XE_EXEC_MODE_VCD}}) {
        SCOPED_TRACE(k.name);
        const Format& f = k.format;
        vireo_params p = paramsFor(f);
        p.xe_exec_mode = k.kind;
        p.ae_mpg_mode = AE_MPG_MODE_STEREO, p.ae_mpg_brate = 224;
        const auto source =
            harness::generate_source(source_kind::pan, f.width, f.height, 30, false);
        const encode_result r = encode_pass(p, host_frames(source, f.width, f.height), 1);
        ASSERT_EQ(r.status, 0) << r.error;
        const std::string path = temp_file(std::string(k.name) + ".mpg");
        write_file(path, r.output);
        EXPECT_EQ(decoder_messages(path), "");
        const ParsedStream parsed = parseStream(r.output);
        ASSERT_EQ(parsed.error, "");
        const std::string video = path + ".video";
        std::string log;
        ASSERT_EQ(harness::run_command("ffmpeg -v error -nostdin -y -i {} -map 0:v -c copy -f "
                                       "rawvideo {}",
                                       {path, video}, &log),
                  0)
            << log;
        EXPECT_TRUE(read_file(video) == parsed.video) << "the demultiplexed video differs";
        EXPECT_EQ(strictCheck(parsed.video, f), "");
        if (k.kind == XE_EXEC_MODE_VCD) {
            // A Video CD player's buffer and the constrained parameters.
            const EsStream es = parseElementaryStream(parsed.video);
            ASSERT_FALSE(es.sequences.empty());
            EXPECT_EQ(es.sequences[0].constrained, 1);
            EXPECT_EQ(es.sequences[0].vbv_buffer_size, 20);
            EXPECT_EQ(es.sequences[0].bit_rate_value * 400, 1150000);
        }
        EXPECT_EQ(picture_types(video).size(), 30u);
        const TimingReport t = checkTiming(parsed, 90000.0 / vireo_frame_rates[f.frame_rate_idx],
                                           1152 * 90000.0 / 44100);
        EXPECT_EQ(t.late, 0) << t.first_late;
        EXPECT_GT(t.units, 30);
    }
    vireo_loop_steps = vireo_default_steps();
}

// Still, panning and noisy scenes one after another: a rate that follows the content does better
// than a constant one.
std::vector<harness::frame_422> mixedSource(int width, int height, int frames) {
    std::vector<harness::frame_422> out;
    const source_kind kinds[] = {source_kind::still, source_kind::pan, source_kind::pattern_noise};
    for (int k = 0; k < 3; ++k) {
        auto part = harness::generate_source(kinds[k], width, height, frames / 3, false);
        for (auto& f : part) out.push_back(std::move(f));
    }
    return out;
}

// An analysis pass writing `info`, at the rates the later VBR pass will ask for (a quarter to four
// times the average), as a job runs it.
vireo_params analysisParams(const Format& f, double average, const std::string& info) {
    vireo_params p = paramsFor(f);
    p.ve_VBR_brate_avg_idx = int(average / 400);
    p.ve_VBR_brate_min_idx = int(average / 400 / 4);
    p.ve_VBR_brate_max_idx = int(average / 400 * 4);
    p.ve_exec_mode = VE_EXEC_MODE_ANALYSIS;
    p.ve_vinfo_enable = 1;
    std::snprintf(p.ve_vinfo_path, sizeof p.ve_vinfo_path, "%s", info.c_str());
    return p;
}

struct MultipassFigures {
    bool ran = false;
    std::string error;
    double requested = 0, vbr_rate = 0, cbr_rate = 0;
    quality vbr, cbr;
    std::string vbr_messages, vbr_check, cbr_check;
    int vbr_pictures = 0;
};

// An analysis pass, a multipass VBR pass over its records, and a one-pass constant-rate stream
// of the same requested rate, over 600 frames of still, panning and noisy scenes.
const MultipassFigures& multipassFigures() {
    static MultipassFigures m;
    if (m.ran) return m;
    m.ran = true;
    const Format f{"multipass", 352, 288, 3, false, true};
    const int frames = 600;
    const auto source = mixedSource(f.width, f.height, frames);
    const auto input = host_frames(source, f.width, f.height);
    const double seconds = frames / vireo_frame_rates[f.frame_rate_idx];
    m.requested = 1000000;
    const std::string info = temp_file("multipass.vinfo");
    std::remove(info.c_str());

    vireo_params p = analysisParams(f, m.requested, info);
    std::snprintf(p.ve_vinfo_source_text, sizeof p.ve_vinfo_source_text, "mixed scenes");
    p.ve_vinfo_source_name = p.ve_vinfo_source_text;
    const encode_result analysis = encode_pass(p, input, 1);
    if (analysis.status != 0) return m.error = "analysis: " + analysis.error, m;

    p.ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR;
    const encode_result vbr = encode_pass(p, input, 1);
    if (vbr.status != 0) return m.error = "multipass: " + vbr.error, m;
    m.vbr_pictures = vbr.pictures;

    p = paramsFor(f);
    p.ve_CBR_brate_avg_idx = int(m.requested / 400);
    const encode_result cbr = encode_pass(p, input, 1);
    if (cbr.status != 0) return m.error = "constant rate: " + cbr.error, m;

    const std::string vbrPath = temp_file("multipass_vbr.m2v"), cbrPath = temp_file("cbr.m2v");
    write_file(vbrPath, vbr.output);
    write_file(cbrPath, cbr.output);
    m.vbr_messages = decoder_messages(vbrPath);
    m.vbr_check = checkVbvDelay(parseElementaryStream(vbr.output), false);
    m.cbr_check = strictCheck(cbr.output, f);
    m.vbr = measure(source, decode_pictures(vbrPath, f.width, f.height), f.width, f.height);
    m.cbr = measure(source, decode_pictures(cbrPath, f.width, f.height), f.width, f.height);
    m.vbr_rate = vbr.output.size() * 8 / seconds;
    m.cbr_rate = cbr.output.size() * 8 / seconds;
    std::printf(
        "multipass VBR: %.0f bit/s, PSNR-Y overall %.2f mean %.2f min %.2f, SSIM %.4f\n"
        "one-pass CBR:  %.0f bit/s, PSNR-Y overall %.2f mean %.2f min %.2f, SSIM %.4f\n",
        m.vbr_rate, m.vbr.psnr_overall, m.vbr.psnr_mean, m.vbr.psnr_min, m.vbr.ssim, m.cbr_rate,
        m.cbr.psnr_overall, m.cbr.psnr_mean, m.cbr.psnr_min, m.cbr.ssim);
    return m;
}

class EndToEndMultipass : public ::testing::Test {
protected:
    void SetUp() override {
        vireo_loop_steps = vireo_default_steps();
        REQUIRE_TOOL("ffmpeg");
    }
};

// The multipass pass codes every recorded picture into a clean stream that beats the
// constant-rate one without spending more.
TEST_F(EndToEndMultipass, VbrAfterAnalysisDecodesCleanlyAndBeatsConstantRate) {
    const MultipassFigures& m = multipassFigures();
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.vbr_pictures, 600);
    EXPECT_EQ(m.vbr_messages, "");
    EXPECT_EQ(m.vbr_check, "");
    EXPECT_EQ(m.cbr_check, "");
    EXPECT_EQ(m.vbr.pictures, 600);
    // Within 5 % of the request: the plan and rate control speak of the same quantiser.
    EXPECT_GT(m.vbr_rate, 0.95 * m.requested);
    EXPECT_LE(m.vbr_rate, 1.02 * m.requested);
    // The still scene reaches high figures at either rate; the overall figure weighs the errors.
    EXPECT_GT(m.vbr.psnr_overall, m.cbr.psnr_overall);
    EXPECT_GT(m.vbr.psnr_min, m.cbr.psnr_min);
}

// The plan and the pass together land on the requested average.
TEST_F(EndToEndMultipass, VbrMeetsTheRequestedAverageRate) {
    const MultipassFigures& m = multipassFigures();
    ASSERT_EQ(m.error, "");
    EXPECT_NEAR(m.vbr_rate, m.requested, 0.02 * m.requested);
}

// A later pass over a source that changed since the analysis stops at the changed picture
// when asked to compare check-sums, and codes it otherwise.
TEST_F(EndToEndMultipass, ChangedSourceStopsALaterPassOnlyWithTheCheckSumTest) {
    const Format f{"checksum", 352, 288, 3, false, true};
    const auto source = harness::generate_source(source_kind::pan, f.width, f.height, 30, false);
    const auto input = host_frames(source, f.width, f.height);
    const std::string info = temp_file("checksum.vinfo");
    std::remove(info.c_str());
    vireo_params p = analysisParams(f, 2000000, info);
    ASSERT_EQ(encode_pass(p, input, 1).status, 0);

    auto changed = input;
    for (size_t i = 2 * size_t(f.width); i < changed[10].size(); i += 2) ++changed[10][i];
    p.ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR;
    p.ve_checksum_check = 1;
    EXPECT_EQ(encode_pass(p, input, 1).status, 0);
    const encode_result stopped = encode_pass(p, changed, 1);
    EXPECT_NE(stopped.status, 0);
    EXPECT_NE(stopped.error.find("Video check-sum is different from that of previous pass"),
              std::string::npos)
        << stopped.error;
    p.ve_checksum_check = 0;
    EXPECT_EQ(encode_pass(p, changed, 1).status, 0);
}

int commitFailingAtTen(char* error_text) {
    if (core().loop.coding_index == 10) {
        std::strcpy(error_text, "the disk is full");
        return -1;
    }
    return vireo_picture_commit(error_text);
}

// The core writes one user file itself, the video information file: an analysis pass that
// fails halfway leaves the file of the pass before whole, and nothing beside it.
TEST_F(EndToEndMultipass, FailedAnalysisPassLeavesTheOldInformationFileWhole) {
    const Format f{"failed", 352, 288, 3, false, true};
    const auto source = harness::generate_source(source_kind::pan, f.width, f.height, 30, false);
    const auto input = host_frames(source, f.width, f.height);
    const std::string info = temp_file("failed.vinfo");
    std::remove(info.c_str());
    const vireo_params p = analysisParams(f, 2000000, info);
    ASSERT_EQ(encode_pass(p, input, 1).status, 0);
    const std::vector<uint8_t> old = read_file(info);
    ASSERT_GT(old.size(), 1000u);

    vireo_loop_steps.commit = commitFailingAtTen;
    const encode_result failed = encode_pass(p, input, 1);
    vireo_loop_steps = vireo_default_steps();
    EXPECT_NE(failed.error.find("the disk is full"), std::string::npos) << failed.error;
    EXPECT_TRUE(read_file(info) == old) << "the old information file was changed";
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(info).parent_path()))
        EXPECT_EQ(e.path().string().rfind(info + ".new", 0), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Formats, EndToEnd,
                         ::testing::Values(Format{"mpeg2_480_frame", 720, 480, 4, false, true},
                                           Format{"mpeg2_480_field", 720, 480, 4, false, false},
                                           Format{"mpeg2_576_frame", 720, 576, 3, false, true},
                                           Format{"mpeg2_576_field", 720, 576, 3, false, false},
                                           Format{"mpeg2_240_frame", 352, 240, 4, false, true},
                                           Format{"mpeg1_240", 352, 240, 4, true, true},
                                           Format{"mpeg1_288", 352, 288, 3, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vireo::test
