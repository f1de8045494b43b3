#include "TestSupport.h"

#include "util/AppSettings.h"
#include "util/modWarn.h"

namespace {

// A box that records what it showed and answers with the check box's state.
class Tips : public testsupport::UtilTest {
protected:
    void SetUp() override {
        UtilTest::SetUp();
        modWarn::SetTipBox([this](const std::string& text, QWidget*) {
            shown.push_back(text);
            return keepTicked;
        });
    }
    void TearDown() override {
        modWarn::SetTipBox({});
        UtilTest::TearDown();
    }
    static std::string Stored(const std::string& key) {
        return win::GetSetting(util::kSettingsApp, util::kSectionTips, key, "absent");
    }

    std::vector<std::string> shown;
    bool keepTicked = true;
};

TEST_F(Tips, ClearingTheBoxSwitchesThatTipOff) {
    modWarn::ShowTip("Did you know?", "Timeline");
    EXPECT_EQ(Stored("Timeline"), "1");  // left ticked: comes again
    keepTicked = false;
    modWarn::ShowTip("Did you know?", "Timeline");
    EXPECT_EQ(Stored("Timeline"), "0");
    modWarn::ShowTip("Did you know?", "Timeline");
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Tips, KeysAreIndependentAndTextsMayShareOne) {
    keepTicked = false;
    modWarn::ShowTip("first wording", "RaytraceSimulation");
    modWarn::ShowTip("second wording", "RaytraceSimulation");
    modWarn::ShowTip("other", "Simulation Texture");
    EXPECT_EQ(shown, (std::vector<std::string>{"first wording", "other"}));
}

TEST_F(Tips, StoredValuesDecide) {
    const std::pair<const char*, bool> cases[] = {
        {"0", false}, {"1", true}, {" 1 ", true}, {"2", false}, {"junk", true}};
    for (auto [value, shows] : cases) {
        win::SaveSetting(util::kSettingsApp, util::kSectionTips, "DXF", value);
        EXPECT_EQ(modWarn::IsTipSwitchedOn("DXF"), shows) << value;
    }
    EXPECT_TRUE(modWarn::IsTipSwitchedOn("never written"));
}

}  // namespace
