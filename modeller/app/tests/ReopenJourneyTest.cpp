// A document reopens as it was saved: every tool plug-in's layer (the
// palette's and the older ones' of older documents) on a primitive of its own, saved, the program
// closed and started on the file; the objects have the same points and the hierarchy the same
// order.
#include "JourneyHarness.h"

#include <scene/OperationPluginLoader.h>

namespace journey {

namespace {

// Every point of every object, by its node's text and key.
std::map<std::string, std::vector<ZintraSG::ZGXVector>> Points(frmMain& w) {
    std::map<std::string, std::vector<ZintraSG::ZGXVector>> all;
    for (const auto& [key, item] : w.Scene()->colMeshBuilders()) {
        auto mesh = item->rmmbMeshBuilder;
        int32_t count = mesh->GetPointCount();
        mesh->GetPoints(0, count, all[key]);
    }
    return all;
}

// The hierarchy's nodes as the tree lists them, top to bottom.
std::vector<std::string> Order(QTreeWidget* tree) {
    std::vector<std::string> order;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        std::string path;
        for (QTreeWidgetItem* item = *it; item; item = item->parent())
            path = "/" + item->text(0).toStdString() + path;
        order.push_back(path);
    }
    return order;
}

}  // namespace

TEST_F(JourneyTest, EveryToolsLayerComesBackFromTheFileWithTheSamePoints) {
    frmMain& w = Start("");
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    float midX = 0, midY = 0;
    const int v = DropTarget(w, midX, midY);
    ASSERT_GE(v, 0);
    QLabel* cube = ComponentPicture(w, "100cube.x");
    ASSERT_NE(cube, nullptr);

    // Every tool of the palette, each on a cube of its own.
    std::vector<std::vector<std::string>> uses;
    for (QToolButton* b : w.OperationsPanel()->cmdOperation)
        uses.push_back({b->property("Tag").toString().toStdString().substr(1)});
    ASSERT_FALSE(uses.empty());
    // The plug-ins that make no new layers (the palette and the options list
    // leave them out) re-apply those of older documents, which their own
    // Create wrote when the older program's palette ran them.
    std::vector<scene::OperationEntry> older;
    for (const scene::OperationEntry& entry :
         scene::OperationPluginLoader(std::string(ZINTRA_BIN_DIR) + "/Operations").ScanOptions())
        if (!entry.CreatesOnObject) older.push_back(entry);
    EXPECT_EQ(older.size(), 15u);
    // Not here: the palette's Edge (two points of one face) and Inset (a
    // face); the older Extrude and ExtrudeTwo, which offer no Create (their
    // layers come from older documents only); and the older Delete, which
    // makes no layer of its own Create: Edit > Delete records it, and its
    // re-applied points still come in another order than the live object's.
    // The older Deform's layer comes from a drag of the deform tool below.
    const std::set<std::string> elsewhere{"Edge", "Inset", "Extrude", "ExtrudeTwo", "Delete"};
    uses.erase(std::remove_if(uses.begin(), uses.end(),
                              [&](const auto& u) { return elsewhere.count(u.front()) > 0; }),
               uses.end());
    for (const scene::OperationEntry& entry : older)
        if (!elsewhere.count(entry.Name)) uses.push_back({entry.Name});
    // The outline that came back folded.
    uses.push_back({"SmoothDivideSix", "Taper"});
    uses.push_back({"SoftenSix", "Taper"});

    // A tool that works on a selection gets what the face tool picks just
    // inside the selected cube's outline (a point, an edge or a face). The cubes stand apart so
    // that each shows.
    QWidget* surface = &MainView(w)->ViewportView();
    auto tool = [&](const char* tag) {
        for (QAction* action : w.EditToolButtons())
            if (action->data().toString() == tag) action->trigger();
        Settle();
    };
    // A pixel of the selected cube's outline, (-1, -1) when it does not show.
    auto corner = [&] {
        const ZintraEditport::GroupRef selected = MainView(w)->Core().ActiveFrame();
        if (!selected) return QPoint(-1, -1);
        return PixelOf(*MainView(w), [&](const ZintraEditport::GroupRef& frame) {
            return frame.Is(selected.Get());
        });
    };
    auto pick = [&](const QToolButton& button) {
        const QPoint at = corner();
        if (at.x() < 0) return false;
        for (QPoint by : {QPoint(4, 4), QPoint(6, 12), QPoint(12, 6), QPoint(16, 16)}) {
            tool("SelectFace");
            MoveTo(surface, at + by);
            clock->Advance(kMoveInterval);
            QTest::mouseClick(surface, Qt::LeftButton, {}, at + by);
            Settle();
            if (button.isEnabled()) break;
        }
        return true;
    };
    // The deform tool records its layer itself: a drag from just inside the
    // outline.
    auto deform = [&] {
        const QPoint at = corner() + QPoint(8, 8);
        ASSERT_GE(at.x(), 8) << "the cube does not show";
        tool("DeformTool");
        MoveTo(surface, at);
        clock->Advance(kMoveInterval);
        QTest::mousePress(surface, Qt::LeftButton, {}, at);
        MoveTo(surface, at - QPoint(0, 6), Qt::LeftButton);
        MoveTo(surface, at - QPoint(0, 12), Qt::LeftButton);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, at - QPoint(0, 12));
        Settle();
    };
    int placed = 0;
    for (const auto& names : uses) {
        SCOPED_TRACE(names.front());
        const auto before = ObjectKeys(w);
        const float x = midX * (1 + (placed % 9 - 4) * 0.08f);
        const float y = midY * (1 + (placed / 9 - 2) * 0.1f);
        ++placed;
        w.ViewMulti()->DragDrop(v, cube, x, y);
        Settle();
        const auto after = ObjectKeys(w);
        ASSERT_EQ(after.size(), before.size() + 1);
        const std::string key = *std::find_if(after.begin(), after.end(), [&](const auto& k) {
            return std::find(before.begin(), before.end(), k) == before.end();
        });
        for (const std::string& name : names) {
            if (name == "Deform") {
                ClickNode(w, key);
                deform();
                tool("Select");
                continue;
            }
            // An older one runs from a palette button of its own, as it did.
            const auto old = std::find_if(older.begin(), older.end(),
                                          [&](const auto& entry) { return entry.Name == name; });
            QToolButton* button = old == older.end() ? PaletteButton(w, name)
                                                     : w.OperationsPanel()->cmdOperation.front();
            ASSERT_NE(button, nullptr) << name;
            const QVariant tag = button->property("Tag");
            if (old != older.end()) button->setProperty("Tag", QString::fromStdString(old->Tag()));
            ClickNode(w, key);
            if (!button->isEnabled())
                EXPECT_TRUE(pick(*button)) << name << ": the cube does not show";
            EXPECT_TRUE(button->isEnabled()) << name;
            if (button->isEnabled()) {
                button->click();
                Settle();
            }
            button->setProperty("Tag", tag);
            tool("Select");
        }
    }
    const auto points = Points(w);
    const auto order = Order(Panel(w).treHierarchy());
    Picture saved;
    frmMain& again = SaveCloseAndReopen(w, "layers.ztr", saved);
    EXPECT_EQ(Look(again).layers, saved.layers);
    std::set<std::string> layered;
    for (const auto& [object, layers] : saved.layers) layered.insert(layers.begin(), layers.end());
    for (const std::vector<std::string>& names : uses)
        for (const std::string& name : names)
            EXPECT_TRUE(layered.count(name)) << name << " made no layer";
    EXPECT_EQ(Order(Panel(again).treHierarchy()), order);
    const auto reopened = Points(again);
    ASSERT_EQ(reopened.size(), points.size());
    for (const auto& [key, list] : points) {
        const std::string name = Panel(again).Tree().Item("N" + key).text;
        const auto layers =
            saved.layers.count(name) ? saved.layers.at(name) : std::vector<std::string>{};
        SCOPED_TRACE(key + " " + (layers.empty() ? "" : layers.back()));
        ASSERT_EQ(reopened.count(key), 1u);
        const auto& back = reopened.at(key);
        ASSERT_EQ(back.size(), list.size());
        float worst = 0;
        for (size_t i = 0; i < list.size(); ++i)
            worst = std::max({worst, std::fabs(back[i].x - list[i].x),
                              std::fabs(back[i].Y - list[i].Y), std::fabs(back[i].Z - list[i].Z)});
        EXPECT_LT(worst, 1e-4f);
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
