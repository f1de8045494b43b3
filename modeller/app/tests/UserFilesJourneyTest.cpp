// An installed program's folder is read-only and shared by every user: the
// user's own files (a changed library, a new script, the folders last used)
// go to the user's data folder, are listed beside the shipped ones and are
// there again after a restart; the program folder stays as it was shipped.
#include "JourneyHarness.h"
#include "ProgramFolderCopies.h"

#include <documents/RecentFiles.h>
#include <scene/OperationPluginLoader.h>
#include <util/AppSettings.h>
#include <win/UserFolders.h>

namespace journey {

namespace {

namespace fs = std::filesystem;

// Write permission off (or back on) for the folder and everything in it.
void SetWritable(const fs::path& folder, bool writable) {
    const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(folder, writable ? fs::perms::owner_write : write, change);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), writable ? fs::perms::owner_write : write, change);
}

}  // namespace

// The settings of an earlier start kept the material library by the path of
// the program folder it ran from. Started from another copy of the program,
// the library is this copy's own, and "A" adds to the user's copy of it:
// neither program folder changes and the panel shows the new item.
TEST_F(JourneyTest, ALibraryOfAnotherProgramFolderIsChangedInTheUsersCopy) {
    const fs::path first = dir.file("first"), second = dir.file("second");
    CopyProgramFolder(first);
    CopyProgramFolder(second);
    const std::string key = material_editor::LibraryKey("MaterialLibrary");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key,
                     (first / "Media/Textures/Gems.zlm").string());
    win::SetProgramFolder(second.string());
    const auto firstFiles = Listing(first / "Media"), secondFiles = Listing(second / "Media");
    const fs::path own = fs::path(dir.file("data")) / "zintra" / "Media/Textures/Gems.zlm";

    frmMain& w = Start("");
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    // The earlier folder's library is this folder's own.
    EXPECT_EQ(panel->strMaterialLibraryFileName, (second / "Media/Textures/Gems.zlm").string());
    const int32_t items = panel->lngMaterialLibraryItemCount;
    ASSERT_GT(items, 0);
    ASSERT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());
    panel->cmdMaterialLibraryAdd->click();
    Settle();
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, items + 1);
    EXPECT_EQ(panel->strMaterialLibraryFileName, own.string());
    Close();

    EXPECT_EQ(Listing(first / "Media"), firstFiles);
    EXPECT_EQ(Listing(second / "Media"), secondFiles);
    ASSERT_TRUE(fs::exists(own));
    {
        auto db = dao::DBEngine::OpenDatabase(own.string());
        auto rs = db->OpenRecordset("SELECT COUNT(*) FROM Material");
        EXPECT_EQ(rs->Fields(0)->GetValue().AsLong(), items + 1);
        rs->Close();
        db->Close();
    }

    // The user's copy is what the next start shows.
    frmMain& again = Start("");
    emit again.PanelTabs()->tabBarClicked(1);
    Settle();
    EXPECT_EQ(again.MaterialPanel()->strMaterialLibraryFileName, own.string());
    EXPECT_EQ(again.MaterialPanel()->lngMaterialLibraryItemCount, items + 1);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(JourneyTest, AReadOnlyProgramFolderLosesNothingOfTheUsers) {
    // The program folder's data copied and made read-only, with a script it
    // ships.
    const fs::path bin = dir.file("bin");
    fs::create_directories(bin);
    for (const char* part : {"Media", "Scripts", "System", "Operations", "Plugins", "Filters"})
        if (fs::exists(fs::path(ZINTRA_BIN_DIR) / part))
            fs::copy(fs::path(ZINTRA_BIN_DIR) / part, bin / part, fs::copy_options::recursive);
    fs::create_directories(bin / "Scripts");
    modScripting::WriteScriptFile((bin / "Scripts" / "Shipped.zs").string(),
                                  "Language = VBScript\nSub Main(Zintra)\nEnd Sub");
    SetWritable(bin, false);
    struct Restore {
        fs::path bin;
        ~Restore() { SetWritable(bin, true); }
    } restore{bin};
    win::SetProgramFolder(bin.string());
    const auto shipped = Listing(bin);
    const fs::path data = fs::path(dir.file("data")) / "zintra";
    const std::string ownGems = (data / "Media" / "Textures" / "Gems.zlm").string();

    frmMain& w = Start("");
    // File dialogs start in the user's documents folder.
    prompts->AnswerOpen("");
    Trigger(w.Action("File.Open"));
    ASSERT_FALSE(prompts->Shown().empty());
    EXPECT_EQ(prompts->Shown().back().file.initialFolder, win::DocumentsFolder());

    // "A" of the material library adds to the user's copy of the shipped one.
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->strMaterialLibraryFileName, (bin / "Media/Textures/Gems.zlm").string());
    const int32_t items = panel->lngMaterialLibraryItemCount;
    ASSERT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());
    panel->cmdMaterialLibraryAdd->click();
    Settle();
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, items + 1);
    EXPECT_EQ(panel->strMaterialLibraryFileName, ownGems);
    EXPECT_EQ(panel->cboMaterialLibrary->currentText(), "Gems");

    // A new script is saved in the user's Scripts folder and listed beside
    // the shipped one.
    win::SetModalRunner([&](QDialog& d) {
        auto* editor = qobject_cast<scripting::frmScript*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->txtScript->setPlainText("Language = VBScript\nSub Main(Zintra)\nEnd Sub");
        editor->cmdOK->click();
        return d.result();
    });
    const std::string mine = (data / "Scripts" / "Mine.zs").string();
    prompts->AnswerSave(mine);
    Trigger(w.Action("Tools.CreateScript"));
    EXPECT_EQ(prompts->Shown().back().file.initialFolder, (data / "Scripts").string());
    EXPECT_TRUE(win::FileExists(mine));
    auto listed = [](frmMain& window) {
        std::set<std::string> names;
        for (QAction* a : window.ToolsScripts().ScriptMenus().Entries(scripting::ScriptMenus::Run))
            if (a->isVisible()) names.insert(a->text().toStdString());
        return names;
    };
    EXPECT_EQ(listed(w), (std::set<std::string>{"Mine", "Shipped"}));

    // The folder of a saved scene is the one the next dialog starts in. The
    // scene holds a cube: its document stands for an object document.
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);
    w.ViewMulti()->DragDrop(target, ComponentPicture(w, "100cube.x"), midX, midY);
    Settle();
    const fs::path work = dir.file("work");
    fs::create_directories(work);
    prompts->AnswerSave((work / "scene.ztr").string());
    Trigger(w.Action("File.SaveAs"));
    EXPECT_TRUE(fs::exists(data / "RecentFolders.ini"));

    // "A" of the object library adds to the user's copy of the shipped one,
    // which the library list names once.
    components::frmComponent* parts = w.ComponentPanel();
    const std::string ownObjects = (data / "Media" / "Objects" / "Zintra.zlo").string();
    EXPECT_EQ(parts->Library().strObjectLibraryFile(), (bin / "Media/Objects/Zintra.zlo").string());
    const int32_t objects = parts->lngObjectLibraryCount;
    fs::copy_file(work / "scene.ztr", work / "cube.zto");
    prompts->AnswerOpen((work / "cube.zto").string());
    ASSERT_TRUE(parts->cmdObjectLibraryAdd->isEnabled());
    parts->cmdObjectLibraryAdd->click();
    Settle();
    EXPECT_EQ(parts->lngObjectLibraryCount, objects + 1);
    EXPECT_EQ(parts->Library().strObjectLibraryFile(), ownObjects);
    EXPECT_EQ(parts->cboObjectLibrary->count(), 1);
    EXPECT_EQ(parts->cboObjectLibrary->currentText(), "Zintra");
    Close();

    frmMain& again = Start("");
    prompts->AnswerOpen("");
    Trigger(again.Action("File.Open"));
    EXPECT_EQ(fs::path(prompts->Shown().back().file.initialFolder), work);
    emit again.PanelTabs()->tabBarClicked(1);
    Settle();
    EXPECT_EQ(again.MaterialPanel()->strMaterialLibraryFileName, ownGems);
    EXPECT_EQ(again.MaterialPanel()->lngMaterialLibraryItemCount, items + 1);
    EXPECT_EQ(listed(again), (std::set<std::string>{"Mine", "Shipped"}));
    emit again.PanelTabs()->tabBarClicked(2);
    Settle();
    EXPECT_EQ(again.ComponentPanel()->Library().strObjectLibraryFile(), ownObjects);
    EXPECT_EQ(again.ComponentPanel()->lngObjectLibraryCount, objects + 1);
    Close();

    EXPECT_EQ(Listing(bin), shipped);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A settings folder that takes no write (a file stands where its parent
// folder should be: a read-only mode would not stop root): every start
// shows the program's window with its tools, says once why its settings
// cannot be saved, and the program closes as it should. In between, every
// road that writes a setting works, and what it set reads back.
TEST_F(JourneyTest, ASettingsFolderThatTakesNoWriteLeavesTheProgramWorking) {
    const std::string cube = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(cube), cube);
    std::ofstream(dir.file("config-file")) << "a file, not a folder";
    const std::string root = dir.file("config-file") + "/zintra";
    win::SetSettingsRoot(root);
    const std::string said = std::string(modMain::kUnsavedSettings) + root + ": Not a directory.";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        prompts->AnswerMsgBox(win::vbOK);
        const size_t before = prompts->Shown().size();
        frmMain& w = Start("");
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(prompts->Shown().size(), before + 1);
        EXPECT_EQ(prompts->Shown().back().text, said);
        EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
        EXPECT_FALSE(scene::OperationPluginLoader::Program().Names().empty());

        emit w.PanelTabs()->tabBarClicked(2);
        Settle();
        prompts->AnswerOpen(cube);
        Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
        EXPECT_FALSE(ObjectKeys(w).empty());
        prompts->AnswerOpen("");
        Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
        EXPECT_EQ(fs::path(prompts->Shown().back().file.initialFolder),
                  fs::path(cube).parent_path());
        win::SetModalRunner([start](QDialog& d) {
            auto* options = qobject_cast<frmOptions*>(&d);
            if (!options) return int(QDialog::Rejected);
            options->txtGridSize->setText(QString("2%1").arg(start));
            options->cmdOK_Click();
            return d.result();
        });
        Trigger(w.Action("Tools.Options"));
        EXPECT_EQ(program::GetAppSetting("GridSize"), "2" + std::to_string(start));
        EXPECT_FLOAT_EQ(w.ViewMulti()->plexeView(0).GridSize(), 20 + start);
        const std::string saved = dir.file("scene" + std::to_string(start) + ".ztr");
        prompts->AnswerSave(saved);
        Trigger(w.Action("File.SaveAs"));
        EXPECT_EQ(documents::SortRecentFiles()[0], "&1 " + saved);
        EXPECT_EQ(prompts->Shown().size(), before + 4) << "told once";
        Close();
        EXPECT_EQ(modMain::MainWindow(), nullptr);
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A settings folder that stops taking writes while the program runs: the
// first write refused says so once, the session keeps what it writes, and
// the next start reads what the store took before.
TEST_F(JourneyTest, ASettingsFolderThatStopsTakingWritesIsSaidOnce) {
    frmMain& w = Start("");
    const size_t before = prompts->Shown().size();
    program::SaveAppSetting("GridSize", "7");
    fs::rename(dir.file("config"), dir.file("config-aside"));
    std::ofstream(dir.file("config")) << "a file, not a folder";
    prompts->AnswerMsgBox(win::vbOK);
    for (const char* size : {"8", "9"}) {
        win::SetModalRunner([size](QDialog& d) {
            auto* options = qobject_cast<frmOptions*>(&d);
            if (!options) return int(QDialog::Rejected);
            options->txtGridSize->setText(size);
            options->cmdOK_Click();
            return d.result();
        });
        Trigger(w.Action("Tools.Options"));
        EXPECT_EQ(program::GetAppSetting("GridSize"), size);
    }
    ASSERT_EQ(prompts->Shown().size(), before + 1);
    EXPECT_EQ(prompts->Shown().back().text,
              std::string(modMain::kUnsavedSettings) + dir.file("config") + ": Not a directory.");
    Close();
    fs::remove(dir.file("config"));
    fs::rename(dir.file("config-aside"), dir.file("config"));
    win::SetSettingsRoot(dir.file("elsewhere"));  // another session
    win::SetSettingsRoot(dir.file("config"));
    EXPECT_EQ(program::GetAppSetting("GridSize"), "7");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The settings folder vanishes while the program runs (a file stands in its
// place), then comes back with another program's setting in it: Options shows
// the user's Undo Entries throughout, the recent files keep their older
// entries, the tip the user switched off stays off, and the store then holds
// what this run set over the other program's, never a default.
TEST_F(JourneyTest, ASettingsFolderThatVanishesAndComesBackKeepsTheUsersValues) {
    const std::string ini = dir.file("config/registry/HKEY_CURRENT_USER.ini");
    const std::string key = "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\";
    program::SaveAppSetting("TipOfTheDay", "0");
    frmMain& w = Start("");
    std::string shown;
    auto options = [&](const char* undo) {
        win::SetModalRunner([&, undo](QDialog& d) {
            auto* o = qobject_cast<frmOptions*>(&d);
            if (!o) return int(QDialog::Rejected);
            shown = o->txtUndoEntries->text().toStdString();
            if (undo) o->txtUndoEntries->setText(undo);
            o->cmdOK_Click();
            return d.result();
        });
        Trigger(w.Action("Tools.Options"));
    };
    auto saveAs = [&](const std::string& name) {
        prompts->AnswerSave(dir.file(name));
        Trigger(w.Action("File.SaveAs"));
    };
    options("55");
    saveAs("a.ztr");
    saveAs("b.ztr");
    std::string text;
    ASSERT_TRUE(win::ReadFile(ini, text));
    EXPECT_NE(text.find("UndoEntries=55"), std::string::npos) << text;

    fs::rename(dir.file("config"), dir.file("config-aside"));
    std::ofstream(dir.file("config")) << "a file, not a folder";
    prompts->AnswerMsgBox(win::vbOK);
    options(nullptr);
    EXPECT_EQ(shown, "55");
    saveAs("c.ztr");
    const auto recent = documents::SortRecentFiles();
    EXPECT_EQ(std::vector<std::string>(recent.begin(), recent.begin() + 3),
              (std::vector<std::string>{"&1 " + dir.file("c.ztr"), "&2 " + dir.file("b.ztr"),
                                        "&3 " + dir.file("a.ztr")}));
    EXPECT_EQ(program::GetAppSetting("TipOfTheDay"), "0");
    const std::string said =
        std::string(modMain::kUnsavedSettings) + dir.file("config") + ": Not a directory.";
    const auto& all = prompts->Shown();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& p) { return p.text == said; }),
              1);

    // Back, with a setting another program wrote meanwhile.
    fs::remove(dir.file("config"));
    fs::rename(dir.file("config-aside"), dir.file("config"));
    std::ofstream(ini, std::ios::app) << key << "SetElsewhere=1\n";
    options(nullptr);
    EXPECT_EQ(shown, "55");
    Close();
    ASSERT_TRUE(win::ReadFile(ini, text));
    const std::string held[] = {"UndoEntries=55", "SetElsewhere=1", "TipOfTheDay=0",
                                "MRUFile2=" + dir.file("a.ztr")};
    for (const std::string& h : held)
        EXPECT_NE(text.find(h), std::string::npos) << h << " in\n" << text;
    EXPECT_EQ(text.find("UndoEntries=100"), std::string::npos) << text;
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
