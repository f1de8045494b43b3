#include <program/DisplayMode.h>

#include <gtest/gtest.h>

using namespace program;

TEST(DisplayMode, ObjectMenuGivesQualityAndPicture) {
    struct Case {
        const char* key;
        int32_t quality;
        const char* image;
    } cases[] = {
        {"ObjectSmooth", 137, "Object"},      {"ObjectFlat", 136, "Flat"},
        {"ObjectOutline", 136, "Outline"},    {"ObjectFlatWireframe", 136, "FlatWireframe"},
        {"ObjectWireframe", 64, "Wireframe"}, {"ObjectPoints", 0, "Points"}};
    for (const auto& c : cases) {
        auto m = program::ObjectModeForKey(c.key);
        ASSERT_TRUE(m) << c.key;
        EXPECT_EQ(program::RenderQuality(m->shade, m->fill, m->lighting), c.quality) << c.key;
        EXPECT_STREQ(program::ObjectModeImage(m->shade, m->fill, m->cool), c.image) << c.key;
    }
    EXPECT_FALSE(program::ObjectModeForKey("ObjectShiny"));
    // An edited store: shade 2 with solid fill.
    EXPECT_EQ(program::RenderQuality(2, 128, 8), 138);
    EXPECT_STREQ(program::ObjectModeImage(2, 128, 0), "Points");
    EXPECT_STREQ(program::ObjectModeImage(1, 64, 1), "FlatWireframe");
}

TEST(DisplayMode, EachMeshKeepsWhatItsKindKeeps) {
    auto plain = program::DisplayStepFor(0, false, false, 64);
    EXPECT_EQ(plain.quality, 64);
    EXPECT_EQ(plain.enable, 3);
    auto hidden = program::DisplayStepFor(0, false, true, 64);
    EXPECT_EQ(hidden.enable, 0);  // stays hidden through a mode change
    auto active = program::DisplayStepFor(0, true, true, 64);
    EXPECT_FALSE(active.quality);
    EXPECT_EQ(active.enable, 0);
    auto sub3 = program::DisplayStepFor(3, false, true, 64);
    EXPECT_FALSE(sub3.quality || sub3.enable);
}
