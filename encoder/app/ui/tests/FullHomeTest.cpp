// The windows' words when the settings' disk is full: the file and the cause.
#include <QCheckBox>
#include <QRadioButton>

#include <filesystem>

#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"
#include "vireosp/ui/MainWindow.h"
#include "vireosp/ui/OptionPages.h"
#include "win/testing/SmallDisk.h"

namespace vireosp {
namespace {

namespace fs = std::filesystem;

// The program's settings on a small disk of their own, filled up.
struct FullHome : test::DialogFixture {
    std::shared_ptr<void> undo;
    std::string skip, home = box.file("home"), config = home + "/config",
                      file = config + "/registry/HKEY_CURRENT_USER.ini",
                      full = "\n" + file + ": No space left on device.";

    void SetUp() override {
        fs::create_directories(home);
        skip = win::testing::MountSmallDisk(home, "256k", undo);
        if (!skip.empty()) GTEST_SKIP() << skip;
        win::SetSettingsRoot(config);
        read_program_settings();
        win::testing::LeaveFree(home, 0);
    }
    void TearDown() override { win::SetSettingsRoot(box.file("config")); }

    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const win::testing::Prompt& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }
};

TEST_F(FullHome, AnOptionThatCannotBeStoredNamesTheFileAndTheCause) {
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    OutputPage output;
    control<QRadioButton>(output, 1045)->click();
    EXPECT_FALSE(output.apply());
    EXPECT_EQ(shown(), std::vector<std::string>{"RegSetValueEx : Access is denied." + full});
    EXPECT_EQ(settings().output_choice, 1) << "the choice holds while the program runs";

    MiscPage misc;
    control<QCheckBox>(misc, 1203)->click();
    EXPECT_FALSE(misc.apply());
    EXPECT_EQ(shown().size(), 2u) << "said once for the page";
    EXPECT_EQ(shown().back(), "RegSetValueEx : Access is denied." + full);
}

TEST_F(FullHome, AnExitThatCannotStoreTheWindowsPlaceSaysSo) {
    prompts->AnswerMsgBox(win::vbOK);
    JobList list;
    {
        MainWindow window(list);
        window.show();
        window.setGeometry(40, 50, 700, 400);
        window.close();
    }
    EXPECT_EQ(shown(),
              std::vector<std::string>{"The window's place and its columns could not be stored: " +
                                       file + ": No space left on device."});

    // Room again: the place is stored, without a word.
    fs::remove(home + "/filler");
    {
        MainWindow window(list);
        window.show();
        window.setGeometry(40, 50, 700, 400);
        window.close();
    }
    EXPECT_EQ(shown().size(), 1u);
    win::RegKey key;
    ASSERT_EQ(open_product_key(key, false), win::RegResult::Success);
    uint32_t left = 0;
    EXPECT_EQ(key.QueryDWord("list1 pos (left)", left), win::RegResult::Success);
    EXPECT_EQ(left, 40u);
}

}  // namespace
}  // namespace vireosp
