// The remover on an X server of its own, as a user runs it from the folder it was installed
// in: Yes to its question removes the plug-in's files and then the records, and its box says
// so; a file that cannot go is named in a warning, and the records and the remover stay, so
// that the second run, once the file is free, finishes.
#include <com/testing/RequireTool.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com/testing/TempDir.h"
#include "vireo/tools/Removal.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;
using win::testing::XSession;

const char* const kFiles[] = {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp",
                              "cm-mpeg-vireot.gid"};
const QString kQuestion = "Vireo Studio", kDone = "Vireo Studio for Adobe Premiere uninstall";

// A screen kept for the one who reads a failure, or the journey's record.
std::string Keep(const QImage& shot, const std::string& name) {
    const std::string out = std::string(ZINTRA_BIN_DIR) + "/../test-output/" + name + ".png";
    fs::create_directories(fs::path(out).parent_path());
    shot.save(QString::fromStdString(out));
    return out;
}

class RemoverJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "journey_tools_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        win::SetSettingsRoot(dir.file("config"));
        fs::create_directories(install);
        // The remover as installed: a file of its own in the plug-in's folder.
        fs::copy_file(REMOVER_PATH, install / "remover");
        for (const char* name : kFiles)
            if (!fs::exists(install / name)) std::ofstream(install / name) << "x";
        win::RegKey k;
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kProductKey, k);
        k.SetString("InstallPath", install.string() + "/");
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kUninstallKey, k);
        win::RegKey::Create(win::Hive::CurrentUser, vireo_removal::kProductKey, k);
    }
    void TearDown() override { win::SetSettingsRoot({}); }

    static bool Key(win::Hive hive, const std::string& path) {
        win::RegKey k;
        return win::RegKey::Open(hive, path, k) == win::RegResult::Success;
    }
    bool Records() { return Key(win::Hive::LocalMachine, vireo_removal::kProductKey); }

    // The remover started from its folder, Yes to its question; the box that follows is shown.
    void StartAndSayYes(const std::string& shots) {
        ASSERT_TRUE(x.StartProgram((install / "remover").string(), QStringList{}));
        ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == kQuestion; }, 30))
            << x.ProgramOutput().toStdString()
            << " (screen: " << Keep(x.Shot(), shots + "-no-question") << ")";
        x.Keys({"y"});
        ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == kDone; }, 30))
            << x.WindowTitles().join(", ").toStdString()
            << " (screen: " << Keep(x.Shot(), shots + "-no-answer") << ")";
        Keep(x.Shot(), shots);
    }
    // OK to the box; the remover's exit code.
    int Close() {
        x.Keys({"Return"});
        EXPECT_TRUE(x.WaitForProgramEnd(30));
        return x.ProgramExitCode();
    }

    com::testing::TempDir dir{"remover_journey"};
    fs::path install = dir.path() / "Vireo Studio";
    XSession x{dir.file("home")};
};

TEST_F(RemoverJourney, RemovesTheFilesThenTheRecordsAndASecondRunFinishes) {
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    x.Environment().insert("ZINTRA_CONFIG_DIR", QString::fromStdString(dir.file("config")));
    // The copy finds the suite's libraries where they were built.
    x.Environment().insert("LD_LIBRARY_PATH", QString::fromStdString(ZINTRA_BIN_DIR));

    // A folder under the help file's name holds a file: it cannot go.
    fs::remove(install / "cm-mpeg-vireot.hlp");
    fs::create_directories(install / "cm-mpeg-vireot.hlp");
    std::ofstream(install / "cm-mpeg-vireot.hlp" / "page") << "x";
    ASSERT_NO_FATAL_FAILURE(StartAndSayYes("remover-journey-kept"));
    EXPECT_FALSE(fs::exists(install / "cm-mpeg-vireo.so"));
    EXPECT_TRUE(fs::exists(install / "remover"));
    EXPECT_TRUE(Records());
    EXPECT_EQ(Close(), 1);

    // The folder moved away, the second run removes the rest and the records.
    fs::remove_all(install / "cm-mpeg-vireot.hlp");
    ASSERT_NO_FATAL_FAILURE(StartAndSayYes("remover-journey-done"));
    for (const char* name : kFiles) EXPECT_FALSE(fs::exists(install / name)) << name;
    EXPECT_FALSE(Records());
    EXPECT_FALSE(Key(win::Hive::LocalMachine, vireo_removal::kUninstallKey));
    EXPECT_FALSE(Key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_EQ(Close(), 0);
}

}  // namespace
