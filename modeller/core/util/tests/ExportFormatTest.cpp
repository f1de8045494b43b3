/*
 * Checks the number texts written to exports and the lengths shown to the user. Export texts are
 * tested under a dot and a comma locale and must come out the same, while displayed lengths follow
 * the user's decimal sign. The unit setting is shared state, so the fixtures put it back to 0
 * after each test.
 */
#include "TestSupport.h"

#include "util/modGenerallyUseful.h"

#include <com/Error.h>

#include <clocale>

namespace {

using namespace modGenerallyUseful;
using testsupport::kCommaLocale;
using testsupport::kDotLocale;

class ExportFormat : public testsupport::UtilTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        UtilTest::SetUp();
        // Must follow the base SetUp, which sets the dot locale and would otherwise undo the
        // choice.
        vb::SetUserLocale(GetParam() ? kCommaLocale : kDotLocale);
    }
    void TearDown() override {
        // Done before the base TearDown, while the private settings root is still in place.
        SetUnitSetting(0);
        UtilTest::TearDown();
    }
};

// Export texts never depend on the user's locale.
TEST_P(ExportFormat, AlwaysWritesADot) {
    EXPECT_EQ(FormatScientific(1234.5f), "1.2345E+03");
    EXPECT_EQ(FormatScientific(0.0f), "0.00E+00");
    EXPECT_EQ(FormatScientific(-0.5f), "-5.00E-01");
    EXPECT_EQ(FormatScientific(0.1f), "1.00E-01");
    // Seven significant digits are kept, so eight whole digits need an exponent and round to
    // 1.234568, while 1234567 below fits and stays plain.
    EXPECT_EQ(FormatExport(12345678.0f), "1.234568E+07");
    EXPECT_EQ(FormatExport(0.0001f), "0.0001");
    EXPECT_EQ(FormatExport(1234567.0f), "1234567");
    EXPECT_EQ(FormatExport(2.5f), "2.5");
    EXPECT_EQ(FormatExport(-0.0f), "0");
    EXPECT_EQ(FormatExportFixed(2.0f), "2.0");
    EXPECT_EQ(FormatExportFixed(0.25f), "0.25");
    EXPECT_EQ(FormatExportFixed(1e-20f), "0.0");
    EXPECT_EQ(FormatExportFixed(-1234.5f), "-1234.5");
}

TEST_P(ExportFormat, LengthsInMetresAndInchesFollowTheUnitSetting) {
    struct Case {
        int32_t units;
        float value;
        const char* meters;
        const char* inches;
    };
    // Unit 1 divides by 100 for metres and by 2.54 for inches: 250 gives 2.5 and 98.42519. Unit 2
    // multiplies by 0.3048 and by 12: 10 gives 3.048 and 120.0.
    const Case cases[] = {
        {0, 1.0f, "1", "39.37"},      {1, 250.0f, "2.5", "98.42519"},
        {1, 100.0f, "1", "39.37008"},  // 100 / 2.54, not the metre factor
        {2, 10.0f, "3.048", "120.0"}, {2, 1.0f, "0.3048", "12.0"},
        {7, 1.0f, "0.3048", "12.0"},  // outside 0 to 2: feet
        {-1, 1.0f, "0.3048", "12.0"},
    };
    for (const auto& c : cases) {
        SetUnitSetting(c.units);
        EXPECT_EQ(FormatExportMeters(c.value), c.meters) << c.units << " " << c.value;
        EXPECT_EQ(FormatExportInches(c.value), c.inches) << c.units << " " << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ExportFormat, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Comma" : "Dot"; });

class FormatLengthTest : public testsupport::UtilTest {
protected:
    void TearDown() override {
        SetUnitSetting(0);
        UtilTest::TearDown();
    }
};

TEST_F(FormatLengthTest, MetricUsesTheUsersDecimalSign) {
    SetUnitSetting(0);
    EXPECT_EQ(FormatLength(1.5f), "1.500");
    SetUnitSetting(1);
    // Rounding to three decimals leaves only zeros, and the minus sign goes with them.
    EXPECT_EQ(FormatLength(-0.0004f), "0.000");
    vb::SetUserLocale(kCommaLocale);
    EXPECT_EQ(FormatLength(1.5f), "1,500");
}

TEST_F(FormatLengthTest, FeetAndInches) {
    SetUnitSetting(2);
    // The fraction of a foot is multiplied by 12: 3.25 gives 3 feet and 3.0 inches. The sign is
    // written even before 0 feet, and 0.999 gives 11.988 inches, shown as 12.0 without a carry
    // into the feet.
    const std::pair<float, const char*> cases[] = {
        {3.25f, "3' 3.0\""},   {-1.5f, "-1' 6.0\""}, {-0.25f, "-0' 3.0\""},
        {0.999f, "0' 12.0\""}, {0.0f, "0' 0.0\""},   {12.5f, "12' 6.0\""},
    };
    for (auto [length, text] : cases) EXPECT_EQ(FormatLength(length), text) << length;
    vb::SetUserLocale(kCommaLocale);
    EXPECT_EQ(FormatLength(3.25f), "3' 3,0\"");
}

TEST_F(FormatLengthTest, FeetBeyondALongIsAnOverflowNotALoop) {
    SetUnitSetting(2);
    try {
        // Ten thousand million whole feet exceed 2147483647, the largest Long.
        FormatLength(1e10f);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::Overflow);
        EXPECT_EQ(e.Source(), "modGenerallyUseful");
    }
}

}  // namespace

namespace {

// A Qt program takes the C library's number locale from the environment; the
// export texts must not follow it.
TEST(ExportFormatCLocale, IgnoresTheCLibrarysNumberLocale) {
    // Copied at once, because a later setlocale call may overwrite the returned text.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Without a comma locale in force the checks would pass and prove nothing, so the test stops
    // here.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "no de_DE.UTF-8 locale: scripts/setup generates it";
    std::string scientific = modGenerallyUseful::FormatScientific(1234.5f);
    std::string general = modGenerallyUseful::FormatExport(12345678.0f);
    std::string fixed = modGenerallyUseful::FormatExportFixed(0.25f);
    std::string user = vb::CStr(2.5f, testsupport::kDotLocale);
    // The locale is put back before the first check, so the checks and their messages run under
    // the usual one.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(scientific, "1.2345E+03");
    EXPECT_EQ(general, "1.234568E+07");
    EXPECT_EQ(fixed, "0.25");
    EXPECT_EQ(user, "2.5");
}

}  // namespace
