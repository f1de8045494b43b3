/*
 * Drives two actions of the multi-view window: copying the active item into the object library,
 * and dropping a picture onto a view. LibraryTest keeps a second document in its own database
 * file, emits the request from a view and then reads the library's tables, while a fake panel
 * counts reloads and collects failures. DropTest calls DragDrop at a chosen pixel and looks at
 * what the window hands to its shell: source, target group, object under the pointer and position.
 * The events fixture supplies the scene, the window and the recorded errors, prompts and progress.
 */
#include "../src/DropPick.h"
#include "EventsFixture.h"
#include "editviews/ObjectLibrary.h"
#include "editviews/ViewsShell.h"

#include <ZintraEditport/EditportWidget.h>
#include <ZintraEditport/clsScale.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDocumentCreation.h>
#include <editviews/HeadlessObjectLibrary.h>
#include <editviews/HeadlessViewsShell.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <program/ApplicationSettings.h>
#include <rm/Math.h>
#include <scene/SceneObjects.h>

#include <QLabel>

namespace editviews::testing {
namespace {

struct LibraryPanel : HeadlessObjectLibrary {
    // Not owned; null stands for no library document being there to change.
    scene::clsSceneDataBase* document = nullptr;
    int32_t loads = 0, renders = 0;
    // Numbers of the errors handed to the panel, kept apart from the fixture's errors list so that
    // a test can tell which way a failure was reported.
    std::vector<int32_t> failures;
    scene::clsSceneDataBase* ObjectLibraryToChange() override { return document; }
    void ObjectLibraryChangeFailed(const com::Error& e) override { failures.push_back(e.Number()); }
    void ObjectLibraryLoadObjects() override { ++loads; }
    void RenderObjectLibrary() override { ++renders; }
};

struct LibraryHost : EventsHost {
    // Dereferenced without a check, so it has to be set before the window asks for the panel;
    // SetUp() does so before handing over the host.
    ObjectLibrary* library = nullptr;
    ObjectLibrary& frmComponent() override { return *library; }
};

class LibraryTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        modDocumentCreation::CreateDocumentDatabase(file, 0);
        libraryDB = dao::DBEngine::OpenDatabase(file);
        // A document of its own on its own database and host, so the library's row counts and
        // changes stay separate from the scene the views show.
        library = com::New<scene::clsSceneDataBase>(scene::testing::TemplateFolder());
        library->SetDbsScene(libraryDB);
        library->SetHost(&libraryShell);
        bool scripts = false;
        LoadAll(*library, nullptr, scripts);
        panel.document = library.Get();
        host.library = &panel;
        // Mode 0 takes the active item alone; the hierarchy test switches to 2.
        host.lngAlternateSelectionMode = 0;
        window->SetEventsHost(&host);
    }
    void TearDown() override {
        // The document is let go before the database it works on is closed. The check covers a
        // SetUp() that stopped before the file was opened.
        library = nullptr;
        if (libraryDB) libraryDB->Close();
        EventsTest::TearDown();
    }
    int32_t LibraryLong(const std::string& sql) { return scene::testing::LongOf(*libraryDB, sql); }
    // Copies the active item and checks what each successful copy has in common: the edited scene
    // is neither marked as changed nor given an undo step, and the panel reloads and redraws once.
    // The counts are totals since SetUp(), so a test can call this only once.
    void Add() {
        const int32_t undo = layers->undo;
        emit View(3).evtreqActiveMeshAddToObjectLibrary();
        // An ASSERT inside a helper leaves the helper, not the test, so the caller's own checks
        // still run after a failure here.
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(shell.sceneChanged, 0);
        EXPECT_EQ(layers->undo, undo);
        EXPECT_EQ(panel.loads, 1);
        EXPECT_EQ(panel.renders, 1);
        EXPECT_EQ(progress.steps, 3);
        EXPECT_EQ(progress.ends, 1);
    }
    // The new group's Frame row: its ID, with its position and direction.
    int32_t NewGroup(ZintraSG::ZGXVector& position, ZintraSG::ZGXVector& direction) {
        auto rs = libraryDB->OpenRecordset("SELECT * FROM Frame WHERE Name = 'Group'");
        // 0 means that no group was added, which serves as the answer because the caller expects a
        // real ID to differ from it.
        if (rs->Eof()) return 0;
        const int32_t id = rs->Collect("ID").AsLong();
        position = {rs->Collect("PositionX").AsSingle(), rs->Collect("PositionY").AsSingle(),
                    rs->Collect("PositionZ").AsSingle()};
        direction = {rs->Collect("OrientationDirX").AsSingle(),
                     rs->Collect("OrientationDirY").AsSingle(),
                     rs->Collect("OrientationDirZ").AsSingle()};
        // A second row of that name would mean the copy made more than one group, so the recordset
        // must end here.
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
        rs->Close();
        return id;
    }

