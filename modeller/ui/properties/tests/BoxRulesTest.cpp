/*
 * Checks the text rules behind the dialog's number boxes without opening a dialog. Most cases are
 * tables of a box kind, an input text and the expected result, run through LeaveText, StepText or
 * ReadBox; the rest cover key filters, joint limits, colours, orientations and the texts shown for
 * frame values. The rules read a user locale that is shared by the whole process. The fixture
 * therefore sets the C locale before each test, which also undoes what the locale test leaves
 * behind.
 */
#include <properties/BoxRules.h>

#include <util/VbNumber.h>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using properties::Box;

class BoxRulesTest : public ::testing::Test {
protected:
    void SetUp() override { vb::SetUserLocale(QLocale::c()); }
};

struct Case {
    Box box;
    const char* text;
    // Null stands for a refused text, which LeaveText reports as an empty optional.
    const char* expected;
};

// A text within bounds comes back as typed, so "0.05" is not rewritten to one decimal. A text out
// of bounds is replaced by the bound in the box's own form: 12 in Umbra gives "10.0", 250 in Angle
// gives "180". An empty text gives the box's default, which differs by kind.
TEST_F(BoxRulesTest, LeavingABoxRepairsAndBoundsItsText) {
    const Case cases[] = {
        {Box::Umbra, "5", "5"},
        {Box::Umbra, "12", "10.0"},
        {Box::Umbra, "0.05", "0.05"},
        {Box::Penumbra, "", "0.5"},
        {Box::FieldOfView, "0.05", "0.1"},
        {Box::FieldOfView, "250", "100.0"},
        {Box::FieldOfView, "1.2.3", nullptr},
        {Box::FieldOfView, "", "0.5"},
        {Box::Range, "", "256"},
        {Box::Range, "0", "1"},
        {Box::Range, "x", nullptr},
        {Box::Attenuation, "1.5", "1.0"},
        {Box::Attenuation, "-0.5", "-0.5"},
        {Box::Position, "", "0"},
        {Box::Position, "-", nullptr},
        {Box::Velocity, "1,2,3", nullptr},
        {Box::Angle, "", "0"},
        {Box::Angle, "250", "180"},
        {Box::Angle, "180", "180"},
        {Box::Angle, "99999999999", "0"},
        {Box::Angle, "12.5", "12.5"},
        {Box::JointLimit, "1.2.3", nullptr},
        {Box::Orientation, "720", "720"},
        {Box::Orientation, "", "0"},
    };
    // No expected text: not a number, so the box keeps its last value.
    for (const Case& c : cases)
        EXPECT_EQ(properties::LeaveText(c.box, c.text),
                  c.expected ? std::optional<std::string>(c.expected) : std::nullopt)
            << int(c.box) << " '" << c.text << "'";
}

// Position and orientation under a "," and a "." locale: either sign where
// the text holds one separator, a grouped text only in the locale's own form,
// and the rules' own texts in the user's sign.
TEST_F(BoxRulesTest, EitherDecimalSignUnderEitherLocale) {
    const QLocale german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates), c = QLocale::c();
    const struct {
        // This refers to the locales declared just above, which outlive the table.
        const QLocale& locale;
        Box box;
        const char* text;
        // An empty value means that both functions below must refuse the text.
        std::optional<float> value;
    } cases[] = {
        {german, Box::Position, "0,5", 0.5f},
        {german, Box::Position, "0.5", 0.5f},
        {german, Box::Orientation, "-12.5", -12.5f},
        {german, Box::Position, "1.234,5", 1234.5f},
        {german, Box::Position, "1,234.5", {}},
        {c, Box::Position, "1,5", 1.5f},
        {c, Box::Orientation, "1.5", 1.5f},
        {c, Box::Orientation, "1.234,5", {}},
        // The C locale groups nothing: one sign at most.
        {c, Box::Position, "1,234.5", {}},
        // The user's grouping, never the other convention's decimal.
        {english, Box::Position, "1,000", 1000.0f},
        {german, Box::Position, "1.000", 1000.0f},
        {english, Box::Position, "1.000", 1.0f},
        {german, Box::Position, "1,000", 1.0f},
        {c, Box::Position, "1,000", 1.0f},
        {english, Box::Position, "1234,567", {}},
    };
    for (const auto& k : cases) {
        vb::SetUserLocale(k.locale);
        SCOPED_TRACE(std::string(k.text) + " " + k.locale.name().toStdString());
        EXPECT_EQ(properties::ReadBox(k.text), k.value);
        // Reading and leaving have to agree on what counts as a number, or a box could accept a
        // text that is later not read.
        EXPECT_EQ(properties::LeaveText(k.box, k.text).has_value(), k.value.has_value());
    }
    // The loop ends on the English locale, so German is set again for the two checks of written
    // texts.
    vb::SetUserLocale(german);
    EXPECT_EQ(properties::LeaveText(Box::FieldOfView, "250"), "100,0");
    EXPECT_EQ(properties::StepText(Box::Orientation, "12.34", true), "12,4");
}

