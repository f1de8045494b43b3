// The component panel: objects and bones dragged into the views, the
// object library, a skin bound to a bone.
#include "JourneyHarness.h"

#include <util/AppSettings.h>

namespace journey {

// With the program's builders registered, the Components tab shows every
// builder, Surface and Terrain too, inside the window at its default size.
TEST_F(JourneyTest, TheComponentsTabShowsEveryBuilderInTheWindow) {
    frmMain& w = StartWithEveryBuilder();
    for (const char* tag : {"100lathe", "100extrude", "100text", "100surface", "100heightmap",
                            "100cube.x", "100cone.x"}) {
        SCOPED_TRACE(tag);
        QLabel* picture = ComponentPicture(w, tag);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        const QRect inWindow(picture->mapTo(&w, QPoint(0, 0)), picture->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << "outside the window";
        EXPECT_FALSE(picture->visibleRegion().isEmpty()) << "covered";
    }
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The component panel in the started program: a cube dragged from the
// palette arrives in the scene, "Add to Object Library" makes a library item
// of it, the item dragged from the library arrives too, and the scene and the
// library keep both across a save and a new start.
TEST_F(JourneyTest, ComponentPanelDragsAndTheObjectLibrary) {
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Library().IsOpen());  // the one the program ships

    // A new name typed in the Open dialog makes the user's own library.
    const std::string library = dir.file("Mine.zlo");
    prompts->AnswerOpen(library);
    panel->cmdObjectLibraryFunctions->click();
    EXPECT_EQ(panel->Library().strObjectLibraryFile(), library);
    EXPECT_EQ(panel->cboObjectLibrary->currentText(), "Mine");
    EXPECT_EQ(panel->lngObjectLibraryCount, 0);

    // The Components tab opens every section.
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    for (int32_t code = 2; code <= 6; ++code) EXPECT_EQ(w.PanelSection(code), 1) << code;
    EXPECT_TRUE(panel->isVisible());
    QLabel* cube = ComponentPicture(w, "100cube.x");
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->isVisible());

    // Dropped where a view shows something under the pointer (the grid).
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0) << "no view shows anything in its middle";
    const size_t shown = prompts->Shown().size();
    w.ViewMulti()->DragDrop(target, cube, midX, midY);
    Settle();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string dropped = ObjectKeys(w).front();
    EXPECT_EQ(Panel(w).Tree().Item(dropped).text, "Cube");
    EXPECT_GT(w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder->GetFaceCount(), 0);
    ExpectTreeTrue(w, "cube dropped");

    // The view's menu adds the selected cube to the library.
    ClickNode(w, dropped);
    ASSERT_TRUE(w.ActiveMeshBuilder());
    w.plexeView[target]->MenuCommand("mnuAddToObjectLibrary");
    Settle();
    EXPECT_EQ(panel->lngObjectLibraryCount, 1);