    // Set while the fixture is constructed, which works because the base class, and with it dir,
    // is built first.
    const std::string file = dir.file("library.ztr");
    scene::testing::TestHost libraryShell;
    com::Ref<dao::Database> libraryDB;
    com::Ref<scene::clsSceneDataBase> library;
    LibraryPanel panel;
    LibraryHost host;
};

TEST_F(LibraryTest, AnObjectGoesIntoANewGroupAtTheOriginTurnedLikeItsGroup) {
    auto mesh = AddMesh(1, 2);
    auto group = Group(2);
    group->SetPosition(scene->rmfScene(), 7, 8, 9);
    // Direction along +x, up along +y. The new group must take over this direction but not the
    // position (7, 8, 9).
    group->SetOrientation(scene->rmfScene(), 1, 0, 0, 0, 1, 0);
    Activate(1, 2);
    Add();
    ZintraSG::ZGXVector at{}, dir{};
    const int32_t id = NewGroup(at, dir);
    ASSERT_NE(id, 0);
    EXPECT_FLOAT_EQ(at.x + at.Y + at.Z, 0);
    EXPECT_NEAR(dir.x, 1, 1e-5);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Mesh WHERE FrameID = " + std::to_string(id)), 1);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Skeletal"), 0);
    EXPECT_GE(LibraryLong("SELECT COUNT(*) FROM State"), 1);  // its layers came along
    // The loaded library document has to hold the copy too, not just its tables.
    EXPECT_EQ(library->colMeshBuilders().Count(), 1);
}

TEST_F(LibraryTest, ABoneGoesAloneAndShowsInTheBoneColour) {
    AddMesh(1, 5);  // an object beside the bone: not copied
    Exec(
        "INSERT INTO Skeletal (ID, FrameID, Type, Size, Extent, Range, RangeEnd, RelaxedPositionX, "
        "RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, RelaxedOrientationDirY, "
        "RelaxedOrientationDirZ, RelaxedOrientationUpX, RelaxedOrientationUpY, "
        "RelaxedOrientationUpZ) VALUES (4, 5, 2, 2, 1, 1, 0.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    auto boneMesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    // The object's code matches the key it is filed under below: row 4 followed by 16. Row, object
    // and collection entry are made by hand here and have to agree on ID and group.
    boneMesh->SetAppData(416);
    Group(5)->AddObject(boneMesh);
    auto bone = com::New<scene::clsSkeletal>();
    bone->rmmbMeshBuilder = boneMesh;
    bone->lngFrameID = 5;
    scene->colSkeletal().Add("416", bone);
    // Sets the active item directly, since the bone was not made through AddMesh().
    shell.active = boneMesh;
    shell.activeFrame = Group(5);
    Add();
    ZintraSG::ZGXVector at{}, dir{};
    const int32_t id = NewGroup(at, dir);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Skeletal WHERE FrameID = " + std::to_string(id)),
              1);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Mesh"), 0);
    ASSERT_EQ(library->colSkeletal().Count(), 1);
    com::Ref<ZintraSG::ZintraFace2> face;
    // Reads the colour from the bone's object in the library document, not from the cube made
    // above, so it shows what the library displays.
    library->colSkeletal().Item(1)->rmmbMeshBuilder->GetFace(0, face);
    const auto color = static_cast<rm::Color>(face->GetColor());
    EXPECT_NEAR(rm::ColorGetRed(color), 0.65f, 0.01f);
    EXPECT_NEAR(rm::ColorGetGreen(color), 0.53f, 0.01f);
    EXPECT_NEAR(rm::ColorGetBlue(color), 0.45f, 0.01f);
}

