#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <win/testing/ScriptedPrompt.h>
#include "com/testing/TempDir.h"
#include "vireo/tools/Removal.h"
#include "vireo/tools/Remover.h"
#include "win/Prompt.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

class RemoverRun : public ::testing::Test {
protected:
    com::testing::TempDir root{"remover"};
    fs::path install = root.path() / "install", elsewhere = root.path() / "elsewhere";
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    std::unique_ptr<win::ScopedPromptService> scope;

    void SetUp() override {
        win::SetSettingsRoot((root.path() / "config").string());
        fs::create_directories(install);
        fs::create_directories(elsewhere);
        for (const char* name :
             {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid", "res.dat"})
            touch(install / name);
        for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
            touch(elsewhere / name);
        fs::create_symlink(elsewhere / "keep.txt", install / "cm-mpeg-vireot.gid.tmp");
        prompts->OnUnexpected([](const std::string& s) { ADD_FAILURE() << s; });
        scope = std::make_unique<win::ScopedPromptService>(prompts);
    }
    void TearDown() override { win::SetSettingsRoot({}); }

    void keys(const std::string& install_path, const std::string& resource) {
        win::RegKey k;
        ASSERT_EQ(win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kProductKey, k),
                  win::RegResult::Success);
        if (install_path.empty())
            k.DeleteValue("InstallPath");
        else
            k.SetString("InstallPath", install_path);
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kUninstallKey, k);
        win::RegKey::Create(win::Hive::CurrentUser,
                            std::string(vireo_removal::kProductKey) + "\\qmat\\preset", k);
        win::RegKey::Create(win::Hive::CurrentUser, vireo_removal::kProductKey, k);
        if (!resource.empty()) k.SetString("resource", resource);
    }
    static bool key(win::Hive hive, const std::string& path) {
        win::RegKey k;
        return win::RegKey::Open(hive, path, k) == win::RegResult::Success;
    }
};

TEST_F(RemoverRun, YesRemovesOwnFilesAndKeysOnly) {
    // A link inside the folder named like a plug-in file goes; its target stays.
    fs::remove(install / "cm-mpeg-vireot.hlp");
    fs::create_symlink(elsewhere / "keep.txt", install / "cm-mpeg-vireot.hlp");
    keys(install.string() + "/", (install / "res.dat").string());
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    EXPECT_EQ(remover::run(install.string()), 0);

    for (const char* name :
         {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid", "res.dat"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(install / name))) << name;
    EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireot.gid.tmp"));
    for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
        EXPECT_TRUE(fs::exists(elsewhere / name)) << name;
    EXPECT_FALSE(key(win::Hive::LocalMachine, vireo_removal::kProductKey));
    EXPECT_FALSE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey));
    EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_FALSE(key(win::Hive::CurrentUser, std::string(vireo_removal::kProductKey) + "\\qmat"));

    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Are you sure you want to uninstall Vireo Studio for Adobe Premiere ?");
    EXPECT_EQ(shown[0].style, win::vbYesNo | win::vbQuestion);
    EXPECT_EQ(shown[1].title, "Vireo Studio for Adobe Premiere uninstall");
}

TEST_F(RemoverRun, JapaneseTextsWhenInstalled) {
    static int argc = 1;
    static char name[] = "remover";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    ASSERT_TRUE(remover::install_texts(true));
    keys(install.string() + "/", "");
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    remover::run(install.string());
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The product name goes into the translated question as into the English one.
    EXPECT_EQ(shown[0].text,
              "Adobe Premiere 用 Vireo Studio をアンインストールしてもよろしいですか ?");
    EXPECT_EQ(shown[1].text, "アンインストーラを削除しました。");
}

TEST_F(RemoverRun, UnsafeTargetsAreLeftAlone) {
    const struct {
        const char* what;
        std::string install_path, resource;
    } cases[] = {
        // InstallPath names another folder: no file anywhere goes.
        {"foreign folder", elsewhere.string(), (elsewhere / "outside.dat").string()},
        // A resource outside the folder, directly or through "..".
        {"resource outside", install.string(), (elsewhere / "outside.dat").string()},
        {"resource via ..", install.string(),
         (install / ".." / "elsewhere" / "outside.dat").string()},
    };
    for (const auto& c : cases) {
        keys(c.install_path, c.resource);
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        remover::run(install.string());
        for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
            EXPECT_TRUE(fs::exists(elsewhere / name)) << c.what << ": " << name;
        EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey)) << c.what;
    }
    EXPECT_TRUE(fs::exists(install / "res.dat"));
}

TEST_F(RemoverRun, NoOrMissingInstallPathChangesNothing) {
    const struct {
        const char* what;
        int answer;
        bool install_path;
        size_t prompts;
    } cases[] = {
        {"No", win::vbNo, true, 1},
        {"no InstallPath", win::vbYes, false, 1},
    };
    for (const auto& c : cases) {
        keys(c.install_path ? install.string() : std::string(), (install / "res.dat").string());
        const size_t before = prompts->Shown().size();
        prompts->AnswerMsgBox(c.answer);
        EXPECT_EQ(remover::run(install.string()), 0);
        EXPECT_EQ(prompts->Shown().size() - before, c.prompts) << c.what;
        for (const char* name : {"remover", "cm-mpeg-vireo.so", "res.dat"})
            EXPECT_TRUE(fs::exists(install / name)) << c.what << ": " << name;
        EXPECT_TRUE(key(win::Hive::CurrentUser, vireo_removal::kProductKey)) << c.what;
        EXPECT_TRUE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey)) << c.what;
    }
}

}  // namespace
