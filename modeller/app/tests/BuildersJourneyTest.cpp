// The builders from their pictures in the palette: lathe, extrude, text,
// surface and terrain objects that keep their sources across a save.
#include "JourneyHarness.h"

#include <com/testing/RunProgram.h>
#include <text/PreviewExtent.h>
#include <util/VbNumber.h>

#include <rm/Engine.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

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
        window->QualitySlider()->setValue(3);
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
        EXPECT_EQ(window->QualitySlider()->value(), 3);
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
    // A double click in any view does the same for the selected object.
    loaded.clear();
    for (int view : {0, 2}) {
        ClickNode(again, ObjectKeys(again).front());
        emit again.ViewMulti()->plexeView(view).DblClick();
        Settle();
    }
    EXPECT_EQ(loaded, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {3, 0}}))
        << "a double click opened no builder, or not with the lathe's profile";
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

// On a German desktop the lathe's Rotate box takes "0,5" as typed: the
// object is built with half a turn, and the rotation is stored as 0.5.
TEST_F(JourneyTest, ALatheGivenHalfATurnWithTheUsersCommaIsHalfATurn) {
    sweep::RegisterSweepBuilder();
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    frmMain& w = Start("");
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);
    std::string kept;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->AppendAt(0, {10, 0, 0});
        window->AppendAt(0, {15, 10, 0});
        window->AppendAt(0, {10, 20, 0});
        QLineEdit* rotate = window->RotateBox();
        rotate->setFocus();
        rotate->selectAll();
        QTest::keyClicks(rotate, "0,5");
        QTest::keyClick(rotate, Qt::Key_Return);
        kept = window->State().rotateText;
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    QLabel* picture = ComponentPicture(w, "100lathe");
    ASSERT_NE(picture, nullptr);
    w.ViewMulti()->DragDrop(target, picture, midX, midY);
    Settle();
    vb::SetUserLocale(QLocale());
    EXPECT_EQ(kept, "0,5");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [key, item] : w.Scene()->colMeshBuilders()) {
        ZintraSG::ZGXBox box{};
        item->rmmbMeshBuilder->GetBox(box);
        // The profile turned half round the Y axis: across X both sides of
        // the axis, along Z one side only (a whole turn is as deep as wide).
        const float across = box.Max.x - box.Min.x, deep = box.Max.Z - box.Min.Z;
        ASSERT_GT(across, 0) << key;
        EXPECT_NEAR(deep / across, 0.5f, 0.02f) << key;
    }
    auto rs = w.Scene()->dbsScene()->OpenRecordset("SELECT SourceCurveSweepRotate FROM Mesh");
    ASSERT_FALSE(rs->Eof());
    EXPECT_FLOAT_EQ(rs->Collect("SourceCurveSweepRotate").AsSingle(), 0.5f);
    rs->Close();
    prompts->AnswerMsgBox(win::vbNo);  // leaving the scene unsaved
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Pressing a building tool's picture starts its drag: a click that ends on
// the palette adds nothing and opens no builder, and a drop into a view opens
// it. The help's component panel tells the user that for every building tool
// the palette shows.
TEST_F(JourneyTest, ABuildingToolOpensItsBuilderWhenDroppedNotWhenClicked) {
    frmMain& w = StartWithEveryBuilder();
    std::vector<std::string> opened;
    win::SetModalRunner([&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        d.close();  // left without faces: the new object goes again
        return int(QDialog::Rejected);
    });
    const char* const tools[] = {"100lathe", "100extrude", "100text", "100surface", "100heightmap"};
    std::vector<std::string> tips;
    for (const char* tag : tools) {
        SCOPED_TRACE(tag);
        QLabel* picture = ComponentPicture(w, tag);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->isVisible());
        tips.push_back(picture->toolTip().toStdString());
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        Settle();
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(ObjectKeys(w).empty());
        EXPECT_FALSE(w.Documents().Changed());
    }
    const PaletteDrop lathe = DropOf(w, "100lathe");
    ASSERT_GE(lathe.view, 0);
    Drop(w, lathe);
    EXPECT_EQ(opened, std::vector<std::string>{"Lathe Object Building Tool"});
    EXPECT_TRUE(ObjectKeys(w).empty());

    std::ifstream page(std::string(ZINTRA_BIN_DIR) + "/Help/panels.html");
    std::stringstream read;
    read << page.rdbuf();
    std::string text = read.str();
    const size_t from = text.find("id=\"component\"");
    ASSERT_NE(from, std::string::npos);
    text = text.substr(from, text.find("</dd>", from) - from);
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    EXPECT_NE(text.find("drag"), std::string::npos) << text;
    for (const std::string& tip : tips) EXPECT_NE(text.find(tip), std::string::npos) << tip;
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the dropped object's scene is not saved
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
        window->TextBox()->setText("Hi");
        window->FontBox()->setCurrentText("DejaVu Sans");
        window->StyleBox(text::TextStyle::Bold)->setChecked(true);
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
        text = window->TextBox()->text().toStdString();
        font = window->FontBox()->currentText().toStdString();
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

