// Streams of every picture coder decoded by an independent decoder: no decoder message, the
// planned picture types, and the coders' own reconstruction equal to the decoder's output.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>

#include "vireo/picture/testing/stream_harness.h"

namespace vireo {
namespace {

using harness::source_kind;
using harness::stream_config;

// The name doubles as the test's name, so it has to be unique and made of letters, digits or
// underscores. The frame count is what the source generator produces; the stream can hold fewer
// pictures, because frames after the last anchor are not coded.
struct Case {
    const char* name;
    source_kind source;
    int frames;
    stream_config config;
};

stream_config mpeg2(int height, int m, bool progressive) {
    stream_config c;
    c.height = height;
    c.anchor_distance = m;
    c.progressive = progressive;
    c.frame_rate_code = height == 576 ? 3 : 4;
    return c;
}

stream_config mpeg1(int height, int m) {
    stream_config c;
    c.mpeg1 = true;
    c.width = 352;
    c.height = height;
    c.anchor_distance = m;
    c.frame_rate_code = height == 288 ? 3 : 4;
    // Both values go into the sequence header as they stand. The rate counts units of 400 bit/s,
    // so 2900 means 1,160,000 bit/s, and the buffer counts units of 16,384 bits, so 20 means
    // 327,680 bits.
    c.bit_rate_400 = 2900;
    c.vbv_size_16k = 20;
    return c;
}

// The cases with an anchor distance of 3 use 7, 10 or 16 frames, one more than a multiple of 3.
// The last frame is then an anchor and no trailing B frame is dropped from the plan.
std::vector<Case> cases() {
    std::vector<Case> v;
    {
        auto c = mpeg2(480, 1, true);
        c.intra_only = true;
        // With four frames, a length of 3 starts a second group at frame 3, so sequence and group
        // headers also appear in mid-stream.
        c.gop_length = 3;
        v.push_back({"Mpeg2IntraOnly480", source_kind::pattern_noise, 4, c});
    }
    {
        auto c = mpeg2(576, 1, false);
        c.intra_only = true;
        c.intra_dc_precision = 2;
        c.alternate_scan = true;
        v.push_back({"Mpeg2IntraOnlyInterlaced576", source_kind::zoom, 2, c});
    }
    v.push_back({"Mpeg2IpPan480", source_kind::pan, 16, mpeg2(480, 1, true)});
    {
        auto c = mpeg2(576, 1, false);
        c.dither = true;
        c.batch_cap = 15;
        v.push_back({"Mpeg2IpFieldPan576", source_kind::pan, 8, c});
    }
    v.push_back({"Mpeg2IbbpNoise480", source_kind::pattern_noise, 16, mpeg2(480, 3, true)});
    {
        auto c = mpeg2(576, 3, false);
        c.q_scale_type = 1;
        c.alternate_scan = true;
        c.intra_dc_precision = 1;
        v.push_back({"Mpeg2IbbpFieldZoom576", source_kind::zoom, 16, c});
    }
    {
        auto c = mpeg2(480, 3, false);
        c.batch_cap = 15;
        v.push_back({"Mpeg2IbbpFieldPanWideBatch480", source_kind::pan, 10, c});
    }
    v.push_back({"Mpeg2IbbpStill480", source_kind::still, 7, mpeg2(480, 3, true)});
    // The cut source shows another scene in frame 4 alone and a third from frame 7 on. With
    // anchors at 0, 3, 6 and 9, frame 4 is a B picture that matches neither of its references,
    // while frames 7 and 8 match only the later one.
    v.push_back({"Mpeg2IbbpFieldCut480", source_kind::cut, 10, mpeg2(480, 3, false)});
    v.push_back({"Mpeg1IbbpCut240", source_kind::cut, 10, mpeg1(240, 3)});
    {
        auto c = mpeg1(240, 1);
        v.push_back({"Mpeg1IpStill240", source_kind::still, 4, c});
    }
    {
        auto c = mpeg2(480, 3, false);
        // The harness repacks the same source into separate planes with 4:1:1 chrominance, so this
        // case takes the coder's other input path while the comparison still uses the 4:2:2
        // source.
        c.dv_input = true;
        v.push_back({"Mpeg2IbbpFieldDvInput480", source_kind::pan, 7, c});
    }
    {
        // A bit limit that most macroblocks exceed: retries at slice starts and inside rows.
        auto c = mpeg2(480, 3, false);
        c.quantiser = 3;
        c.max_mb_bits = 500;
        v.push_back({"Mpeg2IbbpFieldRetries480", source_kind::pattern_noise, 7, c});
    }
    {
        auto c = mpeg1(240, 3);
        c.quantiser = 3;
        c.max_mb_bits = 500;
        v.push_back({"Mpeg1IbbpRetries240", source_kind::pattern_noise, 7, c});
    }
    {
        // Quantiser_scale 1 with weights of 8: the largest levels and escapes.
        auto c = mpeg2(480, 1, true);
        c.intra_only = true;
        // The linear scale of MPEG-2 starts at 2, so a step of 1 needs the non-linear one.
        c.q_scale_type = 1;
        c.flat_intra_matrix = true;
        c.quantiser = 0.2;
        v.push_back({"Mpeg2FinestQuantiser", source_kind::checkerboard, 1, c});
    }
    {
        auto c = mpeg1(240, 1);
        c.intra_only = true;
        v.push_back({"Mpeg1IntraOnly240", source_kind::pattern_noise, 3, c});
    }
    v.push_back({"Mpeg1IbbpPan240", source_kind::pan, 16, mpeg1(240, 3)});
    v.push_back({"Mpeg1IpZoom288", source_kind::zoom, 10, mpeg1(288, 1)});
    v.push_back({"Mpeg1IbbpNoise288", source_kind::pattern_noise, 10, mpeg1(288, 3)});
    {
        // The same tiny quantiser under MPEG-1, which writes its escaped levels in a different
        // form from MPEG-2. The intra matrix is not flattened here.
        auto c = mpeg1(240, 1);
        c.intra_only = true;
        c.quantiser = 0.2;
        v.push_back({"Mpeg1FinestQuantiser", source_kind::checkerboard, 1, c});
    }
    return v;
}

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Conformance : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        REQUIRE_TOOL("ffmpeg");
        REQUIRE_TOOL("ffprobe");
    }
    // Each test instance has its own directory, so the fixed file names below cannot collide
    // between cases. It must stay declared before dir_, whose initialiser reads it.
    com::testing::TempDir tmp_{"vireo-picture"};
    std::string dir_ = tmp_.path().string();
};

