#include "PanelFixture.h"

#include "material_editor/frmPreviewPrimitiveDialog.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ResultArrays.h>
#include <ZintraViewport/Viewport.h>
#include <meshedit/GeometryTrap.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace material_editor::testing {
namespace {

std::string Text(const QLineEdit* box) {
    return box->text().toStdString();
}

int32_t PreviewFrames(frmMaterial& p) {
    auto children = p.MaterialViewport().Scene()->GetChildren();
    int32_t frames = 0;
    for (int32_t i = 0; i < children->GetSize(); ++i)
        if (children->GetElement(i)->GetAppData() == 110) ++frames;
    return frames;
}

TEST_F(PanelTest, FirstStartGivesTheStandardMaterial) {
    frmMaterial& p = Load();
    EXPECT_EQ(p.lngVBColor(), 16777215);
    EXPECT_EQ(p.cboColor->currentText(), "White");
    EXPECT_EQ(Text(p.txtAmbient), "60");
    EXPECT_EQ(Text(p.txtEmissive), "20");
    EXPECT_EQ(Text(p.txtSpecular), "0");
    EXPECT_EQ(Text(p.txtTransparency), "0");
    EXPECT_EQ(Text(p.txtTexture2Translucency), "50");
    EXPECT_EQ(p.TextureFileName(), "");
    EXPECT_EQ(p.TextureOverlayFileName(), "");
    EXPECT_EQ(p.TextureAlphaFileName(), "");
    EXPECT_EQ(p.TextureBumpmapFileName(), "");
    EXPECT_EQ(p.WrapType(), 0);
    EXPECT_EQ(p.MaterialWrapOrientationU(), 1);
    EXPECT_EQ(p.ApplyRelative(), 0);
    EXPECT_EQ(p.TextureOriginU(), 0);
    EXPECT_EQ(p.TextureScaleV(), 1);
    EXPECT_EQ(p.TextureTilesPerUnit(), 1);
    EXPECT_EQ(p.lngPreviewPrimitive(), 2);
    for (int32_t i = 0; i < kRaytraceValueCount; ++i)
        EXPECT_EQ(p.RaytraceValueAt(i), StandardRaytraceValue(i)) << i;
    EXPECT_EQ(p.strTextureLibraryFileName(), DefaultLibrary("Gems.zlt"));
    EXPECT_EQ(p.strMaterialLibraryFileName, DefaultLibrary("Gems.zlm"));
    EXPECT_EQ(p.lngMaterialPanel(), 0);
    EXPECT_EQ(p.lngMaterialLibraryPanel(), 0);
    EXPECT_FALSE(p.chkTextureLibrary->isChecked());
    EXPECT_EQ(p.lngTextureRows, 1);
    EXPECT_EQ(p.lngMaterialRows, 1);
    // The standard values begin the raytrace string: brilliance 5, reflection 0.
    const std::string rt = p.strCreateRayTraceCombinedAttributes();
    ASSERT_EQ(rt.size(), 60u);
    EXPECT_EQ(rt.substr(0, 4), std::string({37, 32, 32, 32}));
}

TEST_F(PanelTest, UnloadThenLoadKeepsEveryStoredValue) {
    frmMaterial& p = Load();
    const std::string texture = Picture("brick.jpg");
    const std::string overlay = Picture("overlay.bmp");
    p.SetlngVBColor(153 + 102 * 256 + 51 * 65536);
    p.txtAmbient->setText("45");
    p.txtEmissive->setText("15");
    p.txtSpecular->setText("30");
    p.txtTransparency->setText("10");
    p.txtTexture2Translucency->setText("35");
    p.chkFlipU->setChecked(true);
    p.SetWrapType(1);
    p.SetApplyRelative(2);
    p.SetFlatWrapType(2);
    p.SetTextureFileName(texture);
    p.SetTextureOverlayFileName(overlay);
    p.SetTextureOriginU(0.25f);
    p.SetTextureOriginV(0.125f);
    p.SetTextureScaleU(0.5f);
    p.SetTextureScaleV(0.1f);
    p.SetTextureTilesPerUnit(2.5f);
    p.SetlngPreviewPrimitive(3);
    for (int32_t i = 0; i < kRaytraceValueCount; ++i)
        if (i != kRaytraceType) p.SetRaytraceValue(i, i >= 8 && i <= 13 ? 3.0f : 0.1f * i + 0.3f);
    p.SetRaytraceValue(kColorPattern, 4);
    frmMaterial& q = Reopen();
    EXPECT_EQ(q.lngVBColor(), 153 + 102 * 256 + 51 * 65536);
    EXPECT_EQ(Text(q.txtAmbient), "45");
    EXPECT_EQ(Text(q.txtEmissive), "15");
    EXPECT_EQ(Text(q.txtSpecular), "30");
    EXPECT_EQ(Text(q.txtTransparency), "10");
    EXPECT_EQ(Text(q.txtTexture2Translucency), "35");
    EXPECT_TRUE(q.chkFlipU->isChecked());
    EXPECT_EQ(q.WrapType(), 1);
    EXPECT_EQ(q.ApplyRelative(), 0) << "Apply Relative starts cleared";
    EXPECT_EQ(Setting("MaterialApplyRelative"), "2");
    // The stored spellings, typos included.
    for (const char* key :
         {"MaterialRaytraceColorPatternFrequencey", "MaterialRaytraceNormalFreqency",
          "MaterialRayTraceType", "MaterialRaytraceColorPattern3Blue", "TextureLibrary601"})
        EXPECT_NE(Setting(key), "<none>") << key;
    EXPECT_EQ(q.FlatWrapType(), 2);
    EXPECT_EQ(q.TextureFileName(), texture);
    EXPECT_EQ(q.TextureOverlayFileName(), overlay);
    // The crop is restored after the textures, whose setters reset it.
    EXPECT_EQ(q.TextureOriginU(), 0.25f);
    EXPECT_EQ(q.TextureOriginV(), 0.125f);
    EXPECT_EQ(q.TextureScaleU(), 0.5f);
    EXPECT_EQ(q.TextureScaleV(), 0.1f);
    EXPECT_EQ(q.TextureTilesPerUnit(), 2.5f);
    EXPECT_EQ(q.lngPreviewPrimitive(), 3);
    for (int32_t i = 0; i < kRaytraceValueCount; ++i) {
        if (i == kRaytraceType || i == kColorPattern)
            EXPECT_EQ(q.RaytraceValueAt(i), 0) << "not read back: " << i;
        else
            EXPECT_EQ(q.RaytraceValueAt(i), i >= 8 && i <= 13 ? 3.0f : 0.1f * i + 0.3f) << i;
    }
}

TEST_F(PanelTest, ASettingThatDoesNotConvertIsSkippedAlone) {
    Store("MaterialColor", "abc");
    Store("MaterialWrapType", "7");
    Store("MaterialSpecular", "40");
    Store("MaterialRayTraceBrilliance", "x1");
    Store("MaterialRayTraceReflection", "2.5");
    frmMaterial& p = Load();
    EXPECT_EQ(p.lngVBColor(), 0) << "the colour keeps its design-time value";
    EXPECT_EQ(p.WrapType(), 0);
    EXPECT_EQ(Text(p.txtSpecular), "40");
    EXPECT_EQ(p.RaytraceValueAt(kBrilliance), 0);
    EXPECT_EQ(p.RaytraceValueAt(kReflection), 2.5f);
}

TEST_F(PanelTest, TheLayoutIsSavedOnlyWhenClosingOnTheFirstTab) {
    frmMaterial& p = Load();
    p.SetlngMaterialPanel(1);
    host.selectedTab = 2;
    p.Form_QueryUnload();
    EXPECT_EQ(Setting("MaterialPanel"), "<none>");
    host.selectedTab = 1;
    p.Form_QueryUnload();
    EXPECT_EQ(Setting("MaterialPanel"), "1");
    EXPECT_EQ(Setting("TextureRows"), "1");
}

TEST_F(PanelTest, MaxStatusFillsTheWindowAndHidesTheRowButtons) {
    frmMaterial& p = Load();
    p.SetMaxStatus();
    const float natural = p.OuterHeight();
    host.mainHeight = int32_t(natural - 895 - 924 + 2819);
    p.SetMaxStatus();
    EXPECT_EQ(p.lngTextureRows, 2);
    EXPECT_EQ(p.lngMaterialRows, 1);
    EXPECT_EQ(p.lngMaterialPanel(), 1);
    EXPECT_EQ(p.lngMaterialLibraryPanel(), 1);
    EXPECT_TRUE(p.chkTextureLibrary->isChecked());
    EXPECT_TRUE(p.cmdMaterialLibraryMore->isHidden());
    p.LoadSavedStatus();
    EXPECT_FALSE(p.cmdMaterialLibraryMore->isHidden());
    EXPECT_EQ(host.mirrored[0], 0);
}

TEST_F(PanelTest, ArrangePanelsLaysOutTheLibrariesAndTheClosedTextureFrame) {
    frmMaterial& p = Load();
    p.SetlngMaterialPanel(1);
    p.SetlngMaterialLibraryPanel(1);
    p.lngMaterialRows = 2;
    p.lngMaterialLibraryItemCount = 7;
    p.lngTextureLibraryItemCount = 10;
    p.ArrangePanels();
    EXPECT_TRUE(p.blnMaterialLibraryScrollBar);
    EXPECT_EQ(p.vsbMaterialLibrary->maximum(), 1);
    EXPECT_EQ(p.vsbMaterialLibrary->pageStep(), 2);
    EXPECT_EQ(p.Twips(p.plexeMaterialLibrary).Width, 2775);
    EXPECT_EQ(p.Twips(p.plexeMaterialLibrary).Height, 1848);
    EXPECT_EQ(p.vsbTextureLibrary->maximum(), 3);
    EXPECT_EQ(p.Twips(p.plexeTextureLibrary).Width, 2655);
    EXPECT_EQ(p.Twips(p.fraTextureLibrary).Height, 180);
    EXPECT_FALSE(p.fraTextureLibrary->isEnabled());
    EXPECT_TRUE(p.cmdMaterialLibraryLess->isEnabled());
    p.vsbMaterialLibrary->setValue(1);
    ZintraSG::ZGXVector at;
    p.MaterialLibraryView().Camera()->GetPosition(p.MaterialLibraryView().Scene(), at);
    EXPECT_FLOAT_EQ(at.Y, -1.5f);
    EXPECT_FLOAT_EQ(at.Z, -100);
    // Hiding the palette moves the library up to the palette's place.
    p.SetlngMaterialPanel(0);
    EXPECT_EQ(p.Twips(p.fraMaterialLibrary).Top, p.Twips(p.fraMaterialCreation).Top);
}

TEST_F(PanelTest, StandardResetClearsTheTexturesWithoutARebuildEach) {
    frmMaterial& p = Load();
    const std::string texture = Picture("wood.jpg");
    p.SetTextureFileName(texture);
    p.SetTextureOverlayFileName(texture);
    p.SetTextureAlphaFileName(texture);
    p.SetTextureBumpmapFileName(texture);
    p.SetlngVBColor(255);
    p.SetRaytraceValue(kRaytraceType, 1);
    p.SetRaytraceValue(kPredefinedType, 0);
    EXPECT_EQ(Text(p.txtTransparency), "90");
    const int32_t before = p.previewBuilds;
    p.cmdMaterialResetDefaults_Click();
    // The preview primitive's setter and the final rebuild; none per texture.
    EXPECT_EQ(p.previewBuilds - before, 2);
    EXPECT_EQ(p.TextureFileName(), "");
    EXPECT_EQ(p.TextureBumpmapFileName(), "");
    EXPECT_EQ(p.lngVBColor(), 16777215);
    EXPECT_EQ(Text(p.txtAmbient), "60");
    EXPECT_EQ(Text(p.txtTransparency), "0");
    EXPECT_TRUE(p.txtAmbient->isEnabled());
    EXPECT_TRUE(p.tabChannels->isEnabled());
    EXPECT_TRUE(p.MaterialViewport().Enabled());
}

TEST_F(PanelTest, RememberChangeAndResetBringsBackAllButTypePatternAndPrimitive) {
    frmMaterial& p = Load();
    const std::string texture = Picture("stone.jpg");
    p.SetlngVBColor(255);
    p.txtAmbient->setText("40");
    p.chkFlipV->setChecked(true);
    p.SetWrapType(2);
    p.SetTextureFileName(texture);
    p.SetTextureOriginU(0.5f);
    p.SetTextureTilesPerUnit(3);
    p.SetRaytraceValue(kBrilliance, 7.5f);
    p.SetRaytraceValue(kColorPattern0Red + 4, 0.25f);
    p.SetlngPreviewPrimitive(0);
    p.SetApplyRelative(2);
    p.cmdMaterialRemember_Click();
    EXPECT_EQ(Setting("MaterialUserApplyRelative"), "2");
    for (const char* key : {"MaterialUserRaytraceColorPatternFrequencey",
                            "MaterialUserRaytraceNormalFreqency", "MaterialUserRayTraceType",
                            "MaterialUserPreviewPrimitive", "MaterialUserRaytraceColorPattern0Red"})
        EXPECT_NE(Setting(key), "<none>") << key;

    p.cmdMaterialResetDefaults_Click();
    p.SetRaytraceValue(kColorPattern, 5);
    p.SetlngPreviewPrimitive(4);
    p.SetApplyRelative(2);
    p.cmdMaterialResetUserDefaults_Click();
    EXPECT_EQ(p.lngVBColor(), 255);
    EXPECT_EQ(Text(p.txtAmbient), "40");
    EXPECT_TRUE(p.chkFlipV->isChecked());
    EXPECT_EQ(p.WrapType(), 2);
    EXPECT_EQ(p.TextureFileName(), texture);
    EXPECT_EQ(p.TextureOriginU(), 0.5f);
    EXPECT_EQ(p.TextureTilesPerUnit(), 3);
    EXPECT_EQ(p.RaytraceValueAt(kBrilliance), 7.5f);
    EXPECT_EQ(p.RaytraceValueAt(kColorPattern0Red + 4), 0.25f);
    EXPECT_EQ(p.ApplyRelative(), 0);
    EXPECT_EQ(p.lngRaytraceColorPattern(), 5);
    EXPECT_EQ(p.lngPreviewPrimitive(), 4);
}

TEST_F(PanelTest, ResetToRememberedWithoutKeysGivesTheStandardValues) {
    frmMaterial& p = Load();
    p.SetlngVBColor(255);
    p.txtEmissive->setText("70");
    p.SetRaytraceValue(kRoughness, 9);
    p.SetTextureTilesPerUnit(4);
    p.cmdMaterialResetUserDefaults_Click();
    EXPECT_EQ(p.lngVBColor(), 16777215);
    EXPECT_EQ(Text(p.txtEmissive), "20");
    EXPECT_EQ(p.RaytraceValueAt(kRoughness), 5);
    EXPECT_EQ(p.TextureTilesPerUnit(), 1);
    EXPECT_EQ(Text(p.txtTexture2Translucency), "50");
}

TEST_F(PanelTest, RaytraceTipsFollowTypeAndPattern) {
    frmMaterial& p = Load();
    const struct {
        int32_t type, pattern;
        const char* words;  // "" for no simulation tip
    } cases[] = {{1, 0, "All Zintra"}, {0, 3, "Several Zintra"}, {0, 0, ""}};
    for (const auto& c : cases) {
        host.raytraceDialog = [&](frmMaterial& panel) {
            panel.SetRaytraceValue(kRaytraceType, float(c.type));
            panel.SetRaytraceValue(kColorPattern, float(c.pattern));
        };
        tips.clear();
        p.cmdMaterialExtended_Click();
        ASSERT_GE(tips.size(), 1u);
        EXPECT_NE(tips[0].find("only apply when rendering using raytracing"), std::string::npos);
        if (*c.words) {
            ASSERT_EQ(tips.size(), 2u);
            EXPECT_NE(tips[1].find(c.words), std::string::npos);
        } else {
            EXPECT_EQ(tips.size(), 1u);
        }
    }
}

TEST_F(PanelTest, RaytracedPreviewAlwaysGivesItsButtonBack) {
    frmMaterial& p = Load();
    p.cmdPreview_Click();  // no raytracer
    EXPECT_TRUE(p.cmdPreview->isEnabled());
    EXPECT_EQ(host.recordingChanges, 0);

    host.raytracer = true;
    host.raytrace = [](frmMaterial&) -> QImage {
        com::Raise(5, "modRaytrace", "Errors occured while Raytracing.");
    };
    prompts->AnswerMsgBox(win::vbOK);
    p.cmdPreview_Click();
    EXPECT_TRUE(p.cmdPreview->isEnabled());
    EXPECT_FALSE(host.recording);
    EXPECT_EQ(host.recordingChanges, 2);
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "Errors occured while Raytracing.");
}

