#include "dialogs/OptionsBoxRules.h"

#include <util/VbNumber.h>

#include <QLocale>

#include <gtest/gtest.h>

using namespace dialogs;

class OptionsBox : public ::testing::Test {
protected:
    void SetUp() override { vb::SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { vb::SetUserLocale(QLocale::system()); }
};

TEST_F(OptionsBox, BridgeBoxRepairsAsItIsLeft) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "10.0"},
        {"0.001", "0.01"},
        {"0", "0.01"},
        {"", "0.5"},
        {"999999999999999999999999999999999999999", "0.5"},
        {"0.015", "0.015"},
        {"0.01", "0.01"},
        {"abc", "0.5"}};
    for (auto [in, out] : cases) EXPECT_EQ(RepairBridgeRange(in), out) << in;
}

TEST_F(OptionsBox, BridgeArrowsRoundToTenthsAndStayInBounds) {
    struct Case {
        const char* in;
        bool up;
        const char* out;
    } cases[] = {{"9.96", true, "10.0"}, {"9.95", true, "10.0"}, {"10.0", true, "10.0"},
                 {"0.25", true, "0.3"},  {"0.75", true, "0.9"},  {"0.35", true, "0.4"},
                 {"0.05", false, "0.1"}, {"0.1", false, "0.1"},  {"0.25", false, "0.1"},
                 {"2", false, "1.9"}};
    for (const auto& c : cases) EXPECT_EQ(StepBridgeRange(c.in, c.up), c.out) << c.in;
    EXPECT_FALSE(StepBridgeRange("", true));
}

TEST_F(OptionsBox, BridgeOkStoresOnlyARepairedNumber) {
    auto ok = AcceptBridgeRange("50");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->first, "10.0");
    EXPECT_FLOAT_EQ(ok->second, 10.0f);
    EXPECT_EQ(AcceptBridgeRange("2.5")->first, "2.5");
    for (const char* bad : {"abc", "", ".", "999999999999999999999999999999999999999"})
        EXPECT_FALSE(AcceptBridgeRange(bad)) << bad;
}

TEST_F(OptionsBox, GhostBoxesRepairStepAndAccept) {
    const std::pair<const char*, const char*> repairs[] = {
        {"250", "100"}, {"0", "0"}, {"", "5"}, {"9999999999", "5"}, {"42", "42"}};
    for (auto [in, out] : repairs) EXPECT_EQ(RepairGhostCount(in), out) << in;
    EXPECT_EQ(StepGhostCount("100", true), "100");
    EXPECT_EQ(StepGhostCount("99", true), "100");
    EXPECT_EQ(StepGhostCount("0", false), "0");
    EXPECT_EQ(StepGhostCount("2147483647", true), "100");  // no overflow
    EXPECT_FALSE(StepGhostCount("", true));

    EXPECT_EQ(AcceptGhostCounts("0", "0"), std::make_pair(0, 0));
    EXPECT_EQ(AcceptGhostCounts("150", "5"), std::make_pair(100, 5));
    EXPECT_FALSE(AcceptGhostCounts("5", ""));  // a bad second box changes nothing
    EXPECT_FALSE(AcceptGhostCounts("9999999999", "5"));
}

TEST_F(OptionsBox, TypingFilters) {
    EXPECT_TRUE(BridgeKeyAllowed(U',') && BridgeKeyAllowed(U'7') && BridgeKeyAllowed(8));
    EXPECT_FALSE(BridgeKeyAllowed(U'a') || BridgeKeyAllowed(U'-') || BridgeKeyAllowed(22));
    EXPECT_TRUE(GhostKeyAllowed(U'0') && GhostKeyAllowed(13));
    EXPECT_FALSE(GhostKeyAllowed(U'.') || GhostKeyAllowed(U'-'));
}
