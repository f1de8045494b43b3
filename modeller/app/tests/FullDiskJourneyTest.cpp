// Full disks as a user meets them: the home, where the working copy and the
// folders last used are kept, on a small file system that fills while the
// scene's own folder has room; and a folder of the user's that is full. Each
// refusal names the file the user gave and the full disk, the program and
// its scene go on, nothing staged is left and an old file stays whole.
#include "FileBytes.h"
#include "JourneyHarness.h"
#include "SmallDisk.h"

#include <documents/ComponentDrop.h>
#include <program/WriteFailure.h>

#include <unistd.h>

namespace journey {
namespace {

namespace fs = std::filesystem;

class FullDiskJourney : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    }
};

// Save As and Save of a new scene with the home full: the save names the
// file chosen and the working copy's place as the one that is full; nothing
// is written and the scene keeps its name. Once the home has room the same
// save goes through.
TEST_F(FullDiskJourney, AFullHomeIsToldAtSaveAndTheSaveGoesThroughOnceThereIsRoom) {
    const SmallDisk home(dir.file("home"), "8m");
    ASSERT_TRUE(home.mounted);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path + "/cache").c_str(), 1);
    frmMain& w = Start("");
    const QString title = w.windowTitle();
    const std::string copy = w.Documents().WorkingCopyFile();
    ASSERT_EQ(copy.rfind(home.path + "/cache/", 0), 0u) << copy;
    const std::string scene = dir.file("scene.ztr");

    ASSERT_TRUE(home.Fill());
    struct Save {
        const char* what;
        const char* action;
    };
    const Save saves[] = {{"Save As", "File.SaveAs"}, {"Save of a changed scene", "File.Save"}};
    for (const Save& s : saves) {
        SCOPED_TRACE(s.what);
        w.Documents().SetChanged(true);
        prompts->AnswerSave(scene).AnswerMsgBox(win::vbOK);
        Trigger(w.Action(s.action));
        EXPECT_EQ(prompts->Shown().back().text, "The scene could not be saved to " + scene +
                                                    ": its working copy " + copy +
                                                    " could not be written: " + kDiskFull + ".");
        EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
        EXPECT_FALSE(fs::exists(scene));
        EXPECT_EQ(w.Documents().FileName(), "");
        EXPECT_TRUE(w.Documents().Changed());
        EXPECT_EQ(w.windowTitle(), title);
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".~z", 0), 0u) << entry.path();

    home.Empty();
    const size_t shown = prompts->Shown().size();
    prompts->AnswerSave(scene);
    Trigger(w.Action("File.Save"));
    EXPECT_EQ(prompts->Shown().size(), shown + 1) << prompts->Shown().back().text;
    EXPECT_EQ(w.Documents().FileName(), scene);
    EXPECT_FALSE(w.Documents().Changed());
    EXPECT_TRUE(fs::exists(scene));
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Every File > Export item and the views' Export Selection over an old file
// in a full folder, and onto a new name there: the box names the file the
// user gave (never a staged one) and the full disk; the old file stays whole
// and nothing is left beside it.
TEST_F(FullDiskJourney, EveryExportOntoAFullDiskNamesTheFileAndTheFullDisk) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    const SmallDisk full(dir.file("full"), "2m");
    ASSERT_TRUE(full.mounted);
    frmMain& w = Start(model);
    const QString title = w.windowTitle();
    struct Export {
        const char* item;
        const char* extension;
        bool selection;
        std::string lead;
    };
    const Export exports[] = {
        {"mnuFileExport3DStudio", "3ds", false, program::kExportFailed},
        {"mnuFileExportAutoCAD", "dxf", false, program::kExportFailed},
        {"mnuFileExportDirectXFrameHierarchy", "x", false, program::kExportFailed},
        {"mnuFileExportLightWave", "lwo", false, program::kExportFailed},
        {"mnuFileExportPOVRay", "pov", false, program::kExportFailed},
        {"mnuFileExportRAW", "raw", false, program::kExportFailed},
        {"mnuFileExportRenderMan", "rib", false, program::kExportFailed},
        {"mnuFileExportRenderWare", "rwx", false, program::kExportFailed},
        {"mnuFileExportTruespace", "cob", false, program::kExportFailed},
        {"mnuFileExportVRML", "wrl", false, program::kExportFailed},
        {"mnuFileExportWavefront", "obj", false, program::kExportFailed},
        {"mnuFileExportWorldToolKit", "nff", false, program::kExportFailed},
        {"mnuExportObjectZintra", "zto", true, "The object could not be saved."},
        {"mnuExportObjectDirectX", "x", true, program::kExportFailed},
        {"mnuExportNeutralObjectFormat", "nof", true, program::kExportFailed},
    };
    // The old files first, while there is room.
    for (const Export& e : exports) {
        std::ofstream(full.path + "/old-" + e.item + "." + e.extension) << "OLD " << e.item;
    }
    ASSERT_TRUE(full.Fill());
    for (const Export& e : exports) {
        for (const char* name : {"old-", "new-"}) {
            const std::string target = full.path + "/" + name + e.item + "." + e.extension;
            SCOPED_TRACE(target);
            const bool old = fs::exists(target);
            prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
            if (e.selection) {
                ClickNode(w, ObjectKeys(w).front());
                ASSERT_TRUE(w.ActiveMeshBuilder());
                w.ViewMulti()->plexeView(0).MenuCommand(e.item);
                Settle();
            } else {
                Trigger(w.findChild<QAction*>(e.item));
            }
            EXPECT_EQ(prompts->Shown().back().text,
                      e.lead + " The file " + target + " could not be written: " + kDiskFull);
            EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
            if (old)
                EXPECT_EQ(Bytes(target), std::string("OLD ") + e.item);
            else
                EXPECT_FALSE(fs::exists(target));
            EXPECT_EQ(full.Staged(), std::vector<std::string>());
            EXPECT_EQ(w.windowTitle(), title);
        }
    }
    if (w.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The exports that go through a temporary OBJ, into a folder with room while
// the home, which holds the temporary folder, is full: the words name the
// user's file and the full temporary folder, never the temporary OBJ.
TEST_F(FullDiskJourney, ConvertedExportsOnAFullHomeNameTheFileAndTheTemporaryFolder) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    const SmallDisk home(dir.file("home"), "8m");
    ASSERT_TRUE(home.mounted);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path + "/cache").c_str(), 1);
    frmMain& w = Start(model);
    const std::string temp = win::TempFolder();
    ASSERT_EQ(temp.rfind(home.path + "/", 0), 0u) << temp;
    const auto own = win::ListFiles(temp, "~ZTR*");  // the program's own files
    ASSERT_TRUE(home.Fill());
    const std::pair<const char*, const char*> exports[] = {
        {"mnuFileExportRenderWare", "rwx"},
        {"mnuFileExportTruespace", "cob"},
        {"mnuFileExportVRML", "wrl"},
    };
    for (const auto& [item, extension] : exports) {
        const std::string target = dir.file(std::string("scene.") + extension);
        SCOPED_TRACE(target);
        prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
        Trigger(w.findChild<QAction*>(item));
        const std::string said = prompts->Shown().back().text;
        EXPECT_EQ(said, std::string(program::kExportFailed) + " The file " + target +
                            " could not be written: the folder for temporary files, " + temp +
                            ", where the export is put together first, is full");
        EXPECT_EQ(said.find("~ZTR"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_EQ(win::ListFiles(temp, "~ZTR*"), own);
    home.Empty();
    if (w.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A light dropped with the home nearly full (50 KB left, as a user meets
// it): the light comes in, the warning names the disk of the working copy in
// the home and says the light stays, never that the drop was left off; once
// the home has room the save keeps the light. With the home full to the last
// page the drop adds nothing and says so.
TEST_F(FullDiskJourney, ALightDroppedOnANearlyFullHomeIsToldAsItStands) {
    const SmallDisk home(dir.file("home"), "8m");
    ASSERT_TRUE(home.mounted);
    const std::string was = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path + "/cache").c_str(), 1);
    frmMain& w = Start("");
    const std::string copy = w.Documents().WorkingCopyFile();
    const int32_t lights = w.Scene()->colLights().Count();
    const PaletteDrop drop = ComponentsDropOf(w, "1031|-8355712|");
    ASSERT_TRUE(drop.picture);

    win::testing::LeaveFree(home.path, 50 * 1024);
    prompts->AnswerMsgBox(win::vbOK);
    Drop(w, drop);
    ASSERT_EQ(w.Scene()->colLights().Count(), lights + 1);
    const win::testing::Prompt said = prompts->Shown().back();
    EXPECT_TRUE(said.text == documents::DropDiskFullText(copy, documents::DropLeft::Item) ||
                said.text ==
                    documents::DropDiskFullText(copy, documents::DropLeft::ItemWithoutUndo))
        << said.text;
    EXPECT_NE(said.text.find(copy + " in your home"), std::string::npos) << said.text;
    EXPECT_EQ(said.text.find("left off"), std::string::npos) << said.text;
    EXPECT_EQ(said.style, win::vbExclamation);
    EXPECT_TRUE(w.Documents().Changed());

    ASSERT_TRUE(home.Fill());
    prompts->AnswerMsgBox(win::vbOK);
    Drop(w, drop);
    EXPECT_EQ(w.Scene()->colLights().Count(), lights + 1);
    const std::string refused = prompts->Shown().back().text;
    EXPECT_TRUE(refused == documents::DropDiskFullText(copy, documents::DropLeft::Nothing) ||
                refused == documents::DropDiskFullText(copy, documents::DropLeft::EmptyGroup))
        << refused;

    home.Empty();
    frmMain& again = ReopenedAlike(w, "lit.ztr");
    EXPECT_EQ(again.Scene()->colLights().Count(), lights + 1);
    Close();
    setenv("HOME", was.c_str(), 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace journey