    // The pointer rests on the item's preview, presses and moves on with the
    // button held: the drag starts, carrying the item's record ID. The view
    // takes one move per 33 ms.
    auto* preview = panel->plexeObjectLibrary;
    QWidget* surface = &preview->ViewportView();
    const QPoint cell(surface->width() / 6, surface->height() / (2 * panel->lngObjectLibraryRows));
    MoveTo(surface, cell);
    clock->Advance(kMoveInterval);
    QTest::mousePress(surface, Qt::LeftButton, {}, cell);
    MoveTo(surface, cell + QPoint(20, 20), Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, cell + QPoint(20, 20));
    const std::string tag = preview->property("Tag").toString().toStdString();
    ASSERT_EQ(tag.substr(0, 3), "111");
    w.ViewMulti()->DragDrop(target, preview, midX / 2, midY);
    Settle();
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "library item dropped");
    EXPECT_EQ(prompts->Shown().size(), shown);

    const std::string saved = dir.file("components.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.Action("File.Save"));
    const Picture before = Look(w);
    Close();

    frmMain& again = Start(saved);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_EQ(Look(again).geometry.size(), 2u);
    EXPECT_EQ(again.ComponentPanel()->Library().strObjectLibraryFile(), library);
    EXPECT_EQ(again.ComponentPanel()->lngObjectLibraryCount, 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A bone dropped beside a dropped cylinder: Open > Source on the bone opens
// the bone range dialog, whose OK binds the cylinder as its skin; turning the
// bone bends the skin, and the bent skin and the binding come back from the
// saved file.
TEST_F(JourneyTest, AttachSkinOnABoneAndTurningItBendsTheSkin) {
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    auto image = [&](const char* tag) { return ComponentPicture(w, tag); };
    QLabel* cylinder = image("100cylinder.x");
    QLabel* bone = image("1051|1|0|0|1|");
    ASSERT_TRUE(cylinder && bone);
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);
    w.ViewMulti()->DragDrop(target, cylinder, midX, midY);
    Settle();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string skinKey = ObjectKeys(w).front();
    w.ViewMulti()->DragDrop(target, bone, midX, midY);
    Settle();
    scene::clsSceneDataBase& scene = *w.Scene();
    ASSERT_EQ(scene.colSkeletal().Count(), 1);
    auto record = scene.colSkeletal().Item(1);
    const std::string boneKey = "N" + std::to_string(record->rmmbMeshBuilder->GetAppData());
    auto skin = scene.colMeshBuilders().Item(skinKey.substr(1))->rmmbMeshBuilder;
    auto points = [](ZintraSG::ZintraObject2& mesh) {
        std::vector<ZintraSG::ZGXVector> p;
        int32_t n = mesh.GetPointCount();
        mesh.GetPoints(0, n, p);
        return p;
    };
    const auto straight = points(*skin);

    // The dialog: the widest ranges and extent, then OK.
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        caption = d.windowTitle().toStdString();
        for (const char* name : {"sldOriginEffectRange", "sldEndEffectRange", "sldEffectExtent"})
            if (auto* s = d.findChild<QSlider*>(name)) s->setValue(s->maximum());
        if (auto* ok = d.findChild<QPushButton*>("cmdOK")) ok->click();
        return d.result();
    });
    ClickNode(w, boneKey);
    ASSERT_EQ(w.ActiveMeshBuilder(), record->rmmbMeshBuilder);
    w.plexeView[target]->MenuCommand("mnuOpenSource");
    Settle();
    EXPECT_EQ(caption, "Skeletal Bone Range");
    EXPECT_EQ(record->lngMeshID, std::stoi(skinKey.substr(1)) / 100);
    EXPECT_FLOAT_EQ(record->sngOriginRange, 2.0f);
    EXPECT_GT(record->AffectedVertexCount(), 0);
    EXPECT_EQ(scene.colMeshBuilders().Item(skinKey.substr(1))->udtSubType(), 1);

    // Turned a quarter about x and let go, as a rotating drag ends.
    ClickNode(w, boneKey);
    auto group = w.ActiveFrame();
    ASSERT_TRUE(group);
    group->SetOrientation(group->GetParent(), 0, -1, 0, 0, 0, 1);
    float rx = 90, ry = 0, rz = 0;
    emit w.ViewMulti()->plexeView(target).evtActiveFrameRotating(rx, ry, rz);
    emit w.ViewMulti()->plexeView(target).evtActiveFrameMoved();
    Settle();
    const auto bent = points(*skin);
    ASSERT_EQ(bent.size(), straight.size());
    float moved = 0;
    for (size_t i = 0; i < bent.size(); ++i)
        moved = std::max(moved,
                         std::abs(bent[i].Z - straight[i].Z) + std::abs(bent[i].Y - straight[i].Y));
    EXPECT_GT(moved, 0.1f);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "skinned.ztr", before);
    ASSERT_EQ(again.Scene()->colSkeletal().Count(), 1);
    auto reopened = again.Scene()->colSkeletal().Item(1);
    EXPECT_NE(reopened->lngMeshID, 0);
    EXPECT_GT(reopened->AffectedVertexCount(), 0);
    const auto back =
        points(*again.Scene()->colMeshBuilders().Item(skinKey.substr(1))->rmmbMeshBuilder);
    ASSERT_EQ(back.size(), bent.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].Y, bent[i].Y, 1e-4f) << i;
        EXPECT_NEAR(back[i].Z, bent[i].Z, 1e-4f) << i;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Four views; a cube dragged from the palette into the top view lands on the
