// The builders from their pictures in the palette: lathe, extrude, text,
// surface and terrain objects that keep their sources across a save.
#include "JourneyHarness.h"

#include <cstdlib>
#include <functional>

namespace journey {

TEST_F(JourneyTest, LatheAndExtrudeFromTheirPicturesSurviveSaveAndReopenSource) {
    sweep::RegisterSweepBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    auto image = [&](const QString& tag) { return ComponentPicture(w, tag); };
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);

    // Each builder window: a profile (and a path), a quality, then closed
    // with Yes to updating the object.
    std::vector<std::string> captions;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) {
            ADD_FAILURE() << "not a builder window";
            return int(QDialog::Rejected);
        }
        captions.push_back(window->windowTitle().toStdString());
        window->AppendAt(0, {10, 0, 0});
        window->AppendAt(0, {15, 10, 0});
        window->AppendAt(0, {10, 20, 0});
        if (window->SweepType() == sweep::kExtrude) {
            window->AppendAt(1, {0, 0, -10});
            window->AppendAt(1, {0, 5, 10});
        }
        window->sldQuality->setValue(3);
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    for (const char* tag : {"100lathe", "100extrude"}) {
        QLabel* picture = image(tag);
        ASSERT_NE(picture, nullptr) << tag;
        w.ViewMulti()->DragDrop(target, picture, midX, midY);
        Settle();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Lathe Object Building Tool",
                                                  "Extrude Object Building Tool"}));
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    std::map<std::string, int32_t> faces;
    for (const auto& [key, item] : w.Scene()->colMeshBuilders()) {
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;
        int32_t enabled = 0;
        item->rmmbMeshBuilder->GetEnable(enabled);
        EXPECT_EQ(enabled & 1, 1) << key;  // shown again
        faces[key] = item->rmmbMeshBuilder->GetFaceCount();
    }
    ExpectTreeTrue(w, "built");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "swept.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    {
        auto rs = again.Scene()->dbsScene()->OpenRecordset(
            "SELECT Source, SourceCurveQuality FROM Mesh ORDER BY ID");
        for (int32_t source : {2, 3}) {
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Collect("Source").AsLong(), source);
            EXPECT_EQ(rs->Collect("SourceCurveQuality").AsLong(), 3);
            rs->MoveNext();
        }
        rs->Close();
    }

    // Open > Source brings each object's points back into its window.
    std::vector<std::pair<int32_t, int32_t>> loaded;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        loaded.emplace_back(window->State().source.Count(), window->State().path.Count());
        EXPECT_EQ(window->sldQuality->value(), 3);
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    for (const std::string& key : ObjectKeys(again)) {
        ClickNode(again, key);
        emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
        Settle();
    }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {3, 2}}));
    for (const auto& [key, item] : again.Scene()->colMeshBuilders())
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;

    // A changed profile saved from the window; the main Undo brings the
    // object back as it was.
    // (Undo puts the object back as a new record.)
    auto faceCounts = [&] {
        std::multiset<int32_t> counts;
        for (const auto& [key, item] : again.Scene()->colMeshBuilders())
            counts.insert(item->rmmbMeshBuilder->GetFaceCount());
        return counts;
    };
    const auto built = faceCounts();
    const std::string lathe = ObjectKeys(again).front();
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->AppendAt(0, {5, 30, 0});
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    ClickNode(again, lathe);
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_NE(faceCounts(), built);
    Trigger(again.Action("Edit.Undo"));
    EXPECT_EQ(faceCounts(), built);
    prompts->AnswerMsgBox(win::vbNo);  // leaving the changed scene unsaved
}