TEST_F(PanelTest, ChannelControls) {
    frmMaterial& p = Load();
    // Reset Texture on the secondary channel also puts "Tr." back to 50.
    p.tabChannels->setCurrentIndex(2);
    EXPECT_FALSE(p.txtTexture2Translucency->isHidden());
    p.txtTexture2Translucency->setText("10");
    p.cmdDeleteTexture_Click();
    EXPECT_EQ(Text(p.txtTexture2Translucency), "50");
    p.tabChannels->setCurrentIndex(3);
    p.txtTexture2Translucency->setText("10");
    p.cmdDeleteTexture_Click();
    EXPECT_EQ(Text(p.txtTexture2Translucency), "10");

    // Chrome ticks and locks Apply Relative; Flat frees it only when animating.
    p.optWrapType[3]->setChecked(true);
    EXPECT_TRUE(p.chkApplyRelative->isChecked());
    EXPECT_FALSE(p.chkApplyRelative->isEnabled());
    p.optWrapType[0]->setChecked(true);
    EXPECT_FALSE(p.chkApplyRelative->isChecked());
    EXPECT_FALSE(p.chkApplyRelative->isEnabled());
    host.animating = true;
    p.optWrapType[3]->setChecked(true);
    p.optWrapType[1]->setChecked(true);
    EXPECT_TRUE(p.chkApplyRelative->isEnabled());

    // Leaving animation takes Chrome back to Flat and locks both.
    p.optWrapType[3]->setChecked(true);
    p.ModeControls(false);
    EXPECT_EQ(p.WrapType(), 0);
    EXPECT_FALSE(p.optWrapType[3]->isEnabled());
    p.ModeControls(true);
    EXPECT_TRUE(p.optWrapType[3]->isEnabled());
    EXPECT_TRUE(p.chkApplyRelative->isEnabled());

    // A named colour; a cancelled colour dialog keeps the colour.
    p.tabChannels->setCurrentIndex(0);
    p.cboColor->setCurrentText("Red");
    EXPECT_EQ(p.lngVBColor(), 255);
    prompts->AnswerColor(std::nullopt);
    p.cboColor->setCurrentText("Custom");
    EXPECT_EQ(p.lngVBColor(), 255);
    p.SetlngVBColor(256);
    EXPECT_EQ(p.cboColor->currentText(), "Custom");

    // Tips for channels 3 and 4 only, each time.
    tips.clear();
    for (int i : {0, 1, 2, 3, 4, 2}) p.tabChannels->setCurrentIndex(i);
    EXPECT_EQ(tips.size(), 3u);
}