TEST_F(BoxRulesTest, ArrowsSnapToTheirGridThenStepWithinTheirBounds) {
    struct Step {
        Box box;
        const char* text;
        bool up;
        const char* expected;
    } cases[] = {
        {Box::Position, "0.125", true, "0.13"},
        {Box::Position, "0.125", false, "0.11"},
        {Box::Position, "0.375", true, "0.39"},
        {Box::Position, "1.234", false, "1.22"},
        {Box::Position, "0", false, "-0.01"},
        {Box::Position, "0.01", false, "0.0"},
        {Box::Velocity, "-2.5", true, "-2.4"},
        {Box::Attenuation, "0.0", false, "0.0"},
        {Box::Attenuation, "1.0", true, "1.0"},
        {Box::Umbra, "5", true, "1.0"},
        {Box::Umbra, "5", false, "4.9"},
        {Box::Umbra, "0.1", false, "0.1"},
        {Box::Penumbra, "0.05", false, "0.1"},
        {Box::FieldOfView, "100.0", true, "100.0"},
        {Box::Range, "1", false, "1"},
        {Box::Range, "256", true, "257"},
        {Box::Orientation, "12.34", true, "12.4"},
        {Box::Orientation, "12.36", true, "12.5"},
        {Box::Orientation, "0.25", false, "0.1"},
        {Box::Orientation, "0", false, "-0.1"},
        {Box::Orientation, "359.9", true, "360.0"},
        {Box::JointLimit, "12.7", true, "13.0"},
        {Box::JointLimit, "12.7", false, "11.0"},
        {Box::JointLimit, "-12.7", true, "-11.0"},
        {Box::JointLimit, "-0.5", true, "1.0"},
        {Box::Angle, "180", true, "180"},
        {Box::Angle, "0", false, "0"},
        {Box::Angle, "7", true, "8"},
    };
    // An empty result is shown as "none", so a failure names the case instead of reading an empty
    // optional.
    for (const auto& c : cases)
        EXPECT_EQ(properties::StepText(c.box, c.text, c.up).value_or("none"), c.expected)
            << int(c.box) << " '" << c.text << "' " << (c.up ? "up" : "down");
    // What cannot be stepped is left to the box's leave rule.
    EXPECT_FALSE(properties::StepText(Box::Position, "-", true));
    EXPECT_FALSE(properties::StepText(Box::Position, "3e7", true));
    // This is the largest 32-bit signed integer, so a step up has no value to go to.
    EXPECT_FALSE(properties::StepText(Box::Range, "2147483647", true));
}

TEST_F(BoxRulesTest, KeyFiltersPassOnlyTheirBoxesCharacters) {
    for (Box box : {Box::Position, Box::Velocity, Box::Orientation, Box::JointLimit}) {
        EXPECT_TRUE(properties::KeyAllowed(box, U'-'));
        EXPECT_TRUE(properties::KeyAllowed(box, U','));
    }
    for (Box box : {Box::FieldOfView, Box::Attenuation, Box::Umbra, Box::Penumbra}) {
        EXPECT_FALSE(properties::KeyAllowed(box, U'-'));
        EXPECT_TRUE(properties::KeyAllowed(box, U'.'));
    }
    // Range and Angle take whole numbers from the keyboard, though a pasted "12.5" in Angle still
    // passes the leave rule.
    for (Box box : {Box::Range, Box::Angle}) EXPECT_FALSE(properties::KeyAllowed(box, U'.'));
    for (char32_t c : {U'a', U' ', U'+'}) EXPECT_FALSE(properties::KeyAllowed(Box::Position, c));
    // Codes 8, 9 and 13 are Backspace, Tab and Enter, which must get through the filter for the
    // box to be usable.
    for (char32_t c : {U'0', U'9', char32_t(8), char32_t(9), char32_t(13)})
        EXPECT_TRUE(properties::KeyAllowed(Box::Range, c));
}

