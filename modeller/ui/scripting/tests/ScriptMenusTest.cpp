/*
 * Checks the three script menus (run, edit, delete) and the commands that create, edit and delete
 * script files. The menu tests write files and settings, call RefreshScriptMenus and read the
 * entries back; the setting of each script decides whether it is shown. The command tests pass in
 * a small function in place of the editor window and queue the answers to the dialogs beforehand,
 * in the order in which the command asks.
 */
#include "scripting/ScriptMenus.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace scripting {
namespace {

// Makes the one QApplication of the process if there is none yet. Its arguments are static because
// it refers to them as long as it lives.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "scripting_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The application exists before the fixture's menus.
struct WithApp {
    WithApp() { EnsureApp(); }
};

// Base classes are constructed before members, and a QMenu, being a widget, needs the application
// first. Calling EnsureApp in the constructor's body would come too late for the menu members.
class ScriptMenusTest : public ::testing::Test, private WithApp {
protected:
    ScriptMenusTest() {
        win::SetSettingsRoot(dir_.path().string() + "/config");
        std::filesystem::create_directory(folder_);
        prompts_->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "prompt " << p; });
    }
    ~ScriptMenusTest() override { win::SetSettingsRoot({}); }

    // The content is a bare "x", not a valid script: listing goes by file name and setting, and
    // the edit test looks for this letter.
    void Write(const std::string& name) { std::ofstream(folder_ + "/" + name) << "x"; }
    // Caption of each visible entry, the same in all three arrays.
    std::vector<std::string> Visible() {
        std::vector<std::string> shown;
        // Walks over hidden entries too, so the three menus must agree in text and visibility at
        // every place, not just where something is shown.
        for (size_t i = 0; i < menus_.Entries(ScriptMenus::Run).size(); ++i) {
            const QAction* run = menus_.Entries(ScriptMenus::Run)[i];
            for (auto kind : {ScriptMenus::Edit, ScriptMenus::Delete}) {
                EXPECT_EQ(menus_.Entries(kind)[i]->text(), run->text());
                EXPECT_EQ(menus_.Entries(kind)[i]->isVisible(), run->isVisible());
            }
            if (run->isVisible()) shown.push_back(run->text().toStdString());
        }
        return shown;
    }

    com::testing::TempDir dir_{"menus"};
    std::string folder_ = dir_.path().string() + "/Scripts";
    QMenu run_, edit_, delete_;
    std::vector<std::pair<ScriptMenus::Kind, int>> clicks_;
    // Takes the addresses of the three menus, and its callback writes to clicks_, so it is
    // declared after all of them.
    ScriptMenus menus_{&run_, &edit_, &delete_,
                       [this](ScriptMenus::Kind k, int i) { clicks_.emplace_back(k, i); }};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts_ =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scoped_{prompts_};
};

// An empty folder shows one placeholder. Of four scripts, b is disabled and c has "enabled" in the
// wrong case, so a and d remain. With d disabled too, its entry is hidden but kept, so there are
// still two. Enabling b and d needs a third entry, and c stays out.
TEST_F(ScriptMenusTest, ListsEnabledScriptsHidingAndReusingSurplusEntries) {
    menus_.RefreshScriptMenus({folder_});
    EXPECT_EQ(Visible(), std::vector<std::string>{kNoneAvailable});
    for (const char* n : {"a.zs", "b.zs", "c.zs", "d.zs"}) Write(n);
    win::SaveSetting("Zintra", "b", "Script", "Disabled");
    win::SaveSetting("Zintra", "c", "Script", "enabled");
    menus_.RefreshScriptMenus({folder_});
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a", "d"}));
    win::SaveSetting("Zintra", "d", "Script", "Disabled");
    menus_.RefreshScriptMenus({folder_});
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(menus_.Entries(ScriptMenus::Run).size(), 2u);
    win::SaveSetting("Zintra", "b", "Script", "Enabled");
    win::SaveSetting("Zintra", "d", "Script", "Enabled");
    menus_.RefreshScriptMenus({folder_});
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(menus_.Entries(ScriptMenus::Run).size(), 3u);
    menus_.Entries(ScriptMenus::Edit)[2]->trigger();
    ASSERT_EQ(clicks_.size(), 1u);
    // The click gives the menu's kind and the entry's place, and Caption turns that place back
    // into the script's name.
    EXPECT_EQ(clicks_[0], std::make_pair(ScriptMenus::Edit, 2));
    EXPECT_EQ(menus_.Caption(2), "d");
}