TEST_F(PanelTest, ASampledFaceFillsThePanelThroughTheViewsEditor) {
    frmMaterial& p = Load();
    const std::string texture = Picture("sampled.jpg");
    p.SetTextureOriginU(0.5f);
    editviews::MaterialEditor& editor = p;
    // As the views' sampling calls it.
    editor.SetlngVBColor(255 * 256);
    editor.SetBoxText(editviews::MaterialBox::Transparency, "25");
    editor.SetBoxText(editviews::MaterialBox::Ambient, "70");
    editor.SetPreviewEnabled(false);
    const int32_t before = p.previewBuilds;
    for (int32_t k = 0; k < kRaytraceValueCount; ++k)
        editor.SetRaytraceValue(k, k == kRaytraceType ? 0 : StandardRaytraceValue(k) + 1);
    editor.SetTexturesAvoidStateChange(texture, "", "", "");
    editor.SetBoxText(editviews::MaterialBox::Texture2Translucency, "40");
    for (int32_t i = 0; i <= 3; ++i) editor.SetWrapTypeOption(i, false);
    editor.SetFlipChecks(0, 0);
    editor.SetWrapTypeOption(1, true);
    editor.SetPreviewEnabled(true);
    editor.InitializeMaterialPreviewScene();
    EXPECT_EQ(p.lngVBColor(), 255 * 256);
    EXPECT_EQ(p.cboColor->currentText(), "Green");
    EXPECT_EQ(Text(p.txtTransparency), "25");
    EXPECT_EQ(Text(p.txtAmbient), "70");
    EXPECT_EQ(Text(p.txtTexture2Translucency), "40");
    EXPECT_EQ(p.TextureFileName(), texture);
    EXPECT_FALSE(editor.imgTexture(0).isNull());
    EXPECT_EQ(p.TextureOriginU(), 0) << "a sampled texture starts uncropped";
    EXPECT_EQ(editor.Wrap().WrapType, 1);
    EXPECT_EQ(p.RaytraceValueAt(kBrilliance), 6);
    EXPECT_GT(p.previewBuilds, before);
    EXPECT_TRUE(p.MaterialViewport().Enabled());
}