TEST_P(Conformance, DecodesCleanlyWithTheEncodersReconstruction) {
    const Case& k = GetParam();
    const stream_config& c = k.config;
    const auto source =
        harness::generate_source(k.source, c.width, c.height, k.frames, !c.progressive);
    const auto stream = harness::encode(c, source);
    const std::string in = dir_ + (c.mpeg1 ? "/s.m1v" : "/s.m2v");
    const std::string out = dir_ + "/d.yuv";
    {
        // The block closes the file, which flushes it before the decoder opens it.
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char*>(stream.bytes.data()),
                std::streamsize(stream.bytes.size()));
    }
    std::string messages;
    // At this log level only errors are printed, and explode turns a detected error into a
    // failure, so a good stream gives status 0 and no text. Passthrough keeps ffmpeg from
    // repeating or dropping frames, which the size check below relies on.
    const int status = harness::run_command(
        "ffmpeg -nostdin -v error -err_detect +explode -i {} -fps_mode passthrough -f rawvideo "
        "-pix_fmt yuv420p -y {}",
        {in, out}, &messages);
    ASSERT_EQ(status, 0) << messages;
    EXPECT_EQ(messages, "");

    const std::string typesFile = dir_ + "/types.txt";
    ASSERT_EQ(harness::run_command("ffprobe -v error -select_streams v:0 -show_entries "
                                   "frame=pict_type -of csv=p=0 {}",
                                   {in}, &messages, typesFile),
              0)
        << messages;
    std::ifstream typesIn(typesFile);
    std::string line, types;
    // Only the first character of a line is the picture type; anything the csv writer puts after
    // it is ignored.
    while (std::getline(typesIn, line))
        if (!line.empty()) types += line[0];
    // Both strings are in display order, not in the order the pictures were coded.
    EXPECT_EQ(types, stream.types);

    const size_t ySize = size_t(c.width) * c.height, cSize = ySize / 4;
    std::ifstream decoded(out, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(decoded)),
                             std::istreambuf_iterator<char>());
    // A 4:2:0 frame takes one and a half times its luminance size, for example 84480 + 2 * 21120 =
    // 126720 bytes at 352x240. This has to stop the test on a mismatch, because the loops below
    // index into the buffer without further checks.
    ASSERT_EQ(all.size(), stream.types.size() * (ySize + 2 * cSize));
    for (size_t a = 0; a < stream.anchor_frames.size(); ++a) {
        // Anchors are listed in coding order, so the display number is what locates the matching
        // frame in the decoder's output.
        const int n = stream.anchor_frames[a];
        const uint8_t* frame = all.data() + size_t(n) * (ySize + 2 * cSize);
        const auto& r = stream.anchor_recon[a];
        // 50 dB allows a mean squared error of about 0.65. That leaves room for inverse transforms
        // that round differently, yet a plane with every sample off by one, at 48.1 dB, fails.
        EXPECT_GT(harness::psnr(frame, r.y.data(), ySize), 50.0) << "frame " << n;
        EXPECT_GT(harness::psnr(frame + ySize, r.cb.data(), cSize), 50.0) << "frame " << n;
        EXPECT_GT(harness::psnr(frame + ySize + cSize, r.cr.data(), cSize), 50.0) << "frame " << n;
    }
    // Every decoded picture, B pictures included, resembles its source.
    if (k.source != source_kind::checkerboard)
        for (size_t n = 0; n < stream.types.size(); ++n) {
            // B pictures have no stored reconstruction, so they are judged against the source,
            // with a looser limit of 30 dB, a mean squared error of about 65.
            const auto src = harness::source_planes(source[n], c.width, c.height);
            const uint8_t* frame = all.data() + n * (ySize + 2 * cSize);
            EXPECT_GT(harness::psnr(frame, src.y.data(), ySize), 30.0)
                << "frame " << n << " (" << stream.types[n] << ")";
            EXPECT_GT(harness::psnr(frame + ySize, src.cb.data(), cSize), 30.0) << "frame " << n;
            EXPECT_GT(harness::psnr(frame + ySize + cSize, src.cr.data(), cSize), 30.0)
                << "frame " << n;
        }
}

