#include "TestSupport.h"

#include "util/modProgress.h"

#include <util/BuildSettings.h>

#include <com/Error.h>

namespace {

using namespace modProgress;

class FakeBar : public ProgressBarView {
public:
    float Max() const override { return max; }
    float Value() const override { return value; }
    void SetMax(float m) override { max = m; }
    void SetValue(float v) override {
        if (refuseValues) com::Raise(380, "bar");
        value = v;
        values.push_back(v);
    }
    void SetBusyPointer(bool b) override { busy = b; }
    void FocusMainWindow() override { ++focused; }
    void RepaintWindows() override {
        ++repaints;
        if (failRepaint) com::Raise(5, "bar");
    }
    void RenderViews(bool correct) override {
        ++renders;
        EXPECT_TRUE(correct);
    }

    float max = 0, value = 0;
    bool busy = false, refuseValues = false, failRepaint = false;
    int focused = 0, repaints = 0, renders = 0;
    std::vector<float> values;
};

class Progress : public testsupport::UtilTest {
protected:
    void SetUp() override {
        UtilTest::SetUp();
        previous = SetProgressSink(&protocol);
    }
    void TearDown() override {
        SetProgressSink(previous);
        UtilTest::TearDown();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    FakeBar bar;
    StatusBarProgress protocol{bar};
    ProgressSink* previous = nullptr;
};

TEST_F(Progress, AFullRunShowsEveryStepAndNoMessage) {
    StartProgress("Compact", 4, false);
    EXPECT_TRUE(bar.busy);
    EXPECT_EQ(bar.max, 5);
    for (int i = 0; i < 4; ++i) StepProgress(false);
    EndProgress();
    EXPECT_EQ(bar.values, (std::vector<float>{1, 2, 3, 4, 5, 0}));
    EXPECT_FALSE(bar.busy);
    EXPECT_EQ(bar.renders, 0);
    EXPECT_EQ(bar.focused, 1);
    EXPECT_EQ(bar.repaints, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Progress, OutOfOrderCallsAreReportedAndTheActionGoesOn) {
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    StartProgress("Undo", 2, true);
    StepProgress(true);
    StepProgress(true);
    StepProgress(true);  // one too many: stays at Max
    EXPECT_EQ(bar.value, 3);
    StartProgress("Redo", 3, false);  // while running: restarts the count
    EXPECT_EQ(bar.value, 1);
    EXPECT_EQ(bar.max, 4);
    EndProgress();  // steps missing: still back to idle
    EXPECT_EQ(bar.value, 0);
    EXPECT_FALSE(bar.busy);
    EXPECT_EQ(bar.renders, 4);
    std::string tail = std::string(" at ") + util::build::SupportAddress + ".";
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0],
              "Progress Bar Failure (1). Please note what you were doing and "
              "contact Korvane at " +
                  std::string(util::build::SupportAddress) + ".");
    EXPECT_NE(Messages()[1].find("Progress Bar Failure (0)."), std::string::npos);
    EXPECT_NE(Messages()[2].find("Progress Bar Failure (2)."), std::string::npos);
    for (const auto& m : Messages()) EXPECT_TRUE(m.ends_with(tail)) << m;
    EXPECT_EQ(prompts->Shown()[0].style, win::vbOKOnly);
}

TEST_F(Progress, StartWithoutStepsLeavesTheBarAlone) {
    prompts->AnswerMsgBox(win::vbOK);
    bar.max = 7;
    StartProgress("Raytrace", 0, true);
    EXPECT_EQ(bar.value, 0);
    EXPECT_FALSE(bar.busy);
    EXPECT_EQ(bar.renders, 1);
    EndProgress();  // Max differs from Value
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Progress, AFailingStartStepIsSkippedButAStepErrorReachesTheCaller) {
    bar.failRepaint = true;
    StartProgress("Export", 1, false);
    EXPECT_EQ(bar.value, 1);
    EXPECT_TRUE(bar.busy);
    bar.refuseValues = true;
    EXPECT_THROW(StepProgress(false), com::Error);
}

TEST(ProgressSinkless, CallsWithoutASinkDoNothing) {
    ProgressSink* previous = SetProgressSink(nullptr);
    StartProgress("x", 3, true);
    StepProgress(true);
    EndProgress();
    SetProgressSink(previous);
}

}  // namespace
