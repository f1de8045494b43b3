// The templates and the program's start on a settings folder whose disk is
// nearly full, and on a settings file that was cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <QLineEdit>
#include <QPushButton>

#include <win/testing/ScriptedPrompt.h>
#include <win/testing/SmallDisk.h>
#include "Deliver.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Templates.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/MainWindow.h"
#include "win/Prompt.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace vireosp {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, so two missing files would compare equal.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The checked item is marked in its own name, so one comparison of the list covers names, order
// and which template is current.
std::vector<std::string> Names(const TemplateMenu& menu) {
    std::vector<std::string> names;
    for (const template_item& i : menu.items())
        names.push_back(i.name + (i.checked ? " (current)" : ""));
    return names;
}

// A settings folder on a small disk of its own, with the program's settings
// and three templates in it, some 7 KB.
struct FullHome : ::testing::Test {
    test::Sandbox box;
    // Declared after `box`, so it is destroyed before the sandbox that holds the mounted folder.
    std::shared_ptr<void> undo;
    // Each path is built from the one before it, so the order of these declarations matters.
    std::string skip, home = box.file("home"), config = home + "/config",
                      file = config + "/registry/HKEY_CURRENT_USER.ini";
    // Kept here as well as in `scope`, so a test can queue answers and read back what was shown.
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    // Declared last and therefore destroyed first, while `prompts` is still held.
    std::unique_ptr<win::ScopedPromptService> scope =
        std::make_unique<win::ScopedPromptService>(prompts);

    // The disk is mounted before the settings root is set, so everything written afterwards lands
    // on it. `setup` on the empty store supplies "Standard"; the two added after it make the list
    // the tests expect.
    void SetUp() override {
        fs::create_directories(home);
        skip = win::testing::MountSmallDisk(home, "256k", undo);
        // A non-empty text is the reason there is no small disk. The skip leaves SetUp here, and
        // gtest then does not run the test body.
        if (!skip.empty()) GTEST_SKIP() << skip;
        win::SetSettingsRoot(config);
        read_program_settings();
        TemplateMenu menu;
        auto defaults = make_job();
        menu.setup(*defaults);
        auto record = make_job();
        for (const char* title : {"DVD", "VCD"}) {
            record->title = title;
            // `add` gives a negative number when it fails. With false, "Standard" stays the
            // current template.
            ASSERT_GE(menu.add(*record, false, *defaults), 0);
        }
    }

    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const win::testing::Prompt& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }
};

