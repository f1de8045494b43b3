// The picture the plug-in codes is the picture the host hands it: the frames of
// one short clip of each kind, given by the test host as bottom-up 32-bit
// rows, encoded with the default settings, decoded by the outside tool and
// compared with the frames and with the core's own result on them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <com/testing/RequireTool.h>
#include "Support.h"
#include "vireo/sources/Job.h"
#include "vireo/sources/testing/PictureCheck.h"

namespace {

namespace fs = std::filesystem;
using plugin_test::PluginFixture;
using sources::test::clip_kind;

class PluginPictures : public PluginFixture {
protected:
    static inline std::unique_ptr<sources::test::clip_set> clips;  // made once
    static void SetUpTestSuite() { clips = std::make_unique<sources::test::clip_set>(); }
    static void TearDownTestSuite() { clips.reset(); }
};

TEST_F(PluginPictures, EveryKindIsCodedInPlaceAtTheCoresQuality) {
    REQUIRE_TOOL("ffmpeg");
    const std::vector<clip_kind>& kinds = sources::test::clip_kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const clip_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        ASSERT_FALSE(clips->paths[i].empty()) << "the outside tool could not make the clip";
        // The host's frames: the clip's pictures as 32-bit rows.
        const std::string frames = dir.file(std::string(k.name) + ".bgr0");
        ASSERT_EQ(sources::test::run_tool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i",
                                           clips->paths[i], "-f", "rawvideo", "-pix_fmt", "bgr0",
                                           frames}),
                  0);
        const std::vector<uint8_t> pictures = sources::test::file_bytes(frames);
        const size_t row = size_t(k.width) * 4, bytes = row * size_t(k.height);
        ASSERT_EQ(pictures.size(), bytes * sources::test::kClipFrames);

        store([&](vireo_premiere::settings_record& s) {
            if (k.mpeg1) s.mode = sources::mode::kMpeg1Es;
        });
        host->src.width = k.width, host->src.height = k.height;
        host->src.rate_num = std::string(k.rate) == "25" ? 25 : 30000;
        host->src.rate_div = std::string(k.rate) == "25" ? 1 : 1001;
        host->src.end = sources::test::kClipFrames;
        host->src.audio = false;
        host->src.paint = [&](int32_t n, std::vector<uint8_t>& pixels) {
            pixels.resize(bytes);
            const uint8_t* picture = pictures.data() + size_t(n) * bytes;
            for (int y = 0; y < k.height; ++y)  // bottom-up
                std::memcpy(pixels.data() + size_t(k.height - 1 - y) * row,
                            picture + size_t(y) * row, row);
        };
        const std::string stream = dir.file(std::string(k.name) + ".m2v");
        host->run_export(stream);
        EXPECT_TRUE(shown().empty()) << shown().front();

        const std::string raw = "-f rawvideo -pix_fmt bgr0 -s " + std::to_string(k.width) + "x" +
                                std::to_string(k.height) + " -r " + k.rate;
        const auto source = sources::test::decode_luma(frames, k.width, k.height, raw);
        sources::test::expect_in_place(
            k, source, sources::test::decode_stream_luma(stream),
            sources::test::core_reference(VIREO_RAW_ENCODE, frames, source, k.mpeg1, k.rate, raw));
        fs::remove(frames);
    }
}

}  // namespace