// grid under the pointer, where the perspective view has the floor (not
// where the top view draws its grid, below the scene): it stands on the
// floor, and the perspective and front views show it, not the floor in its
// place.
TEST_F(JourneyTest, ACubeDroppedIntoTheTopViewStandsOnTheFloorInEveryView) {
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "ViewFormat", "3");
    frmMain& w = Start("");
    int top = -1, perspective = -1, front = -1;
    for (int v = 0; v < int(w.plexeView.size()); ++v) {
        if (!w.ViewMulti()->ViewWidget(v).isVisible()) continue;
        ZintraEditport::Editport& view = *w.plexeView[size_t(v)];
        if (view.ProjectionType() == 0 && perspective < 0) perspective = v;
        if (view.ProjectionType() == 1 && view.Orientation() == 2) top = v;
        if (view.ProjectionType() == 1 && view.Orientation() == 0) front = v;
    }
    ASSERT_TRUE(top >= 0 && perspective >= 0 && front >= 0) << "not the four views";

    // Dropped right of and below the top view's middle.
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    QLabel* cube = ComponentPicture(w, "100cube.x");
    ASSERT_NE(cube, nullptr);
    ZintraEditport::Editport& topView = *w.plexeView[size_t(top)];
    const QWidget& surface = w.ViewMulti()->ViewWidget(top).ViewportView();
    const QPoint at(surface.width() * 3 / 5, surface.height() * 3 / 5);
    float gx = 0, gy = 0, gz = 0;  // the grid under the pointer, as the top view draws it
    {
        ZintraEditport::GroupRef frame;
        ZintraEditport::ObjectRef mesh;
        int32_t face = 0;
        topView.Pick(at.x() * 15.0f, at.y() * 15.0f, frame, mesh, face, gx, gy, gz);
        ASSERT_TRUE(mesh && mesh->GetAppData() % 100 == 90) << "no grid under the pointer";
    }
    w.ViewMulti()->DragDrop(top, cube, at.x() * 15.0f, at.y() * 15.0f);
    Settle();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    auto record = w.Scene()->colMeshBuilders().Item(1);
    const com::Ref<ZintraSG::ZintraObject2> mesh = record->rmmbMeshBuilder;
    ZintraEditport::GroupRef group;
    for (const auto& [key, f] : w.Scene()->colFrames())
        if (f->rmfFrame && f->rmfFrame->GetObjects()->GetSize() > 0 &&
            f->rmfFrame->GetObjects()->GetElement(0).Get() == mesh.Get())
            group = f->rmfFrame;
    ASSERT_TRUE(group) << "the cube has no group";

    // Its bottom on the floor, under the pointer.
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    ZintraSG::ZGXVector bottom{(box.Min.x + box.Max.x) / 2, box.Min.Y, (box.Min.Z + box.Max.Z) / 2},
        centre{bottom.x, (box.Min.Y + box.Max.Y) / 2, bottom.Z};
    group->Transform(bottom, bottom);
    group->Transform(centre, centre);
    const float grid = program::ApplicationSettings().GridSize;
    EXPECT_NEAR(bottom.Y, program::ApplicationSettings().GridOriginY, grid / 20)
        << "the cube does not stand on the floor";
    EXPECT_NEAR(bottom.x, gx, grid / 20) << "not under the pointer";
    EXPECT_NEAR(bottom.Z, gz, grid / 20) << "not under the pointer";

    // Seen in the top view under the pointer and in the others where it
    // stands, not hidden by the floor.
    modMain::RenderViews(true);
    Settle();
    for (int v : {top, perspective, front}) {
        SCOPED_TRACE(v);
        ZintraEditport::Editport& view = *w.plexeView[size_t(v)];
        const QPoint p = v == top ? at : PixelOfPoint(view, centre);
        ZintraEditport::GroupRef frame;
        ZintraEditport::ObjectRef hit;
        int32_t face = 0;
        float x = 0, y = 0, z = 0;
        view.Pick(p.x() * 15.0f, p.y() * 15.0f, frame, hit, face, x, y, z);
        EXPECT_TRUE(hit && hit.Get() == mesh.Get())
            << "the view shows " << (hit ? hit->GetAppData() : -1) << " at (" << p.x() << ", "
            << p.y() << ")";
    }
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