TEST_F(PanelTest, PopupRefusesWhileARaytraceMaterialHoldsThePrimaryTexture) {
    frmMaterial& p = Load();
    p.SetRaytraceValue(kColorPattern, 12);
    EXPECT_EQ(p.tabChannels->currentIndex(), 1);
    EXPECT_FALSE(p.cmdSelectTexture->isEnabled());
    prompts->AnswerMsgBox(win::vbOK);
    p.cmdTexturePopup_Click();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(Setting("TextureSelectionComplete"), "<none>");
    p.tabChannels->setCurrentIndex(2);
    EXPECT_TRUE(p.cmdSelectTexture->isEnabled());
    p.cmdTexturePopup_Click();
    EXPECT_EQ(Setting("TextureSelectionComplete"), "1");
}

TEST_F(PanelTest, PropertySetters) {
    frmMaterial& p = Load();
    const std::string png = Picture("glass.PNG");
    const std::string jpg = Picture("glass.jpg");
    p.SetTextureFileName(png);
    EXPECT_EQ(p.TextureAlphaFileName(), png);
    EXPECT_TRUE(p.cmdTexture->isEnabled());
    p.SetTextureAlphaFileName("");
    p.SetTextureFileName(jpg);
    EXPECT_EQ(p.TextureAlphaFileName(), "");

    p.SetTextureOriginU(0.25f);
    p.SetTextureScaleU(0.5f);
    p.SetTextureOverlayFileName(dir.file("missing.bmp"));
    EXPECT_EQ(p.TextureOverlayFileName(), "");
    EXPECT_EQ(p.TextureOriginU(), 0);
    EXPECT_EQ(p.TextureScaleU(), 1);
    EXPECT_TRUE(p.imgTexture(1).isNull());
    p.SetTextureFileName("");
    EXPECT_FALSE(p.cmdTexture->isEnabled());

    p.SetWrapType(2);
    const int32_t before = p.previewBuilds;
    p.SetWrapType(7);
    EXPECT_EQ(p.WrapType(), 2);
    EXPECT_GT(p.previewBuilds, before);
    p.SetApplyRelative(1);
    EXPECT_EQ(p.ApplyRelative(), 0);
    p.chkFlipU->setChecked(true);
    EXPECT_EQ(p.MaterialWrapOrientationU(), -1);

    // Deciding raytrace setters.
    p.SetRaytraceValue(kRaytraceType, 1);
    EXPECT_FALSE(p.tabChannels->isEnabled());
    EXPECT_FALSE(p.txtAmbient->isEnabled());
    EXPECT_EQ(p.tabChannels->currentIndex(), 1);
    p.SetRaytraceValue(kPredefinedType, 3);
    EXPECT_EQ(Text(p.txtAmbient), "60");
    EXPECT_EQ(Text(p.txtSpecular), "50");
    EXPECT_EQ(Text(p.txtEmissive), "20");
    EXPECT_EQ(Text(p.txtTransparency), "0");
    p.SetRaytraceValue(kRaytraceType, 0);
    EXPECT_TRUE(p.tabChannels->isEnabled());
    p.txtSpecular->setText("10");
    p.SetRaytraceValue(kPredefinedType, 0);
    EXPECT_EQ(Text(p.txtSpecular), "10");
    p.SetRaytraceValue(kColorPattern, 12);
    EXPECT_FALSE(p.cmdSelectTexture->isEnabled());
    p.SetRaytraceValue(kColorPattern, 0);
    EXPECT_FALSE(p.cmdSelectTexture->isEnabled());
    p.SetRaytraceValue(kRaytraceType, 0);
    EXPECT_TRUE(p.cmdSelectTexture->isEnabled());

    // Sections mirror into the tabs panel and record the last one opened.
    p.blnArrangeSuspended = true;
    p.SetlngMaterialPanel(1);
    EXPECT_EQ(host.mirrored[0], 1);
    EXPECT_EQ(host.lastPanel, 0);
}

