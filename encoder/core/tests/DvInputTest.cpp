// The core's DV input: DV frames handed to the core as they are, decoded by its own decoder
// and coded from the planes, against the same clip decoded by libavcodec and coded from 4:2:2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include "vireo/dv.h"
#include "vireo/testing/encode_run.h"

namespace vireo::test {
namespace {

constexpr int kW = VIREO_DV_WIDTH, kH = VIREO_DV_HEIGHT, kFrames = 30;

vireo_params dvParams(bool dv, bool progressive = false) {
    vireo_params p;
    vireo_params_default(&p);
    p.ve_w = kW, p.ve_h = kH;
    p.ve_frame_rate_idx = 4;
    p.ve_zone.progressive_frame = progressive ? 1 : 0;
    p.ve_gop_length = 15, p.ve_gop_p_count = 4, p.ve_gop_b_count = 2;
    p.ve_exec_mode = VE_EXEC_MODE_CBR;
    p.ve_CBR_brate_avg_idx = 6000000 / 400;
    p.ve_VBV_buffer_size_idx = 112;
    p.ve_seq_end_code = 1;
    p.ve_vinfo_source_name = nullptr;
    p.ve_dv_input = dv ? 1 : 0;
    return p;
}

struct clip {
    std::vector<std::vector<uint8_t>> dv;  // the DV frames as they are
    std::vector<harness::frame_422> yuy2;  // libavcodec's decode of them, 4:2:2 as the media
                                           // layer converts it (bicubic chroma)
    std::vector<harness::frame_422> yuy2_repeated;  // the same with chroma samples repeated
    std::vector<harness::frame_422> own;            // the core's decode of them, chroma repeated
};

// The core's own decode of a DV frame as 4:2:2 (for the quality measures, which read the
// luminance).
harness::frame_422 ownDecode(const std::vector<uint8_t>& dv) {
    std::vector<uint8_t> y(size_t(VIREO_DV_LUMA_PITCH) * kH),
        cb(size_t(VIREO_DV_CHROMA_PITCH) * kH), cr(cb.size());
    pair_table_init(nullptr, 0, VIREO_DV_LUMA_PITCH, VIREO_DV_CHROMA_PITCH);
    EXPECT_EQ(dv_decode_frame(dv.data(), dv.size(), y.data(), cb.data(), cr.data(), 1), 0);
    harness::frame_422 f;
    f.packed.resize(size_t(kW) * kH * 2);
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; x += 2) {
            uint8_t* o = &f.packed[(size_t(r) * kW + x) * 2];
            o[0] = y[size_t(r) * VIREO_DV_LUMA_PITCH + x];
            o[1] = cb[size_t(r) * VIREO_DV_CHROMA_PITCH + x / 4];
            o[2] = y[size_t(r) * VIREO_DV_LUMA_PITCH + x + 1];
            o[3] = cr[size_t(r) * VIREO_DV_CHROMA_PITCH + x / 4];
        }
    return f;
}

// A clip as DV and as libavcodec decodes it.
clip makeClip(const std::string& source = "testsrc2", const std::string& flags = "+ilme+ildct") {
    clip c;
    const std::string dv = temp_file("input.dv"), raw = temp_file("input.yuv");
    const auto make = com::testing::Words(
        "ffmpeg -nostdin -v error -y -f lavfi -i " + source + "=size=720x480:rate=30000/1001 " +
            "-frames:v " + std::to_string(kFrames) + " -pix_fmt yuv411p -c:v dvvideo -flags " +
            flags + " -top 1 -f dv {}",
        {dv});
    if (!com::testing::RunProgram(make).ok()) return c;
    const std::vector<uint8_t> d = read_file(dv);
    for (size_t at = 0; at + VIREO_DV_FRAME_BYTES <= d.size(); at += VIREO_DV_FRAME_BYTES)
        c.dv.emplace_back(d.begin() + ptrdiff_t(at),
                          d.begin() + ptrdiff_t(at + VIREO_DV_FRAME_BYTES));
    for (const auto& f : c.dv) c.own.push_back(ownDecode(f));
    for (const auto& [flags, out] :
         {std::pair{"bicubic", &c.yuy2}, {"neighbor", &c.yuy2_repeated}}) {
        const auto decode =
            com::testing::Words("ffmpeg -nostdin -v error -y -i {} -sws_flags " +
                                    std::string(flags) + " -f rawvideo -pix_fmt yuyv422 {}",
                                {dv, raw});
        if (!com::testing::RunProgram(decode).ok()) return c;
        const std::vector<uint8_t> r = read_file(raw);
        const size_t size = size_t(kW) * kH * 2;
        for (size_t at = 0; at + size <= r.size(); at += size)
            out->push_back({std::vector<uint8_t>(r.begin() + ptrdiff_t(at),
                                                 r.begin() + ptrdiff_t(at + size))});
    }
    return c;
}

quality encodeAndMeasure(const vireo_params& p, const std::vector<std::vector<uint8_t>>& frames,
                         const std::vector<harness::frame_422>& source, const char* name) {
    const encode_result r = encode_pass(p, frames, 1);
    EXPECT_EQ(r.status, 0) << r.error;
    // Two workers code the same stream.
    const encode_result r2 = encode_pass(p, frames, 2);
    EXPECT_EQ(r2.status, 0) << r2.error;
    EXPECT_TRUE(r2.output == r.output) << name << ": two workers";
    EXPECT_EQ(r.pictures, kFrames);
    const std::string path = temp_file(std::string(name) + ".m2v");
    write_file(path, r.output);
    EXPECT_EQ(decoder_messages(path), "");
    return measure(source, decode_pictures(path, kW, kH), kW, kH);
}

TEST(DvInput, CodesAsWellAsTheSameClipDecodedOutside) {
    REQUIRE_TOOL("ffmpeg");
    struct row {
        const char* name;
        const char* source;
        const char* flags;  // moving interlaced content takes both DCT modes
        bool progressive;
    };
    for (const row& k : {row{"interlaced", "testsrc2", "+ilme+ildct", false},
                         row{"progressive", "mandelbrot", "+ildct", true}}) {
        SCOPED_TRACE(k.name);
        const clip c = makeClip(k.source, k.flags);
        ASSERT_EQ(c.dv.size(), size_t(kFrames));
        ASSERT_EQ(c.yuy2.size(), size_t(kFrames));
        ASSERT_EQ(c.yuy2_repeated.size(), size_t(kFrames));
        // Each road against the pictures it was given: the DV road codes the core's decode.
        const quality dv = encodeAndMeasure(dvParams(true, k.progressive), c.dv, c.own, "dv");
        const quality same =
            encodeAndMeasure(dvParams(false, k.progressive), host_frames(c.yuy2_repeated, kW, kH),
                             c.yuy2_repeated, "repeated");
        const quality media = encodeAndMeasure(dvParams(false, k.progressive),
                                               host_frames(c.yuy2, kW, kH), c.yuy2, "bicubic");
        std::printf(
            "%s: PSNR-Y, overall (worst picture): DV input %.2f (%.2f) dB; 4:2:2 input, "
            "chroma repeated %.2f (%.2f) dB, chroma bicubic %.2f (%.2f) dB\n",
            k.name, dv.psnr_overall, dv.psnr_min, same.psnr_overall, same.psnr_min,
            media.psnr_overall, media.psnr_min);
        EXPECT_EQ(dv.pictures, kFrames);
        // Given the same chroma, the two roads code alike.
        EXPECT_NEAR(dv.psnr_overall, same.psnr_overall, 0.2);
        EXPECT_GT(dv.psnr_min, same.psnr_min - 0.3);
        // The media layer interpolates the 4:1:1 chroma; the DV road repeats its samples,
        // whose sharper edges take bits from the luminance at the same rate.
        EXPECT_GT(dv.psnr_overall, media.psnr_overall - 1.0);
    }
}

// A frame the decoder cannot take ends the pass with the reason, frames before it coded.
TEST(DvInput, AFrameThatIsNot525LinesDvEndsThePassWithItsReason) {
    REQUIRE_TOOL("ffmpeg");
    clip c = makeClip();
    ASSERT_EQ(c.dv.size(), size_t(kFrames));
    c.dv[12][3] |= 0x80;  // the header block's 625/50 flag
    const encode_result r = encode_pass(dvParams(true), c.dv, 1);
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.error.find("Source frame 12 is not a 525/60 DV frame"), std::string::npos)
        << r.error;
}

}  // namespace
}  // namespace vireo::test
