/*
 * Runs the terrain window against a test database and a fake main window. The fixture loads a
 * scene with one terrain object and points the main window's roles at its mesh and group. Open
 * stores parameters in a builder document of their own, loads the window from it and shows it. The
 * tests then set controls, trigger commands or close the window, and look at the status bar, the
 * messages, the object's mesh and the database rows. An answer to a message box has to be queued
 * before the step that brings it up.
 */
#include "TerrainTestSupport.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/testing/CommandTable.h>
#include <buildercommon/testing/FakeMainRoles.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/testing/SceneFixture.h>
#include <terrain/TerrainDocument.h>
#include <terrain/frmHeightMap.h>
#include <util/modFile.h>
#include <win/Clock.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace terrain {
namespace {

using Id = buildercommon::BuilderWindow::Id;

// A part of the window by its name.
QWidget* Part(const frmHeightMap& w, const char* name) {
    auto* part = w.findChild<QWidget*>(name);
    // A failed expectation does not stop the test, so a wrong name still returns null to the
    // caller.
    EXPECT_NE(part, nullptr) << name;
    return part;
}

class TerrainWindowTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        testing::EnsureApp();
        win::SetSettingsRoot(settings.path().string());
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        // The row has to be there before LoadAll, which turns the rows into the scene's objects.
        // The lookups of the active mesh and group further down rely on that load in turn.
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Terrain Object', 1, 16)");
        scene = NewScene();
        scene->SetHost(&host);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        shell.views.activeMesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
        shell.views.activeFrame = scene->colFrames().Item("110")->rmfFrame;
        // The source layer the save rewrites.
        Exec(
            "INSERT INTO State (MeshID, Mode, OrderID, Source, Class, Version, Active) VALUES "
            "(1, 0, 0, 'Source', 1, 1, True)");
        context.scene = scene.Get();
        context.tree = &tree;
        context.roles = shell.Roles();
        context.sceneChanged = [] { return false; };
    }
    // The settings root and the application folder outlast a test, so they are reset to keep later
    // tests from using this one's folders.
    void TearDown() override {
        win::SetSettingsRoot({});
        modFile::SetApplicationFolder({});
        SceneTest::TearDown();
    }
    // A builder document holding the object's row with these parameters.
    std::string Document(const TerrainParameters& p) {
        // The counter gives each document its own file, so one test can have two windows open on
        // different documents.
        const std::string file = documents.file("~Temp" + std::to_string(++made) + ".zbh");
        modDocumentCreation::CreateDocumentDatabase(file, 16);
        auto d = dao::DBEngine::OpenDatabase(file);
        d->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Terrain Object', 1)");
        auto rs = d->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->Edit();
        WriteTerrainFields(p, *rs);
        rs->Update();
        rs->Close();
        // Closed before the path is handed out, so the window opens a finished document.
        d->Close();
        return file;
    }
    // Loading already builds the terrain, so a picture that leads to a message needs its answer
    // queued before this call. Handling the events lets the layout settle before a test reads any
    // geometry.
    std::unique_ptr<frmHeightMap> Open(const TerrainParameters& p) {
        auto w = std::make_unique<frmHeightMap>(context);
        w->Load(Document(p));
        w->show();
        QApplication::processEvents();
        return w;
    }
    static TerrainParameters Fractal(int32_t quality) {
        TerrainParameters p;
        p.type = kFractal;
        p.quality = quality;
        return p;
    }
    // Does nothing unless the environment variable is set. The old size is put back afterwards
    // because the first test goes on to check positions and the stored width.
    void Shot(frmHeightMap& w, const char* name) {
        // Pictures for a person to look at, when asked for.
        if (const char* folder = std::getenv("ZINTRA_SCREENSHOTS")) {
            const QSize size = w.size();
            w.resize(1000, 640);
            QApplication::processEvents();
            w.BuildTerrain();
            w.grab().save(QString(folder) + "/" + name + ".png");
            w.resize(size);
            QApplication::processEvents();
        }
    }

    com::testing::TempDir settings{"terrain-settings"}, documents{"terrain-documents"};
    int made = 0;
    scene::testing::TestHost host;
    buildercommon::testing::FakeMainRoles shell;
    scene::HierarchyTree tree;
    com::Ref<scene::clsSceneDataBase> scene;
    buildercommon::BuilderContext context;
};