TEST_F(JourneyTest, TextFromItsPictureSurvivesSaveAndReopenSource) {
    text::RegisterTextBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = ComponentsDropOf(w, "100text");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);

    // Typed text, a font, bold, a curved path, then closed with Yes.
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<text::frmText*>(&d);
        if (!window) {
            ADD_FAILURE() << "not the text builder";
            return int(QDialog::Rejected);
        }
        caption = window->windowTitle().toStdString();
        window->txtText->setText("Hi");
        window->cboFont->setCurrentText("DejaVu Sans");
        window->chkBold->setChecked(true);
        window->AppendAt({0, 20, -10});
        window->AppendAt({0, 25, 0});
        window->AppendAt({0, 20, 10});
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    Drop(w, drop);
    EXPECT_EQ(caption, "Text Object Building Tool");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const auto& built = *w.Scene()->colMeshBuilders().begin()->second;
    EXPECT_GT(built.rmmbMeshBuilder->GetFaceCount(), 0);
    const std::string key = ObjectKeys(w).front();
    QTreeWidgetItem* node = ItemOf(Panel(w).treHierarchy(), key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0).toStdString(), "Hi");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "text.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    // Open > Source: the window shows what was stored.
    std::string text, font;
    int32_t bold = 0, points = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<text::frmText*>(&d);
        if (!window) return int(QDialog::Rejected);
        text = window->txtText->text().toStdString();
        font = window->cboFont->currentText().toStdString();
        bold = window->State().bold;
        points = window->State().path.Count();
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(text, "Hi");
    EXPECT_EQ(font, "DejaVu Sans");
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(points, 3);
    EXPECT_GT(again.Scene()->colMeshBuilders().begin()->second->rmmbMeshBuilder->GetFaceCount(), 0);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(JourneyTest, SurfaceFromItsPictureSurvivesSaveAndReopenSource) {
    surface::RegisterSurfaceBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = ComponentsDropOf(w, "100surface");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);

    // A surface, a dragged and weighted corner, a divided clone; kept with Yes.
    int32_t surfacesMade = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) {
            ADD_FAILURE() << "not the surface window";
            return int(QDialog::Rejected);
        }
        auto& model = window->Model();
        window->Button("Surface")->trigger();
        // A corner dragged 0.5 along the builder's x, its weight raised.
        const auto& corner = model.Point(0, 0);
        window->View(1).SetActiveFrame(corner.rmfFrame);
        window->View(1).SetActiveMeshBuilder(corner.rmmbHandleMeshbuilder);
        float x = 0, y = 0;
        int16_t left = 1, none = 0;
        emit window->View(1).MouseDown(left, none, x, y);
        ZintraSG::ZGXVector at;
        corner.rmfFrame->GetPosition(model.rmfBuilderScene, at);
        corner.rmfFrame->SetPosition(model.rmfBuilderScene, at.x + 0.5f, at.Y, at.Z);
        emit window->View(1).evtActiveFrameMoving();
        EXPECT_TRUE(window->StatusText("Change").startsWith("Moving: "));
        emit window->View(1).evtActiveFrameMoved();
        window->UpdateCommandStates();
        window->sldWeight->setValue(200);
        EXPECT_FLOAT_EQ(corner.sngWeight, 8.0f);
        // Clone the surface, divide the clone, then merge mode on and off.
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.at(0));
        window->UpdateCommandStates();
        window->Button("Clone")->trigger();
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.rbegin()->second);
        window->UpdateCommandStates();
        window->Button("Divide")->trigger();
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.at(0));
        window->UpdateCommandStates();
        window->Button("Merge")->trigger();
        EXPECT_EQ(window->View(0).EditMode(), 15);
        window->Button("Merge")->trigger();
        EXPECT_EQ(window->View(0).EditMode(), 0);
        surfacesMade = model.LiveSurfaceCount();
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    Drop(w, drop);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "surfaced.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);

    // Open > Source brings both surfaces back into the window.
    int32_t surfaces = -1;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        surfaces = window->Model().LiveSurfaceCount();
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(surfaces, surfacesMade);
    EXPECT_GE(surfaces, 3);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Each terrain window the program opens is handed to `body`, then closed.
