// Plug-in files whose damage neither the header check nor the loader sees,
// and files crafted to cost the header check much, at a user's first start.
#include "JourneyHarness.h"
#include "ProgramFolderCopies.h"

#include <com/testing/CraftedLibrary.h>
#include <com/testing/LibraryBytes.h>

#include <elf.h>

namespace journey {

// A copy of the Renamer whose entry point calls through a slot the loader
// never filled, and a file of thousands of segments, are left out at the
// first start with their reasons: the program starts with the whole Renamer
// in the menu and lists the two under Tools > Options > Plug-Ins.
TEST_F(JourneyTest, APlugInWhoseEntryEndsItsProcessIsLeftOutAtTheFirstStart) {
    const std::string bin = dir.file("bin");
    LinkProgramFolderWithOwnPlugins(bin);
    const std::string whole = std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so";
    ASSERT_TRUE(win::CopyFile(whole, bin + "/Plugins/Renamer.so"));
    com::testing::LibraryBytes calls(whole);
    calls.SetValue(DT_PLTRELSZ, 0);
    calls.Write(bin + "/Plugins/Calls.so");
    com::testing::WriteCraftedLibrary(
        bin + "/Plugins/Crafted.so",
        {9362, uint64_t(1) << 30, {}, com::testing::EveryWord(0x10000, 64000)});
    win::SetProgramFolder(bin);

    frmMain& w = Start("");
    QStringList items;
    for (QAction* a : w.Menu("UsePlugin")->actions())
        if (a->isVisible()) items << a->text();
    EXPECT_EQ(items, QStringList{"Renamer Tool"});
    std::map<std::string, std::string> reasons;
    for (const auto& skipped : w.ToolsScripts().PluginLoadReport())
        reasons[skipped.File] = skipped.Reason;
    const std::map<std::string, std::string> expected = {
        {"Calls.so", "the library ends the program when loaded (SIGSEGV)"},
        {"Crafted.so",
         "the library's headers are damaged: it names 9363 loadable segments, more than a "
         "library has"},
    };
    EXPECT_EQ(reasons, expected);

    std::map<std::string, std::string> listed;
    win::SetModalRunner([&](QDialog& d) {
        auto* options = qobject_cast<frmOptions*>(&d);
        if (!options) return int(QDialog::Rejected);
        const platformui::FlexGrid& grid = *options->msgPlugIns.Grid;
        for (int row = 1; row < grid.Rows(); ++row)
            listed[grid.TextMatrix(row, 2)] = grid.TextMatrix(row, 0);
        return int(QDialog::Rejected);
    });
    Trigger(w.Action("Tools.Options"));
    EXPECT_EQ(listed["Renamer.so"], "Renamer Tool");
    for (const auto& [file, reason] : expected)
        EXPECT_EQ(listed[file], "Unable to load plugin: " + reason) << file;
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
