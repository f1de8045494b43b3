// An outside plug-in from the Tools menu that keeps its data in the scene.
#include "JourneyHarness.h"
#include "ProgramFolderCopies.h"

namespace journey {

// Tools > Use Plug-in with a plug-in put into the program's Plugins folder:
// it renames a group through the object model and keeps its user data in
// the scene, and both come back with the saved scene.
TEST_F(JourneyTest, AnOutsidePlugInFromTheToolsMenuKeepsItsDataInTheScene) {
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
    auto item = [&]() -> QAction* {
        for (QAction* a : w.Menu("UsePlugin")->actions())
            if (a->isVisible() && a->text() == "Renamer Tool") return a;
        return nullptr;
    };
    ASSERT_NE(item(), nullptr);
    auto stored = [](frmMain& window) {
        std::string text;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        modDataBase::GetExtendedAttributes(*window.Scene()->dbsScene(), "Renamer", text, singles,
                                           longs);
        return text;
    };
    auto renamed = [&](frmMain& window) {
        for (QTreeWidgetItem* node : Items(Panel(window).treHierarchy()))
            if (node->text(0) == "Renamed by plug-in") return true;
        return false;
    };
    Trigger(item());
    EXPECT_TRUE(renamed(w));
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
    EXPECT_TRUE(renamed(again));
    EXPECT_EQ(stored(again), "first+again");
    EXPECT_TRUE(again.ToolsScripts().PluginLoadReport().empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A plug-in copied only in part (the copy stopped after two pages) is left out of
// the menu with its reason, and the program starts with the whole one.
TEST_F(JourneyTest, APlugInCutShortIsLeftOutAndTheProgramStarts) {
    const std::string bin = dir.file("bin");
    LinkProgramFolderWithOwnPlugins(bin);
    const std::string whole = std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so";
    ASSERT_TRUE(win::CopyFile(whole, bin + "/Plugins/Renamer.so"));
    ASSERT_TRUE(win::CopyFile(whole, bin + "/Plugins/Cut.so"));
    std::filesystem::resize_file(bin + "/Plugins/Cut.so", 8192);
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    QStringList items;
    for (QAction* a : w.Menu("UsePlugin")->actions())
        if (a->isVisible()) items << a->text();
    EXPECT_EQ(items, QStringList{"Renamer Tool"});
    const auto& report = w.ToolsScripts().PluginLoadReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].File, "Cut.so");
    EXPECT_NE(report[0].Reason.find("cut short"), std::string::npos) << report[0].Reason;
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
