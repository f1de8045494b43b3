#include "material_editor/MaterialRules.h"
#include "material_editor/NamedColors.h"
#include "material_editor/frmPreviewPrimitiveDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace material_editor {
namespace {

TEST(NamedColors, ListHasCustomFirstAndTheNamesInCaseBlindOrder) {
    const auto entries = ColorListEntries();
    ASSERT_EQ(entries.size(), 158u);
    EXPECT_EQ(entries.front(), "Custom");
    auto at = [&](const char* name) {
        return std::find(entries.begin(), entries.end(), name) - entries.begin();
    };
    EXPECT_LT(at("Gray"), at("Gray  5%"));
    EXPECT_LT(at("Gray  5%"), at("Gray 10%"));
    EXPECT_LT(at("Gray 90%"), at("Gray 95"));
    EXPECT_EQ(at("Alice Blue"), 1);
}

TEST(NamedColors, LookupsByNameAndByValue) {
    const struct {
        const char* name;
        int32_t value;
    } cases[] = {{"Alice Blue", 240 + 248 * 256 + 255 * 65536},
                 {"Red", 255},
                 {"Blue", 16711680},
                 {"Black", 0},
                 {"Custom", 0},
                 {"", 0},
                 {"red", 0},
                 {"Gray 5%", 0},
                 {"Gray 95%", 0}};
    for (const auto& c : cases) EXPECT_EQ(GetNamedColorValue(c.name), c.value) << c.name;
    EXPECT_EQ(NameOfColor(255), "Red");
    EXPECT_EQ(NameOfColor(256), "Custom");
    EXPECT_EQ(NameOfColor(16777215), "White");
}

TEST(PercentBoxes, LeavingABoxFillsInOrLimits) {
    const struct {
        PercentBox box;
        const char* text;
        const char* kept;
    } cases[] = {
        {PercentBox::Ambient, "", "1"},
        {PercentBox::Ambient, "0", "1"},
        {PercentBox::Ambient, "250", "100"},
        {PercentBox::Ambient, "37", "37"},
        {PercentBox::Ambient, "-5", "1"},
        {PercentBox::Emissive, "", "0"},
        {PercentBox::Specular, "", "0"},
        {PercentBox::Transparency, "", "0"},
        {PercentBox::Texture2Translucency, "", "50"},
        {PercentBox::Emissive, "101", "100"},
        {PercentBox::Texture2Translucency, "101", "100"},
        // Pasted text that is no 32-bit whole number counts as empty.
        {PercentBox::Specular, "abc", "0"},
        {PercentBox::Texture2Translucency, "12x", "50"},
        {PercentBox::Transparency, "99999999999", "0"},
        // A pasted negative number stays outside the Diffuse box.
        {PercentBox::Emissive, "-5", "-5"},
    };
    for (const auto& c : cases) EXPECT_EQ(LeaveBoxText(c.box, c.text), c.kept) << c.text;
}

TEST(PercentBoxes, OnlyDigitsAndEditingKeysPass) {
    for (int32_t code : {8, 9, 13, 3, 22, 24, int('0'), int('5'), int('9')})
        EXPECT_TRUE(KeyPasses(code)) << code;
    for (int32_t code : {int('a'), int('-'), int('.'), int(','), int(' '), 1, 127})
        EXPECT_FALSE(KeyPasses(code)) << code;
}

TEST(PercentBoxes, UpDownStepsByFiveWithinTheRange) {
    EXPECT_EQ(StepBox(PercentBox::Emissive, "20", 1), 25);
    EXPECT_EQ(StepBox(PercentBox::Emissive, "98", 1), 100);
    EXPECT_EQ(StepBox(PercentBox::Ambient, "3", -1), 1);
    EXPECT_EQ(StepBox(PercentBox::Specular, "", 1), 5);
}

TEST(SettingsTexts, SinglesReadBackBitForBit) {
    for (float v :
         {0.0f, 1.0f, 2.5f, 0.1f, 1.0f / 3.0f, -7.25e-8f, 3.4e38f, std::nextafter(1.0f, 2.0f)}) {
        const auto back = ReadSingle(SingleText(v));
        ASSERT_TRUE(back) << SingleText(v);
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(v)) << SingleText(v);
    }
    EXPECT_FALSE(ReadSingle("abc"));
    EXPECT_FALSE(ReadSingle("1,5"));
}