TEST_F(LibraryTest, AnAlternateSelectionOfAHierarchyBringsItsGroupsAlong) {
    AddMesh(1, 2);
    Group(3, 2);
    AddMesh(2, 3);
    Activate(1, 2);
    host.lngAlternateSelectionMode = 2;
    // Counted beforehand because a new library file may already hold groups; only the difference
    // of two, for groups 2 and 3, belongs to the copy.
    const int32_t frames = LibraryLong("SELECT COUNT(*) FROM Frame");
    Add();
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Frame"), frames + 2);
    // The hierarchy brings its own groups, so no extra one named 'Group' is wrapped around it.
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Frame WHERE Name = 'Group'"), 0);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Mesh"), 2);
}

TEST_F(LibraryTest, WithoutALibraryDocumentNothingHappens) {
    AddMesh(1, 2);
    Activate(1, 2);
    panel.document = nullptr;
    emit View(3).evtreqActiveMeshAddToObjectLibrary();
    // The request ends before any progress is started, and without an error.
    EXPECT_EQ(progress.starts, 0);
    EXPECT_EQ(panel.loads, 0);
    EXPECT_TRUE(errors.empty());
}

// A library file that takes no write (a shipped one, were it not replaced
// by the user's copy): the failure is said as the library's, not handed to
// the handler that ends the program; the scene and the library stay as
// they were, in each selection mode.
TEST_F(LibraryTest, ALibraryThatTakesNoWriteIsSaidAndTheSceneGoesOn) {
    AddMesh(1, 2);
    Activate(1, 2);
    const int32_t frames = LibraryLong("SELECT COUNT(*) FROM Frame");
    libraryDB->Close();
    // The third argument opens the file read-only, so reading goes on working and the first write
    // fails.
    libraryDB = dao::DBEngine::OpenDatabase(file, false, true);
    // The document still refers to the closed database and has to be pointed at the new one.
    library->SetDbsScene(libraryDB);
    for (int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        host.lngAlternateSelectionMode = mode;
        // Emptied for each mode, so that exactly one failure is expected per round.
        panel.failures.clear();
        emit View(3).evtreqActiveMeshAddToObjectLibrary();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(panel.failures, std::vector<int32_t>{dao::err::ReadOnly});
        EXPECT_EQ(panel.loads, 0);
        // A failure must still end the progress it started, or the display would stay up after the
        // error.
        EXPECT_EQ(progress.ends, progress.starts);
    }
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Frame"), frames);
    EXPECT_EQ(scene->colMeshBuilders().Count(), 1);
    EXPECT_EQ(shell.sceneChanged, 0);
}

// Nothing active, in each selection mode: the user is told and the library
// gains nothing.
TEST_F(LibraryTest, WithNothingActiveItSaysSoAndAddsNothing) {
    AddMesh(1, 2);
    const int32_t frames = LibraryLong("SELECT COUNT(*) FROM Frame");
    // Activate() is not called, so the object in the scene is there but not chosen. The message
    // has to come in each mode, before the library is touched.
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        host.lngAlternateSelectionMode = mode;
        errors.clear();
        emit View(3).evtreqActiveMeshAddToObjectLibrary();
        EXPECT_EQ(errors, std::vector<std::string>{"No item is selected."});
    }
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Frame"), frames);
    EXPECT_EQ(LibraryLong("SELECT COUNT(*) FROM Mesh"), 0);
    EXPECT_EQ(panel.loads, 0);
}

struct DropShell : HeadlessViewsShell {
    // Holds bare addresses that serve for comparison only; they keep nothing alive.
    struct Drop {
        QObject* source;
        const void* group;
        const void* mesh;
        ZintraSG::ZGXVector at;
    };
    std::vector<Drop> drops;
    void AddDroppedComponent(QObject* source, GroupRef& group, ObjectRef& under,
                             const ZintraSG::ZGXVector& at) override {
        drops.push_back({source, group.Get(), under.Get(), at});
    }
};

