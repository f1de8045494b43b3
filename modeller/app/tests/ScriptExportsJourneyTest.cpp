// A Tools-menu script that exports: the main window's writer runs only for
// paths inside the scene's folder or the documents folder.
#include "JourneyHarness.h"

namespace journey {

namespace fs = std::filesystem;

TEST_F(JourneyTest, AToolsScriptExportsOnlyWhereTheUserKeepsDocuments) {
    const fs::path document = dir.path() / "scene", documents = dir.path() / "documents",
                   elsewhere = dir.path() / "elsewhere";
    for (const auto& d : {document, documents, elsewhere}) fs::create_directories(d);
    // Both links sit in allowed folders but lead out of them, so a check on the path's text alone
    // would let them through. The second one's target does not exist: a write through it would
    // create a file in elsewhere, which the emptiness check at the end would notice.
    fs::create_directory_symlink(elsewhere, document / "link");
    fs::create_symlink(elsewhere / "profile", documents / "profile.x");
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);

    // The scene is opened from the models folder; saving it under document is what makes that
    // folder the scene's own, so this has to come before the script runs.
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    prompts->AnswerSave((document / "exports.ztr").string());
    Trigger(w.Action("File.Save"));
    ASSERT_TRUE(fs::exists(document / "exports.ztr"));

    // Each export's error number, in order, becomes the first group's name.
    const std::vector<std::string> paths = {
        (document / "kept.x").string(),
        (documents / "sub" / ".." / "also kept.x").string(),
        (elsewhere / "outside.x").string(),
        (document / ".." / "elsewhere" / "climbed.x").string(),
        (document / "link" / "linked.x").string(),
        (documents / "profile.x").string(),
        "",
    };
    std::string script =
        "Language = VBScript\nSub Main(Zintra)\n  Dim root, result\n"
        "  Set root = Zintra.GetActiveScene().GetRootGroup()\n"
        "  On Error Resume Next\n";
    // With On Error Resume Next a refused export does not end the script, and Err keeps its number
    // until cleared. Without Err.Clear, a 70 could be counted again for the next path.
    for (const auto& p : paths)
        script += "  Err.Clear\n  root.ExportToDirectX \"" + p +
                  "\", False, False, False, True\n  result = result & Err.Number & \";\"\n";
    script += "  Err.Clear\n  root.ExportToTrainSimulator \"" + (elsewhere / "train.s").string() +
              "\", 1, \"\"\n  result = result & Err.Number\n"
              "  root.GetChild(0).SetName result\nEnd Sub";
    const std::string name = "JourneyExports";
    modScripting::WriteScriptFile(modScripting::ScriptPath(name), script);
    // The script file was written straight to disk after the menus were built, so its Run entry
    // appears only after a refresh.
    w.ToolsScripts().RefreshScriptMenus();
    QAction* run = nullptr;
    for (QAction* a : w.ToolsScripts().ScriptMenus().Entries(scripting::ScriptMenus::Run))
        if (a->isVisible() && a->text().toStdString() == name) run = a;
    ASSERT_NE(run, nullptr);
    Trigger(run);

    std::string result;
    // The semicolons tell the renamed group from the other tree items; if the script never got as
    // far as SetName, result stays empty and the comparison fails.
    for (QTreeWidgetItem* item : Items(Panel(w).treHierarchy()))
        if (item->text(0).contains(';')) result = item->text(0).toStdString();
    // Seven DirectX exports in the order of paths, then the TrainSimulator one: the first two
    // succeed, and the other six, the empty path among them, give 70, VBScript's "Permission
    // denied".
    EXPECT_EQ(result, "0;0;70;70;70;70;70;70");
    EXPECT_TRUE(fs::exists(document / "kept.x"));
    // The sub folder is never created, so the ".." has to be resolved in the path itself for the
    // file to land here.
    EXPECT_TRUE(fs::exists(documents / "also kept.x"));
    // Nothing was written anywhere else, nor through the links.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(dir.path() / "climbed.x"));
    unsetenv("XDG_DOCUMENTS_DIR");
    prompts->AnswerMsgBox(win::vbNo);  // the renamed group is not saved
}

}  // namespace journey
