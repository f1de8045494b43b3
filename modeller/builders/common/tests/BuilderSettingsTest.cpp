#include <buildercommon/BuilderSettings.h>

#include <com/testing/CommaLocale.h>
#include <com/testing/TempDir.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

namespace buildercommon {
namespace {

// The builders' window places and splitter shares are stored with "." and
// read back whatever the C library's locale, on either side of the store.
TEST(BuilderSettings, NumbersKeepTheirFractionUnderACommaLocale) {
    com::testing::TempDir dir("builder-settings");
    win::SetSettingsRoot(dir.file("config"));
    SaveSettingText("Stored", "12.75");
    {
        com::testing::CommaLocale comma;
        REQUIRE_COMMA_LOCALE(comma);
        EXPECT_EQ(SettingNumberText(49.5), "49.5");
        EXPECT_EQ(SettingNumberText(1.0 / 3), "0.3333333");
        EXPECT_EQ(SettingNumber("Stored"), 12.75);
        SaveSettingText("Written", SettingNumberText(-0.25));
        // What an earlier build stored there.
        SaveSettingText("Comma", "12,75");
        EXPECT_EQ(SettingNumber("Comma"), 12.75);
        SaveSettingText("Grouped", "1,000.5");
        EXPECT_EQ(SettingNumber("Grouped"), std::nullopt);
    }
    EXPECT_EQ(SettingNumber("Written"), -0.25);
    EXPECT_EQ(SettingNumber("Missing"), std::nullopt);
    win::SetSettingsRoot({});
}

}  // namespace
}  // namespace buildercommon