// View 0 looks along +z from (0, 0, -20) at object 1, a unit cube about the
// origin of group 2.
class DropTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Made after the base SetUp(), as a QLabel cannot exist before the Qt application does.
        picture = std::make_unique<QLabel>();
        window->SetShell(&drops);
        front = AddMesh(1, 2);
        // The scene camera's display out of the way.
        Group(kCameraFrame)->SetPosition(scene->rmfScene(), 0, 100, 0);
        auto& view = View(0);
        view.SetScene(scene->rmfScene());
        view.SetCameraPosition(0, 0, -20);
        view.SetCameraOrientation(0, 0, 1, 0, 1, 0);
        view.RenderScene();
        // The settings belong to the whole process, so they are saved here and restored in
        // TearDown(). The grid size of 10 decides the default drop position.
        saved = program::ApplicationSettings();
        program::ApplicationSettings().GridSize = 10;
    }
    void TearDown() override {
        program::ApplicationSettings() = saved;
        picture.reset();
        EventsTest::TearDown();
    }
    // A drop of the picture at pixel (x, y) from the view's centre.
    const DropShell::Drop& DropAt(int x = 0, int y = 0) {
        const auto& widget = window->ViewWidget(0);
        x += widget.width() / 2;
        y += widget.height() / 2;
        // DragDrop takes pixels times 15: in a view 600 wide an offset of 20 is pixel 320 and is
        // passed as 4800.
        window->DragDrop(0, picture.get(), float(x * 15), float(y * 15));
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Expects a single recorded drop, so a test that drops twice clears the list in between.
        // The returned reference points into that list and is no longer valid after the clearing.
        EXPECT_EQ(drops.drops.size(), 1u);
        return drops.drops.back();
    }

    DropShell drops;
    std::unique_ptr<QLabel> picture;
    com::Ref<ZintraSG::ZintraObject2> front;
    program::ApplicationSettingsRecord saved;
};

TEST_F(DropTest, ADropOnAnObjectGoesToItsGroupAtTheHitPoint) {
    const auto& drop = DropAt();
    EXPECT_EQ(drop.source, picture.get());
    EXPECT_EQ(drop.group, Group(2).Get());
    EXPECT_EQ(drop.mesh, front.Get());
    // The cube spans -0.5 to 0.5 and the camera looks from -20, so the ray meets its near face at
    // -0.5.
    EXPECT_NEAR(drop.at.Z, -0.5f, 1e-3);
    EXPECT_TRUE(prompts->Shown().empty());
    // The search for something behind the first hit switches that object off for a while; its
    // enable value has to be back at 3 afterwards.
    int32_t enabled = 0;
    front->GetEnable(enabled);
    EXPECT_EQ(enabled, 3);
}

TEST_F(DropTest, ASolidObjectBehindTakesTheDropAndAWireframeOneDoesNot) {
    auto back = AddMesh(3, 4);
    // The second cube stands straight behind the first with its near face at 5 - 0.5 = 4.5. The
    // ray meets the front cube first, yet the drop goes to the solid one behind.
    Group(4)->SetPosition(scene->rmfScene(), 0, 0, 5);
    const auto& solid = DropAt();
    EXPECT_EQ(solid.group, Group(4).Get());
    EXPECT_EQ(solid.mesh, back.Get());
    EXPECT_NEAR(solid.at.Z, 4.5f, 1e-3);

    drops.drops.clear();
    // Drawn as wireframe, the rear cube no longer takes the drop, and the front one gets it.
    back->SetQuality(rm::quality::ShadeGouraud | rm::quality::LightOn | rm::quality::FillWireframe);
    EXPECT_EQ(DropAt().mesh, front.Get());
}

