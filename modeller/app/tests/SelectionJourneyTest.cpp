// Selecting in a started program: what the views draw over the selection,
// and the alternate selection of a group with everything below it.
#include "JourneyHarness.h"

#include <util/AppSettings.h>
#include <util/modGenerallyUseful.h>

namespace journey {

namespace {

// Pixels of the view's last frame in the highlight colour (the box is cyan).
int HighlightPixels(frmMain& w, int view) {
    const QImage frame = w.plexeView[size_t(view)]->HostedViewport().FrontImage().convertToFormat(
        QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            n += c.red() < 60 && c.green() > 200 && c.blue() > 200;
        }
    return n;
}

// The tree's label editor while it is open; null when none is.
QLineEdit* OpenRename(QTreeWidget* tree) {
    for (auto* editor : tree->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

}  // namespace

// A click on a node that is not selected selects its object and opens no
// rename; a click on the selected node renames it, as the tree offers.
// A right press, on a node or on the open rename, shows the object's menu of
// the active view, the rename ended first.
TEST_F(JourneyTest, ATreeClickSelectsAndARightClickShowsTheObjectsMenu) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    QTreeWidget* tree = Panel(w).treHierarchy();
    const std::string node = ObjectKeys(w).front();
    const QString name = ItemOf(tree, node)->text(0);
    auto settled = [] {  // past the tree's wait for a second click
        QTest::qWait(2 * QApplication::doubleClickInterval());
        Settle();
    };
    ClickNode(w, node);
    settled();
    ASSERT_TRUE(w.ActiveMeshBuilder());
    EXPECT_EQ(w.ActiveMeshBuilder()->GetAppData(), std::stoi(node.substr(1)));
    EXPECT_EQ(OpenRename(tree), nullptr) << "a first click renames";

    // Another node first: the group releases the object.
    ClickNode(w, KeyOf(ItemOf(tree, node)->parent()));
    settled();
    EXPECT_FALSE(w.ActiveMeshBuilder());
    EXPECT_EQ(OpenRename(tree), nullptr);
    ClickNode(w, node);
    settled();
    EXPECT_EQ(OpenRename(tree), nullptr);
    ClickNode(w, node);
    EXPECT_TRUE(WaitUntil([&] { return OpenRename(tree) != nullptr; }))
        << "a click on the selected node renames it";

    std::vector<std::string> menus;
    for (int v = 0; v < int(w.plexeView.size()); ++v)
        w.plexeView[size_t(v)]->SetPopupHook(
            [&menus](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
                std::string items;
                for (QAction* action : menu->findChildren<QAction*>())
                    if (action->isEnabled()) items += action->text().toStdString() + "|";
                menus.push_back(items);
            });
    QLineEdit* rename = OpenRename(tree);
    ASSERT_NE(rename, nullptr);
    QTest::mouseClick(rename, Qt::RightButton, {}, rename->rect().center());
    Settle();
    EXPECT_EQ(OpenRename(tree), nullptr);
    EXPECT_EQ(ItemOf(tree, node)->text(0), name);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("P&roperties"), std::string::npos) << menus[0];
    ASSERT_TRUE(w.ActiveMeshBuilder());

    // A right press on the node itself, no rename open.
    const QRect at = tree->visualItemRect(ItemOf(tree, node));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at.center());
    Settle();
    EXPECT_EQ(menus.size(), 2u);
    EXPECT_EQ(OpenRename(tree), nullptr);
    prompts->AnswerMsgBox(win::vbNo);
}

// A click on an object's node highlights it in every shown view, where
// nothing was highlighted before; the alternate selection of its whole
// branch (Ctrl and Alt held) shows the branch's one mesh highlighted too.
TEST_F(JourneyTest, TheSelectionIsHighlightedInEveryView) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    modMain::RenderViews(true);
    Settle();
    std::vector<int> shown;
    for (int v = 0; v < int(w.plexeView.size()); ++v) {
        if (!w.ViewMulti()->ViewWidget(v).isVisible()) continue;
        shown.push_back(v);
        EXPECT_EQ(HighlightPixels(w, v), 0) << v;
    }
    ASSERT_FALSE(shown.empty());
    const std::string node = ObjectKeys(w).front();
    ClickNode(w, node);
    for (int v : shown) EXPECT_GT(HighlightPixels(w, v), 0) << v;

    // A click on its group releases it; the branch is then selected afresh.
    ClickNode(w, KeyOf(ItemOf(Panel(w).treHierarchy(), node)->parent()));
    EXPECT_FALSE(w.ActiveMeshBuilder());
    ClickNode(w, node, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(w.rmmbBranchMeshBuilder());
    EXPECT_EQ(w.ActiveMeshBuilder(), w.rmmbBranchMeshBuilder());
    for (int v : shown) EXPECT_GT(HighlightPixels(w, v), 0) << v;
    prompts->AnswerMsgBox(win::vbNo);
}

