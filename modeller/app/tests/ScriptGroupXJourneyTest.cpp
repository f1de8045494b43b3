// The started program on an X server of its own, under the C and a German
// locale: a script typed into Tools > Create Script that makes a group,
// names it and places it (at slot 3), run from Tools > Run Script. Save is
// offered, Ctrl+S writes the group, the close asks nothing, and the program
// started on the file has the group at its place.
#include "KeptScreen.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

// Where the main window, as the session's window manager shows it, has
// the toolbar's Save button.
const QRect kSaveButton(60, 21, 22, 22);

// The script as the user types it, line by line.
const char* const kScript[] = {
    "Language = VBScript",
    "Sub Main(Zintra)",
    "Set sc = Zintra.GetActiveScene()",
    "Set root = sc.GetRootGroup()",
    "Set g = sc.CreateGroup()",
    "root.AddChild g",
    "g.SetName \"Zahlen\"",
    "g.SetPosition root, 3.375, 0.5, -1.25, 0",
    "End Sub",
};

// The rows of a query on a saved scene, columns joined by blanks and rows
// by "; ".
std::string Rows(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!rows.empty()) rows += "; ";
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* text = sqlite3_column_text(st, i);
                    rows += (i ? " " : "") +
                            std::string(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The group's parent and its position keys in a saved scene: the one its
// addition wrote at slot 0, and the script's at slot 3 (3.375 rounded).
std::string Keys(const std::string& file, const std::string& name) {
    return Rows(file,
                "SELECT p.Name, k.Time, k.VectorX, k.VectorY, k.VectorZ FROM Frame f JOIN Frame "
                "p ON p.ID = f.ParentFrameID JOIN FrameAnimationKey k ON k.FrameID = f.ID AND "
                "k.Type = 0 WHERE f.Name COLLATE BINARY = '" +
                    name + "' ORDER BY k.Time");
}
const char* const kKeys = "Scene 0.0 0.0 0.0 0.0; Scene 3.0 0.5 -1.25 0.0";

class ScriptGroupXJourney : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "script_group_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        const std::string before = std::setlocale(LC_ALL, nullptr);
        const bool present = std::setlocale(LC_ALL, GetParam()) != nullptr;
        std::setlocale(LC_ALL, before.c_str());
        if (!present) GTEST_SKIP() << "no locale " << GetParam();
        journey::WriteReturningUserSettings(dir.file("config"));
        x.Environment().insert("LC_ALL", GetParam());
    }
    std::string Keep(const std::string& step) {
        return journey::KeepScreen(x.Shot(), std::string("script-group-") +
                                                 (std::string(GetParam()) == "C" ? "c" : "de") +
                                                 "-" + step);
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    bool Shows(const QString& title, double seconds = 30) {
        return WaitFor([&] { return Title() == title; }, seconds);
    }
    // The program on `file` (none: a new scene), its main window active.
    bool Start(const std::string& file, const QString& title) {
        if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", file)) return false;
        const bool shown = WaitFor(
            [&] {
                if (x.Tool({"search", "--name", "^" + title + "$"}).trimmed().isEmpty())
                    return false;
                if (Title() == title) return true;
                x.Tool({"search", "--name", "^" + title + "$", "windowactivate"});
                return false;
            },
            90);
        x.Settled();
        return shown;
    }
    QImage SaveButton(const QString& title) {
        const QRect client = x.ClientRect(x.WindowId(title));
        return x.Shot().copy(kSaveButton.translated(client.topLeft()));
    }
    // The Save button comes to show `look` (or, with `same` false, anything
    // else): a loaded machine may draw the toolbar's state after the title.
    bool SaveButtonShows(const QString& title, const QImage& look, bool same = true) {
        return WaitFor([&] { return (SaveButton(title) == look) == same; }, 10);
    }
    // Tools > Run Script and the `nth` script listed (from 0), its run ended.
    void RunScript(int nth) {
        x.Keys({"alt+t"});
        x.Settled();
        x.Keys({"r"});
        x.Settled();
        for (int i = 0; i < nth; ++i) x.Keys({"Down"});
        x.Keys({"Return"});
        x.Settled();
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};
};