TEST_F(DropTest, EmptySpaceSaysSoAndLandsMidGridUnderTheRoot) {
    prompts->AnswerMsgBox(win::vbOK);
    // Far enough from the centre to miss the cube. The default position is then half the grid size
    // of 10 in X and Z, at height 0, which gives (5, 0, 5).
    const auto& drop = DropAt(-300, -220);
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text,
              "Unable to determine object position. Setting to default position.");
    EXPECT_EQ(drop.group, scene->rmfScene().Get());
    EXPECT_EQ(drop.mesh, nullptr);
    EXPECT_FLOAT_EQ(drop.at.x, 5);
    EXPECT_FLOAT_EQ(drop.at.Y, 0);
    EXPECT_FLOAT_EQ(drop.at.Z, 5);
}

TEST_F(DropTest, ALightsDisplayGivesNoTargetObject) {
    // The ambient light's display in a group of its own, nothing behind it.
    Group(2)->SetPosition(scene->rmfScene(), 50, 0, 0);
    auto lightGroup = Group(9);
    lightGroup->SetPosition(scene->rmfScene(), 0, 0, -5);
    auto display = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    display->SetAppData(760);
    lightGroup->AddObject(display);
    const auto& drop = DropAt();
    // The light's display is not a target, so the drop goes to the root without an object. The hit
    // still counts for the position: the near face lies at -5 - 0.5 = -5.5, and the default is not
    // used.
    EXPECT_EQ(drop.group, scene->rmfScene().Get());
    EXPECT_EQ(drop.mesh, nullptr);
    EXPECT_NEAR(drop.at.Z, -5.5f, 1e-3);
}

TEST_F(DropTest, OtherSourcesAreNotPickedFor) {
    QObject other;
    const auto& widget = window->ViewWidget(0);
    // The same central pixel that hits the cube in the tests above, but the source is no picture:
    // the shell is told of the drop with empty references and a zero point.
    window->DragDrop(0, &other, float(widget.width() / 2 * 15), float(widget.height() / 2 * 15));
    ASSERT_EQ(drops.drops.size(), 1u);
    const auto& drop = drops.drops[0];
    EXPECT_EQ(drop.source, &other);
    EXPECT_EQ(drop.group, nullptr);
    EXPECT_EQ(drop.mesh, nullptr);
    EXPECT_FLOAT_EQ(drop.at.x + drop.at.Y + drop.at.Z, 0);
}

TEST_F(DropTest, ADropOnTheGridOfTheTopViewLandsOnTheGridPlane) {
    // The orthographic top view draws its grid a grid size below the floor,
    // behind the scene; the drop is meant on the floor, where the
    // perspective view shows the grid.
    auto& view = View(0);
    view.SetGridSize(10);
    view.SetGridStyle(0);
    view.SetProjectionType(1);
    view.SetOrientation(2);
    view.SetGridEnable(true);
    view.LookAtScene();
    // This window never draws: the grid is built as the first render would.
    ASSERT_NE(view.Grid(), nullptr);
    // No drawing takes place, so without this step the grid would have no object for the pick to
    // hit.
    view.Grid()->ApplyPendingScaleUpdate(com::New<ZintraSG::ZintraSceneGraph>());
    const auto& drop = DropAt(20, 10);
    // Makes sure the pick really met the grid; a miss would also land on height 0 under the root,
    // through the default position.
    EXPECT_EQ(drop.mesh, view.Grid()->GridFrame()->GetObjects()->GetElement(0).Get())
        << "not the grid";
    EXPECT_EQ(drop.group, scene->rmfScene().Get());
    EXPECT_NEAR(drop.at.Y, 0, 1e-3);
    // The default position has X at exactly 5, so a larger value confirms that the point comes
    // from the hit.
    EXPECT_GT(drop.at.x, 5);
    EXPECT_LT(drop.at.x, 10);
}

TEST_F(DropTest, AFailingSecondPickStillSwitchesTheObjectOnAgain) {
    // The callable stands for the second pick, made while the front object is switched off. Its
    // error has to reach the caller, but only after the object has its enable value of 3 back.
    EXPECT_THROW(internal::PickBehind(*front, [] { com::Raise(5, "pick"); }), com::Error);
    int32_t enabled = 0;
    front->GetEnable(enabled);
    EXPECT_EQ(enabled, 3);
}

}  // namespace
}  // namespace editviews::testing
