// A document reopens as it was saved: every tool plug-in's layer (the
// palette's and the older ones' of older documents) on a primitive of its own, saved, the program
// closed and started on the file; the objects have the same points and the hierarchy the same
// order.
#include "JourneyHarness.h"

#include <scene/LayerRecord.h>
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

// The modelling layers a document lists, by object name, as Look reads them.
std::map<std::string, std::vector<std::string>> Layers(dao::Database& db) {
    std::map<std::string, std::vector<std::string>> layers;
    auto rs = db.OpenRecordset(
        "SELECT Mesh.Name, State.Source FROM State JOIN Mesh ON Mesh.ID = State.MeshID "
        "WHERE State.Mode = 0 ORDER BY Mesh.ID, State.OrderID");
    for (; !rs->Eof(); rs->MoveNext())
        layers[rs->Fields(0)->GetValue().AsText()].push_back(rs->Fields(1)->GetValue().AsText());
    rs->Close();
    return layers;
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
    // The older Extrude and ExtrudeTwo offer no Create: their layers come
    // from older documents, which the saved file is made into below. The
    // older Delete makes no layer of its own Create: Edit > Delete records
    // it. The older Deform's layer comes from a drag of the deform tool.
    for (const scene::OperationEntry& entry : older) uses.push_back({entry.Name});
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
    // Pixels of one face of the selected cube, where the face tool picks
    // what is asked: the face itself (its middle), then each of `corners`
    // (the pixel nearest it on that face; `off` the farthest of these from
    // its corner). Empty when the cube does not show.
    auto onFace = [&](std::vector<int32_t> corners, float& off) {
        std::vector<QPoint> pixels;
        const QPoint from = corner();
        if (from.x() < 0) return pixels;
        const ZintraEditport::GroupRef selected = MainView(w)->Core().ActiveFrame();
        struct Hit {
            QPoint pixel;
            int32_t face;
            ZintraSG::ZGXVector local;
        };
        std::vector<Hit> hits;
        for (int y = 0; y < 240; y += 2)
            for (int x = -120; x < 120; x += 2) {
                const QPoint p = from + QPoint(x, y);
                ZintraEditport::GroupRef frame;
                ZintraEditport::ObjectRef mesh;
                int32_t index = -1;
                ZintraSG::ZGXVector at{}, local{};
                MainView(w)->Core().Pick(p.x() * 15.0f, p.y() * 15.0f, frame, mesh, index, at.x,
                                         at.Y, at.Z);
                if (!frame || !frame.Is(selected.Get()) || !mesh) continue;
                frame->InverseTransform(local, at);
                hits.push_back({p, index, local});
            }
        const ZintraEditport::ObjectRef mesh = MainView(w)->Core().ActiveMeshBuilder();
        auto cornersOf = [&](int32_t index) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(index, face);
            std::vector<ZintraSG::ZGXVector> list(size_t(face->GetPointCount()));
            ZintraSG::ZGXVector normal{};
            for (size_t i = 0; i < list.size(); ++i) face->GetPoint(int32_t(i), list[i], normal);
            return list;
        };
        auto distance = [](const ZintraSG::ZGXVector& a, const ZintraSG::ZGXVector& b) {
            return std::hypot(a.x - b.x, a.Y - b.Y, a.Z - b.Z);
        };
        auto nearest = [&](auto target) {
            const Hit* best = nullptr;
            float d = 1e30f;
            for (const Hit& h : hits)
                if (const auto t = target(h); t && distance(*t, h.local) < d)
                    d = distance(*t, h.local), best = &h;
            return best;
        };
        const Hit* middle = nearest([&](const Hit& h) {
            ZintraSG::ZGXVector sum{};
            const auto list = cornersOf(h.face);
            for (const auto& c : list)
                sum.x += c.x / list.size(), sum.Y += c.Y / list.size(), sum.Z += c.Z / list.size();
            return std::optional(sum);
        });
        if (!middle) return pixels;
        pixels.push_back(middle->pixel);
        const auto list = cornersOf(middle->face);
        off = 0;
        for (int32_t k : corners) {
            const Hit* at = nearest([&](const Hit& h) {
                return h.face == middle->face ? std::optional(list.at(size_t(k))) : std::nullopt;
            });
            pixels.push_back(at->pixel);
            off = std::max(off, distance(at->local, list.at(size_t(k))));
        }
        return pixels;
    };
    // A click of the face tool; Ctrl adds to the selection.
    auto faceClick = [&](QPoint at, Qt::KeyboardModifiers keys = {}) {
        tool("SelectFace");
        MoveTo(surface, at);
        clock->Advance(kMoveInterval);
        QTest::mouseClick(surface, Qt::LeftButton, keys, at);
        Settle();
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
    std::map<int32_t, std::string> extrusions;  // by the object's record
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
            if (name == "Delete") {
                // Edit > Delete with the face tool records the layer: the
                // faces a click picks go.
                ClickNode(w, key);
                float off = 0;
                const std::vector<QPoint> at = onFace({}, off);
                ASSERT_FALSE(at.empty()) << "no face of the cube shows";
                faceClick(at[0]);
                ASSERT_EQ(w.ActiveSelection().SelectionType, ZintraSG::ZGXSelectFace);
                Trigger(w.Action("Edit.Delete"));
                tool("Select");
                continue;
            }
            if (name == "Deform") {
                ClickNode(w, key);
                deform();
                tool("Select");
                continue;
            }
            // An older document's Extrude and ExtrudeTwo layers: made here
            // by the palette's extrusion, and written in their form into the
            // saved file below.
            const bool extrusion = name == "Extrude" || name == "ExtrudeTwo";
            const std::string run = extrusion ? "ExtrudeSix" : name;
            if (extrusion) {
                ClickNode(w, key);
                extrusions[LayerRecord::RecordIdOf(
                    MainView(w)->Core().ActiveMeshBuilder()->GetAppData())] = name;
            }
            // An older one runs from a palette button of its own, as it did.
            const auto old = std::find_if(older.begin(), older.end(),
                                          [&](const auto& entry) { return entry.Name == run; });
            QToolButton* button = old == older.end() ? PaletteButton(w, run)
                                                     : w.OperationsPanel()->cmdOperation.front();
            ASSERT_NE(button, nullptr) << name;
            const QVariant tag = button->property("Tag");
            if (old != older.end()) button->setProperty("Tag", QString::fromStdString(old->Tag()));
            ClickNode(w, key);
            if (name == "Inset" || name == "Edge") {
                // A face of its own, or two opposite corners of one: those
                // that show best.
                float off = 0, other = 0;
                std::vector<QPoint> at = onFace(
                    name == "Edge" ? std::vector<int32_t>{0, 2} : std::vector<int32_t>{}, off);
                if (name == "Edge")
                    if (auto second = onFace({1, 3}, other); other < off) at = second;
                ASSERT_FALSE(at.empty()) << "no face of the cube shows";
                if (name == "Inset") faceClick(at[0]);
                for (size_t k = 1; k < at.size(); ++k)
                    faceClick(at[k], k == 1 ? Qt::KeyboardModifiers{} : Qt::ControlModifier);
            } else if (!button->isEnabled()) {
                EXPECT_TRUE(pick(*button)) << name << ": the cube does not show";
            }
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
    const std::string file = dir.file("layers.ztr");
    prompts->AnswerSave(file);
    Trigger(w.Action("File.Save"));
    Picture saved = Look(w);
    Close();
    {
        // The extrusions as the older program wrote them: amount and bevel
        // in DataSingles, the region in DataLongs, version 200, and no
        // stored outline, so that the reopened document re-applies them.
        auto db = dao::DBEngine::OpenDatabase(file);
        EXPECT_EQ(Layers(*db), saved.layers);
        for (const auto& [mesh, source] : extrusions) {
            db->Execute(
                "UPDATE StateTemporal SET DataSingles = substr(DataSingles, 1, 8) || x'00', "
                "DataLongs = x'0100000000', VertexList = NULL WHERE StateID IN "
                "(SELECT ID FROM State WHERE MeshID = ? AND Source = 'ExtrudeSix')",
                {dao::Value(mesh)});
            db->Execute(
                "UPDATE State SET Source = ?, Version = 200 WHERE MeshID = ? AND "
                "Source = 'ExtrudeSix'",
                {dao::Value(source), dao::Value(mesh)});
        }
        saved.layers = Layers(*db);
        db->Close();
    }
    frmMain& again = Start(file);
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
