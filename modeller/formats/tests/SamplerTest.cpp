// The animated geometry sampler: which moments it samples, what it hands
// back, and that the object, the mode and the running flag come back
// however it ends.
#include "GameModelFixture.h"

#include "formats/SampleAnimatedGeometry.h"

#include <com/Error.h>

#include <cstring>

namespace formats::testing {
namespace {

using Sampler = GameModelTest;

// The step is the scene's key frames per second over the rate asked for, here 30 / 15 = 2. A
// selection of 10 gives the six times 0 to 10. One of 11 is no multiple of 2, so sampling runs on
// to 12 instead of stopping short of the end. An empty one still gives its start.
TEST_F(Sampler, PlaysTheSelectionAtTheRateAndEndsWhereItStarted) {
    AddQuad(false);
    auto mesh = NewMeshes().back();
    const struct {
        int32_t selLength, startMode;
        std::vector<float> times;
    } cases[] = {
        {10, 0, {0, 2, 4, 6, 8, 10}},
        {11, 0, {0, 2, 4, 6, 8, 10, 12}},
        {0, 1, {0}},
    };
    documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selLength);
        documents::modMain::TimeSlider().Max = 100;
        documents::modMain::TimeSlider().SelStart = 0;
        documents::modMain::TimeSlider().SelLength = c.selLength;
        // A new host for each case, so that the times and modes it records start empty and the
        // comparisons below see a single run.
        host = std::make_unique<GameHost>(*scene);
        host->mode = c.startMode;
        SampledGeometry g;
        SampleOptions o;
        o.animation = true;
        o.framesPerSecond = 15;
        ASSERT_TRUE(SampleAnimatedGeometry(*mesh, g, o, *host));
        EXPECT_EQ(host->times, c.times);
        EXPECT_EQ(g.frameCount, int32_t(c.times.size()));
        EXPECT_EQ(g.positions.size(), c.times.size());
        EXPECT_EQ(g.pointCount, 4);
        // Modelling mode passed through, the one of the start at the end.
        const std::vector<int32_t> modes =
            c.startMode == 0 ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1};
        EXPECT_EQ(host->modes, modes);
        EXPECT_FALSE(host->running);
        EXPECT_EQ(host->status, "");
        // 100 is the slider's Max: the selection ends up as long as the whole slider, not the 10,
        // 11 or 0 it was set to.
        EXPECT_EQ(documents::modMain::TimeSlider().SelLength, 100);
    }
    EXPECT_EQ(host->shownTimes.front(), "0.00");
}

TEST_F(Sampler, WithoutAnimationTakesOneScaledSampleAndTouchesNothingElse) {
    AddQuad(false, {5, 0, 0});
    auto mesh = NewMeshes().back();
    documents::modMain::TimeSlider().SelStart = 3;
    documents::modMain::TimeSlider().SelLength = 7;
    const auto before = Points(*mesh);
    SampledGeometry g;
    SampleOptions o;
    o.scale = 2;
    o.exportMode = 1;  // the scene's coordinates
    ASSERT_TRUE(SampleAnimatedGeometry(*mesh, g, o, *host));
    EXPECT_EQ(g.frameCount, 1);
    EXPECT_TRUE(host->times.empty());
    EXPECT_TRUE(host->modes.empty());
    EXPECT_EQ(documents::modMain::TimeSlider().SelStart, 3);
    // The block in the scene's coordinates unscaled; the frame scaled.
    EXPECT_NEAR(g.points[1].x, 6, 1e-5);
    // The corner at x 6 times the scale of 2 is 12. The box runs from 5 * 2 = 10 to 12, so it
    // bounds the scaled frame.
    EXPECT_NEAR(g.positions[0][1].x, 12, 1e-5);
    EXPECT_NEAR(g.boxes[0].Max.x, 12, 1e-5);
    EXPECT_NEAR(g.boxes[0].Min.x, 10, 1e-5);
    // Every point's normal the mean of its faces'.
    EXPECT_NEAR(g.normals[0][2].Z, 1, 1e-5);
    const auto after = Points(*mesh);
    // Compared byte for byte, so that even a rounding error left in the mesh by scaling it and
    // back would show.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(ZGXVector)), 0);
}

TEST_F(Sampler, AChangingPointCountAnswersFalse) {
    AddQuad(false);
    auto mesh = NewMeshes().back();
    documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = 10;
    documents::modMain::TimeSlider().SelStart = 0;
    documents::modMain::TimeSlider().SelLength = 20;
    host->atTime = [&](float t) {
        // The step is 10 / 1 = 10, so the times are 0, 10 and 20. The fifth point comes at the
        // second and stays, so the third doesn't match the first frame's four points either.
        if (t == 10) mesh->AddPoint(9, 9, 9);
    };
    SampledGeometry g;
    SampleOptions o;
    o.animation = true;
    o.framesPerSecond = 1;
    EXPECT_FALSE(SampleAnimatedGeometry(*mesh, g, o, *host));
    EXPECT_EQ(g.frameCount, 1);  // only the first matched
    // A mismatch doesn't break off the run: the time 20 is still visited.
    EXPECT_EQ(host->times.size(), 3u);
}

TEST_F(Sampler, AFailingSampleLeavesTheObjectModeAndFlagAsTheyWere) {
    AddQuad(false);
    auto mesh = NewMeshes().back();
    const auto before = Points(*mesh);
    documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = 10;
    documents::modMain::TimeSlider().SelStart = 0;
    documents::modMain::TimeSlider().SelLength = 50;
    // The animation moves the object; the third pass fails while it stands moved.
    host->atTime = [&](float) { mesh->Translate(0.25f, 0, 0); };
    int passes = 0;
    host->onRender = [&] {
        if (++passes == 3) com::Raise(6, "test", "Overflow");
    };
    SampledGeometry g;
    SampleOptions o;
    o.animation = true;
    o.framesPerSecond = 5;
    // A scale other than 1, so that a mesh left scaled would fail the comparison just as one left
    // moved would.
    o.scale = 3;
    // The error itself has to reach the caller; it isn't turned into the false that a changing
    // point count gives.
    EXPECT_THROW(SampleAnimatedGeometry(*mesh, g, o, *host), com::Error);
    const auto after = Points(*mesh);
    // Checked first because the memcmp reads as many bytes of `after` as `before` holds.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(ZGXVector)), 0);
    EXPECT_EQ(host->mode, 0);
    EXPECT_FALSE(host->running);
}

}  // namespace
}  // namespace formats::testing