TEST_P(ScriptGroupXJourney, AScriptsGroupIsSavedAndComesBackInPlace) {
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    const QString fresh = "Zintra - New Scene";
    ASSERT_TRUE(Start("", fresh)) << "no main window (screen: " << Keep("start") << ")";
    const QImage unchanged = SaveButton(fresh);

    // Tools > Create Script: typed, OK, saved as Zahlen.
    x.Keys({"alt+t"});
    x.Settled();
    x.Keys({"c"});
    ASSERT_TRUE(Shows("Script - New Script")) << "screen: " << Keep("editor");
    x.Settled();
    QString typed;
    for (const char* line : kScript) {
        x.Tool({"type", "--delay", "10", "--", line});
        x.Keys({"Return"});
        typed += QString::fromLatin1(line) + "\n";
    }
    x.Settled();
    // All of it in the editor, none of it lost to a busy program.
    ASSERT_EQ(x.FocusedText().value_or("(none)").toStdString(), typed.toStdString())
        << "screen: " << Keep("typed");
    const QRect editor = x.ClientRect(x.WindowId("Script - New Script"));
    // OK, left of Cancel in the editor's bottom right corner.
    x.Click(editor.bottomRight() - QPoint(99, 14));
    ASSERT_TRUE(Shows("Save As")) << "screen: " << Keep("script-save");
    const std::string script = dir.file("data") + "/zintra/Scripts/Zahlen.ZS";
    ASSERT_TRUE(x.AcceptNewDialog("Zahlen", "Save As", script))
        << "screen: " << Keep("script-name");
    ASSERT_TRUE(Shows(fresh)) << "screen: " << Keep("script-saved");

    RunScript(0);
    ASSERT_TRUE(Shows(fresh)) << "screen: " << Keep("run");
    EXPECT_TRUE(SaveButtonShows(fresh, unchanged, false))
        << "Save is not offered (screen: " << Keep("run-save") << ")";

    const std::string scene = dir.file("zahlen.ztr");
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(Shows("Save As")) << "screen: " << Keep("save");
    ASSERT_TRUE(x.AcceptNewDialog(QString::fromStdString(scene), "Save As", scene))
        << "screen: " << Keep("save-name");
    ASSERT_TRUE(Shows("Zintra - zahlen")) << "not saved (screen: " << Keep("saved") << ")";
    EXPECT_TRUE(SaveButtonShows("Zintra - zahlen", unchanged))
        << "Save is still offered (screen: " << Keep("saved-save") << ")";
    // The close asks nothing: the program ends.
    ASSERT_TRUE(x.CloseProgram()) << "the close asked (screen: " << Keep("close") << ")";
    EXPECT_EQ(Keys(scene, "Zahlen"), kKeys);

    // Started on the file: a script finds the group by the name the tree
    // shows, with its key at slot 3, and names it so; the save keeps that.
    {
        std::ofstream check(dir.file("data") + "/zintra/Scripts/Check.zs", std::ios::binary);
        check << "Language = VBScript\r\nSub Main(Zintra)\r\n"
                 "Set root = Zintra.GetActiveScene().GetRootGroup()\r\n"
                 "For i = 0 To root.GetChildCount() - 1\r\n"
                 " Set c = root.GetChild(i)\r\n"
                 " If c.GetName() = \"Zahlen\" Then\r\n"
                 "  For k = 0 To c.GetPositionKeyFrameCount() - 1\r\n"
                 "   c.GetPositionKeyFrame k, t, px, py, pz\r\n"
                 "   If t = 3 And px = 0.5 And py = -1.25 And pz = 0 Then found = True\r\n"
                 "  Next\r\n"
                 "  If found Then c.SetName \"Zahlen am Platz\"\r\n"
                 " End If\r\n"
                 "Next\r\nEnd Sub\r\n";
    }
    ASSERT_TRUE(Start(scene, "Zintra - zahlen")) << "not opened (screen: " << Keep("reopen") << ")";
    EXPECT_TRUE(SaveButtonShows("Zintra - zahlen", unchanged)) << "screen: " << Keep("reopened");
    RunScript(0);
    ASSERT_TRUE(Shows("Zintra - zahlen")) << "screen: " << Keep("check");
    x.Keys({"ctrl+s"});
    x.Settled();
    ASSERT_TRUE(x.CloseProgram()) << "the close asked (screen: " << Keep("check-close") << ")";
    EXPECT_EQ(Keys(scene, "Zahlen am Platz"), kKeys);
}

INSTANTIATE_TEST_SUITE_P(Locales, ScriptGroupXJourney, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) {
                             return std::string(info.param) == "C" ? "C" : "German";
                         });

}  // namespace