// What the narrow column shows: the colour box in the chosen colour itself,
// a picture of each preview primitive on its button and in the dialog.
TEST_F(PanelTest, TheColourBoxAndThePrimitiveButtonAsDrawn) {
    frmMaterial& p = Load();
    for (const int32_t colour : {0x0000FF, 0x996633}) {
        p.SetlngVBColor(colour);
        const QImage box = p.picVBColor->grab().toImage();
        EXPECT_EQ(box.pixel(box.rect().center()) & 0xFFFFFF,
                  qRgb(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16) & 0xFFFFFF)
            << colour;
    }
    std::vector<QImage> pictures;
    for (int32_t primitive = 0; primitive < 5; ++primitive) {
        p.SetlngPreviewPrimitive(primitive);
        ASSERT_FALSE(p.cmdPreviewPrimitive->icon().isNull()) << primitive;
        const QImage shown = p.cmdPreviewPrimitive->grab().toImage();
        for (const QImage& other : pictures) EXPECT_NE(shown, other) << primitive;
        pictures.push_back(shown);
    }
    frmPreviewPrimitiveDialog dialog(p, nullptr);
    for (QToolButton* button : dialog.cmdPrimitive) {
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

TEST_F(PanelTest, LoadingStoredSettingsBuildsThePreviewOnce) {
    frmMaterial& p = Load();
    const std::string texture = Picture("brick.jpg");
    p.SetTextureFileName(texture);
    p.SetTextureOverlayFileName(Picture("overlay.bmp"));
    p.SetTextureOriginU(0.25f);
    p.SetTextureTilesPerUnit(2.5f);
    p.SetlngPreviewPrimitive(1);
    const int32_t points = p.rmmbMaterialMeshBuilder()->GetPointCount();
    frmMaterial& q = Reopen();
    EXPECT_EQ(q.previewBuilds, 1);
    EXPECT_EQ(PreviewFrames(q), 1);
    // The one build shows what the settings say.
    ASSERT_TRUE(q.rmmbMaterialMeshBuilder());
    EXPECT_EQ(q.rmmbMaterialMeshBuilder()->GetPointCount(), points);
    EXPECT_EQ(q.TextureFileName(), texture);
    EXPECT_EQ(q.TextureOriginU(), 0.25f);
    // Settings changed after the load rebuild it as before.
    q.SetlngPreviewPrimitive(2);
    EXPECT_GT(q.previewBuilds, 1);
}

TEST_F(PanelTest, PreviewHoldsOneFrameWithItsFarthestPointAtOne) {
    frmMaterial& p = Load();
    for (int i = 0; i < 4; ++i) p.BuildPreviewObject();
    EXPECT_EQ(PreviewFrames(p), 1);
    for (int32_t primitive = 0; primitive < 5; ++primitive) {
        p.SetlngPreviewPrimitive(primitive);
        auto mesh = p.rmmbMaterialMeshBuilder();
        ASSERT_TRUE(mesh);
        ASSERT_GT(mesh->GetPointCount(), 0) << primitive;
        float farthest = 0;
        for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
            ZintraSG::ZGXVector v;
            mesh->GetPoint(i, v);
            farthest = std::max(farthest, std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z));
        }
        EXPECT_NEAR(farthest, 1.0f, 1e-5f) << primitive;
    }
    EXPECT_EQ(p.cmdPreviewPrimitive->text(), "cone");
    EXPECT_EQ(PreviewFrames(p), 1);
}

TEST_F(PanelTest, PrimitiveDialogChoosesOrKeeps) {
    frmMaterial& p = Load();
    {
        frmPreviewPrimitiveDialog dialog(p, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Preview Primitive Selection");
        dialog.cmdPrimitive[3]->click();
        EXPECT_EQ(p.lngPreviewPrimitive(), 3);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmPreviewPrimitiveDialog*>(w)) d->reject();
    });
    p.cmdPreviewPrimitive_Click();
    EXPECT_EQ(p.lngPreviewPrimitive(), 3);
}

}  // namespace
}  // namespace material_editor::testing
