#include "MaterialLibraryTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <fstream>

namespace libraries::testing {
namespace {

namespace fs = std::filesystem;
using material_editor::frmMaterial;

// What the editor shows of its material.
struct Editor {
    int32_t primitive, color, wrap, relative, flat;
    float flipU, flipV, tiles, originU, originV, scaleU, scaleV;
    std::vector<std::string> texts;  // files and boxes
    std::vector<float> raytrace;
    bool operator==(const Editor&) const = default;
};
Editor Look(frmMaterial& p) {
    Editor e{p.lngPreviewPrimitive(),
             p.lngVBColor(),
             p.WrapType(),
             p.ApplyRelative(),
             p.FlatWrapType(),
             p.MaterialWrapOrientationU(),
             p.MaterialWrapOrientationV(),
             p.TextureTilesPerUnit(),
             p.TextureOriginU(),
             p.TextureOriginV(),
             p.TextureScaleU(),
             p.TextureScaleV(),
             {p.TextureFileName(), p.TextureOverlayFileName(), p.TextureBumpmapFileName(),
              p.TextureAlphaFileName()},
             {}};
    for (QLineEdit* box :
         {p.txtAmbient, p.txtEmissive, p.txtSpecular, p.txtTransparency, p.txtTexture2Translucency})
        e.texts.push_back(box->text().toStdString());
    for (int32_t k = 0; k < material_editor::kRaytraceValueCount; ++k)
        e.raytrace.push_back(p.RaytraceValueAt(k));
    return e;
}

// The program folder is only read: a new name typed there is made in the
// user's copy of that folder, which the panel then shows under that name.
TEST_F(MaterialLibraryTest, ANewNameInTheProgramFolderIsMadeInTheUsersCopy) {
    frmMaterial& p = Load();
    const std::string bin = dir.file("bin");
    fs::create_directories(bin + "/Media/Textures");
    win::SetProgramFolder(bin);
    const std::string typed = bin + "/Media/Textures/Fresh.zlm";
    prompts->AnswerOpen(typed);
    p.cmdMaterialLibraryFunctions->click();
    EXPECT_FALSE(win::FileExists(typed));
    EXPECT_TRUE(win::FileExists(dir.file("data") + "/zintra/Media/Textures/Fresh.zlm"));
    EXPECT_EQ(p.lngMaterialLibraryItemCount, 0);
    EXPECT_EQ(p.cboMaterialLibrary->currentText(), "Fresh");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, OpenCreatesANewLibraryAndRefusesOtherTypes) {
    frmMaterial& p = Load();
    CreateMaterialLibraryFile(dir.file("Other.zlm"));
    const std::string fresh = dir.file("Fresh.zlm");
    prompts->AnswerOpen(dir.file("notes.txt")).AnswerMsgBox(win::vbOK).AnswerOpen(fresh);
    p.cmdMaterialLibraryFunctions->click();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], kMaterialLibraryTip);
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].file.filter, "Zintra Material Library (*.ZLM)|*.ZLM");
    EXPECT_EQ(shown[0].file.defaultExt, "ZLM");
    EXPECT_EQ(shown[0].file.flags, 8196);
    EXPECT_EQ(shown[1].text, "File Type not Correct.");
    EXPECT_EQ(shown[1].style, win::vbExclamation);
    EXPECT_TRUE(win::FileExists(fresh));
    EXPECT_EQ(p.strMaterialLibraryFileName, fresh);
    EXPECT_EQ(p.lngMaterialLibraryItemCount, 0);
    EXPECT_TRUE(p.cmdMaterialLibraryAdd->isEnabled());
    EXPECT_FALSE(p.cmdMaterialLibraryDelete->isEnabled());
    EXPECT_EQ(p.cboMaterialLibrary->currentText(), "Fresh");
    EXPECT_EQ(p.cboMaterialLibrary->count(), 3);
    EXPECT_TRUE(fs::equivalent(modFile::GetFavouriteDocumentFolder(), dir.path()));

    // Cancelled: the library stays.
    prompts->AnswerOpen("");
    p.cmdMaterialLibraryFunctions->click();
    EXPECT_EQ(p.strMaterialLibraryFileName, fresh);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, AddThenPickGivesEveryValueBack) {
    frmMaterial& p = Load();
    const std::string texture = Picture("stone.bmp");
    const std::string overlay = Picture("moss.bmp");
    const std::string bump = Picture("bump.bmp");
    const std::string alpha = Picture("alpha.bmp");
    p.SetlngPreviewPrimitive(3);
    p.SetlngVBColor(0x123456);
    p.SetTextureFileName(texture);
    p.SetTextureOverlayFileName(overlay);
    p.txtTexture2Translucency->setText("30");
    p.SetTextureBumpmapFileName(bump);
    p.SetTextureAlphaFileName(alpha);
    p.SetFlipChecks(1, 0);
    p.SetWrapType(3);  // chrome: relative to the camera
    p.txtAmbient->setText("70");
    p.txtEmissive->setText("10");
    p.txtSpecular->setText("40");
    p.txtTransparency->setText("25");
    p.StoreFitting(2, 3.5f, 0.25f, 0.5f, 2.0f, 0.75f);
    for (int32_t k = 0; k < material_editor::kRaytraceValueCount; ++k)
        p.SetRaytraceValue(k, k < 8              ? float(k) + 1.5f
                              : k < 14 || k > 25 ? float(k % 4)
                                                 : 0.25f * float(k % 4));
    const Editor added = Look(p);
    ASSERT_EQ(added.relative, 2);
    p.cmdMaterialLibraryAdd->click();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(RowCount(), 1);

    // Twelve raytrace values are whole numbers in the file, halves to even.
    Editor expected = added;
    for (int32_t k : {0, 1, 2, 3, 4, 5, 6, 7})
        expected.raytrace[size_t(k)] = std::nearbyint(added.raytrace[size_t(k)]);
    p.cmdMaterialResetDefaults_Click();
    host.animating = true;
    Pick(Items()[0]);
    EXPECT_TRUE(p.cmdMaterialLibraryDelete->isEnabled());
    EXPECT_EQ(Look(p), expected);

    // In modelling mode the chrome wrap comes back cylindrical, not relative.
    p.cmdMaterialResetDefaults_Click();
    host.animating = false;
    const int32_t builds = p.previewBuilds;
    Pick(Items()[0]);
    EXPECT_EQ(p.WrapType(), 1);
    EXPECT_EQ(p.ApplyRelative(), 0);
    EXPECT_EQ(p.TextureTilesPerUnit(), 3.5f);
    EXPECT_GT(p.previewBuilds, builds);

    // Adding the same material again makes a second row.
    p.cmdMaterialLibraryAdd->click();
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, PickFillsOnlyWhatTheRowHolds) {
    struct Case {
        const char* what;
        Fields fields;
        std::function<void(frmMaterial&)> check;
    };
    using material_editor::kRaytraceType;
    const Case cases[] = {
        {"no overlay: the box shows 50",
         {{"TextureOverlayTransparency", 20}},
         [](frmMaterial& p) { EXPECT_EQ(p.txtTexture2Translucency->text(), "50"); }},
        {"older row, tiled: tile to fit",
         {{"FlatWrapType", dao::Value()}, {"TextureTile", 1}, {"TextureScaleU", 5.0f}},
         [](frmMaterial& p) {
             EXPECT_EQ(p.FlatWrapType(), 1);
             EXPECT_EQ(p.TextureScaleU(), 1.0f);
         }},
        {"older row, not tiled",
         {{"FlatWrapType", dao::Value()}, {"TextureTile", 0}, {"ApplyRelative", 2}},
         [](frmMaterial& p) {
             EXPECT_EQ(p.FlatWrapType(), 0);
             EXPECT_EQ(p.ApplyRelative(), 0);
         }},
        {"Null brilliance: only the second block",
         {{"MaterialRaytraceBrilliance", dao::Value()},
          {"MaterialRaytraceReflection", 9},
          {"MaterialRaytraceType", 1},
          {"MaterialRaytraceNormalTurbulence", 7}},
         [](frmMaterial& p) {
             for (int32_t k = 0; k < 10; ++k)
                 EXPECT_EQ(p.RaytraceValueAt(k), material_editor::StandardRaytraceValue(k)) << k;
             EXPECT_EQ(p.RaytraceValueAt(kRaytraceType), 1);
             EXPECT_EQ(p.RaytraceValueAt(material_editor::kNormalTurbulence), 7);
         }},
    };
    AddTextureTileField();
    frmMaterial& p = Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t id = AddRow(StandardRow(c.fields));
        Section().pLoadMaterialLibrary(library);
        p.SetlngVBColor(255);
        Pick(ItemOf(id));
        EXPECT_EQ(p.lngVBColor(), 16777215);
        c.check(p);
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, ADamagedRowIsRefusedBeforeTheEditorChanges) {
    struct Case {
        Fields fields;
        std::string why;
    };
    const Case cases[] = {
        {{{"PreviewPrimitive", dao::Value()}}, "its field \"PreviewPrimitive\" is empty"},
        {{{"TextureWrapType", 7}}, "its wrap type 7 is not one of 0 to 3"},
        {{{"Emissive", dao::Value()}}, "its field \"emissive\" is empty"},
        {{{"TextureFlipV", 70000}}, "its field \"TextureFlipV\" is out of range"},
        {{{"TextureScaleV", dao::Value()}}, "its field \"TextureScaleV\" is empty"},
        {{{"MaterialRaytraceMetallic", dao::Value()}},
         "its field \"MaterialRaytraceMetallic\" is empty"},
    };
    frmMaterial& p = Load();
    p.SetlngVBColor(255);
    p.txtAmbient->setText("33");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int32_t id = AddRow(StandardRow(c.fields));
        Section().pLoadMaterialLibrary(library);
        const Editor before = Look(p);
        const int32_t builds = p.previewBuilds;
        prompts->AnswerMsgBox(win::vbOK);
        Pick(ItemOf(id));
        EXPECT_EQ(Messages().back(), "The material cannot be taken from the Material Library '" +
                                         library + "': " + c.why + ".");
        EXPECT_EQ(Look(p), before);
        EXPECT_EQ(p.previewBuilds, builds);
        EXPECT_FALSE(p.cmdMaterialLibraryDelete->isEnabled());
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, RemoveDeletesThePickedRow) {
    AddRow(StandardRow({{"Color", 255}}));
    const int32_t green = AddRow(StandardRow({{"Color", 65280}}));
    frmMaterial& p = Load();
    Pick(ItemOf(green));
    ASSERT_EQ(p.lngVBColor(), 65280);
    ASSERT_TRUE(p.cmdMaterialLibraryDelete->isEnabled());
    p.cmdMaterialLibraryDelete->click();
    EXPECT_EQ(RowCount(), 1);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_FALSE(p.cmdMaterialLibraryDelete->isEnabled());
    EXPECT_FALSE(View().ActiveMeshBuilder());
    EXPECT_EQ(p.lngVBColor(), 65280);  // the editor keeps the picked material

    // An item whose row went meanwhile: nothing to pick, nothing deleted.
    const GroupRef gone = Items()[0];
    {
        LibraryDatabase db(library);
        db->Execute("DELETE FROM Material");
    }
    Pick(gone);
    EXPECT_FALSE(p.cmdMaterialLibraryDelete->isEnabled());
    EXPECT_EQ(p.lngVBColor(), 65280);
    Press(gone);
    Section().cmdMaterialLibraryDelete_Click();
    EXPECT_TRUE(Items().empty());

    // A press on the background leaves the editor alone.
    Section().plexeMaterialLibrary_MouseDown();
    EXPECT_FALSE(p.cmdMaterialLibraryDelete->isEnabled());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, HoverNamesTheItemsTextureAsFound) {
    const std::string inside = Picture("wood.bmp");
    const int32_t wood = AddRow(StandardRow({{"TextureFileName", inside}}));
    AddRow(StandardRow({{"TextureFileName", dir.file("lost.bmp")}}));
    AddRow(StandardRow());
    Load();
    std::map<std::string, std::string> captions;
    for (const auto& item : Items())
        captions[Section().HoverCaption(MeshOf(item))] = std::to_string(MeshOf(item)->GetAppData());
    EXPECT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions.count(" .\\wood.bmp"), 1u);
    EXPECT_EQ(captions.count(" "), 1u);
    EXPECT_EQ(captions.count(""), 1u);
    EXPECT_EQ(Section().HoverCaption(nullptr), "");

    // A row changed in the file shows at the next move over its item.
    const ObjectRef item = MeshOf(ItemOf(wood));
    EXPECT_EQ(Section().HoverCaption(item), " .\\wood.bmp");
    Picture("oak.bmp");
    {
        LibraryDatabase db(library);
        db->Execute("UPDATE Material SET TextureFileName = '" + dir.file("oak.bmp") +
                    "' WHERE ID = " + std::to_string(wood));
    }
    EXPECT_EQ(Section().HoverCaption(item), " .\\oak.bmp");

    // Over the view's empty corner: both labels empty.
    Section().plexeMaterialLibrary_MouseMove(1, 1);
    EXPECT_EQ(host.position, "");
    EXPECT_EQ(host.misc, "");
}

}  // namespace
}  // namespace libraries::testing