TEST_F(TerrainWindowTest, FirstStartPlacesTheWindowWithBothBarsAndAFractalShowsItsCounts) {
    auto w = Open(Fractal(1));
    EXPECT_EQ(w->windowTitle(), "Terrain Building Tool");
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    // The platform keeps the frame on the screen.
    EXPECT_NEAR(w->geometry().x(), screen / 100, 3);
    EXPECT_EQ(w->frameGeometry().top(), 0);
    // Sizes are kept in units of 15 to the pixel. 11950 / 15 is 796 in whole numbers, and storing
    // it back as 796 * 15 gives the 11940 expected after closing.
    EXPECT_EQ(w->geometry().width(), 11950 / 15);
    EXPECT_EQ(w->geometry().height(), 8565 / 15);
    EXPECT_TRUE(w->ToolBar()->isVisible());
    EXPECT_TRUE(w->StatusBar()->isVisible());
    EXPECT_TRUE(w->Command(Id::ViewToolbar)->isChecked());
    EXPECT_EQ(w->StatusText(0), "Faces: 8");
    EXPECT_EQ(w->StatusText(1), "Points: 9");
    // The terrain stands in the object's group while the window is open.
    EXPECT_EQ(w->Terrain()->GetAppData(), 11);
    // A freshly built fractal counts as unsaved, which is why closing the window below asks and
    // needs an answer.
    EXPECT_TRUE(w->blnObjectChanged());
    EXPECT_TRUE(w->Command(Id::FileSave)->isEnabled());
    Shot(*w, "terrain-fractal");
    // Hiding the toolbar gives its room to the view, and is stored.
    const int viewTop = w->ViewWidget()->geometry().top();
    w->Trigger(Id::ViewToolbar);
    QApplication::processEvents();
    EXPECT_LT(w->ViewWidget()->geometry().top(), viewTop);
    // The bottom of a QRect is its last row inside, so the next part starts one pixel further
    // down.
    EXPECT_EQ(Part(*w, "fraOptions")->geometry().top(), w->ViewWidget()->geometry().bottom() + 1);
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "HeightMapToolBar", ""), "False");

    prompts->AnswerMsgBox(win::vbNo);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->InitialFile().empty());
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "HeightMapWidth", ""), "11940");
    // No save: the object keeps its geometry, the terrain left the group.
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), 0);
    EXPECT_TRUE(shell.document.undoActions.empty());
}

TEST_F(TerrainWindowTest, SizeBoxesKeepTheirRangeAndEachTypeShowsItsFrames) {
    auto w = Open(TerrainParameters{});
    struct Case {
        int32_t box;
        const char *typed, *shown;
    };
    // Text that is empty or no number becomes 1, and a number too long for 32 bits is held to the
    // maximum instead of wrapping. Box 2 has the lower limit of 1000. The last case is already in
    // range, yet leaving the box still counts as a change.
    for (const Case c :
         {Case{0, "0", "1"}, Case{0, "25000", "10000"}, Case{2, "1500", "1000"}, Case{2, "", "1"},
          Case{1, "abc", "1"}, Case{1, "99999999999", "10000"}, Case{1, "250", "250"}}) {
        w->SetblnObjectChanged(false);
        w->SizeBox(c.box)->setText(c.typed);
        // Setting the text does not leave the box, so the check that runs on leaving is called
        // here.
        w->SizeLeft(c.box);
        EXPECT_EQ(w->SizeBox(c.box)->text(), c.shown) << c.typed;
        EXPECT_TRUE(w->blnObjectChanged());
    }
    w->SizeBox(0)->setText("9950");
    // Spinning is held to the same limits as typing: up from 9950 ends at 10000, and down from 50
    // ends at 1 rather than below it.
    w->Spin(0, true);
    EXPECT_EQ(w->SizeBox(0)->text(), "10000");
    w->SizeBox(0)->setText("50");
    w->Spin(0, false);
    EXPECT_EQ(w->SizeBox(0)->text(), "1");

    struct Frames {
        int32_t type;
        bool picture, fractal, bumpiness;
    };
    for (const Frames f : {Frames{kRandom, false, true, false}, Frames{kFractal, false, true, true},
                           Frames{kHeightMap, true, false, false}}) {
        // The box's index is the type's own number, so both calls take the same value. The entries
        // must stay in the order of the type constants.
        w->TypeBox()->setCurrentIndex(f.type);
        w->SetType(f.type);
        // isVisible is true just when the parents are shown too, so these checks depend on Open
        // having shown the window.
        EXPECT_EQ(Part(*w, "fraHeightMap")->isVisible(), f.picture) << f.type;
        EXPECT_EQ(Part(*w, "fraFractalRandom")->isVisible(), f.fractal) << f.type;
        EXPECT_EQ(Part(*w, "sldBumpiness")->isVisible(), f.bumpiness) << f.type;
        EXPECT_EQ(Part(*w, "sldRoughness")->isVisible(), f.bumpiness) << f.type;
        EXPECT_EQ(Part(*w, "cmdRandomize")->isVisible(), f.fractal) << f.type;
        if (f.type == kRandom) Shot(*w, "terrain-random");
    }
    // Reset keeps the type and counts as a change.
    w->TypeBox()->setCurrentIndex(kRandom);
    w->SetType(kRandom);
    w->QualitySlider()->setValue(7);
    // Cleared after the slider was moved, so the flag checked below can come from the reset alone.
    w->SetblnObjectChanged(false);
    w->Trigger(Id::ToolReset);
    EXPECT_EQ(w->TypeBox()->currentIndex(), kRandom);
    EXPECT_EQ(w->QualitySlider()->value(), 3);
    EXPECT_EQ(w->SizeBox(0)->text(), "10");
    EXPECT_TRUE(w->blnObjectChanged());
    w->SetblnObjectChanged(false);
}

