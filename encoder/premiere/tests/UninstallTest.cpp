#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include <win/testing/ScriptedPrompt.h>
#include "Support.h"
#include "vireo/tools/Removal.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;

using uninstall_fn = void (*)(void*, void*, const char*, int32_t);

class Uninstall : public ::testing::Test {
protected:
    com::testing::TempDir root{"uninstall"};
    fs::path install = root.path() / "install", elsewhere = root.path() / "elsewhere";
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    std::unique_ptr<win::ScopedPromptService> scope;
    void* library = nullptr;

    void SetUp() override {
        win::SetSettingsRoot((root.path() / "config").string());
        fs::create_directories(install);
        fs::create_directories(elsewhere);
        fs::copy_file(PLUGIN_PATH, install / "cm-mpeg-vireo.so");
        for (const char* name : {"license.txt", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.pdf"}) {
            std::ofstream(install / name) << "x";
            std::ofstream(elsewhere / name) << "x";
        }
        // A link named like an installed file: it goes, its target stays.
        fs::create_symlink(elsewhere / "license.txt", install / "cm-mpeg-vireot.gid");
        prompts->OnUnexpected([](const std::string& s) { ADD_FAILURE() << s; });
        scope = std::make_unique<win::ScopedPromptService>(prompts);
        library = ::dlopen((install / "cm-mpeg-vireo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
    }
    void TearDown() override {
        if (library) ::dlclose(library);
        win::SetSettingsRoot({});
    }
    void keys(const std::string& install_path) {
        win::RegKey k;
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kProductKey, k);
        if (!install_path.empty()) k.SetString("InstallPath", install_path);
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kUninstallKey, k);
        win::RegKey::Create(win::Hive::CurrentUser,
                            std::string(vireo_removal::kProductKey) + "\\pict_params\\mine", k);
        win::RegKey::Create(win::Hive::CurrentUser,
                            std::string(vireo_removal::kProductKey) + "\\profile", k);
    }
    static bool key(win::Hive hive, const std::string& path) {
        win::RegKey k;
        return win::RegKey::Open(hive, path, k) == win::RegResult::Success;
    }
    void run() {
        auto entry = reinterpret_cast<uninstall_fn>(::dlsym(library, "vireo_premiere_uninstall"));
        ASSERT_NE(entry, nullptr);
        entry(nullptr, nullptr, "", 1);
    }
};

TEST_F(Uninstall, RemovesOwnFilesAndKeys) {
    plugin_test::app();
    keys(install.string() + "/");
    prompts->AnswerMsgBox(win::vbOK);
    run();
    for (const char* name : {"cm-mpeg-vireo.so", "license.txt", "cm-mpeg-vireot.hlp",
                             "cm-mpeg-vireot.pdf", "cm-mpeg-vireot.gid"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(install / name))) << name;
    for (const char* name : {"license.txt", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.pdf"})
        EXPECT_TRUE(fs::exists(elsewhere / name)) << name;
    EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_FALSE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey));
    EXPECT_TRUE(key(win::Hive::LocalMachine, vireo_removal::kProductKey));  // keeps InstallPath
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "The plug-in has been removed.");
    EXPECT_EQ(prompts->Shown()[0].title, "Vireo Studio uninstall");
}

// Another folder, none, or the root folder: no file goes, and every box has its words.
TEST_F(Uninstall, ForeignOrMissingInstallPathRemovesNoFile) {
    plugin_test::app();
    const struct {
        const char* what;
        std::string install_path;
        size_t prompts;
    } cases[] = {
        {"foreign", elsewhere.string(), 1}, {"missing", "", 2}, {"the root folder", "/", 1}};
    for (const auto& c : cases) {
        win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kProductKey);
        keys(c.install_path);
        const size_t before = prompts->Shown().size();
        for (size_t i = 0; i < c.prompts; ++i) prompts->AnswerMsgBox(win::vbOK);
        run();
        ASSERT_EQ(prompts->Shown().size() - before, c.prompts) << c.what;
        for (size_t i = before; i < prompts->Shown().size(); ++i)
            EXPECT_NE(prompts->Shown()[i].text, "") << c.what;
        // Not a word of a removal that did not happen.
        EXPECT_EQ(prompts->Shown().back().text.rfind("The plug-in's settings have been removed. "
                                                     "Its files were left in place",
                                                     0),
                  0u)
            << c.what << ": " << prompts->Shown().back().text;
        EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireo.so")) << c.what;
        EXPECT_TRUE(fs::exists(install / "license.txt")) << c.what;
        EXPECT_TRUE(fs::exists(elsewhere / "license.txt")) << c.what;
        EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey)) << c.what;
    }
}

// A file that stays is named, and the keys stay with it, so that a second run can finish.
TEST_F(Uninstall, AFileThatStaysIsNamedAndKeepsTheKeys) {
    plugin_test::app();
    keys(install.string());
    fs::remove(install / "cm-mpeg-vireot.pdf");
    fs::create_directory(install / "cm-mpeg-vireot.pdf");  // no file: it is kept
    prompts->AnswerMsgBox(win::vbOK);
    run();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    const std::string text = prompts->Shown()[0].text;
    EXPECT_EQ(text.rfind("These files could not be removed:\n", 0), 0u) << text;
    EXPECT_NE(text.find((install / "cm-mpeg-vireot.pdf").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("has been removed"), std::string::npos) << text;
    EXPECT_EQ(prompts->Shown()[0].style & 0xF0, win::vbExclamation);
    EXPECT_TRUE(key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_TRUE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey));
    EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireo.so"));  // for the second run
    EXPECT_FALSE(fs::exists(install / "license.txt"));

    // The folder gone, a second run finishes.
    fs::remove(install / "cm-mpeg-vireot.pdf");
    prompts->AnswerMsgBox(win::vbOK);
    run();
    ASSERT_EQ(prompts->Shown().size(), 2u);
    EXPECT_EQ(prompts->Shown()[1].text, "The plug-in has been removed.");
    EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_FALSE(fs::exists(install / "cm-mpeg-vireo.so"));
}

}  // namespace