// Three primitives from the palette; the sphere's node clicked and Visible
// (ticked) chosen from the view's menu: the sphere alone is neither drawn
// nor picked, the Object toggle is released and its stored setting kept. A
// click on the toggle shows all three again.
TEST_F(JourneyTest, VisibleOnOneOfThreePrimitivesHidesThatOneAlone) {
    frmMain& w = Start("");
    PaletteDrop drop = ComponentsDropOf(w, "100cube.x");
    ASSERT_GE(drop.view, 0) << "no view shows anything in its middle";
    const float midX = drop.x;
    for (const auto& [tag, along] : {std::pair{"100cube.x", 0.6f}, std::pair{"100sphere.x", 1.0f},
                                     std::pair{"100cylinder.x", 1.4f}}) {
        drop.picture = ComponentPicture(w, tag);
        ASSERT_NE(drop.picture, nullptr) << tag;
        drop.x = midX * along;
        Drop(w, drop);
    }
    auto& meshes = w.Scene()->colMeshBuilders();
    ASSERT_EQ(meshes.Count(), 3);
    auto enabled = [&](int32_t i) {
        int32_t flags = -1;
        meshes.Item(i)->rmmbMeshBuilder->GetEnable(flags);
        return flags;
    };
    auto stored = [] {
        return win::GetSetting(util::kSettingsApp, util::kSectionApplication, "VisibleObject",
                               "<none>");
    };
    const std::string before = stored();
    QAction* toggle = w.Button("tbMiscellaneous", "Object");
    ASSERT_TRUE(toggle->isChecked());

    ClickNode(w, "N" + std::to_string(meshes.Item(2)->rmmbMeshBuilder->GetAppData()));
    ZintraEditport::Editport& view = *w.plexeView[size_t(drop.view)];
    bool ticked = false;
    view.SetPopupHook(
        [&](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
            for (QAction* action : menu->findChildren<QAction*>())
                if (action->objectName() == "mnuVisible" && action->isEnabled()) {
                    ticked = action->isChecked();
                    action->trigger();
                }
        });
    view.ShowPopUpMenu(true);
    Settle();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(enabled(2), 0);
    EXPECT_EQ(enabled(1), 3);
    EXPECT_EQ(enabled(3), 3);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(stored(), before);

    Trigger(toggle);
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(enabled(i), 3) << i;
    EXPECT_TRUE(toggle->isChecked());
    prompts->AnswerMsgBox(win::vbNo);
}

namespace {

// The mesh's points in scene coordinates, by index.
std::vector<ZintraSG::ZGXVector> ScenePoints(ZintraSG::ZintraObject2& mesh,
                                             const ZintraEditport::GroupRef& frame) {
    std::vector<ZintraSG::ZGXVector> points;
    int32_t n = mesh.GetPointCount();
    mesh.GetPoints(0, n, points);
    for (auto& p : points) frame->Transform(p, p);
    return points;
}

// A pixel a few in from `corner` towards `towards`: a click there takes
// the corner's point rather than its face.
QPoint Inward(QPoint corner, QPoint towards) {
    const QPointF d = QPointF(towards - corner);
    const double length = std::hypot(d.x(), d.y());
    return length < 1 ? corner : corner + (d * (4 / length)).toPoint();
}

std::string Lengths(const ZintraSG::ZGXVector& v) {
    using modGenerallyUseful::FormatLength;
    return FormatLength(v.x) + ", " + FormatLength(v.Y) + ", " + FormatLength(v.Z);
}

std::string StatusText(frmMain& w, const char* field = "lblPosition") {
    auto* label = w.findChild<QLabel*>(field);
    return label ? label->text().toStdString() : "(no label)";
}

}  // namespace