TEST(SettingsTexts, WholeNumbersRoundHalfToEvenAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(ReadWhole("16777215"), 16777215);
    EXPECT_EQ(ReadWhole("2.5"), 2);
    EXPECT_EQ(ReadWhole("3.5"), 4);
    EXPECT_FALSE(ReadWhole("abc"));
    EXPECT_FALSE(ReadWhole("99999999999"));
    EXPECT_FALSE(ReadWhole("40000", true));
    EXPECT_EQ(ReadWhole("7", true), 7);
}

TEST(RaytraceDialog, SlidersAndSwatchesRoundHalfToEven) {
    EXPECT_EQ(SliderValue(5.4f), 5);
    EXPECT_EQ(SliderValue(5.5f), 6);
    EXPECT_EQ(SliderValue(4.5f), 4);
    EXPECT_EQ(ChannelByte(0.5f), 128);
    EXPECT_EQ(ChannelByte(1.0f), 255);
}

TEST(LibraryLayout, RowsForTheSpareHeight) {
    const struct {
        double spare;
        int32_t texture, material;
    } cases[] = {{2819, 2, 1}, {5457, 3, 3}, {0, 1, 1}, {-500, 1, 1}};
    for (const auto& c : cases) {
        const MaxRows rows = RowsForSpareHeight(c.spare);
        EXPECT_EQ(rows.textureRows, c.texture) << c.spare;
        EXPECT_EQ(rows.materialRows, c.material) << c.spare;
    }
}

TEST(LibraryLayout, ViewsScrollBarsAndCameras) {
    const LibraryViewLayout seven = LayOutLibraryView(2, 7, kMaterialRowHeight, 2775, 3015);
    EXPECT_TRUE(seven.scrollBar);
    EXPECT_EQ(seven.max, 1);
    EXPECT_EQ(seven.largeChange, 2);
    EXPECT_EQ(seven.width, 2775);
    EXPECT_EQ(seven.height, 1848);
    EXPECT_FLOAT_EQ(LibraryCameraY(1, 2), -1.5f);

    const LibraryViewLayout six = LayOutLibraryView(2, 6, kMaterialRowHeight, 2775, 3015);
    EXPECT_FALSE(six.scrollBar);
    EXPECT_EQ(six.width, 3015);
    EXPECT_FALSE(LayOutLibraryView(1, 0, kMaterialRowHeight, 2775, 3015).scrollBar);

    const LibraryViewLayout tiles = LayOutLibraryView(1, 10, kTextureRowHeight, 2655, 2895);
    EXPECT_EQ(tiles.max, 3);
    EXPECT_EQ(tiles.width, 2655);
    EXPECT_EQ(tiles.height, 895);
    EXPECT_FLOAT_EQ(LibraryCameraY(2, 1) - 0.025f, -2.025f);

    const LibraryViewLayout none = LayOutLibraryView(0, 4, kMaterialRowHeight, 2775, 3015);
    EXPECT_EQ(none.largeChange, 1);
    EXPECT_EQ(none.height, 0);

    EXPECT_NEAR(LibraryFieldOfView(true, 2775, 3696), 2.0178f, 1e-4f);
    EXPECT_FLOAT_EQ(LibraryFieldOfView(true, 3000, 900), 1.5f);
    EXPECT_FLOAT_EQ(LibraryFieldOfView(false, 3000, 900), 1.6f);
}

TEST(PreviewPrimitiveDialog, OpensAtThePanelsButton) {
    PreviewDialogPlacement p;
    p.mainTop = 1500, p.mainLeft = 300, p.mainHeight = 9000, p.mainScaleHeight = 8000;
    p.animationBarHeight = 400, p.panelHeight = 6000, p.panelScaleHeight = 5970;
    p.frameTop = 30, p.buttonTop = 1320, p.buttonLeft = 90, p.dialogHeight = 1200;
    EXPECT_FLOAT_EQ(PreviewDialogTop(p),
                    1500 + 9000 - 105 - 8000 - 400 + 6000 - 5970 + 30 + 1320 - 1200 + 700);
    EXPECT_FLOAT_EQ(PreviewDialogLeft(p), 300 + 90 + 90 + 60);
}

}  // namespace
}  // namespace material_editor
