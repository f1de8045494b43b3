/*
 * Checks two sides of the playback host: preview and AVI calls made with no play module give null
 * or 0 and leave the state at 0, and numbered settings come out of a clip's video and audio
 * formats.
 */
#include "vireo/sources/PlaybackHost.h"

#include <gtest/gtest.h>

namespace sources {
namespace {

TEST(PlaybackHost, WithoutAPlayModuleThePreviewFallsBack) {
    clip c;
    c.video_path = "any.avi";
    EXPECT_EQ(prm_preview_open(nullptr, &c), nullptr);
    EXPECT_EQ(prm_state, 0);
    EXPECT_EQ(prm_preview_play(), 0);
    EXPECT_EQ(avi_begin(), 0);
    EXPECT_EQ(prm_state, 0);
}

TEST(PlaybackHost, SettingsFromTheClip) {
    video_info info;
    info.width = 720;
    info.height = 480;
    info.rate = 30000;
    info.scale = 1001;
    wave_format audio{};
    audio.samples_per_sec = 48000;
    // Selector 12 gives the rate in hundredths: 30000 * 100 / 1001 is 2997 once the fraction is
    // dropped.
    struct Case {
        int32_t selector, value;
    } cases[] = {{1, 720},   {2, 480},      {6, 2}, {8, 1},  {9, 1},  {10, 48000}, {11, 100},
                 {12, 2997}, {13, 0x4001E}, {3, 0}, {19, 0}, {20, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(prm_get_setting(c.selector, info, audio), c.value) << c.selector;
}

}  // namespace
}  // namespace sources
