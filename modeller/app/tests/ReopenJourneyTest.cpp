// A document reopens as it was saved: every tool plug-in's layer on a
// primitive of its own, saved, the program closed and started on the file;
// the objects have the same points and the hierarchy the same order.
#include "JourneyHarness.h"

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
    // The outline that came back folded.
    uses.push_back({"SmoothDivideSix", "Taper"});
    uses.push_back({"SoftenSix", "Taper"});

    for (const auto& names : uses) {
        SCOPED_TRACE(names.front());
        const auto before = ObjectKeys(w);
        w.ViewMulti()->DragDrop(v, cube, midX, midY);
        Settle();
        const auto after = ObjectKeys(w);
        ASSERT_EQ(after.size(), before.size() + 1);
        const std::string key = *std::find_if(after.begin(), after.end(), [&](const auto& k) {
            return std::find(before.begin(), before.end(), k) == before.end();
        });
        for (const std::string& name : names) {
            ClickNode(w, key);
            QToolButton* button = PaletteButton(w, name);
            ASSERT_NE(button, nullptr) << name;
            if (!button->isEnabled()) continue;
            button->click();
            Settle();
        }
    }
    const auto points = Points(w);
    const auto order = Order(Panel(w).treHierarchy());
    Picture saved;
    frmMain& again = SaveCloseAndReopen(w, "layers.ztr", saved);
    EXPECT_EQ(Look(again).layers, saved.layers);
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
