#include "components/frmComponent.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <program/testing/EmptyPanelColumn.h>
#include <scene/testing/SceneFixture.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <win/testing/ScriptedPrompt.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace components::testing {
namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "components_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct TestHost : program::testing::EmptyPanelColumn<ComponentsHost> {
    std::map<int32_t, int32_t> mirrored;
    int32_t lastPanel = -1, arranged = 0, mainHeight = 0;
    int32_t MainInnerHeight() override { return mainHeight; }
    void MirrorSection(int32_t code, int32_t value) override { mirrored[code] = value; }
    void SetLastPanelOpened(int32_t code) override { lastPanel = code; }
    bool ArrangingPanels() override { return false; }
    void ArrangeMainPanels() override { ++arranged; }
    int32_t AlternateSelectionMode() override { return 0; }
    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase&, const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t) override {
        auto& sg = meshedit::SharedSceneGraph();
        auto joined = sg.CreateObject();
        auto objects = group->GetObjects();
        // As the program's collector, which takes the objects of Mesh rows:
        // the camera's display in its group is none (the test's cubes carry
        // no key).
        for (int32_t i = 0; i < objects->GetSize(); ++i)
            if (objects->GetElement(i)->GetAppData() == 0)
                joined->AddObject(objects->GetElement(i));
        return joined;
    }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetTempFolder(dir.path().string());
        win::SetSettingsRoot(dir.path().string());
        modFile::SetApplicationFolder(dir.path().string());
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        panel = std::make_unique<frmComponent>(host);
    }
    void TearDown() override {
        panel.reset();
        win::SetPromptService(previous);
        modFile::SetApplicationFolder({});
        win::SetSettingsRoot({});
        win::SetTempFolder({});
        win::SetProgramFolder({});
    }
    // A library of `items` cubes, loaded.
    void LoadLibrary(int32_t items) {
        const std::string file = dir.file("Lib.zlo");
        ObjectLibraryFile::Create(file);
        ASSERT_TRUE(panel->LoadObjectLibrary(file));
        auto& scene = panel->Library().objScene();
        auto& sg = meshedit::SharedSceneGraph();
        for (int32_t i = 0; i < items; ++i) {
            auto group = sg.CreateGroup(scene.rmfScene());
            group->SetAppData((1000 + i) * 100 + 10);
            group->AddObject(modPrimitiveCreation::CreateCube(sg, 1));
        }
        panel->ObjectLibraryLoadObjects();
    }
    float WidthOf(QWidget* w) { return panel->Twips(w).Width; }

    com::testing::TempDir dir{"component-panel"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    TestHost host;
    std::unique_ptr<frmComponent> panel;
};

// A shipped library is only read. The first change asks for the library to
// change and gets the user's copy, made from the shipped file and opened in
// its place (the panel's Add stays on); the change lands there, and the
// shipped file keeps every byte. Where the copy cannot be made, that is
// said, nothing is handed out and the program goes on.
TEST_F(PanelTest, AChangeOfAShippedLibraryGoesToTheUsersCopy) {
    const std::string bin = dir.file("bin"), shipped = bin + "/Media/Objects/Zintra.zlo";
    std::filesystem::create_directories(bin + "/Media/Objects");
    std::filesystem::create_directory_symlink(std::string(ZINTRA_BIN_DIR) + "/System",
                                              bin + "/System");
    ObjectLibraryFile::Create(shipped);
    win::SetProgramFolder(bin);
    std::string bytes;
    ASSERT_TRUE(win::ReadFile(shipped, bytes));
    util::SetApplicationErrorHandler([](const com::Error& e, const std::string&, bool, bool) {
        ADD_FAILURE() << "the handler that ends the program: " << e.Description();
        return int32_t(util::ZGXExitSub);
    });
    struct Restore {
        ~Restore() {
            unsetenv("XDG_DATA_HOME");
            util::SetApplicationErrorHandler({});
        }
    } restore;
    editviews::ObjectLibrary& library = *panel;

    // Where the user's data folder should be stands a file.
    std::ofstream(dir.file("blocked")) << "a file, not a folder";
    setenv("XDG_DATA_HOME", dir.file("blocked").c_str(), 1);
    ASSERT_TRUE(panel->LoadObjectLibrary(shipped));
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(library.ObjectLibraryToChange(), nullptr);
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_NE(prompts->Shown()[0].text.find(shipped), std::string::npos)
        << prompts->Shown()[0].text;
    EXPECT_EQ(panel->Library().strObjectLibraryFile(), shipped);
    EXPECT_TRUE(panel->cmdObjectLibraryAdd->isEnabled());

    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    const std::string own = dir.file("data") + "/zintra/Media/Objects/Zintra.zlo";
    scene::clsSceneDataBase* scene = library.ObjectLibraryToChange();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene, panel->objScene());
    EXPECT_EQ(panel->Library().strObjectLibraryFile(), own);
    EXPECT_TRUE(panel->cmdObjectLibraryAdd->isEnabled());
    scene->dbsScene()->Execute("INSERT INTO Frame (ParentFrameID, Name) VALUES (1, 'Mine')");
    EXPECT_EQ(library.ObjectLibraryToChange(), scene) << "the copy stands in from then on";
    scene->dbsScene()->Execute("INSERT INTO Frame (ParentFrameID, Name) VALUES (1, 'Mine')");
    panel->Library().Close();
    auto copy = dao::DBEngine::OpenDatabase(own);
    auto rs = copy->OpenRecordset("SELECT COUNT(*) FROM Frame WHERE Name = 'Mine'");
    EXPECT_EQ(rs->Fields(0)->GetValue().AsLong(), 2);
    rs->Close();
    copy->Close();
    std::string after;
    ASSERT_TRUE(win::ReadFile(shipped, after));
    EXPECT_EQ(after, bytes);
    EXPECT_EQ(prompts->Shown().size(), 1u);
}