void OnTerrainWindow(std::function<void(terrain::frmHeightMap&)> body) {
    win::SetModalRunner([body](QDialog& d) {
        auto* window = qobject_cast<terrain::frmHeightMap*>(&d);
        if (!window) return int(QDialog::Rejected);
        body(*window);
        window->close();
        return int(QDialog::Accepted);
    });
}

// A height map of the types read through the texture converter (TGA,
// TIFF) builds its terrain, which the saved scene keeps.
TEST_F(JourneyTest, TerrainFromTargaAndTiffHeightMaps) {
    REQUIRE_TOOL("/usr/bin/convert");
    QImage ramp(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x) ramp.setPixel(x, y, qRgb(x * 16, y * 20, 90));
    const std::string source = dir.file("ramp.png");
    ASSERT_TRUE(ramp.save(QString::fromStdString(source)));
    const std::string tga = dir.file("ramp.tga"), tif = dir.file("ramp.tif");
    for (const std::string& to : {tga, tif})
        ASSERT_EQ(std::system(("convert '" + source + "' '" + to + "'").c_str()), 0) << to;

    terrain::RegisterTerrainBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = DropOf(w, "100heightmap");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);
    std::vector<std::string> faces;
    OnTerrainWindow([&](terrain::frmHeightMap& window) {
        window.cboType->setCurrentIndex(terrain::kHeightMap);
        window.SetType(terrain::kHeightMap);
        for (const std::string& file : {tga, tif}) {
            prompts->AnswerOpen(file);
            window.cmdHeightMap->click();
            faces.push_back(window.StatusText(0).toStdString());
        }
        prompts->AnswerMsgBox(win::vbYes);
    });
    Drop(w, drop);
    // A 16 x 12 grid: 15 x 11 cells of two triangles.
    EXPECT_EQ(faces, (std::vector<std::string>{"Faces: 330", "Faces: 330"}));
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    frmMain& again = ReopenedAlike(w, "heights.ztr");
    for (const auto& [key, item] : again.Scene()->colMeshBuilders())
        EXPECT_EQ(item->rmmbMeshBuilder->GetFaceCount(), 330) << key;
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(JourneyTest, TerrainFromItsPictureSurvivesSaveAndItsSourceSavesAChange) {
    terrain::RegisterTerrainBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    const PaletteDrop drop = DropOf(w, "100heightmap");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);

    // Closed at once, a terrain without a picture has no faces: it goes.
    std::vector<std::string> captions;
    OnTerrainWindow([&](terrain::frmHeightMap& window) {
        captions.push_back(window.windowTitle().toStdString());
        prompts->AnswerMsgBox(win::vbNo);
    });
    Drop(w, drop);
    EXPECT_EQ(captions, std::vector<std::string>{"Terrain Building Tool"});
    EXPECT_TRUE(ObjectKeys(w).empty());

    // A fractal of quality 2, kept with Yes.
    OnTerrainWindow([&](terrain::frmHeightMap& window) {
        window.cboType->setCurrentIndex(terrain::kFractal);
        window.SetType(terrain::kFractal);
        window.sldQuality->setValue(2);
        EXPECT_EQ(window.StatusText(0), "Faces: 32");
        prompts->AnswerMsgBox(win::vbYes);
    });
    Drop(w, drop);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        EXPECT_EQ(item->rmmbMeshBuilder->GetFaceCount(), 32) << key;

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "terrain.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    auto stored = [](frmMain& m, const char* field) {
        auto rs = m.Scene()->dbsScene()->OpenRecordset(std::string("SELECT ") + field +
                                                       " FROM Mesh ORDER BY ID");
        const int32_t v = rs->Collect(field).AsLong();
        rs->Close();
        return v;
    };
    EXPECT_EQ(stored(again, "Source"), 16);
    EXPECT_EQ(stored(again, "SourceCurveType"), 1);
    EXPECT_EQ(stored(again, "SourceCurveQuality"), 2);

    // Source opens the builder on the stored parameters; a wider terrain is
    // saved from the window's File > Save, which saves the document too.
    int opened = 0;
    OnTerrainWindow([&](terrain::frmHeightMap& window) {
        ++opened;
        EXPECT_EQ(window.cboType->currentIndex(), terrain::kFractal);
        EXPECT_EQ(window.sldQuality->value(), 2);
        window.txtSize[0]->setText("50");
        window.SizeLeft(0);
        window.mnuFileSave->trigger();
        EXPECT_FALSE(window.blnObjectChanged());  // saved: closing asks nothing
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(again.blnSceneChanged());
    Close();
    frmMain& third = Start(dir.file("terrain.ztr"));
    EXPECT_EQ(stored(third, "SourcePrimitiveLatitude"), 50);
    for (const auto& [key, item] : third.Scene()->colMeshBuilders()) {
        ZintraSG::ZGXBox box{};
        item->rmmbMeshBuilder->GetBox(box);
        EXPECT_NEAR(box.Max.x - box.Min.x, 50, 1e-3) << key;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A scene file holding an empty surface object (written here; kept in
// ZINTRA_JOURNEY_FIXTURES when that is set, for a try in the program):
// File > Open, Open > Source, surfaces built and saved into the scene; the
// source opens on them again and the main Undo gives the empty object back.
TEST_F(JourneyTest, AnEmptySurfaceObjectFromAFileOpensItsBuilder) {
    surface::RegisterSurfaceBuilder();
    frmMain& w = Start("");
    {
        auto& sg = meshedit::SharedSceneGraph();
        auto group = sg.CreateGroup(w.Scene()->rmfScene());
        w.Scene()->prmfAddDBFrame(w.HierarchyTree(), group, w.Scene()->rmfScene(), 0, 0, 0, "Group",
                                  0);
        auto mesh = sg.CreateObject();
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 4;
        w.Scene()->AddMesh(w.HierarchyTree(), mesh, group, "Surface Object", source);
        group->AddObject(mesh);
        w.SetblnSceneChanged(true);
    }
    const std::string fixture = dir.file("empty-surface.ztr");
    prompts->AnswerSave(fixture);
    Trigger(w.Action("File.Save"));
    ASSERT_TRUE(win::FileExists(fixture));
    auto keep = [&](const char* name) {
        if (const char* folder = std::getenv("ZINTRA_JOURNEY_FIXTURES"))
            std::filesystem::copy_file(fixture, std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    keep("empty-surface.ztr");
    Close();
    frmMain& opened = Start("");
    prompts->AnswerOpen(fixture);
    Trigger(opened.Action("File.Open"));
    ASSERT_EQ(ObjectKeys(opened).size(), 1u);
    const std::string key = ObjectKeys(opened).front();
    auto faces = [&] {
        int32_t n = 0;
        for (const auto& [k, item] : opened.Scene()->colMeshBuilders())
            n += item->rmmbMeshBuilder->GetFaceCount();
        return n;
    };
    ASSERT_EQ(faces(), 0);

    int32_t made = 0, reopened = -1;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->Button("Surface")->trigger();
        window->Button("Surface")->trigger();
        window->tbFileEdit_ButtonClick("Save");  // into the scene, then File > Save
        made = window->Model().LiveSurfaceCount();
        window->close();  // saved: nothing asked
        return int(QDialog::Accepted);
    });
    prompts->AnswerMsgBox(win::vbNo);  // the main File > Save's question, if any
    ClickNode(opened, key);
    emit opened.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(made, 2);
    EXPECT_GT(faces(), 0);
    keep("two-surfaces.ztr");  // the window's Save saved the scene too

    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        reopened = window->Model().LiveSurfaceCount();
        window->close();
        return int(QDialog::Accepted);
    });
    ClickNode(opened, key);
    emit opened.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(reopened, 2);
    Trigger(opened.Action("Edit.Undo"));
    EXPECT_EQ(faces(), 0);
}

}  // namespace journey
