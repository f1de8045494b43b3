// Materials: the material class's formulas, the mesh object's list of face
// materials, and handing materials to faces and objects.
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraFace.h"
#include "Zintra6/ZintraMaterial.h"

#include <meshedit/GeometryTrap.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <gtest/gtest.h>

#include <QImage>

namespace Zintra6::testing {
namespace {

using com::Variant;

class MaterialTest : public ObjectModelTest {
protected:
    // A small image in the test folder; its full path.
    std::string Image(const std::string& name) {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = dir.file(name);
        image.save(QString::fromStdString(path), name.ends_with(".bmp") ? "BMP" : "JPG");
        return path;
    }
    com::Ref<ZintraSG::ZintraFace2> Face(const com::Ref<ZintraSG::ZintraObject2>& mesh, int32_t i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(i, face);
        return face;
    }
    // Gives a face its own material with these values.
    void Paint(const com::Ref<ZintraSG::ZintraObject2>& mesh, int32_t i, float red, float power,
               const com::Ref<ZintraSG::ZintraTexture2>& texture = nullptr) {
        auto face = Face(mesh, i);
        face->SetColorRGB(red, 0.5f, 0.5f);
        auto material = meshedit::SharedSceneGraph().CreateMaterial(power);
        material->SetAmbient(0.6f, 0.6f, 0.6f);
        face->SetMaterial(material);
        face->SetTexture(texture);
    }
    int32_t TextureRows() { return Rows("SELECT * FROM Texture"); }
};

TEST_F(MaterialTest, PercentagesFollowTheFormulas) {
    auto m = com::New<ZintraMaterial>();
    EXPECT_EQ(m->GetSpecular(), Variant(int16_t(0)));
    EXPECT_FLOAT_EQ(*m->GetDiffuse().Get<float>(), 60.0f);
    EXPECT_FLOAT_EQ(*m->GetAmbient().Get<float>(), 20.0f);
    EXPECT_EQ(m->GetTranslucent(), Variant(int32_t(0)));
    auto inner = m->InternalObject();
    struct Case {
        double specular;
        float power;
    };
    for (const Case& c : {Case{1, 247.51f}, Case{100, 1.0f}, Case{150, -123.5f}, Case{0, 0}}) {
        SCOPED_TRACE(c.specular);
        Variant s(c.specular);
        m->SetSpecular(s);
        EXPECT_FLOAT_EQ(inner->GetPower(), c.power);
        EXPECT_EQ(com::CDbl(m->GetSpecular()), c.specular);
    }
    Variant half(50);
    m->SetTranslucent(half);
    EXPECT_EQ(m->GetTranslucent(), Variant(int32_t(50)));

    // A black colour loses the percentages: Diffuse reads 100, Ambient 0.
    Run("Sub Main(m)\n m.SetColor 0, 0, 0\nEnd Sub", Variant(m));
    EXPECT_EQ(m->GetDiffuse(), Variant(int16_t(100)));
    EXPECT_EQ(m->GetAmbient(), Variant(int32_t(0)));
    Run("Sub Main(m)\n m.SetColor 1, 1, 1\nEnd Sub", Variant(m));
    EXPECT_FLOAT_EQ(com::CSng(m->GetDiffuse()), 100.0f);
    EXPECT_EQ(m->GetAmbient(), Variant(int32_t(0)));
    EXPECT_EQ(m->GetTranslucent(), Variant(int32_t(50)));

    auto red = com::New<ZintraMaterial>();
    Run("Sub Main(m)\n m.SetColor 1, 0, 0\nEnd Sub", Variant(red));
    float r = 0, g = 0, b = 0;
    red->InternalObject()->GetAmbient(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.6f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_FLOAT_EQ(com::CSng(red->GetDiffuse()), 60.0f);
    EXPECT_EQ(ErrorOf("o.SetTextureFileName Null", Variant(red)).substr(0, 3), "94|");
    EXPECT_EQ(ErrorOf("o.SetColor \"x\", 0, 0", Variant(red)), "13|ZintraMaterial");
}

TEST_F(MaterialTest, FacesWithinTheToleranceShareAnEntry) {
    auto mesh = AddObject({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, 5);
    auto object = Wrap(mesh);
    Paint(mesh, 0, 0.5f, 10.0f);
    Paint(mesh, 1, 0.5f, 10.00005f);
    Paint(mesh, 2, 0.5f, 10.0001f);
    EXPECT_EQ(object->GetMaterialCount(), Variant(int32_t(2)));
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < 3; ++i) {
        Variant face(i);
        indices.push_back(com::CLng(object->GetFaceMaterialIndex(face)));
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 0, 1}));
    Variant first(0);
    auto shared = com::As<ZintraMaterial>(object->GetMaterial(first).ToObject());
    EXPECT_FLOAT_EQ(shared->InternalObject()->GetPower(), 10.0f);
}

TEST_F(MaterialTest, TheListStaysStaleUntilTheNextCount) {
    auto mesh = AddObject({{0, 1, 2}, {1, 2, 3}}, 4);
    auto object = Wrap(mesh);
    Paint(mesh, 0, 0.5f, 10.0f);
    Paint(mesh, 1, 0.5f, 10.0f);
    auto result =
        Run("Function Main(o)\n n = o.GetMaterialCount()\n Set m = o.GetMaterial(0)\n"
            " m.SetColor 0, 1, 0\n o.SetObjectMaterial m\n"
            " Main = n & \" \" & o.GetMaterial(0).GetSpecular() & \" \" & o.GetFaceMaterialIndex(0)"
            " & \" \" & o.GetFaceMaterialIndex(1) & \" \" & o.GetMaterialCount()\nEnd Function",
            Variant(object));
    EXPECT_EQ(com::CStr(result), "1 96 1 1 1");
    EXPECT_EQ(object->GetMaterialCount(), Variant(int32_t(1)));
    EXPECT_EQ(ErrorOf("o.GetMaterial 1", Variant(object)), "9|ZintraObject");
    auto empty = Wrap(AddObject({}, 3));
    EXPECT_EQ(empty->GetMaterialCount(), Variant(int32_t(0)));
    EXPECT_EQ(ErrorOf("o.GetMaterial 0", Variant(empty)), "9|ZintraObject");
}

TEST_F(MaterialTest, TexturesAreReportedByNameAndFoundAgainByPath) {
    // Record 200,000: its key is beyond what a Single holds exactly.
    Exec("INSERT INTO Texture (ID, Name, Texture) VALUES (199999, 'x', 'none.bmp')");
    auto texture = scene->GetTexture(Image("Wood.bmp"), Image("Grain.jpg"), 40, "", "");
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetAppData(), 20000013);
    auto mesh = AddObject({{0, 1, 2}, {1, 2, 3}}, 4);
    Paint(mesh, 0, 0.5f, 10.0f, texture);
    Paint(mesh, 1, 0.5f, 10.0f);
    auto object = Wrap(mesh);
    const int32_t rows = TextureRows();
    auto reported =
        Run("Function Main(o)\n n = o.GetMaterialCount()\n Set m = o.GetMaterial(0)\n"
            " Set f = o.GetFace(0).GetMaterial()\n"
            " Main = n & \" \" & m.GetTextureFileName() & \" \" & m.GetSecondaryTextureFileName() &"
            " \" \" & m.GetSecondaryTextureTranslucent() & \" \" & f.GetTextureFileName() & \" \" &"
            " o.GetMaterial(1).GetTextureFileName() & \"|\"\n o.SetObjectMaterial m\n"
            " o.GetFace(1).SetMaterial f\nEnd Function",
            Variant(object));
    EXPECT_EQ(com::CStr(reported), "2 Wood.BMP Grain.JPG 40 Wood.BMP |");
    EXPECT_EQ(TextureRows(), rows);  // handed back: the same row, none added
    EXPECT_EQ(Face(mesh, 1)->GetTexture()->GetAppData(), texture->GetAppData());

