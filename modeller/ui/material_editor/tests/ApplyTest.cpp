#include "PanelFixture.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <rm/Math.h>
#include <rm/Texture.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsState.h>
#include <scene/testing/SceneFixture.h>

#include <QLineEdit>
#include <QToolButton>

namespace material_editor::testing {
namespace {

struct Applied {
    ObjectRef mesh;
    GroupRef frame;
};

Applied Cube() {
    auto& sg = meshedit::SharedSceneGraph();
    Applied a{modPrimitiveCreation::CreateCube(sg, 1), sg.CreateGroup(sg.CreateGroup(nullptr))};
    a.frame->AddObject(a.mesh);
    return a;
}

com::Ref<ZintraSG::ZintraFace2> Face(const ObjectRef& mesh, int32_t index = 0) {
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(index, face);
    return face;
}

class ApplyTest : public PanelTest {};

TEST_F(ApplyTest, RedWithTheStandardPercentages) {
    frmMaterial& p = Load();
    p.SetlngVBColor(255);
    p.txtAmbient->setText("60");
    p.txtEmissive->setText("20");
    p.txtSpecular->setText("0");
    p.txtTransparency->setText("0");
    Applied a = Cube();
    WrapRef wrap;
    p.ApplyMeshMaterial(nullptr, a.mesh, wrap, a.frame, nullptr, 0, {}, false);
    auto face = Face(a.mesh);
    const auto color = static_cast<rm::Color>(face->GetColor());
    EXPECT_FLOAT_EQ(rm::ColorGetRed(color), 1);
    EXPECT_FLOAT_EQ(rm::ColorGetGreen(color), 0);
    EXPECT_FLOAT_EQ(rm::ColorGetAlpha(color), 1);
    auto material = face->GetMaterial();
    ASSERT_TRUE(material);
    float r = 0, g = 0, b = 0;
    material->GetAmbient(r, g, b);
    EXPECT_NEAR(r, 0.6f, 1e-6f);
    EXPECT_EQ(g, 0);
    material->GetEmissive(r, g, b);
    EXPECT_NEAR(r, 0.2f, 1e-6f);
    EXPECT_EQ(material->GetPower(), 0);
    std::string name;
    material->GetName(name);
    EXPECT_EQ(name, p.strCreateRayTraceCombinedAttributes());
    EXPECT_FALSE(wrap) << "no texture, no wrap";

    p.txtTransparency->setText("25");
    p.ApplyMeshMaterial(nullptr, a.mesh, wrap, a.frame, nullptr, 0, {}, false);
    EXPECT_NEAR(rm::ColorGetAlpha(static_cast<rm::Color>(Face(a.mesh)->GetColor())), 0.75f,
                0.5f / 255);
}

TEST_F(ApplyTest, AnEmptyBoxChangesNoMesh) {
    frmMaterial& p = Load();
    Applied a = Cube();
    const int32_t before = Face(a.mesh)->GetColor();
    std::string name;
    if (auto m = Face(a.mesh)->GetMaterial()) m->GetName(name);
    p.SetlngVBColor(255);
    p.txtSpecular->setText("");
    WrapRef wrap;
    p.ApplyMeshMaterial(nullptr, a.mesh, wrap, a.frame, nullptr, 0, {}, false);
    EXPECT_EQ(Face(a.mesh)->GetColor(), before);
    std::string after;
    if (auto m = Face(a.mesh)->GetMaterial()) m->GetName(after);
    EXPECT_EQ(after, name);
    EXPECT_NE(after, p.strCreateRayTraceCombinedAttributes());
}

TEST_F(ApplyTest, ATexturedApplyKeepsItsWrapOnlyWithApplyRelative) {
    frmMaterial& p = Load();
    p.SetTextureFileName(Picture("tile.jpg", 32));
    p.SetTextureOverlayFileName(Picture("over.png", 32));
    p.txtTexture2Translucency->setText("30");
    Applied a = Cube();
    WrapRef wrap;
    p.ApplyMeshMaterial(nullptr, a.mesh, wrap, a.frame, nullptr, 0, {}, false);
    EXPECT_TRUE(Face(a.mesh)->GetTexture());
    EXPECT_FALSE(wrap);
    host.animating = true;
    p.optWrapType[1]->setChecked(true);
    p.SetApplyRelative(2);
    p.ApplyMeshMaterial(nullptr, a.mesh, wrap, a.frame, nullptr, 0, {}, false);
    EXPECT_TRUE(wrap);
}

TEST_F(ApplyTest, ThePreviewMixesItsPicturesAgainOnlyWhenTheyChange) {
    frmMaterial& p = Load();
    const std::string file = Picture("changing.png", 32);
    p.SetTextureFileName(file);
    EXPECT_TRUE(Face(p.rmmbMaterialMeshBuilder())->GetTexture());
    const int32_t mixed = p.textureMixes;
    p.BuildPreviewObject();
    EXPECT_EQ(p.textureMixes, mixed);
    p.txtTexture2Translucency->setText("20");
    p.BuildPreviewObject();
    EXPECT_EQ(p.textureMixes, mixed + 1);
    Picture("changing.png", 64);  // the same name, another picture
    p.BuildPreviewObject();
    EXPECT_EQ(p.textureMixes, mixed + 2);
    EXPECT_TRUE(Face(p.rmmbMaterialMeshBuilder())->GetTexture());
}

// One composite at a time: once the preview mixes another, or its last box
// is cleared, nothing holds the one before (not the panel, not the old
// preview object, not the renderer's copies). A copy of its picture, which
// holds no texture, is then the picture's only holder.
TEST_F(ApplyTest, ThePreviewHoldsOneCompositeAtATime) {
    frmMaterial& p = Load();
    const auto shown = [&] {
        p.RenderMaterial();
        auto texture = Face(p.rmmbMaterialMeshBuilder())->GetTexture();
        return texture ? texture->RMTexture()->GetImage() : QImage();
    };
    p.SetTextureFileName(Picture("first.bmp", 32));
    const QImage first = shown();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first.isDetached());  // the composite shown holds it too
    p.SetTextureOverlayFileName(Picture("over.png", 16));
    const QImage second = shown();
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(first.isDetached());
    EXPECT_FALSE(second.isDetached());
    p.SetTextureOverlayFileName("");
    p.SetTextureFileName("");
    EXPECT_TRUE(shown().isNull());
    EXPECT_TRUE(second.isDetached());
}

TEST_F(ApplyTest, SettingsRecordRoundTrip) {
    frmMaterial& p = Load();
    p.SetlngVBColor(153 + 102 * 256 + 51 * 65536);
    p.SetApplyRelative(2);
    const modMaterial::MaterialSettings s = p.GetMaterialSettings({0, 0, 1}, {0, 1, 0});
    EXPECT_FLOAT_EQ(s.Red, 0.6f);
    EXPECT_FLOAT_EQ(s.Green, 0.4f);
    EXPECT_FLOAT_EQ(s.Blue, 0.2f);
    EXPECT_TRUE(s.ApplyRelative);
    EXPECT_FALSE(s.OrientToFaces);
    EXPECT_EQ(s.DiffusePercent, 60);
    EXPECT_EQ(s.OverlayTranslucency, 50);

    modMaterial::MaterialSettings half = s;
    half.Red = 0.5f, half.Green = 0, half.Blue = 1;
    half.FlipU = 0.5f;
    p.SetMaterialSettings(half);
    EXPECT_EQ(p.lngVBColor(), 128 + 255 * 65536);
    EXPECT_TRUE(p.chkFlipU->isChecked());
    p.SetMaterialSettings(s);
    EXPECT_EQ(p.lngVBColor(), 153 + 102 * 256 + 51 * 65536);
    EXPECT_EQ(p.ApplyRelative(), 2);
    EXPECT_FALSE(p.chkFlipU->isChecked());
    EXPECT_EQ(host.selections, 0) << "no active object: nothing to select again";
}

TEST_F(ApplyTest, RecordNamesAreResolvedAgainstTheProgramFolder) {
    frmMaterial& p = Load();
    const std::string brick = Picture("brick.bmp");
    p.SetTexturesAvoidStateChange("./brick.bmp", "", "", "");
    EXPECT_EQ(p.TextureFileName(), "./brick.bmp");
    const auto s = p.GetMaterialSettings({0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(s.TextureFileName, brick);
    EXPECT_EQ(s.BumpmapFileName, "");
}

TEST_F(ApplyTest, APredefinedRecordShowsTheGroupsPercentages) {
    frmMaterial& p = Load();
    modMaterial::MaterialSettings s = p.GetMaterialSettings({0, 0, 1}, {0, 1, 0});
    s.RaytraceType = 1;
    s.PredefinedType = 0;
    s.DiffusePercent = 11, s.AmbientPercent = 12, s.SpecularPercent = 13;
    s.TranslucentPercent = 14;
    s.TextureFileName = Picture("crop.jpg");
    s.OriginU = 0.25f, s.OriginV = 0.25f, s.ScaleU = 0.5f, s.ScaleV = 0.5f;
    p.SetMaterialSettings(s);
    EXPECT_EQ(p.txtAmbient->text(), "60");
    EXPECT_EQ(p.txtEmissive->text(), "20");
    EXPECT_EQ(p.txtSpecular->text(), "50");
    EXPECT_EQ(p.txtTransparency->text(), "90");
    EXPECT_EQ(p.TextureOriginU(), 0.25f);
    EXPECT_EQ(p.TextureScaleV(), 0.5f);
}

TEST_F(ApplyTest, AMaterialLayerGoesThroughTheRecord) {
    frmMaterial& p = Load();
    p.SetlngVBColor(255);
    p.txtSpecular->setText("35");
    p.SetRaytraceValue(kBrilliance, 8);
    scene::LayerValues values;
    ASSERT_TRUE(p.TakeMaterialSettings(values));
    EXPECT_EQ(values.DataSingles.size(), 46u);
    EXPECT_EQ(values.DataLongs.size(), 14u);
    EXPECT_FALSE(values.Texture);

    p.cmdMaterialResetDefaults_Click();
    p.ShowMaterialLayer(values);
    EXPECT_EQ(p.lngVBColor(), 255);
    EXPECT_EQ(p.txtSpecular->text(), "35");
    EXPECT_EQ(p.RaytraceValueAt(kBrilliance), 8);
}

}  // namespace
}  // namespace material_editor::testing

namespace material_editor::testing {
namespace {

// The overlay's translucency: without a scene (the preview) it mixes the
// overlay over the texture at 1 - translucency / 100; a scene's texture record
// takes it as the whole number in the box.
class SceneApplyTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        EnsureApp();
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetSettingsRoot(dir.file("settings"));
        modWarn::SetTipBox([](const std::string&, QWidget*) { return true; });
        panel = std::make_unique<frmMaterial>(host);
        panel->Form_Load();
    }
    void TearDown() override {
        panel.reset();
        modWarn::SetTipBox({});
        win::SetSettingsRoot({});
        win::SetProgramFolder({});
        SceneTest::TearDown();
    }
    TestHost host;
    std::unique_ptr<frmMaterial> panel;
};

TEST_F(SceneApplyTest, TheOverlayTranslucencyAloneAndWithAScene) {
    QImage black(16, 16, QImage::Format_RGB32), white(16, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    white.fill(Qt::white);
    const std::string texture = dir.file("wall.png"), overlay = dir.file("dirt.bmp");
    ASSERT_TRUE(black.save(QString::fromStdString(texture)));
    ASSERT_TRUE(white.save(QString::fromStdString(overlay)));
    panel->SetTextureFileName(texture);
    panel->SetTextureOverlayFileName(overlay);
    panel->txtTexture2Translucency->setText("30");
    for (const bool withScene : {false, true}) {
        SCOPED_TRACE(withScene ? "with a scene" : "alone");
        com::Ref<scene::clsSceneDataBase> scene;
        if (withScene) scene = NewScene();
        Applied a = Cube();
        WrapRef wrap;
        panel->ApplyMeshMaterial(scene.Get(), a.mesh, wrap, a.frame, nullptr, 0, {}, false);
        auto picture = Face(a.mesh)->GetTexture();
        ASSERT_TRUE(picture);
        if (!withScene) {
            // White over black at a density of 0.7.
            const QRgb mixed = picture->RMTexture()->GetImage().pixel(8, 8);
            EXPECT_NEAR(qRed(mixed), 0.7 * 255, 1);
            EXPECT_NEAR(qBlue(mixed), 0.7 * 255, 1);
            continue;
        }
        auto rs = scene->dbsScene()->OpenRecordset("SELECT OverlayTransparency FROM Texture");
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields(0)->GetValue().AsLong(), 30);
        rs->Close();
    }
}

}  // namespace
}  // namespace material_editor::testing