// The Group Selection tool: a drag across the cube draws its rectangle while
// the button is held and selects the cube's points inside it. The Point and
// Face Selection tool keeps them; a press on them shows in the status bar
// the object's position for several points, and a point's own for one.
TEST_F(JourneyTest, TheGroupSelectionToolSelectsThePointsInsideItsRectangle) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string node = ObjectKeys(w).front();
    ClickNode(w, node);
    const com::Ref<ZintraSG::ZintraObject2> cube = w.ActiveMeshBuilder();
    const ZintraEditport::GroupRef frame = w.ActiveFrame();
    ASSERT_TRUE(cube && frame);
    ZintraEditport::EditportWidget* view = MainView(w);
    ASSERT_NE(view, nullptr);
    ZintraEditport::Editport& e = view->Core();
    QWidget* surface = &view->ViewportView();
    const std::vector<ZintraSG::ZGXVector> points = ScenePoints(*cube, frame);
    ASSERT_FALSE(points.empty());

    QAction* groupTool = w.findChild<QAction*>("optEditTool2");
    ASSERT_NE(groupTool, nullptr);
    EXPECT_EQ(groupTool->toolTip(), "Group Selection Tool");
    Trigger(groupTool);
    ASSERT_EQ(e.EditMode(), ZintraEditport::ztrFaceGroupSelecting);
    EXPECT_FALSE(w.ActiveMeshBuilder()) << "the object selection stays";

    // Around the cube's left half, from above left to below right of it.
    QRect cubeOnScreen;
    for (const auto& p : points) cubeOnScreen |= QRect(PixelOfPoint(e, p), QSize(1, 1));
    ASSERT_TRUE(surface->rect().contains(cubeOnScreen)) << "the cube is not all in view";
    const QRect area(cubeOnScreen.topLeft() - QPoint(15, 15),
                     QPoint(cubeOnScreen.center().x(), cubeOnScreen.bottom() + 15));
    const QImage before = e.HostedViewport().FrontImage().copy();
    MoveTo(surface, area.topLeft());
    clock->Advance(kMoveInterval);
    QTest::mousePress(surface, Qt::LeftButton, {}, area.topLeft());
    const int steps = 20;
    for (int i = 1; i <= steps; ++i)
        MoveTo(surface, area.topLeft() + (area.bottomRight() - area.topLeft()) * i / steps,
               Qt::LeftButton);
    Settle();
    // The rectangle shows while the button is held: its top edge changed
    // the picture along most of its length.
    const QImage during = e.HostedViewport().FrontImage();
    int edge = 0;
    for (int x = area.left() + 2; x < area.right() - 2; ++x)
        edge += during.pixel(x, area.top()) != before.pixel(x, area.top());
    EXPECT_GT(edge, (area.width() - 4) / 2) << "no rectangle while dragging";
    QTest::mouseRelease(surface, Qt::LeftButton, {}, area.bottomRight());
    Settle();

    // The points inside, and only they, of the cube, now the active object.
    const ZintraSG::ZGXSelection& chosen = e.udtActiveSelection();
    EXPECT_EQ(w.ActiveMeshBuilder(), cube);
    EXPECT_EQ(chosen.SelectionType, ZintraSG::ZGXSelectPoint);
    ASSERT_GE(chosen.ActivePointsCount, 2);
    for (int32_t i = 0; i < chosen.ActivePointsCount; ++i) {
        const QPoint p = PixelOfPoint(e, points[size_t(chosen.ActivePoints[size_t(i)])]);
        EXPECT_TRUE(area.contains(p)) << "point " << chosen.ActivePoints[size_t(i)] << " at ("
                                      << p.x() << ", " << p.y() << ") is outside";
    }
    int inside = 0;
    for (const auto& p : points) inside += area.contains(PixelOfPoint(e, p));
    EXPECT_LT(chosen.ActivePointsCount, int32_t(points.size())) << "the whole cube selected";
    EXPECT_LE(chosen.ActivePointsCount, inside);
    const int32_t areaPoints = chosen.ActivePointsCount;
    // The group tool shows no position, whatever it selected.
    EXPECT_EQ(StatusText(w), "");
    const std::string dimensions = StatusText(w, "lblMisc");
    EXPECT_EQ(dimensions.rfind(" Dimensions: ", 0), 0u) << dimensions;

    // The Point and Face tool keeps the points and shows at once the
    // object's position, as the frame stands, for several points; so does a
    // press on one of them.
    QAction* pointTool = w.findChild<QAction*>("optEditTool1");
    ASSERT_NE(pointTool, nullptr);
    Trigger(pointTool);
    ASSERT_EQ(e.EditMode(), ZintraEditport::ztrFaceEditing);
    ASSERT_EQ(e.udtActiveSelection().ActivePointsCount, areaPoints);
    ZintraSG::ZGXVector at{};
    frame->GetPosition(w.Scene()->rmfScene(), at);
    const std::string objectPosition = " Position: " + Lengths(at);
    EXPECT_EQ(StatusText(w), objectPosition) << "the tool's switch left the strip as it was";
    EXPECT_EQ(StatusText(w, "lblMisc"), dimensions);
    auto click = [&](QPoint on, Qt::KeyboardModifiers held = {}) {
        MoveTo(surface, on);
        clock->Advance(kMoveInterval);
        QTest::mouseClick(surface, Qt::LeftButton, held, on);
        Settle();
    };
    const ZintraSG::ZGXVector& firstChosen = points[size_t(e.udtActiveSelection().ActivePoints[0])];
    click(Inward(PixelOfPoint(e, firstChosen), cubeOnScreen.center()));
    EXPECT_EQ(e.udtActiveSelection().ActivePointsCount, areaPoints);
    EXPECT_EQ(StatusText(w), objectPosition);

    // A click just inside the cube's lowest corner on the screen selects that
    // point alone: its own position shows. Ctrl and a click inside the
    // corner above it add that one: two points, and the object's position
    // shows again.
    size_t low = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (PixelOfPoint(e, points[i]).y() > PixelOfPoint(e, points[low]).y()) low = i;
    const ZintraSG::ZGXVector bottom = points[low];
    const auto above = std::find_if(points.begin(), points.end(), [&](const auto& p) {
        return std::abs(p.x - bottom.x) < 1e-3f && std::abs(p.Z - bottom.Z) < 1e-3f &&
               p.Y > bottom.Y + 1e-3f;
    });
    ASSERT_NE(above, points.end());
    click(Inward(PixelOfPoint(e, bottom), cubeOnScreen.center()));
    EXPECT_EQ(e.udtActiveSelection().ActivePointsCount, 1);
    EXPECT_EQ(StatusText(w), " Point Position: " + Lengths(bottom));
    click(Inward(PixelOfPoint(e, *above), cubeOnScreen.center()), Qt::ControlModifier);
    EXPECT_EQ(e.udtActiveSelection().ActivePointsCount, 2);
    EXPECT_EQ(StatusText(w), objectPosition);
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey

namespace journey {

namespace {

// The tree as the panel shows it: every node's path, in the panel's order.
std::vector<std::string> TreeInOrder(QTreeWidget* tree) {
    std::vector<std::string> paths;
    std::function<void(QTreeWidgetItem*, const std::string&)> walk = [&](QTreeWidgetItem* item,
                                                                         const std::string& above) {
        const std::string path = above + "/" + item->text(0).toStdString();
        paths.push_back(path);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), path);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), "");
    return paths;
}

QTreeWidgetItem* ItemNamed(QTreeWidget* tree, const std::string& text) {
    const auto found =
        tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

// An imported object chosen in the tree and deleted from the Edit menu goes
// with the groups it leaves empty; Undo gives all of it back in its place,
// Redo takes it again, and a save after the Undo reopens alike.
TEST_F(JourneyTest, UndoOfADeleteInAHierarchyGivesBackItsGroupsInTheirPlaces) {
    struct Case {
        const char* file;
        const char* import;
        const char* item;  // the node chosen
    };
    const Case cases[] = {
        {"X/anim_test.x", "mnuFileImportDirectX", "pCylinderShape1"},
        {"LWO/LWO2/hierarchy.lwo", "mnuFileImportLightWave", "ChildOfRoot0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = kModels + c.file;
        REQUIRE_OUTSIDE(win::FileExists(file), file);
        frmMain& w = Start("");
        prompts->AnswerOpen(file);
        Trigger(w.findChild<QAction*>(c.import));
        QTreeWidget* tree = Panel(w).treHierarchy();
        const std::vector<std::string> imported = TreeInOrder(tree);
        QTreeWidgetItem* item = ItemNamed(tree, c.item);
        ASSERT_NE(item, nullptr) << c.item;
        ClickNode(w, KeyOf(item));
        ASSERT_TRUE(w.ActiveMeshBuilder());

        Trigger(w.Action("Edit.Delete"));
        const std::vector<std::string> deleted = TreeInOrder(tree);
        EXPECT_EQ(ItemNamed(tree, c.item), nullptr);
        ExpectTreeTrue(w, "deleted", true);
        Trigger(w.Action("Edit.Undo"));
        EXPECT_EQ(TreeInOrder(tree), imported);
        ExpectTreeTrue(w, "undone", true);
        Trigger(w.Action("Edit.Redo"));
        EXPECT_EQ(TreeInOrder(tree), deleted);
        Trigger(w.Action("Edit.Undo"));
        EXPECT_EQ(TreeInOrder(tree), imported);

        const std::string saved = dir.file("undone.ztr");
        prompts->AnswerSave(saved);
        Trigger(w.Action("File.Save"));
        Close();
        frmMain& again = Start(saved);
        EXPECT_EQ(TreeInOrder(Panel(again).treHierarchy()), imported);
        ExpectTreeTrue(again, "reopened");
        Close();
        win::DeleteFile(saved);
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