TEST_F(TerrainWindowTest, APictureTooLargeSaysSoAndLeavesTheMeshEmptyAndTheFlagAsItWas) {
    TerrainParameters p;
    p.heightMapFile = testing::SavePicture(documents.file("wide.png"), 201, 200, qRgb(10, 10, 10));
    // Queued before Open, because the build during loading already shows the message.
    prompts->AnswerMsgBox(win::vbOK);
    auto w = Open(p);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), kPictureTooLarge);
    EXPECT_EQ(w->Terrain()->GetFaceCount(), 0);
    EXPECT_FALSE(w->blnObjectChanged());
    // A refused picture leaves the counts blank and the flag unset. A picture that fails to load,
    // further down, goes through as an empty terrain instead: it shows "Faces: 0" and sets the
    // flag.
    EXPECT_EQ(w->StatusText(0), " ");
    // A picture that does not load says so by name; the grid is emptied.
    p.heightMapFile = documents.file("gone.png");
    prompts->AnswerMsgBox(win::vbOK);
    // Puts the parameters into the controls; the build that follows works from them.
    w->ShowParameters(p);
    w->BuildTerrain();
    EXPECT_EQ(Messages().back(), PictureNotLoaded(p.heightMapFile));
    EXPECT_EQ(w->Grid().Points(), 0);
    EXPECT_EQ(w->StatusText(0), "Faces: 0");
    EXPECT_TRUE(w->blnObjectChanged());
    w->SetblnObjectChanged(false);
}

TEST_F(TerrainWindowTest, SaveWritesTheTerrainIntoTheObjectWithOneUndoEntry) {
    TerrainParameters p;
    p.heightMapFile = testing::SavePicture(documents.file("hills.bmp"), 20, 10, qRgb(90, 30, 0));
    p.fill = true;
    p.width = "30";
    auto w = Open(p);
    Shot(*w, "terrain-heightmap");
    // 20 x 10 pixels make 19 * 9 cells of two triangles, 342 faces.
    ASSERT_EQ(w->Terrain()->GetFaceCount(), 19 * 9 * 2);
    EXPECT_GT(w->lngTextureID(), 0);
    w->SizeBox(0)->setText("100.5");
    w->SizeLeft(0);
    int saved = 0;
    // Set before the second window is made, so that window has the callback however it keeps the
    // context.
    context.saveMainDocument = [&] { ++saved; };
    auto window = std::make_unique<frmHeightMap>(context);
    window->Load(Document(p));
    // The box is not left before saving, so the save has to take the text as it stands.
    window->SizeBox(0)->setText("101.5");
    window->Trigger(Id::FileSave);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(shell.document.undoActions, std::vector<int32_t>{4});
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), 19 * 9 * 2);
    EXPECT_EQ(shell.views.selects, 1);
    EXPECT_GE(shell.document.changesMarked, 1);
    EXPECT_FALSE(window->blnObjectChanged());
    EXPECT_FALSE(window->Command(Id::FileSave)->isEnabled());
    auto rs = db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 1");
    EXPECT_EQ(rs->Collect("Source").AsLong(), 16);
    // 101.5 is stored as 102, the even neighbour. The first window's unsaved 100.5 has no part in
    // it.
    EXPECT_EQ(rs->Collect("SourcePrimitiveLatitude").AsLong(), 102);
    EXPECT_EQ(rs->Collect("SourceCurveSurfaceSize").AsLong(), 1);
    EXPECT_EQ(rs->Collect("SourceCurveSurfaceTextureTopViewFileName").AsText(), p.heightMapFile);
    rs->Close();
    // The save also writes the texture to the object's source layer, the State row that the
    // fixture added.
    rs = db->OpenRecordset("SELECT TextureID FROM State WHERE MeshID = 1 AND OrderID = 0");
    EXPECT_EQ(rs->Collect("TextureID").AsLong(), window->lngTextureID());
    rs->Close();
    window->close();
    w->SetblnObjectChanged(false);

    // Without its row nothing is stored and the user is told.
    Exec("DELETE FROM Mesh WHERE ID = 1");
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(w->SaveTerrainObject());
    // The count stays at the one entry from the earlier save, so a failed save adds no undo step.
    EXPECT_EQ(shell.document.undoActions.size(), 1u);
}

