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

TEST_F(Uninstall, ForeignOrMissingInstallPathRemovesNoFile) {
    plugin_test::app();
    const struct {
        const char* what;
        std::string install_path;
        size_t prompts;
    } cases[] = {{"foreign", elsewhere.string(), 1}, {"missing", "", 2}};
    for (const auto& c : cases) {
        win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kProductKey);
        keys(c.install_path);
        const size_t before = prompts->Shown().size();
        for (size_t i = 0; i < c.prompts; ++i) prompts->AnswerMsgBox(win::vbOK);
        run();
        EXPECT_EQ(prompts->Shown().size() - before, c.prompts) << c.what;
        EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireo.so")) << c.what;
        EXPECT_TRUE(fs::exists(install / "license.txt")) << c.what;
        EXPECT_TRUE(fs::exists(elsewhere / "license.txt")) << c.what;
        EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey)) << c.what;
    }
}

}  // namespace