    // A script's own name is stored as given and looked up as given.
    auto named =
        Run("Function Main(o)\n Set m = o.GetMaterial(0)\n m.SetTextureFileName \"wood.bmp\"\n"
            " Main = m.GetTextureFileName()\nEnd Function",
            Variant(object));
    EXPECT_EQ(named, Variant("wood.bmp"));

    // A face whose texture has no row: 91.
    auto orphan = scene->GetTexture(Image("Lost.bmp"), "", 0, "", "");
    Paint(mesh, 1, 0.5f, 10.0f, orphan);
    scene->colTextures().Remove(std::to_string(orphan->GetAppData()));
    EXPECT_EQ(ErrorOf("o.GetMaterialCount", Variant(object)), "91|ZintraObject");
    EXPECT_EQ(ErrorOf("o.GetFace(1).GetMaterial", Variant(object)), "91|ZintraFace");
}

TEST_F(MaterialTest, ReadingAFacesMaterialChangesNothing) {
    auto texture = scene->GetTexture(Image("Wood.bmp"), "", 0, "", "");
    auto mesh = AddObject({{0, 1, 2}}, 3);
    Paint(mesh, 0, 0.25f, 10.0f, texture);
    auto before = Face(mesh, 0)->GetMaterial()->RMMaterial();
    const int32_t color = Face(mesh, 0)->GetColor();
    const int32_t rows = TextureRows();
    Run("Sub Main(o)\n Set f = o.GetFace(0)\n For i = 1 To 1000\n  Set m = f.GetMaterial()\n"
        " Next\nEnd Sub",
        Variant(Wrap(mesh)));
    EXPECT_EQ(Face(mesh, 0)->GetMaterial()->RMMaterial(), before);
    EXPECT_EQ(Face(mesh, 0)->GetColor(), color);
    EXPECT_EQ(Face(mesh, 0)->GetTexture()->GetAppData(), texture->GetAppData());
    EXPECT_EQ(TextureRows(), rows);

    // A change made to the material reaches the face when the wrapper goes.
    Run("Sub Main(o)\n Set f = o.GetFace(0)\n Set m = f.GetMaterial()\n m.SetColor 0, 0, 1\n"
        "End Sub",
        Variant(Wrap(mesh)));
    EXPECT_NE(Face(mesh, 0)->GetColor(), color);
    EXPECT_NE(Face(mesh, 0)->GetMaterial()->RMMaterial(), before);
    EXPECT_EQ(Face(mesh, 0)->GetTexture()->GetAppData(), texture->GetAppData());
    EXPECT_EQ(TextureRows(), rows);
}

}  // namespace
}  // namespace Zintra6::testing