TEST_F(FullHome, ATemplateThatCannotBeSavedIsSaidAndChangesNothing) {
    // Each pass ends with the filler removed and the same three names stored, so the next one
    // starts from the same list.
    for (const unsigned long long left : {4096ull, 8192ull}) {
        SCOPED_TRACE(left);
        win::SetSettingsRoot(box.file("elsewhere"));
        win::SetSettingsRoot(config);
        TemplateMenu menu;
        auto defaults = make_job();
        menu.setup(*defaults);
        const std::vector<std::string> listed{"Standard (current)", "DVD", "VCD"};
        ASSERT_EQ(Names(menu), listed);
        // Room for a few bytes more, not for the file again.
        const std::string big(left, 'x');
        // The disk is filled only after `setup`, so the menu is built while there is still room.
        win::testing::LeaveFree(home, left);
        const std::string before = Bytes(file);
        // An unreadable file would come back empty and let the later comparisons pass for nothing.
        // The size also shows that a second copy cannot fit in 4096 bytes.
        ASSERT_GT(before.size(), 5000u);
        // The system's own text for a full disk, after the path of the file that could not be
        // written.
        const std::string why = file + ": No space left on device";

        auto record = make_job();
        record->title = big;
        record->settings.cbr_bitrate = 1234;
        // Remembered so that the loop can tell whether a refused change let the record's 1234, or
        // another template's rate, into the defaults.
        const uint32_t bitrate = defaults->settings.cbr_bitrate;
        struct Step {
            const char* name;
            std::function<bool()> change;
            const char* said;
        };
        // Slots count from 0, so 1 is "DVD" and 2 is "VCD". The steps can share one menu because
        // each refusal must leave it as it was. `said` is the verb in the message; adding and
        // replacing both say "saved".
        const Step steps[] = {
            {"add", [&] { return menu.add(*record, true, *defaults) >= 0; }, "saved"},
            {"replace", [&] { return menu.replace(1, *record, true, *defaults); }, "saved"},
            {"remove", [&] { return menu.remove(2); }, "deleted"},
            {"select", [&] { return menu.select(2, *defaults); }, "selected"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            EXPECT_FALSE(s.change());
            EXPECT_EQ(menu.failure(),
                      std::string("The template could not be ") + s.said + ": " + why);
            EXPECT_EQ(Names(menu), listed) << "the list is what is stored";
            EXPECT_EQ(defaults->settings.cbr_bitrate, bitrate);
            EXPECT_EQ(Bytes(file), before);
        }
        // Nothing was kept half: a new start lists what the old one did.
        TemplateMenu again;
        // The disk is still full here, so an empty failure also shows that `setup` needs no write
        // when the templates are already stored.
        again.setup(*defaults);
        EXPECT_EQ(Names(again), listed);
        EXPECT_EQ(again.failure(), "");

        // Room again: the same save goes through.
        fs::remove(home + "/filler");
        // The short title fits and keeps the list's names unchanged, so the new bitrate is what
        // tells the saved record apart.
        record->title = "DVD";
        EXPECT_TRUE(menu.replace(1, *record, false, *defaults));
        // A change that succeeds clears the text left by the last refusal.
        EXPECT_EQ(menu.failure(), "");
        EXPECT_EQ(Names(menu), listed);
        auto back = make_job();
        // Reads the slot without going through the menu, so 1234 must have reached the store.
        ASSERT_TRUE(load_template_slot(1, *back));
        EXPECT_EQ(back->settings.cbr_bitrate, 1234u);
        EXPECT_TRUE(shown().empty()) << "the model says nothing itself";
    }
}

// Replace in the Template setting when the template cannot be saved: the box says why and
// the dialog stays open with what was typed; with room again, Replace saves it and closes.
TEST_F(FullHome, ATemplateThatCannotBeSavedKeepsItsDialogOpen) {
    // Qt needs its application object before any widget is made.
    test::ensure_application();
    // The answer is queued beforehand, since the box comes up inside the button's click.
    prompts->AnswerMsgBox(win::vbOK);
    JobList list;
    list.templates().setup(list.defaults());
    MainWindow w(list);
    bool open_after_refusal = false;
    // Stands in for running the dialog modally: the hook shows it, presses its buttons itself and
    // returns the action as the window expects. `carry_out` reports whether the change was stored,
    // and the dialog closes only on true.
    w.run_template = [&](sources::job& record, const std::function<bool(int)>& carry_out) {
        TemplateSettingDialog d(record);
        d.carry_out = [&](template_action a) { return carry_out(int(a)); };
        d.show();
        auto* name = d.findChild<QLineEdit*>("1414");
        name->setText("Typed");
        // `setText` does not emit this signal, which a user leaving the edit would cause.
        emit name->editingFinished();
        win::testing::LeaveFree(home, 0);
        d.findChild<QPushButton*>("1")->click();
        // `click` runs its handlers before it returns, so the refusal is already over here.
        open_after_refusal = d.isVisible();
        EXPECT_EQ(name->text(), "Typed");
        EXPECT_EQ(d.action(), template_action::none);
        fs::remove(home + "/filler");
        d.findChild<QPushButton*>("1")->click();
        EXPECT_FALSE(d.isVisible());
        return int(d.action());
    };
    ASSERT_EQ(Names(list.templates()).front(), "Standard (current)");
    w.template_clicked(list.templates().items()[0].slot, false);
    EXPECT_TRUE(open_after_refusal);
    // Comparing the whole list proves one box for the refusal and none for the save that followed.
    EXPECT_EQ(shown(), std::vector<std::string>{"The template could not be saved: " + file +
                                                ": No space left on device."});
    const std::vector<std::string> listed{"Typed (current)", "DVD", "VCD"};
    EXPECT_EQ(Names(list.templates()), listed);
    // The replaced template was the current one, so its new title reaches the defaults too.
    EXPECT_EQ(list.defaults().title, "Typed");
}

TEST_F(FullHome, AStartWritesNothingAndSaysOnceWhatItCouldNotWrite) {
    win::testing::LeaveFree(home, 4096);
    const std::string before = Bytes(file);
    // Every value there: nothing to write, nothing to say.
    read_program_settings();
    EXPECT_TRUE(shown().empty());
    std::string out;
    // The program runs as a process of its own, which the root set in this test does not reach, so
    // the folder is passed in the environment. The offscreen platform needs no display.
    const auto env = std::vector<std::string>{"env", "ZINTRA_CONFIG_DIR=" + config,
                                              "QT_QPA_PLATFORM=offscreen", test::program()};
    EXPECT_EQ(test::run(com::testing::Joined(env, {"-batch"}), &out, true), 0) << out;
    EXPECT_EQ(out.find("RegSetValueEx"), std::string::npos) << out;
    EXPECT_EQ(Bytes(file), before);

    // Missing ones are written back in one write, and its refusal said once.
    fs::remove(home + "/filler");
    win::RegKey key;
    ASSERT_EQ(open_product_key(key, false), win::RegResult::Success);
    // The filler is gone by now because deleting values rewrites the settings and needs room.
    for (const char* name : {"eclext", "video2ext", "avidecfmt", "overlapped"})
        ASSERT_EQ(key.DeleteValue(name), win::RegResult::Success);
    win::testing::LeaveFree(home, 0);
    // Taken after the deletions, so equality at the end shows that none of the four values was
    // written back.
    const std::string without = Bytes(file);
    out.clear();
    // A refused write of settings does not fail the run: the exit code is still 0.
    EXPECT_EQ(test::run(com::testing::Joined(env, {"-batch"}), &out, true), 0) << out;
    const std::string said =
        "RegSetValueEx : Access is denied.\n" + file + ": No space left on device.";
    EXPECT_NE(out.find(said), std::string::npos) << out;
    // The search resumes one character past the first hit, so a second message, for instance one
    // for each of the four values, would be found.
    EXPECT_EQ(out.find("RegSetValueEx", out.find(said) + 1), std::string::npos)
        << "said once: " << out;
    EXPECT_EQ(Bytes(file), without);
}

TEST(StoreStart, ASettingsFileCutShortIsSetAsideAndSaidOnce) {
    test::Sandbox box;
    const std::string config = box.file("config"),
                      file = config + "/registry/HKEY_CURRENT_USER.ini";
    const auto env = std::vector<std::string>{"env", "ZINTRA_CONFIG_DIR=" + config,
                                              "QT_QPA_PLATFORM=offscreen", test::program()};
    std::string out;
    // The folder starts out empty, so this run writes the defaults that the rebuilt file is
    // compared with.
    ASSERT_EQ(test::run(com::testing::Joined(env, {"-batch"}), &out, true), 0) << out;
    const std::string whole = Bytes(file);
    ASSERT_GT(whole.size(), 100u);
    // Drops nearly the whole second half: of 1000 bytes, the first 503 stay.
    const std::string cut = whole.substr(0, whole.size() / 2 + 3);
    // The temporary stream closes at the end of the statement, so the cut file is complete before
    // the program starts.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;

    out.clear();
    EXPECT_EQ(test::run(com::testing::Joined(env, {"-batch"}), &out, true), 0) << out;
    const std::string said = "The settings file " + file + " could not be read whole";
    ASSERT_NE(out.find(said), std::string::npos) << out;
    EXPECT_EQ(out.find(said, out.find(said) + 1), std::string::npos) << "said once: " << out;
    EXPECT_NE(out.find("It is kept as " + file + ".damaged,"), std::string::npos) << out;
    EXPECT_EQ(Bytes(file + ".damaged"), cut);
    // Byte equality holds only if writing the defaults gives the same file each time.
    EXPECT_EQ(Bytes(file), whole) << "the defaults written anew";

    // The next start finds a whole file and says nothing of it.
    out.clear();
    EXPECT_EQ(test::run(com::testing::Joined(env, {"-batch"}), &out, true), 0) << out;
    EXPECT_EQ(out.find("could not be read whole"), std::string::npos) << out;
}

}  // namespace
}  // namespace vireosp
