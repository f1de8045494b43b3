#include "win/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The number each text is under a locale of "." and one of ",", or none.
TEST(DecimalText, ReadsThePointAndTheUsersSignAndNothingElse) {
    const char* was = std::getenv("LC_ALL");
    const std::string saved = was ? was : "";
    const struct {
        const char* text;
        std::optional<double> c, german;
    } cases[] = {
        {"0.5", 0.5, 0.5},
        {"0,5", std::nullopt, 0.5},
        {" -2,25 ", std::nullopt, -2.25},
        {"+1", 1.0, 1.0},
        {"1e3", 1000.0, 1000.0},
        {"1.000,5", std::nullopt, std::nullopt},
        {"1,000.5", std::nullopt, std::nullopt},
        {"0.5x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-inf", -HUGE_VAL, -HUGE_VAL},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ::setenv("LC_ALL", locale, 1);
        const bool german = std::string(locale) != "C";
        EXPECT_EQ(win::UserDecimalSign(), german ? "," : ".");
        for (const auto& c : cases) {
            double v = -99;
            const std::optional<double> expected = german ? c.german : c.c;
            EXPECT_EQ(win::ReadDecimal(c.text, v), expected.has_value()) << locale << " " << c.text;
            if (expected) EXPECT_EQ(v, *expected) << locale << " " << c.text;
        }
    }
    if (was)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
