// Full disks as a user meets them: the home, where the working copy and the
// folders last used are kept, on a small file system that fills while the
// scene's own folder has room; and a folder of the user's that is full. Each
// refusal names the file the user gave and the full disk, the program and
// its scene go on, nothing staged is left and an old file stays whole.
#include "JourneyHarness.h"
#include "SmallDisk.h"

#include <program/WriteFailure.h>

#include <unistd.h>

namespace journey {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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

}  // namespace
}  // namespace journey
