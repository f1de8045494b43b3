#include "util/FileNumbers.h"

#include "util/VbNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The user's locale must not change what a file means.
class FileNumbers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, GetParam());
        vb::SetUserLocale(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous_.c_str());
        vb::SetUserLocale(QLocale::system());
    }

private:
    std::string previous_;
};

TEST_P(FileNumbers, DotIsTheDecimalPointAndNothingElseSeparates) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"2e3", 2000.0f}, {"+7", 7.0f},
        {".5", 0.5f},  {"1,5", {}},         {"1 000", {}},    {"abc", {}},
        {"", {}},      {"inf", {}},         {"nan", {}},      {"-inf", {}},
        {"1e39", {}},  {"--1", {}},         {"0x10", {}},     {"1.5abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(util::ParseFileSingle(c.text), c.value) << c.text;
}

TEST_P(FileNumbers, NumberTypes) {
    const struct {
        const char* text;
        int32_t type;
    } cases[] = {
        {"12", 1},         {"12.5", 2},          {"-7", 1},  {"abc", 0},
        {"", 0},           {"1,5", 0},           {"1e3", 1}, {"3000000000", 0},
        {"2147483647", 1}, {"-2147483648.4", 2}, {"nan", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(util::FileNumberType(c.text), c.type) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNumbers, ::testing::Values("C", "de_DE.UTF-8"));

}  // namespace