// The text builder as letters are typed: the preview draws them in the
// scene at once, whole ("Abc" at the default size: every corner of the
// text's box inside the preview), the pane below it is the path's (its axes, then the path
// clicked in); typing is the text box's own to undo, the window's Undo
// takes back the path's points.
TEST_F(JourneyTest, TextTypedIsDrawnInThePreviewAndThePathIsUndone) {
    using Id = buildercommon::BuilderWindow::Id;
    text::RegisterTextBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = ComponentsDropOf(w, "100text");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);
    int lettersDrawn = -1, pathDrawn = -1, pathAfterUndo = -1;
    bool undoAfterTyping = true, undoAfterClick = false, whole = false;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<text::frmText*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Settle();
        // The preview's pixels that show the text's mesh.
        ZintraEditport::EditportWidget* preview = nullptr;
        for (auto* view : window->findChildren<ZintraEditport::EditportWidget*>())
            if (&view->Core() == &window->Preview()) preview = view;
        if (!preview) {
            ADD_FAILURE() << "no preview";
            return int(QDialog::Rejected);
        }
        const auto letters = [&] {
            window->Preview().RenderScene();
            Settle();
            const QImage shown = window->Preview().HostedViewport().FrontImage();
            int n = 0;
            for (int y = 0; y < shown.height(); y += 2)
                for (int x = 0; x < shown.width(); x += 2) {
                    ZintraEditport::GroupRef frame;
                    const auto mesh = PickAt(*preview, QPoint(x, y), true, frame);
                    n += mesh && mesh.Get() == window->TextMesh().Get();
                }
            return n;
        };
        // The path pane's red pixels: its curve.
        const auto path = [&] {
            window->Path().RenderScene();
            Settle();
            const QImage shown =
                window->Path().HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
            int n = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb c = shown.pixel(x, y);
                    n += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
                }
            return n;
        };
        EXPECT_EQ(letters(), 0);
        window->TextBox()->setFocus();
        EXPECT_EQ(window->State().pointSizeText, "12");
        QTest::keyClicks(window->TextBox(), "Abc");
        lettersDrawn = letters();
        whole = text::PreviewHolds(window->Preview(), preview->ViewportView().size(),
                                   w.ActiveFrame(), window->TextMesh());
        undoAfterTyping = window->Command(Id::EditUndo)->isEnabled();
        window->AppendAt({0, 5, -10});
        window->AppendAt({0, 0, 5});
        undoAfterClick = window->Command(Id::EditUndo)->isEnabled();
        pathDrawn = path();
        window->Trigger(Id::EditUndo);
        window->Trigger(Id::EditUndo);
        pathAfterUndo = path();
        EXPECT_EQ(window->State().path.Count(), 0);
        EXPECT_EQ(window->TextBox()->text(), "Abc");
        EXPECT_FALSE(window->Command(Id::EditUndo)->isEnabled());
        prompts->AnswerMsgBox(win::vbYes);  // the object written back
        window->close();
        return int(QDialog::Accepted);
    });
    Drop(w, drop);
    EXPECT_GT(lettersDrawn, 50);
    EXPECT_TRUE(whole) << "the preview cuts the text";
    EXPECT_FALSE(undoAfterTyping);
    EXPECT_TRUE(undoAfterClick);
    EXPECT_GT(pathDrawn, 100);
    EXPECT_EQ(pathAfterUndo, 0);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the scene is not saved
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
        window->WeightSlider()->setValue(200);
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
        ASSERT_EQ(com::testing::RunProgram({"convert", source, to}).status, 0) << to;

    terrain::RegisterTerrainBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = DropOf(w, "100heightmap");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);
    std::vector<std::string> faces;
    OnTerrainWindow([&](terrain::frmHeightMap& window) {
        window.TypeBox()->setCurrentIndex(terrain::kHeightMap);
        window.SetType(terrain::kHeightMap);
        for (const std::string& file : {tga, tif}) {
            prompts->AnswerOpen(file);
            window.Trigger(terrain::frmHeightMap::Id::OpenHeightMap);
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
        window.TypeBox()->setCurrentIndex(terrain::kFractal);
        window.SetType(terrain::kFractal);
        window.QualitySlider()->setValue(2);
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
        EXPECT_EQ(window.TypeBox()->currentIndex(), terrain::kFractal);
        EXPECT_EQ(window.QualitySlider()->value(), 2);
        window.SizeBox(0)->setText("50");
        window.SizeLeft(0);
        window.Trigger(terrain::frmHeightMap::Id::FileSave);
        EXPECT_FALSE(window.blnObjectChanged());  // saved: closing asks nothing
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(again.Documents().Changed());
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
        w.Documents().SetChanged(true);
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
        window->Button("Save")->trigger();  // into the scene, then File > Save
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

// What the main view draws of an object: its pixels (found by picking in the
// scene alone) with their colours.
using Drawn = std::map<std::pair<int, int>, QRgb>;

// The devices the edit views may be configured with: the views leave them
// for the software device while a builder's window is open, and come back.
class BuilderWindowOnADevice : public JourneyTest,
                               public ::testing::WithParamInterface<const char*> {};

// A text object's source opened and accepted with a change: the rebuilt
// object and a red translucent cube beside it are drawn in the colours they
// show once the scene is saved and opened again, and the cube keeps its
// colours while the builder's window is open.
TEST_P(BuilderWindowOnADevice, LeavesTheObjectsColoursAsTheyWere) {
    const std::string device = GetParam();
    if (device == "IID_IDirect3DTnLHalDevice")
        REQUIRE_OUTSIDE(rm::Engine::ProbeGlDevice().state == rm::GlDeviceProbe::State::Ready,
                        "an OpenGL context");
    program::SaveAppSetting("Direct3DDeviceGUID", device);
    // By the object's code.
    auto drawnObjects = [](ZintraEditport::EditportWidget& view) {
        const QImage shown =
            view.Core().HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
        std::map<int32_t, Drawn> drawn;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2) {
                ZintraEditport::GroupRef frame;
                const ZintraEditport::ObjectRef mesh = PickAt(view, QPoint(x, y), true, frame);
                if (mesh) drawn[mesh->GetAppData()][{x, y}] = shown.pixel(x, y);
            }
        return drawn;
    };
    text::RegisterTextBuilder();
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string cubeKey = ObjectKeys(w).front();
    auto wear = [&](frmMain& on, const std::string& key, const char* colour, const char* clear) {
        emit on.PanelTabs()->tabBarClicked(1);
        Settle();
        on.MaterialPanel()->cboColor->setCurrentText(colour);
        on.MaterialPanel()->txtTransparency->setText(clear);
        Settle();
        ClickNode(on, key);
        QToolButton* material = PaletteButton(on, "MaterialTwo");
        ASSERT_NE(material, nullptr);
        material->click();
        Settle();
    };
    wear(w, cubeKey, "Red", "50");

    const PaletteDrop drop = ComponentsDropOf(w, "100text");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);
    // The builder's window as the user has it: shown, its views drawing the
    // scene, the text typed, closed with Yes.
    std::function<void()> whileOpen;
    auto typed = [&](const char* text) {
        return [this, text, &whileOpen](QDialog& d) {
            auto* window = qobject_cast<text::frmText*>(&d);
            if (!window) return int(QDialog::Rejected);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window))
                << "the text builder's window did not show in 5 s";
            Settle();
            window->TextBox()->setText(text);
            window->FontBox()->setCurrentText("DejaVu Sans");
            Settle();
            if (whileOpen) whileOpen();
            prompts->AnswerMsgBox(win::vbYes);
            window->close();
            return int(QDialog::Accepted);
        };
    };
    win::SetModalRunner(typed("Hi"));
    Drop(w, drop);
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    const std::string textKey = ObjectKeys(w)[0] == cubeKey ? ObjectKeys(w)[1] : ObjectKeys(w)[0];
    wear(w, textKey, "Green", "0");

    auto look = [&](frmMain& on) {
        on.ReleaseSelection(true, true);
        modMain::RenderViews(true);
        Settle();
        return drawnObjects(*MainView(on));
    };
    Picture saved;
    frmMain& opened = SaveCloseAndReopen(w, "colours.ztr", saved);
    const int32_t cube = std::stoi(cubeKey.substr(1));
    const std::map<int32_t, Drawn> before = look(opened);
    ASSERT_TRUE(before.count(cube));
    ASSERT_EQ(before.size(), 2u);

    // Open > Source, a changed text accepted.
    std::map<int32_t, Drawn> during;
    whileOpen = [&] {
        modMain::RenderViews(true);
        Settle();
        during = drawnObjects(*MainView(opened));
        EXPECT_EQ(MainView(opened)->Core().Direct3DDeviceGUID(), "IID_IDirect3DRGBDevice");
    };
    win::SetModalRunner(typed("Ho"));
    ClickNode(opened, textKey);
    emit opened.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    Settle();
    ASSERT_EQ(ObjectKeys(opened).size(), 2u);
    const std::map<int32_t, Drawn> accepted = look(opened);
    EXPECT_EQ(MainView(opened)->Core().Direct3DDeviceGUID(), device);

    // Saved under its name, and opened again.
    Trigger(opened.Action("File.Save"));
    Close();
    frmMain& again = Start(dir.file("colours.ztr"));
    const std::map<int32_t, Drawn> reopened = look(again);
    // The pixels both pictures give the object look alike, and there are as
    // many. While the builder is open its own solid stands for the text, so
    // the cube shows more and, where the text lies behind it, otherwise.
    auto same = [](const Drawn& a, const Drawn& b, const std::string& what,
                   bool builderOpen = false) {
        SCOPED_TRACE(what);
        if (!builderOpen) EXPECT_NEAR(double(a.size()), double(b.size()), 2 + b.size() / 50.0);
        size_t both = 0, unlike = 0;
        for (const auto& [at, colour] : a) {
            auto other = b.find(at);
            if (other == b.end()) continue;
            ++both;
            unlike += std::abs(qRed(colour) - qRed(other->second)) +
                          std::abs(qGreen(colour) - qGreen(other->second)) +
                          std::abs(qBlue(colour) - qBlue(other->second)) >
                      12;
        }
        EXPECT_GT(both, std::min(a.size(), b.size()) * 9 / 10);
        EXPECT_LE(unlike, both / (builderOpen ? 5 : 50)) << "of " << both << " pixels";
    };
    ASSERT_TRUE(during.count(cube));
    ASSERT_EQ(accepted.size(), 2u);
    ASSERT_EQ(reopened.size(), 2u);
    same(during.at(cube), before.at(cube), "the cube while the builder is open", true);
    for (const auto& [code, drawn] : reopened) {
        ASSERT_TRUE(accepted.count(code)) << code;
        same(accepted.at(code), drawn, code == cube ? "the cube" : "the rebuilt text");
    }
    // The text is drawn green, not black.
    for (const auto& [code, drawn] : accepted) {
        if (code == cube) continue;
        size_t green = 0;
        for (const auto& [at, colour] : drawn) green += qGreen(colour) > 2 * qRed(colour) + 40;
        EXPECT_GT(green, drawn.size() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BuilderWindowOnADevice,
                         ::testing::Values("IID_IDirect3DHALDevice", "IID_IDirect3DTnLHalDevice"));

}  // namespace journey