TEST_F(TerrainWindowTest, AGroupMovedInTheViewIsStoredAtTimeZero) {
    auto w = Open(Fractal(2));
    // Opening a fractal has set the flag, so it is cleared to make the move the sole cause of the
    // change.
    w->SetblnObjectChanged(false);
    shell.views.activeFrame->SetPosition(scene->rmfScene(), 4, 0, 0);
    // Counted with the window open, so the number includes the terrain it has put into the group.
    const int32_t inGroup = shell.views.activeFrame->GetObjects()->GetSize();
    w->View().SetActiveFrame(shell.views.activeFrame);
    // The signal is sent by hand in place of a drag, after the group was moved and made the active
    // one, since the handler stores the position it finds there.
    emit w->View().evtActiveFrameMoved();
    EXPECT_TRUE(w->blnObjectChanged());
    auto rs = db->OpenRecordset("SELECT PositionX, AnimationStyle FROM Frame WHERE ID = 1");
    EXPECT_FLOAT_EQ(rs->Collect("PositionX").AsSingle(), 4);
    EXPECT_EQ(rs->Collect("AnimationStyle").AsLong(), 1);
    rs->Close();
    // Stops the test here if nothing is marked as changed, because Escape would then have no
    // question to ask and the answers below would stay unused.
    ASSERT_TRUE(w->blnObjectChanged());
    // Escape asks as the close box does; Cancel keeps the window and its
    // terrain, No takes the terrain out of the group.
    prompts->AnswerMsgBox(win::vbCancel);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shell.views.activeFrame->GetObjects()->GetSize(), inGroup);
    prompts->AnswerMsgBox(win::vbNo);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // One object fewer than before: the window's own terrain is gone and the rest of the group
    // remains.
    EXPECT_EQ(shell.views.activeFrame->GetObjects()->GetSize(), inGroup - 1);
}

TEST_F(TerrainWindowTest, EachCommandIsTheEntryItsMenuToolbarOrButtonShows) {
    auto w = Open(Fractal(3));
    // The two commands with an empty caption appear in neither the menus nor the toolbar. They
    // belong to buttons in the window, so their tooltips are checked separately.
    buildercommon::testing::ExpectCommands(*w, {buildercommon::testing::kEveryWindow,
                                                {{Id::ToolReset, "Reset"},
                                                 {Id::ToolWireframe, "Wireframe", "", true},
                                                 {Id::Randomize, ""},
                                                 {Id::OpenHeightMap, ""}}});
    EXPECT_EQ(buildercommon::testing::MenuCaptions(*w),
              (std::vector<std::string>{"&File: &Save|-|E&xit", "&View: &Toolbar|&Status Bar"}));
    EXPECT_EQ(buildercommon::testing::Captions(*w->ToolBar()), "Save|Reset|Wireframe");
    EXPECT_EQ(w->Command(Id::Randomize)->toolTip(), "Recreate terrain using new random number");
    EXPECT_EQ(w->Command(Id::OpenHeightMap)->toolTip(), "Open Height Map");
    // The button is the command: a click runs it.
    const uint32_t seed = w->lngRandomSeed();
    // The seed comes from the tick count, so a click within the same tick would draw the same seed
    // and fail the comparison. The wait ends as soon as the clock has moved on and gives up after
    // 100 rounds of 5 ms.
    for (int i = 0; i < 100 && win::TickCount() == seed; ++i) QTest::qWait(5);
    static_cast<QToolButton*>(Part(*w, "cmdRandomize"))->click();
    EXPECT_NE(w->lngRandomSeed(), seed);
    prompts->AnswerMsgBox(win::vbNo);
    EXPECT_TRUE(w->close());
}

}  // namespace
}  // namespace terrain
