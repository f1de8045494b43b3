// The encoder window on a settings folder whose disk is nearly full, on an
// X server of its own, driven as a user drives it: a template saved from the
// Template menu's dialog is refused with a box, the settings file stays as it
// was and the dialog keeps what was typed; a settings file cut short is set aside at the next
// start, with a box.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/SmallDisk.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vireosp/testing/AppTest.h"
#include "vireosp/testing/JourneyScreen.h"

namespace vireosp {
namespace {

using test::Keep;
using win::testing::WaitFor;
using win::testing::XSession;

const QString kMain = "Vireo Studio -- noname";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TemplateStoreJourney : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApplication("vireosp_journey_tests");
        for (const char* tool :
             {"Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        std::filesystem::create_directories(disk);
        const std::string skip = win::testing::MountSmallDisk(disk, "512k", undo);
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_TRUE(test::StartSession(x, config))
            << "Xvfb or openbox did not start: " << x.StartError();
    }

    // The program's window up; false with the screen kept when it is not.
    bool Start(const std::string& shot) {
        if (!x.StartProgram(test::program(), QStringList{})) return false;
        const bool up = WaitFor([&] { return !x.WindowId(kMain).isEmpty(); }, 30);
        if (!up) ADD_FAILURE() << "no main window (screen: " << Keep(x.Shot(), shot) << ")";
        return up;
    }

    // A box of the program's in front: its screen kept, then OK, after which the windows
    // `after` are left.
    bool Box(const std::string& shot, QStringList after = {kMain}) {
        if (!WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20)) return false;
        Keep(x.Shot(), shot);
        x.Keys({"Return"});
        after.sort();
        return WaitFor(
            [&] {
                QStringList now = x.WindowTitles();
                now.sort();
                return now == after;
            },
            20);
    }

    test::TempDir dir;
    std::string disk = dir.file("disk"), config = disk + "/config",
                file = config + "/registry/HKEY_CURRENT_USER.ini";
    std::shared_ptr<void> undo;
    XSession x{dir.file("home")};
};

TEST_F(TemplateStoreJourney, ATemplateSavedOnAFullHomeIsRefusedWithABoxAndTheFileKept) {
    // A first start writes the settings and the "Standard" template.
    ASSERT_TRUE(Start("template-store-first"));
    ASSERT_TRUE(x.CloseProgram());
    const std::string before = Bytes(file);
    ASSERT_NE(before.find("Standard"), std::string::npos);

    win::testing::LeaveFree(disk, 4096);
    ASSERT_TRUE(Start("template-store-full"));
    EXPECT_EQ(x.WindowTitles(), QStringList{kMain}) << "a start that changes nothing says nothing";
    // Template > Standard, the current one: its dialog; a new title, then
    // Enter for Replace. The box says why, and the dialog stays with what was typed.
    const QStringList with_dialog{kMain, "Template setting"};
    x.Keys({"alt+t"});
    x.Keys({"Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Template setting"; }, 20))
        << "no template dialog (screen: " << Keep(x.Shot(), "template-store-no-dialog") << ")";
    x.Keys({"alt+t"});
    ASSERT_TRUE(x.TypeInNewDialog("Full")) << "screen: " << Keep(x.Shot(), "template-store-title");
    x.Keys({"Return"});
    EXPECT_TRUE(Box("template-store-refused", with_dialog))
        << "no box, or the dialog gone (screen: " << Keep(x.Shot(), "template-store-no-box") << ")";
    EXPECT_EQ(Bytes(file), before) << "the settings file stays whole";
    // Replace again: said again, as each save is the user's; Cancel leaves it.
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Template setting"; }, 20));
    x.Keys({"Return"});
    EXPECT_TRUE(Box("template-store-refused-again", with_dialog));
    x.Keys({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 20));
    EXPECT_EQ(Bytes(file), before);

    // Refused, then room again with the dialog still open: Replace saves what was typed.
    x.Keys({"alt+t"});
    x.Keys({"Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Template setting"; }, 20));
    x.Keys({"alt+t"});
    ASSERT_TRUE(x.TypeInNewDialog("DVD")) << "screen: " << Keep(x.Shot(), "template-store-title");
    x.Keys({"Return"});
    EXPECT_TRUE(Box("template-store-refused-third", with_dialog));
    std::filesystem::remove(disk + "/filler");
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Template setting"; }, 20));
    x.Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 20))
        << "screen: " << Keep(x.Shot(), "template-store-saved-with-room");
    ASSERT_TRUE(x.CloseProgram());
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
    QSettings stored(QString::fromStdString(file), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Software/Ternwood/Vireo Studio/template/0/@default").toString(), "DVD");
}

TEST_F(TemplateStoreJourney, ASettingsFileCutShortIsSetAsideWithABox) {
    ASSERT_TRUE(Start("template-store-first"));
    ASSERT_TRUE(x.CloseProgram());
    const std::string whole = Bytes(file);
    const std::string cut = whole.substr(0, whole.find("template") + 20);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;

    ASSERT_TRUE(Start("template-store-cut"));
    EXPECT_TRUE(Box("template-store-damaged"))
        << "no box (screen: " << Keep(x.Shot(), "template-store-no-damage-box") << ")";
    ASSERT_TRUE(x.CloseProgram());
    EXPECT_EQ(Bytes(file + ".damaged"), cut);
    EXPECT_NE(Bytes(file).find("Standard"), std::string::npos) << "the defaults written anew";

    // Said once: the next start finds a whole file.
    ASSERT_TRUE(Start("template-store-after"));
    x.Settled();
    EXPECT_EQ(x.WindowTitles(), QStringList{kMain})
        << "screen: " << Keep(x.Shot(), "template-store-after");
    ASSERT_TRUE(x.CloseProgram());
}

}  // namespace
}  // namespace vireosp
