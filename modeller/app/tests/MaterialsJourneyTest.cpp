// The material panel: colours on a selected cube, raytracing attributes,
// the user's own material and texture libraries.
#include "JourneyHarness.h"

namespace journey {

// The Material Panel tab opens the whole panel; a named colour chosen there
// is what the palette's material operation gives the selected cube and stores
// in its layer. Picking that layer shows its material in the panel again, and
// Update writes the panel's material into it.
TEST_F(JourneyTest, MaterialPanelColourOnASelectedCube) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->fraMaterialCreation->isVisible());
    EXPECT_EQ(w.PanelSection(0), 1);
    EXPECT_EQ(w.PanelSection(1), 1);
    EXPECT_TRUE(panel->chkTextureLibrary->isChecked());

    panel->cboColor->setCurrentText("Red");
    Settle();
    EXPECT_EQ(panel->lngVBColor(), 255);

    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    ASSERT_TRUE(w.ActiveMeshBuilder());
    QToolButton* button = PaletteButton(w, "MaterialTwo");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    Settle();
    auto mesh = w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder;
    ASSERT_GT(mesh->GetFaceCount(), 0);
    for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(f, face);
        const auto color = static_cast<rm::Color>(face->GetColor());
        EXPECT_FLOAT_EQ(rm::ColorGetRed(color), 1) << f;
        EXPECT_FLOAT_EQ(rm::ColorGetGreen(color), 0) << f;
        EXPECT_FLOAT_EQ(rm::ColorGetBlue(color), 0) << f;
    }
    ExpectTreeTrue(w, "material applied");

    const int32_t meshID = (std::stoi(ObjectKeys(w).front().substr(1)) - 11) / 100;
    auto storedColour = [&] {
        const scene::LayerList layers = scene::ListLayers(*w.Scene(), 0, meshID);
        EXPECT_EQ(layers.sources.back(), "MaterialTwo");
        scene::LayerValues values;
        w.Scene()->colStates().Find(std::to_string(layers.ids.back()))->GetDataAtTime(0, values);
        modMaterial::MaterialSettings s;
        modMaterial::DecodeMaterialLayerData(values.DataSingles, values.DataLongs, s);
        return std::vector<float>{s.Red, s.Green, s.Blue, float(s.DiffusePercent)};
    };
    EXPECT_EQ(storedColour(), (std::vector<float>{1, 0, 0, 60}));

    // The layer picked in the operations panel, where the user sees it.
    panel->cboColor->setCurrentText("Green");
    Settle();
    if (!w.PanelCheckBox(shell::kObjectLayers)->isChecked())
        w.PanelCheckBox(shell::kObjectLayers)->click();
    Settle();
    platformui::FlexGrid* grid = w.OperationsPanel()->msgLayers;
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->Rows(), 2);  // the material over the cube's source
    ASSERT_EQ(grid->TextMatrix(0, 1), "Apply Material");
    QPoint cell(-1, -1);
    for (int y = 0; y < grid->height() && cell.y() < 0; ++y)
        if (grid->RowAt(y) == 0) cell.setY(y + 2);
    for (int x = 0; x < grid->width() && cell.x() < 0; ++x)
        if (grid->ColAt(x) == 1) cell.setX(x + 4);
    ASSERT_GE(cell.x(), 0);
    ASSERT_GE(cell.y(), 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    Settle();
    EXPECT_EQ(panel->lngVBColor(), 255);

    panel->cboColor->setCurrentText("Blue");
    panel->txtAmbient->setText("80");
    Settle();
    ASSERT_TRUE(w.OperationsPanel()->cmdUpdate->isEnabled());
    w.OperationsPanel()->cmdUpdate->click();
    Settle();
    EXPECT_EQ(storedColour(), (std::vector<float>{0, 0, 1, 80}));
    mesh = w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder;
    ASSERT_GT(mesh->GetFaceCount(), 0);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(0, face);
    EXPECT_FLOAT_EQ(rm::ColorGetBlue(static_cast<rm::Color>(face->GetColor())), 1);
    EXPECT_FLOAT_EQ(rm::ColorGetRed(static_cast<rm::Color>(face->GetColor())), 0);
    ExpectTreeTrue(w, "layer updated");
    prompts->AnswerMsgBox(win::vbNo);  // the changed scene is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The material panel's "Raytracing Material Attributes" button: the dialog
// previews and commits rough metal with a marble simulation texture (with
// POV-Ray), the material goes on the cube, and File > Export > RenderMan
// writes it; the scene exports the same after save and reopen.
TEST_F(JourneyTest, RaytracingAttributesAndRenderManExportSurviveSaveAndReopen) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const bool povray = com::testing::HaveToolForCheck("/usr/bin/povray");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    bool previewed = false;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        if (auto* dialog = dynamic_cast<formats::frmMaterialExtended*>(&d)) {
            dialog->sldRoughness->setValue(9);
            dialog->chkMetallic->setChecked(true);
            if (povray) {
                dialog->cboColorPattern->setCurrentIndex(12);  // Marble
                dialog->cmdPreview->click();
                previewed = !dialog->imgPreview[0]->pixmap().isNull();
            }
            dialog->cmdOK->click();
            return d.result();
        }
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") {
                b->click();
                return d.result();
            }
        return int(QDialog::Rejected);
    });
    panel->cmdMaterialExtended->click();
    Settle();
    EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kRoughness), 9);
    EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kMetallic), 1);
    if (povray) {
        EXPECT_TRUE(previewed);
        EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kColorPattern), 12);
        EXPECT_TRUE(win::FileExists(panel->TextureFileName())) << panel->TextureFileName();
    }

    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    QToolButton* apply = PaletteButton(w, "MaterialTwo");
    ASSERT_NE(apply, nullptr);
    apply->click();
    Settle();

    const std::string rib = dir.file("cube.rib");
    const auto exportRib = [&](frmMain& window) {
        prompts->AnswerSave(rib);
        Trigger(window.findChild<QAction*>("mnuFileExportRenderMan"));
        std::string text;
        EXPECT_TRUE(win::ReadFile(rib, text));
        const size_t date = text.find("##CreationDate ");
        if (date != std::string::npos) text.erase(date, text.find("\r\n", date) - date);
        return text;
    };
    const std::string first = exportRib(w);
    EXPECT_NE(first.find("    \"roughness\" 0.18\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find(povray ? "Surface \"supertexmap\"" : "Surface \"metal\""),
              std::string::npos);
    EXPECT_NE(first.find("Polygon \"P\" [ "), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 20), "WorldEnd\r\nFrameEnd\r\n");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "cube.ztr", before);
    const std::string second = exportRib(again);
    EXPECT_NE(second.find("    \"roughness\" 0.18\r\n"), std::string::npos);
    // The same triangles (the simulation texture's file name is new).
    const auto polygons = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("\r\nPolygon "); at != std::string::npos;
             at = text.find("\r\nPolygon ", at + 1))
            ++n;
        return n;
    };
    EXPECT_GT(polygons(first), 0u);
    EXPECT_EQ(polygons(second), polygons(first));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A material library of the user's own from the Material Panel: a new name