TEST_F(PanelTest, AFirstStartClosesEverySectionWithOneLibraryRow) {
    prompts->AnswerMsgBox(win::vbOK);  // the default library is not there
    panel->Form_Load();
    EXPECT_EQ(panel->lngObjectLibraryRows, 1);
    for (int32_t s = 0; s < kSectionCount; ++s) {
        EXPECT_EQ(panel->Section(s), 0);
        EXPECT_FALSE(panel->frames[s]->isVisibleTo(panel.get()));
        EXPECT_EQ(panel->Twips(panel->frames[s]).Top, 90);
    }
    EXPECT_EQ(panel->OuterHeight(), 150);
    EXPECT_EQ(prompts->Shown().at(0).text, LibraryNotFoundMessage(DefaultObjectLibrary()));
    EXPECT_FALSE(panel->cmdObjectLibraryAdd->isEnabled());
}

TEST_F(PanelTest, AStoredRowCountBelowOneReadsAsOne) {
    const std::pair<const char*, int32_t> cases[] = {{"0", 1}, {"-3", 1}, {"3", 3}, {"x", 3}};
    for (auto [stored, rows] : cases) {  // an unreadable count keeps the one before
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "ObjectsRows", stored);
        panel->LoadSavedStatus();
        EXPECT_EQ(panel->lngObjectLibraryRows, rows) << stored;
    }
    panel->SetSection(kObjectLibrary, 1);
    EXPECT_EQ(panel->Twips(panel->plexeObjectLibrary).Height, 3 * 925);
}

TEST_F(PanelTest, TheLibraryViewWidensWithoutItsScrollBar) {
    panel->lngObjectLibraryRows = 2;
    panel->SetSection(kObjectLibrary, 1);
    EXPECT_EQ(host.lastPanel, 6);
    EXPECT_EQ(host.mirrored[6], 1);
    LoadLibrary(6);
    EXPECT_EQ(panel->lngObjectLibraryCount, 6);
    EXPECT_FALSE(panel->blnObjectLibraryScrollBar);
    EXPECT_EQ(WidthOf(panel->plexeObjectLibrary), 3015);
    EXPECT_EQ(panel->Twips(panel->plexeObjectLibrary).Height, 1850);

    LoadLibrary(7);
    EXPECT_EQ(panel->lngObjectLibraryCount, 7);
    EXPECT_TRUE(panel->blnObjectLibraryScrollBar);
    EXPECT_EQ(panel->vsbObjectLibrary->maximum(), 1);
    EXPECT_EQ(WidthOf(panel->plexeObjectLibrary), 2775);
    EXPECT_GT(host.arranged, 0);
}

TEST_F(PanelTest, RowButtonsStopAtOneAndFourAndTheStatesAreSaved) {
    panel->lngObjectLibraryRows = 1;
    panel->SetSection(kObjectLibrary, 1);
    EXPECT_FALSE(panel->cmdObjectLibraryLess->isEnabled());
    for (int i = 0; i < 3; ++i) panel->cmdObjectLibraryMore_Click();
    EXPECT_EQ(panel->lngObjectLibraryRows, 4);
    EXPECT_FALSE(panel->cmdObjectLibraryMore->isEnabled());
    EXPECT_TRUE(panel->cmdObjectLibraryLess->isEnabled());
    panel->SetSection(kBones, 2);
    panel->SaveStatus();
    auto stored = [](const char* key) {
        return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "");
    };
    EXPECT_EQ(stored("ObjectsRows"), "4");
    EXPECT_EQ(stored("SkeletalPanel"), "2");
    EXPECT_EQ(stored("ObjectsLibraryPanel"), "1");
    EXPECT_EQ(stored("PrimitivesPanel"), "0");
}

TEST_F(PanelTest, FullModeOpensEverySectionAndFillsTheWindowWithRows) {
    panel->lngObjectLibraryRows = 1;
    panel->cmdObjectLibraryMore_Click();  // the section is closed: no last panel
    EXPECT_EQ(host.lastPanel, -1);
    EXPECT_EQ(panel->lngObjectLibraryRows, 2);

    host.mainHeight = 20000;
    panel->SetMaxStatus();
    EXPECT_EQ(host.lastPanel, 2);  // Primitives, opened last
    for (int32_t s = 0; s < kSectionCount; ++s) EXPECT_EQ(panel->Section(s), 1);
    EXPECT_FALSE(panel->cmdObjectLibraryMore->isVisibleTo(panel.get()));
    // With two rows the library section starts at 90 + 1070 + 1040 + 1070 + 1070 = 4340 and
    // steps 1850 + 785 + 100, so the panel stands 7135 high: the view's 1850 and the free
    // 12865 make 14715 twips, 15 rows.
    EXPECT_EQ(panel->lngObjectLibraryRows, 15);
    EXPECT_LE(panel->OuterHeight(), 20000);

    host.mainHeight = 100;  // too small: one row all the same
    panel->SetMaxStatus();
    EXPECT_EQ(panel->lngObjectLibraryRows, 1);
}

}  // namespace
}  // namespace components::testing