// Limits are first held within -360 to 360, then a maximum below its minimum takes over the
// minimum's text. So 50 and 20 become "50" and "50", and a value already in range, such as "-360",
// keeps its spelling.
TEST_F(BoxRulesTest, JointLimitsStayWithinATurnAndMinWins) {
    std::array<std::string, 6> limits{"-361", "400", "50", "20", "-360", "360"};
    properties::ValidateJointLimits(limits);
    EXPECT_EQ(limits, (std::array<std::string, 6>{"-360.0", "360.0", "50", "50", "-360", "360"}));
    // Pairs are compared as numbers, not as texts: "045" and "45" are equal, so neither is
    // rewritten.
    std::array<std::string, 6> typed{"30.0", "10.0", "045", "45", "0", "0"};
    properties::ValidateJointLimits(typed);
    EXPECT_EQ(typed[1], "30.0");
    EXPECT_EQ(typed[2], "045");
}

TEST_F(BoxRulesTest, ColoursConvertBothWays) {
    // 16777216 is one more than three full bytes can hold, and comes back as the largest colour,
    // 16777215.
    EXPECT_EQ(properties::StoredColor(16777216), 16777215);
    EXPECT_EQ(properties::StoredColor(255), 255);
    // Red is the low byte: 33023 is 255 + 128 * 256, so red is full, green is 128 and blue is 0.
    const auto rgb = properties::ColorToRgb(33023);
    EXPECT_FLOAT_EQ(rgb.red, 1.0f);
    EXPECT_FLOAT_EQ(rgb.green, 128 / 255.0f);
    EXPECT_FLOAT_EQ(rgb.blue, 0.0f);
    EXPECT_EQ(properties::RgbToColor(rgb), 33023);
    // Summed before rounding: each channel a hair under its byte still gives it.
    EXPECT_EQ(properties::RgbToColor({0.9999f, 0.0f, 0.0f}), 255);
}

// The refused cases hold a value that is not finite, an up vector parallel or opposite to the
// direction, or one of zero length. None of these can span a frame.
TEST_F(BoxRulesTest, AnOrientationIsAppliedOnlyWhenFiniteAndNotParallel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        ZintraSG::ZGXVector direction, up;
        bool applies;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, true},      {{0.3f, 0.4f, 0.866f}, {0, 1, 0}, true},
        {{0, 0, 1}, {0, 0.001f, 1}, true},  // nearly along the direction still makes a frame
        {{nan, 0, 1}, {0, 1, 0}, false},   {{0, 0, 1}, {0, -inf, 0}, false},
        {{0, 1, 0}, {0, 2, 0}, false},     {{0, 0, 1}, {0, 0, -1}, false},
        {{0, 0, 1}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(properties::OrientationApplies(c.direction, c.up), c.applies)
            << c.direction.x << " " << c.direction.Y << " " << c.direction.Z << " / " << c.up.x
            << " " << c.up.Y << " " << c.up.Z;
}

TEST_F(BoxRulesTest, FrameValuesShowAsTheBoxesWriteThem) {
    // 0.2094395 radians per key frame, times 30 frames, is 6.283185 radians, which is one full
    // turn. The next check goes the other way.
    EXPECT_EQ(properties::RevolutionsText(0.2094395f, 30), "1.0");
    EXPECT_FLOAT_EQ(properties::AnglePerKeyFrame(1, 30), 6.283186f / 30);
    // A value below one is shown without its leading zero, while a whole one keeps its decimal, as
    // in "90.0".
    EXPECT_EQ(properties::DegreesText(0), ".0");
    EXPECT_EQ(properties::DegreesText(properties::DegreesToRadians(0.5f)), ".5");
    EXPECT_EQ(properties::DegreesText(properties::DegreesToRadians(90)), "90.0");
    // 3840 is a quarter of 1024 * 15, that is, of 1024 pixels in twips.
    EXPECT_EQ(properties::DefaultPlaceTwips(1024), 3840);
}

}  // namespace
