#include "com/ClassRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "com/Dispatch.h"
#include "com/OpenLibrary.h"
#include "com/testing/DamagedLibrary.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

class Local : public com::Object {};

TEST(ClassRegistry, CreatesByProgIdWithoutCaseAndRefusesUnknownOnes) {
    com::ClassRegistry registry;
    registry.Register("ZintraOperation6.Local", [] { return com::Ref<com::Object>(new Local); });
    EXPECT_TRUE(registry.IsRegistered("zintraoperation6.LOCAL"));
    EXPECT_TRUE(com::As<Local>(registry.Create("ZINTRAOPERATION6.local")));
    EXPECT_EQ(registry.ProgIds(), std::vector<std::string>{"ZintraOperation6.Local"});

    auto e = com::ResumeNext([&] { registry.Create("ZintraOperation6.Unknown"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), com::err::CannotCreateObject);
    EXPECT_EQ(e->Description(), "ActiveX component can't create object");

    registry.Register("ZintraOperation6.Empty", [] { return com::Ref<com::Object>(); });
    e = com::ResumeNext([&] { registry.Create("ZintraOperation6.Empty"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), com::err::CannotCreateObject);
}

// A folder with the test plug-in, one library without the entry point, one
// file that is no library, and a file of another kind that is not tried.
class PluginFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so", folder_ / "Bend.so");
        fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_noentry.so",
                      folder_ / "NoEntry.so");
        std::ofstream(folder_ / "Broken.so") << "not a library";
        std::ofstream(folder_ / "readme.txt") << "text";
    }
    com::testing::TempDir tmp_{"com_plugins"};
    fs::path folder_ = tmp_.path();
};

TEST_F(PluginFolder, LoadsEveryLibraryWithTheEntryPointAndReportsTheRest) {
    com::ClassRegistry registry;
    auto errors = registry.LoadFolder(folder_.string());

    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(fs::path(errors[0].path).filename(), "Broken.so");
    EXPECT_EQ(fs::path(errors[1].path).filename(), "NoEntry.so");
    EXPECT_NE(errors[1].message.find("zintra_register_classes"), std::string::npos);

    auto bend = com::As<com::IDispatchable>(registry.Create("zintratest.bend"));
    ASSERT_TRUE(bend);
    std::vector<com::Variant> args{21};
    bend->Invoke("Twice", com::InvokeKind::Method, args);
    EXPECT_EQ(args[0], com::Variant(42));
    EXPECT_TRUE(registry.IsRegistered("ZintraTest.Plain"));

    // Loading again neither fails nor registers twice.
    EXPECT_EQ(registry.LoadFolder(folder_.string()).size(), 2u);
    EXPECT_EQ(registry.ProgIds().size(), 2u);
}

// A library copied only in part maps beyond its file's end, which the loader
// pays for with a bus error: the folder reports it instead, and loads the rest.
TEST_F(PluginFolder, ALibraryCutShortIsReportedNotLoaded) {
    const fs::path whole = fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so";
    // Inside the table of segments; a page and a byte, inside the code.
    for (uintmax_t size : {uintmax_t(200), uintmax_t(4097)}) {
        SCOPED_TRACE(size);
        const fs::path cut = folder_ / ("Cut" + std::to_string(size) + ".so");
        fs::copy_file(whole, cut);
        fs::resize_file(cut, size);
        EXPECT_NE(com::LibraryDamage(cut.string())
                      .find("cut short: it holds " + std::to_string(size) + " bytes"),
                  std::string::npos);
    }
    EXPECT_EQ(com::LibraryDamage(whole.string()), "");
    EXPECT_EQ(com::LibraryDamage((folder_ / "Broken.so").string()), "");

    com::ClassRegistry registry;
    std::vector<std::string> cut;
    for (const auto& e : registry.LoadFolder(folder_.string()))
        if (e.message.find("the library file is cut short") != std::string::npos)
            cut.push_back(fs::path(e.path).filename().string());
    EXPECT_EQ(cut, (std::vector<std::string>{"Cut200.so", "Cut4097.so"}));
    EXPECT_TRUE(registry.IsRegistered("ZintraTest.Bend"));
}

