// An outside plug-in from the Tools menu that keeps its data in the scene.
#include "JourneyHarness.h"
#include "ProgramFolderCopies.h"

#include <com/testing/DamagedLibrary.h>
#include <util/AppSettings.h>

#include <dlfcn.h>

#include <QHelpEvent>
#include <QToolTip>

#include <fstream>
#include <functional>
#include <map>

namespace journey {

// The journeys of the Renamer test plug-in: its Tools menu item, and what it
// does to the scene.
class PlugInsJourney : public JourneyTest {
protected:
    // Tools > Use Plug-in > Renamer Tool, or null while it is not listed.
    static QAction* RenamerItem(frmMain& w) {
        for (QAction* a : w.Menu("UsePlugin")->actions())
            if (a->isVisible() && a->text() == "Renamer Tool") return a;
        return nullptr;
    }
    // Whether the plug-in has renamed a group of the scene.
    static bool Renamed(frmMain& w) {
        for (QTreeWidgetItem* node : Items(Panel(w).treHierarchy()))
            if (node->text(0) == "Renamed by plug-in") return true;
        return false;
    }
    // The plug-in run from the menu renames a group.
    static void ExpectTheRenamerRuns(frmMain& w) {
        QAction* item = RenamerItem(w);
        ASSERT_NE(item, nullptr);
        Trigger(item);
        EXPECT_TRUE(Renamed(w));
    }
};

// Tools > Use Plug-in with a plug-in put into the program's Plugins folder:
// it renames a group through the object model and keeps its user data in
// the scene, and both come back with the saved scene.
TEST_F(PlugInsJourney, AnOutsidePlugInFromTheToolsMenuKeepsItsDataInTheScene) {
    const std::string bin = dir.file("bin");
    LinkProgramFolderWithOwnPlugins(bin);
    ASSERT_TRUE(win::CopyFile(std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so",
                              bin + "/Plugins/Renamer.so"));
    win::SetProgramFolder(bin);

    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_TRUE(w.Menu("UsePlugin")->menuAction()->isVisible());
    const QList<QAction*> tools = w.Menu("Tools")->actions();
    ASSERT_GE(tools.size(), 3);
    EXPECT_EQ(tools[0], w.Menu("UsePlugin")->menuAction());
    EXPECT_TRUE(tools[1]->isSeparator());
    EXPECT_EQ(tools[2], w.Menu("RunScript")->menuAction());
    auto item = [&] { return RenamerItem(w); };
    ASSERT_NE(item(), nullptr);
    auto stored = [](frmMain& window) {
        std::string text;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        modDataBase::GetExtendedAttributes(*window.Scene()->dbsScene(), "Renamer", text, singles,
                                           longs);
        return text;
    };
    Trigger(item());
    EXPECT_TRUE(Renamed(w));
    EXPECT_FALSE(w.Action("Edit.Undo")->isEnabled());
    EXPECT_EQ(stored(w), "first");
    Trigger(item());
    EXPECT_EQ(stored(w), "first+again");

    // An item's script (Component Script, Group Script) opens the editor
    // captioned once with "Script - ".
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(w.Scene()->Scripts().EditScript("Script - Cube", "", 1, 0));
    EXPECT_EQ(caption, "Script - Cube");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "plugged.ztr", before);
    EXPECT_TRUE(Renamed(again));
    EXPECT_EQ(stored(again), "first+again");
    EXPECT_TRUE(again.ToolsScripts().PluginLoadReport().empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A program folder at `bin` with its own Plugins folder holding Renamer.so;
// the built plug-in's path.
std::string ProgramFolderWithRenamer(const std::string& bin) {
    LinkProgramFolderWithOwnPlugins(bin);
    const std::string whole = std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so";
    EXPECT_TRUE(win::CopyFile(whole, bin + "/Plugins/Renamer.so"));
    return whole;
}

QStringList VisibleItems(const QMenu& menu) {
    QStringList items;
    for (QAction* a : menu.actions())
        if (a->isVisible()) items << a->text();
    return items;
}

// A plug-in copied only in part (the copy stopped after two pages) is left out of
// the menu with its reason, and the program starts with the whole one.
TEST_F(PlugInsJourney, APlugInCutShortIsLeftOutAndTheProgramStarts) {
    const std::string bin = dir.file("bin");
    const std::string whole = ProgramFolderWithRenamer(bin);
    ASSERT_TRUE(win::CopyFile(whole, bin + "/Plugins/Cut.so"));
    std::filesystem::resize_file(bin + "/Plugins/Cut.so", 8192);
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    EXPECT_EQ(VisibleItems(*w.Menu("UsePlugin")), QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].File, "Cut.so");
    EXPECT_NE(report[0].Reason.find("cut short"), std::string::npos) << report[0].Reason;
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A plug-in damaged in its headers (not cut short) would end the program in
// the loader: it is tried in a child, left out with its reason, and shown so
// under Tools > Options > Plug-Ins, while the whole one is in the menu.
TEST_F(PlugInsJourney, ADamagedPlugInIsLeftOutWithItsReasonAndTheProgramStarts) {
    const std::string bin = dir.file("bin");
    const std::string whole = ProgramFolderWithRenamer(bin);
    com::testing::WriteDamagedCopy(whole, bin + "/Plugins/Damaged.so",
                                   com::testing::Damage::SecondLoadEmpty);
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    EXPECT_EQ(VisibleItems(*w.Menu("UsePlugin")), QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].File, "Damaged.so");
    const std::string reason = "the library ends the program when loaded";
    EXPECT_NE(report[0].Reason.find(reason), std::string::npos) << report[0].Reason;

    // The Plug-Ins page lists it after the whole one, with nothing to tick,
    // and OK stores no setting for it.
    bool shown = false;
    win::SetModalRunner([&](QDialog& d) {
        auto* options = qobject_cast<frmOptions*>(&d);
        if (!options) return int(QDialog::Rejected);
        shown = true;
        const platformui::FlexGrid& grid = *options->msgPlugIns.Grid;
        EXPECT_EQ(grid.Rows(), 3);
        EXPECT_EQ(grid.TextMatrix(1, 0), "Renamer Tool");
        EXPECT_EQ(grid.TextMatrix(2, 0), "Unable to load plugin: " + report[0].Reason);
        EXPECT_EQ(grid.TextMatrix(2, 2), "Damaged.so");
        EXPECT_FALSE(grid.CellPicture(1, 3).isNull());
        EXPECT_TRUE(grid.CellPicture(2, 3).isNull());
        // Its whole reason shows under the pointer.
        int y = 0;
        while (y < grid.height() && grid.RowAt(y) != 2) ++y;
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, y), grid.mapToGlobal(QPoint(4, y)));
        QApplication::sendEvent(options->msgPlugIns.Grid, &hover);
        EXPECT_EQ(QToolTip::text().toStdString(), grid.TextMatrix(2, 0));
        options->cmdOK_Click();
        return d.result();
    });
    Trigger(w.Action("Tools.Options"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(win::GetSetting(util::kSettingsApp, "Damaged", "PlugIn", "none"), "none");
    EXPECT_EQ(win::GetSetting(util::kSettingsApp, "Renamer", "PlugIn", "none"), "Enabled");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

std::vector<std::string> FileLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ReasonFor(const std::vector<Zintra6::PluginSkipped>& report, const std::string& file) {
    for (const auto& skipped : report)
        if (skipped.File == file) return skipped.Reason;
    return "(not left out)";
}

// Copies of a plug-in beside it register its class again: the program starts
// with the plug-in listed once, made by the first file's code, and each copy
// is left out with its reason, a damaged one too.
TEST_F(PlugInsJourney, CopiesOfAPlugInBesideItAreLeftOutAndItIsListedOnce) {
    const std::string bin = dir.file("bin");
    const std::string whole = ProgramFolderWithRenamer(bin);
    for (const char* copy : {"renamer.so", "Renamer copy.so"})
        ASSERT_TRUE(win::CopyFile(whole, bin + "/Plugins/" + copy));
    com::testing::WriteDamagedCopy(whole, bin + "/Plugins/Renamer damaged.so",
                                   com::testing::Damage::SecondLoadEmpty);
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    EXPECT_EQ(VisibleItems(*w.Menu("UsePlugin")), QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    ASSERT_EQ(report.size(), 3u);
    // Which of the two names of one class comes first is the folder's order.
    const bool lowerLeftOut = ReasonFor(report, "renamer.so") != "(not left out)";
    const std::string leftOut = lowerLeftOut ? "renamer.so" : "Renamer.so";
    const std::string kept = lowerLeftOut ? "Renamer.so" : "renamer.so";
    EXPECT_EQ(ReasonFor(report, leftOut),
              "its class ZintraPlugin.Renamer is registered already by " + kept);
    EXPECT_EQ(ReasonFor(report, "Renamer copy.so"), "does not register ZintraPlugin.Renamer copy");
    EXPECT_EQ(ReasonFor(report, "Renamer damaged.so").rfind("the library ends the program", 0), 0u);
    // The copies stay loaded, as their code has run, with no factory.
    for (const std::string& copy : {leftOut, std::string("Renamer copy.so")})
        EXPECT_NE(dlopen((bin + "/Plugins/" + copy).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
            << copy;
    ExpectTheRenamerRuns(w);
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // the renamed scene is not kept
}

// The options dialog that `open` opens lists each file of `reasons` on its
// Plug-Ins page as left out for its reason.
void ExpectListedAsLeftOut(const std::function<void()>& open,
                           const std::map<std::string, std::string>& reasons) {
    std::vector<std::string> rows;
    win::SetModalRunner([&](QDialog& d) {
        if (auto* options = qobject_cast<frmOptions*>(&d)) {
            const platformui::FlexGrid& grid = *options->msgPlugIns.Grid;
            for (int r = 1; r < grid.Rows(); ++r) rows.push_back(grid.TextMatrix(r, 0));
        }
        return int(QDialog::Rejected);
    });
    open();
    for (const auto& [file, reason] : reasons)
        EXPECT_NE(std::find(rows.begin(), rows.end(), "Unable to load plugin: " + reason),
                  rows.end())
            << file;
}

// Plug-ins that hang as they load, end the process that loads them or start a
// process of their own: each is tried once, side by side, and left out with
// its reason in the Plug-Ins list; Tools > Options does not try them again,
// and nothing they started lives on.
TEST_F(PlugInsJourney, PlugInsThatHangOrStartAProcessAreTriedOnceAndLeaveNothingRunning) {
    const std::string bin = dir.file("bin");
    ProgramFolderWithRenamer(bin);
    const std::map<std::string, std::string> hostile = {
        {"Loops.so", "the library does not finish loading (no end after 10 s)"},
        {"Stops.so", "the library does not finish loading (no end after 10 s)"},
        {"Exits.so", "the library ends the program when loaded (exit 0)"},
        {"Helper.so", "the library starts a process that lives on when loaded"},
        {"LeavesGroup.so", "the library does not finish loading (no end after 10 s)"},
        {"SessionHangs.so", "the library does not finish loading (no end after 10 s)"},
    };
    const std::map<std::string, std::string> built = {
        {"Loops.so", "hostile_loops.so"},
        {"Stops.so", "hostile_stops.so"},
        {"Exits.so", "hostile_exits.so"},
        {"Helper.so", "hostile_fork.so"},
        {"LeavesGroup.so", "hostile_leaves_group.so"},
        {"SessionHangs.so", "hostile_session_hangs.so"}};
    for (const auto& [file, from] : built)
        ASSERT_TRUE(
            win::CopyFile(std::string(ZCOM_HOSTILE_DIR) + "/" + from, bin + "/Plugins/" + file));
    const std::string loads = dir.file("loads"), pids = dir.file("pids");
    setenv("HOSTILE_LOG", loads.c_str(), 1);
    setenv("HOSTILE_PIDS", pids.c_str(), 1);
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    EXPECT_EQ(VisibleItems(*w.Menu("UsePlugin")), QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    EXPECT_EQ(report.size(), hostile.size());
    for (const auto& [file, reason] : hostile) EXPECT_EQ(ReasonFor(report, file), reason);
    EXPECT_EQ(FileLines(loads).size(), hostile.size());
    // The helpers, and the checkers that moved to another group, are gone.
    std::vector<std::string> started = FileLines(pids);
    EXPECT_EQ(started.size(), 3u);
    for (const std::string& pid : FileLines(loads)) started.push_back(pid);
    for (const std::string& pid : started) {
        std::ifstream stat("/proc/" + pid + "/stat");
        const std::string state((std::istreambuf_iterator<char>(stat)), {});
        EXPECT_TRUE(state.empty() || state.substr(state.rfind(')') + 2, 1) == "Z") << state;
    }

    ExpectListedAsLeftOut([&] { Trigger(w.Action("Tools.Options")); }, hostile);
    EXPECT_EQ(FileLines(loads).size(), hostile.size());
    unsetenv("HOSTILE_LOG");
    unsetenv("HOSTILE_PIDS");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A plug-in damaged in one byte of its headers (its read-write segment made
// PT_NULL, which a trial may survive) and a copy of a plug-in whose library
// starts a thread at load, named as a file manager names a copy: both are left
// out with their reasons and listed so under Tools > Options > Plug-Ins, and
// the program goes on with the whole one while the copy's thread runs.
TEST_F(PlugInsJourney, APlugInDamagedInOneByteAndACopyThatStartsAThreadAreLeftOut) {
    const std::string bin = dir.file("bin");
    const std::string whole = ProgramFolderWithRenamer(bin);
    com::testing::WriteDamagedCopy(whole, bin + "/Plugins/Renamer damaged.so",
                                   com::testing::Damage::WritableLoadNull);
    ASSERT_TRUE(win::CopyFile(std::string(ZCOM_HOSTILE_DIR) + "/hostile_spins.so",
                              bin + "/Plugins/Spinner copy.so"));
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    EXPECT_EQ(VisibleItems(*w.Menu("UsePlugin")), QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    EXPECT_EQ(report.size(), 2u);
    const std::map<std::string, std::string> reasons = {
        {"Renamer damaged.so",
         "the library's headers are damaged: a relocation writes outside the segments it maps "
         "writable"},
        {"Spinner copy.so", "does not register ZintraPlugin.Spinner copy"}};
    for (const auto& [file, reason] : reasons) EXPECT_EQ(ReasonFor(report, file), reason);

    ExpectListedAsLeftOut([&] { Trigger(w.Action("Tools.Options")); }, reasons);
    ExpectTheRenamerRuns(w);
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // the renamed scene is not kept
}

}  // namespace journey