// in Open, the editor's material added, its item picked back into the
// editor; the program remembers the library across a restart.
TEST_F(JourneyTest, MaterialLibraryOfTheUsersOwn) {
    frmMain& w = Start("");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    ASSERT_TRUE(panel->fraMaterialLibrary->isVisible());

    const std::string library = dir.file("Mine.zlm");
    prompts->AnswerOpen(library);
    panel->cmdMaterialLibraryFunctions->click();
    EXPECT_EQ(panel->strMaterialLibraryFileName, library);
    EXPECT_EQ(panel->cboMaterialLibrary->currentText(), "Mine");
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, 0);
    ASSERT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());

    panel->cboColor->setCurrentText("Red");
    panel->txtSpecular->setText("40");
    Settle();
    panel->cmdMaterialLibraryAdd->click();
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, 1);

    // The standard material again, then the item pressed where the user sees
    // it: the first of the top row.
    panel->cmdMaterialResetDefaults->click();
    ASSERT_EQ(panel->lngVBColor(), 16777215);
    QWidget* surface = &panel->plexeMaterialLibrary->ViewportView();
    const QPoint cell(surface->width() / 6, surface->height() / (2 * panel->lngMaterialRows));
    // The view takes one move per 33 ms; the move lights the item up.
    MoveTo(surface, cell);
    QTest::mouseClick(surface, Qt::LeftButton, {}, cell);
    Settle();
    EXPECT_EQ(panel->lngVBColor(), 255);
    EXPECT_EQ(panel->txtSpecular->text(), "40");
    EXPECT_TRUE(panel->cmdMaterialLibraryDelete->isEnabled());

    // The scene holds nothing to save: the program closes and starts again.
    Close();
    frmMain& again = Start("");
    material_editor::frmMaterial* reopened = again.MaterialPanel();
    EXPECT_EQ(reopened->strMaterialLibraryFileName, library);
    EXPECT_EQ(reopened->cboMaterialLibrary->currentText(), "Mine");
    EXPECT_EQ(reopened->lngMaterialLibraryItemCount, 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The Material Panel tab with its texture library: a new library typed in
// Open, a texture added through the texture picker, its tile pressed for the
// selected channel; the pop-up shows the same tiles and a press there picks
// for the channel too. The library is the one open after a restart.
TEST_F(JourneyTest, TextureLibraryTileAndPopUpFillTheSelectedChannel) {
    frmMain& w = Start("");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    ASSERT_TRUE(panel->chkTextureLibrary->isChecked());
    ASSERT_TRUE(panel->plexeTextureLibrary->isVisible());
    EXPECT_GT(panel->lngTextureLibraryItemCount, 1);  // the Gems the program ships

    const std::string library = dir.file("Mine.zlt");
    prompts->AnswerOpen(library);
    panel->cmdTextureLibraryFunctions->click();
    Settle();
    EXPECT_EQ(panel->strTextureLibraryFileName(), library);
    EXPECT_EQ(panel->lngTextureLibraryItemCount, 1);
    ASSERT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());

    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    const std::string texture = dir.file("jade.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(texture)));
    prompts->AnswerOpen(texture);
    panel->cmdTextureLibraryAdd->click();
    Settle();
    ASSERT_EQ(panel->lngTextureLibraryItemCount, 2);

    // Where a view shows the mesh of that code, in pixels of its surface.
    auto spot = [](ZintraEditport::EditportWidget* widget, int32_t code) {
        QWidget* surface = &widget->ViewportView();
        for (int y = 2; y < surface->height(); y += 3)
            for (int x = 2; x < surface->width(); x += 3) {
                ZintraEditport::GroupRef group;
                ZintraEditport::ObjectRef mesh;
                int32_t face = 0;
                float wx = 0, wy = 0, wz = 0;
                widget->Core().Pick(float(x * 15), float(y * 15), group, mesh, face, wx, wy, wz);
                if (mesh && mesh->GetAppData() == code) return QPoint(x, y);
            }
        ADD_FAILURE() << "no " << code << " in the view";
        return QPoint();
    };
    // The pointer comes to rest on the spot (the view takes one move per
    // 33 ms), then presses.
    auto click = [this](ZintraEditport::EditportWidget* widget, QPoint at) {
        QWidget* surface = &widget->ViewportView();
        MoveTo(surface, at);
        clock->Advance(kMoveInterval);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        Settle();
    };
    panel->tabChannels->setCurrentIndex(1);  // "Primary Texture"
    Settle();
    click(panel->plexeTextureLibrary, spot(panel->plexeTextureLibrary, 115));
    EXPECT_EQ(panel->TextureFileName(), texture);
    EXPECT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());

    // The pop-up for the bump map: a press on the same texture's tile.
    panel->tabChannels->setCurrentIndex(4);
    Settle();
    bool popped = false;
    win::SetModalRunner([&](QDialog& d) {
        popped = true;
        EXPECT_EQ(d.windowTitle(), "Textures");
        auto* view = d.findChild<ZintraEditport::EditportWidget*>("plexeTextureLibrary");
        if (!view) {
            ADD_FAILURE() << "no tiles in the pop-up";
            return int(QDialog::Rejected);
        }
        d.show();
        Settle();
        click(view, spot(view, 115));
        return d.result();
    });
    panel->cmdTexturePopup->click();
    Settle();
    EXPECT_TRUE(popped);
    EXPECT_EQ(panel->TextureBumpmapFileName(), texture);

    Close();
    frmMain& again = Start("");
    EXPECT_EQ(again.MaterialPanel()->strTextureLibraryFileName(), library);
    EXPECT_EQ(again.MaterialPanel()->lngTextureLibraryItemCount, 2);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