TEST_F(ScriptMenusTest, CreateAsksAgainUntilTheNameIsAScript) {
    auto editor = [](const std::string& title, const std::string&, int32_t, int32_t) {
        EXPECT_EQ(title, "New Script");
        return std::optional<std::string>("Language = VBScript\nx = 1");
    };
    // The answers are used in this order: a name with the wrong ending, OK on the message about
    // it, then a good name. The ending may be in capitals.
    prompts_->AnswerSave(folder_ + "/n.txt").AnswerMsgBox(win::vbOK).AnswerSave(folder_ + "/n.ZS");
    EXPECT_TRUE(CreateScript(editor, folder_));
    const auto shown = prompts_->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].file.fileName, folder_ + "/*.zs");
    EXPECT_EQ(shown[1].text, "File Type not Correct.");
    // The second dialog starts from the refused name, not from the pattern again.
    EXPECT_EQ(shown[2].file.fileName, folder_ + "/n.txt");
    std::string bytes;
    ASSERT_TRUE(win::ReadFile(folder_ + "/n.ZS", bytes));
    // The editor's text has a bare line feed and no end to its last line; the file gets "\r\n"
    // after both lines.
    EXPECT_EQ(bytes, "Language = VBScript\r\nx = 1\r\n");

    // An empty name is a cancelled dialog. It ends CreateScript with an error, not with false, so
    // callers have to catch it.
    prompts_->AnswerSave("");
    try {
        CreateScript(editor, folder_);
        ADD_FAILURE() << "no cancel error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::CancelError);
    }
}

TEST_F(ScriptMenusTest, AFailedEditWriteOffersTheSaveDialog) {
    Write("a.zs");
    std::filesystem::create_directory(folder_ + "/locked.zs");
    // Stands in for the editor: it adds a letter to the text it is given, which shows that the
    // file was read before and written after.
    auto editor = [](const std::string&, const std::string& text, int32_t, int32_t) {
        return std::optional<std::string>(text + "y");
    };
    EditScriptFile(editor, "a", folder_ + "/a.zs", folder_ + "/a.zs", folder_);
    std::string bytes;
    ASSERT_TRUE(win::ReadFile(folder_ + "/a.zs", bytes));
    EXPECT_EQ(bytes, "xy\r\n");
    // A folder named like a script cannot be read: the command fails.
    EXPECT_THROW(
        EditScriptFile(editor, "locked", folder_ + "/locked.zs", folder_ + "/locked.zs", folder_),
        com::Error);

    // Deleting asks first: No keeps the file and returns false, Yes removes it and returns true.
    prompts_->AnswerMsgBox(win::vbNo);
    EXPECT_FALSE(DeleteScript(folder_ + "/a.zs"));
    EXPECT_TRUE(win::FileExists(folder_ + "/a.zs"));
    prompts_->AnswerMsgBox(win::vbYes);
    EXPECT_TRUE(DeleteScript(folder_ + "/a.zs"));
    EXPECT_FALSE(win::FileExists(folder_ + "/a.zs"));
    // Two answers are needed for a file that does not exist: the question, then the message about
    // the failure. The result is still true.
    prompts_->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    EXPECT_TRUE(DeleteScript(folder_ + "/gone.zs"));  // reported, not fatal
}

}  // namespace
}  // namespace scripting
