// The picture the program codes is the picture it reads: one short clip of each
// kind people hand the encoder, encoded by a windowless run, decoded by the
// outside tool and compared with the source and with the core's own result.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "vireo/sources/testing/PictureCheck.h"
#include "vireosp/model/Settings.h"
#include "vireosp/testing/AppTest.h"
#include "win/Registry.h"

namespace vireosp {
namespace {

namespace fs = std::filesystem;
using sources::test::clip_kind;

class ProgramPictures : public ::testing::Test {
protected:
    static inline std::unique_ptr<sources::test::clip_set> clips;  // made once
    static void SetUpTestSuite() { clips = std::make_unique<sources::test::clip_set>(); }
    static void TearDownTestSuite() { clips.reset(); }
    test::Sandbox box;  // the program's settings
};

TEST_F(ProgramPictures, EveryKindIsCodedInPlaceAtTheCoresQuality) {
    REQUIRE_TOOL("ffmpeg");
    {
        // An MPEG-1 elementary stream job.
        win::RegKey root, key;
        win::RegKey::Create(win::Hive::CurrentUser, std::string(kProductKey) + "/template", root);
        root.CreateSubKey("1", key);
        key.SetString("", "M1");
        key.SetDWord("Video type", 64);
    }
    const std::vector<clip_kind>& kinds = sources::test::clip_kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const clip_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        const std::string& clip = clips->paths[i];
        ASSERT_FALSE(clip.empty()) << "the outside tool could not make the clip";
        std::string out;
        std::vector<std::string> words = {"env", "ZINTRA_CONFIG_DIR=" + box.file("config"),
                                          "QT_QPA_PLATFORM=offscreen", test::program()};
        if (k.mpeg1) words.push_back("-tM1");
        const int rc = test::run(com::testing::Joined(words, {clip, "-batch"}), &out, true,
                                 clips->dir.path().string());
        ASSERT_EQ(rc, 0) << out;
        const std::string stream = fs::path(clip).replace_extension("mpv").string();
        const auto source = sources::test::decode_luma(clip, k.width, k.height);
        sources::test::expect_in_place(
            k, source, sources::test::decode_stream_luma(stream),
            sources::test::core_reference(VIREO_RAW_ENCODE, clip, source, k.mpeg1, k.rate));
    }
}

}  // namespace
}  // namespace vireosp
