// The numbers the dialogs' boxes store read back as the same number under
// every locale, while what earlier releases stored as typed reads as its box
// read it then.
#include "program/SettingValues.h"

#include <util/VbNumber.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <string>

namespace {

class StoredNumbers : public ::testing::Test {
protected:
    void TearDown() override { vb::SetUserLocale(was_); }

private:
    QLocale was_ = vb::UserLocale();
};

TEST_F(StoredNumbers, WhatTheBoxesStoreReadsTheSameUnderEveryLocale) {
    const double doubles[] = {1.125,    12.375,  1000.125,   0.125,      -1.125,   1125,
                              2.5,      0.5,     -0.001,     123456.789, 1.125e-5, 1.125e20,
                              9999.999, 1.12345, 0.00001125, 10};
    const float singles[] = {1.125f, 0.02f, 0.125f, 12.375f, 1000.125f, 1500.f, 0.333f};
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        vb::SetUserLocale(locale);
        SCOPED_TRACE(locale.name().toStdString());
        for (const double v : doubles) {
            const std::string stored = program::StoredNumberText(v);
            EXPECT_EQ(program::ReadBoxNumber(stored), v) << stored;
            EXPECT_EQ(program::ReadNumber(stored), v) << stored;
        }
        for (const float v : singles) {
            const std::string stored = program::StoredNumberText(v);
            EXPECT_EQ(program::ReadBoxSingle(stored), v) << stored;
        }
        EXPECT_EQ(program::ReadBoxLong(program::StoredNumberText(int32_t{1500})), 1500);
    }
    // Still the C form, with a fourth digit only where three would group.
    EXPECT_EQ(program::StoredNumberText(1.125), "1.1250");
    EXPECT_EQ(program::StoredNumberText(1.125e-5), "1.1250E-05");
    EXPECT_EQ(program::StoredNumberText(2.5), "2.5");
    EXPECT_EQ(program::StoredNumberText(12.3456), "12.3456");
    EXPECT_EQ(program::StoredNumberText(0.02f), "0.02");
}

// Texts stored as they were typed, under the locale they were typed in.
TEST_F(StoredNumbers, TextsEarlierReleasesStoredAsTypedReadAsBefore) {
    const QLocale german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates), french(QLocale::French, QLocale::France);
    const struct {
        const QLocale& locale;
        const char* stored;
        std::optional<double> value;
    } cases[] = {
        {german, "1.125", 1125},     {german, "1,125", 1.125},           {german, "12,5", 12.5},
        {german, "1.000,5", 1000.5}, {english, "1,125", 1125},           {english, "1.125", 1.125},
        {french, "1,125", 1.125},    {german, "1234.567", std::nullopt},
    };
    for (const auto& k : cases) {
        vb::SetUserLocale(k.locale);
        EXPECT_EQ(program::ReadBoxNumber(k.stored), k.value)
            << k.locale.name().toStdString() << " " << k.stored;
    }
}

}  // namespace