// A library damaged in its headers ends whatever process loads it: the
// folder tries it in a child and reports it, and loads the rest.
TEST_F(PluginFolder, ALibraryThatEndsTheProcessIsReportedNotLoaded) {
    com::testing::WriteDamagedCopy((folder_ / "Bend.so").string(),
                                   (folder_ / "Damaged.so").string(),
                                   com::testing::Damage::SecondLoadEmpty);
    com::ClassRegistry registry;
    std::string reason;
    for (const auto& e : registry.LoadFolder(folder_.string()))
        if (fs::path(e.path).filename() == "Damaged.so") reason = e.message;
    // A signal, or the exit of a sanitizer's handler.
    EXPECT_EQ(reason.rfind("the library ends the program when loaded (", 0), 0u) << reason;
    EXPECT_TRUE(registry.IsRegistered("ZintraTest.Bend"));
}

// A library refused after its constructors ran may have started a thread that
// runs its code: it stays loaded, and only its factories go. A copy named as a
// file manager names it registers the original's name, not its own.
TEST(ClassRegistry, ARefusedLibraryWhoseThreadRunsStaysLoaded) {
    com::testing::TempDir dir("com_spinner");
    const fs::path copy = dir.path() / "Spinner copy.so";
    fs::copy_file(fs::path(ZCOM_HOSTILE_DIR) / "hostile_spins.so", copy);
    com::ClassRegistry registry;
    std::string why;
    EXPECT_FALSE(registry.LoadLibrary(copy.string(), &why, "ZintraTest.Spinner copy"));
    EXPECT_EQ(why, "does not register ZintraTest.Spinner copy");
    EXPECT_TRUE(registry.ProgIds().empty());

    void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto* turns = static_cast<unsigned long*>(::dlsym(handle, "loaded_turns"));
    ASSERT_NE(turns, nullptr);
    // The thread goes on turning in the library's code.
    const auto now = [turns] { return __atomic_load_n(turns, __ATOMIC_RELAXED); };
    const unsigned long seen = now();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (now() < seen + 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(now(), seen + 3);
    ::dlclose(handle);

    // Asked again, it is refused again without loading anything new.
    EXPECT_FALSE(registry.LoadLibrary(copy.string(), &why, "ZintraTest.Spinner copy"));
    EXPECT_EQ(why, "does not register ZintraTest.Spinner copy");
}

// What a refused library registered is kept, and none of its code runs as
// the process exits: its factory, destroyed then, would end it.
TEST(ClassRegistry, NothingOfARefusedLibraryRunsAtExit) {
    com::testing::TempDir dir("com_at_exit");
    const fs::path copy = dir.path() / "AtExit.so";
    fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_runs_at_exit.so", copy);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        com::ClassRegistry registry;
        std::string why;
        const bool loaded = registry.LoadLibrary(copy.string(), &why, "ZintraTest.Other");
        std::exit(!loaded && why == "does not register ZintraTest.Other" ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status)));
}

TEST(ClassRegistry, AMissingFolderIsOneError) {
    com::ClassRegistry registry;
    auto errors = registry.LoadFolder("/nonexistent/folder");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "/nonexistent/folder");
}

TEST(ClassRegistry, CreateObjectChecksTheInterface) {
    auto& registry = com::ClassRegistry::Instance();
    registry.Register("ZintraTest.Local", [] { return com::Ref<com::Object>(new Local); });
    EXPECT_TRUE(com::CreateObject<Local>("ZintraTest.Local"));
    auto e = com::ResumeNext([] { com::CreateObject<com::IDispatchable>("ZintraTest.Local"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), com::err::TypeMismatch);
    registry.Unregister("ZintraTest.Local");
}

}  // namespace
