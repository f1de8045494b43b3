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

}  // namespace journey