// The macroblocks the outside decoder reads as skipped yet predicts from fields, each as
// "picture:row:column". A skipped macroblock of a B picture repeats its left neighbour's
// prediction, field prediction included, so skipping one coded with frame prediction after a
// field-predicted neighbour decodes it from other vectors than the coder chose.
std::string skippedFieldMacroblocks(const std::string& stream) {
    std::string messages;
    // The map is part of ffmpeg's log, so it arrives in the error output. One decoding thread
    // keeps the lines of different pictures from mixing.
    harness::run_command("ffmpeg -nostdin -hide_banner -threads 1 -debug mb_type -i {} -f null -",
                         {stream}, &messages);
    std::istringstream in(messages);
    std::string line, found;
    int picture = -1, row = 0;
    while (std::getline(in, line)) {
        if (line.find("New frame, type:") != std::string::npos) {
            ++picture, row = 0;
            continue;
        }
        // A row of the map: after the log prefix, three characters a macroblock (type,
        // partition, '=' where predicted from fields).
        const size_t at = line.find("] ");
        if (picture < 0 || at == std::string::npos) continue;
        const std::string map = line.substr(at + 2);
        // Other log lines also carry the prefix. A map row is told apart by a length that is a
        // multiple of three and by using none but the map's own symbols, so ordinary words rule a
        // line out.
        if (map.size() < 3 || map.size() % 3 != 0 ||
            map.find_first_not_of("SPAiIdDgG<>X+-|= ") != std::string::npos)
            continue;
        // In the third row of the first picture, a second group reading S, blank, = is reported as
        // "0:2:1 ".
        for (size_t k = 0; k < map.size(); k += 3)
            if (map[k] == 'S' && map[k + 2] == '=')
                found += std::to_string(picture) + ":" + std::to_string(row) + ":" +
                         std::to_string(k / 3) + " ";
        ++row;
    }
    return found;
}

// Interlaced B pictures, where frame- and field-predicted macroblocks sit side by side.
TEST(ConformanceSkips, NoSkippedMacroblockIsDecodedFromAFieldPrediction) {
    REQUIRE_TOOL("ffmpeg");
    com::testing::TempDir tmp{"vireo-picture"};
    struct Clip {
        source_kind source;
        int height, frames;
    };
    for (const Clip& k : {Clip{source_kind::zoom, 576, 16}, Clip{source_kind::pan, 480, 16},
                          Clip{source_kind::pattern_noise, 480, 10}}) {
        SCOPED_TRACE(::testing::Message() << "source " << int(k.source) << ", " << k.height);
        stream_config c = mpeg2(k.height, 3, false);
        const auto source =
            harness::generate_source(k.source, c.width, c.height, k.frames, !c.progressive);
        const auto stream = harness::encode(c, source);
        const std::string in = tmp.path().string() + "/s.m2v";
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before ffmpeg reads it. Each clip overwrites the one before.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.bytes.data()),
                   std::streamsize(stream.bytes.size()));
        // Comparing with an empty string, rather than testing a count, makes a failure print the
        // position of each offending macroblock.
        EXPECT_EQ(skippedFieldMacroblocks(in), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vireo
