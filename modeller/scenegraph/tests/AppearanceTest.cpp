#include "ZintraSG/testing/TestSupport.h"

#include <cmath>

using namespace ZintraSG;
using sgtest::ErrorOf;

using AppearanceTest = sgtest::SceneGraphTest;

TEST_F(AppearanceTest, LightIdentifierAndSharedValues) {
    auto light = sg->CreateLight(rm::LightType::Point, int32_t(0xFFFFFFFFu));
    struct Case {
        int32_t appData, id;
    } cases[] = {{1261, 12}, {-150, -1}, {99, 0}, {-99, 0}, {0, 0}};
    for (const auto& c : cases) {
        light->SetAppData(c.appData);
        EXPECT_EQ(light->GetID(), com::Variant(c.id)) << c.appData;
    }

    auto g = sg->CreateGroup(com::Nothing);
    g->AddLight(light);
    auto first = g->GetLights()->GetElement(0);
    auto second = g->GetLights()->GetElement(0);
    first->SetColor(int32_t(0xFF102030u));
    EXPECT_EQ(second->GetColor(), int32_t(0xFF102030u));
    EXPECT_EQ(ErrorOf([&] { g->GetLights()->GetElement(1); }), com::err::SubscriptOutOfRange);

    light->SetColorRGB(1.0f, 0.5f, 0.0f);
    float r, gr, b;
    light->GetColorRGB(r, gr, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(gr * 255, std::round(gr * 255));  // 8 bits per channel
    EXPECT_NEAR(gr, 0.5f, 1.0f / 255);
}

TEST_F(AppearanceTest, LightVariantValuesConvertToSingles) {
    auto light = sg->CreateLightRGB(rm::LightType::Spot, 1, 1, 1);
    light->SetRange(com::Variant("2.5"));
    com::Variant range = light->GetRange();
    EXPECT_EQ(range.Type(), com::VarType::Single);
    EXPECT_EQ(range, com::Variant(2.5f));

    light->SetUmbra(com::Variant());
    EXPECT_EQ(light->GetUmbra(), com::Variant(0.0f));
    light->SetPenumbra(com::Variant(true));
    EXPECT_EQ(light->GetPenumbra(), com::Variant(-1.0f));
    light->SetLinearAttenuation(com::Variant(int16_t(3)));
    EXPECT_EQ(light->GetLinearAttenuation(), com::Variant(3.0f));
    light->SetQuadraticAttenuation(com::Variant(0.25));
    EXPECT_EQ(light->GetQuadraticAttenuation(), com::Variant(0.25f));

    struct Case {
        const char* name;
        com::Variant value;
        int32_t error;
    } cases[] = {
        {"Null", com::Variant::Null(), com::err::InvalidUseOfNull},
        {"huge Double", com::Variant(1e300), com::err::Overflow},
        {"text", com::Variant("wide"), com::err::TypeMismatch},
    };
    for (const auto& c : cases) {
        std::string source;
        EXPECT_EQ(ErrorOf([&] { light->SetConstantAttenuation(c.value); }, &source), c.error)
            << c.name;
        EXPECT_EQ(source, kSource) << c.name;
    }
    EXPECT_EQ(light->GetConstantAttenuation(), com::Variant(1.0f));
}

TEST_F(AppearanceTest, MaterialValuesInTheEngineAndInTheWrapper) {
    auto m = sg->CreateMaterial(5);
    m->SetAmbient(0.2f, 0.3f, 0.4f);
    m->SetAmbient(0, 0, 0);  // black keeps the ambient colour
    float r, g, b;
    m->GetAmbient(r, g, b);
    EXPECT_EQ(r, 0.2f);
    EXPECT_EQ(b, 0.4f);
    m->SetAmbient(0, 0, 0.1f);
    m->GetAmbient(r, g, b);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(b, 0.1f);

    m->SetColor(int32_t(0xFF804020u));
    EXPECT_EQ(m->GetColor(), int32_t(0xFF804020u));
    EXPECT_LT(m->GetColor(), 0);

    auto other = com::New<ZintraMaterialTwo>(m->RMMaterial());
    m->SetPower(12);
    m->SetTexture("brick");
    m->SetRaytraceAttributes("R1");
    m->SetAppData(44);
    EXPECT_EQ(other->GetPower(), 12);
    EXPECT_EQ(other->GetAppData(), 44);
    EXPECT_EQ(other->GetTexture(), "");
    EXPECT_EQ(other->GetRaytraceAttributes(), "");
    EXPECT_EQ(other->GetColor(), 0);
}

TEST_F(AppearanceTest, NamesOfMaterialsAndTexturesUpTo254Characters) {
    auto m = sg->CreateMaterial(0);
    auto t = sg->CreateTextureFromSurface(QImage(4, 4, QImage::Format_RGB32));
    for (size_t length : {size_t(0), size_t(60), size_t(254), size_t(255), size_t(300)}) {
        std::string name(length, 'n');
        std::string expected = length <= 254 ? name : std::string();
        std::string got = "stale";
        m->SetName(name);
        m->GetName(got);
        EXPECT_EQ(got, expected) << length;
        t->SetName(name);
        got = "stale";
        t->GetName(got);
        EXPECT_EQ(got, expected) << length;
    }
}

TEST_F(AppearanceTest, FaceMembersMarkTheOwnerAndShareItsLinks) {
    auto object = sg->CreateObject();
    const auto& mb = object->CurrentMeshBuilder();
    auto face = com::New<ZintraFace2>(mb->CreateFace(), sg, object);
    for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) face->AddPoint(x, y, 0);

    auto marks = [&](const std::function<void()>& f) {
        object->SetModelCurrent(true);
        object->SetMaterialListCurrent(true);
        f();
        EXPECT_EQ(object->ModelCurrent(), object->MaterialListCurrent());
        return !object->ModelCurrent();
    };
    EXPECT_FALSE(marks([&] { face->AddPoint(2, 2, 0); }));
    EXPECT_TRUE(marks([&] { face->SetColor(int32_t(0xFF00FF00u)); }));
    EXPECT_TRUE(marks([&] { face->SetColorRGB(1, 0, 0); }));
    EXPECT_TRUE(marks([&] { face->SetTextureCoordinates(0, 0.5f, 0.5f); }));
    EXPECT_TRUE(marks([&] { face->SetTextureTopology(-1, 0); }));
    EXPECT_TRUE(marks([&] { face->SetTexture(com::Nothing); }));
    EXPECT_TRUE(marks([&] { face->SetMaterial(com::Nothing); }));
    EXPECT_FALSE(marks([&] { face->GetColor(); }));

    int32_t wu = 0, wv = 0;
    face->GetTextureTopology(wu, wv);
    EXPECT_EQ(wu, -1);
    EXPECT_EQ(wv, 0);
    EXPECT_EQ(face->GetTexture(), com::Nothing);

    // Peeking at a face without material adds none.
    EXPECT_FALSE(marks([&] { EXPECT_EQ(face->PeekMaterial(), com::Nothing); }));
    EXPECT_EQ(face->RMFace()->GetMaterial(), nullptr);
    // A face without material gets one of power 0 and keeps it.
    EXPECT_TRUE(marks([&] {
        auto made = face->GetMaterial();
        EXPECT_EQ(made->GetPower(), 0);
    }));
    auto again = face->GetMaterial();
    EXPECT_EQ(again->RMMaterial(), face->RMFace()->GetMaterial());
    EXPECT_EQ(face->PeekMaterial()->RMMaterial(), face->RMFace()->GetMaterial());

    // A texture from the face is a new wrapper: engine name, no file name.
    auto tex = sg->CreateTextureFromSurface(QImage(2, 2, QImage::Format_RGB32));
    tex->SetName("wood");
    tex->SetFileName("/textures/wood.bmp");
    face->SetTexture(tex);
    auto back = face->GetTexture();
    std::string name, file = "stale";
    back->GetName(name);
    back->GetFileName(file);
    EXPECT_EQ(name, "wood");
    EXPECT_EQ(file, "");
}

TEST_F(AppearanceTest, GetPointsMatchesGetPointAndChecksItsRoom) {
    auto object = sg->CreateObject();
    auto face = com::New<ZintraFace2>(object->CurrentMeshBuilder()->CreateFace(), sg, object);
    for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) face->AddPoint(x, y, 0);
    EXPECT_EQ(face->GetPointCount(), 4);

    int32_t count = 4;
    std::vector<ZGXVector> points, normals;
    face->GetPoints(count, points, normals);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(normals.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        ZGXVector p, n;
        face->GetPoint(i, p, n);
        EXPECT_EQ(points[size_t(i)].x, p.x);
        EXPECT_EQ(points[size_t(i)].Y, p.Y);
        EXPECT_EQ(normals[size_t(i)].Z, n.Z);
    }
    count = 9;  // more room than corners: the count comes back as 4
    face->GetPoints(count, points, normals);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(points.size(), 4u);

    for (int32_t room : {0, -1, 3}) {
        count = room;
        EXPECT_EQ(ErrorOf([&] { face->GetPoints(count, points, normals); }),
                  com::err::SubscriptOutOfRange)
            << room;
    }
    EXPECT_EQ(ErrorOf([&] { face->GetPointIndex(4); }), com::err::SubscriptOutOfRange);
}

TEST_F(AppearanceTest, FaceArrayElementsShareOwnerAndSceneGraph) {
    auto object = sg->CreateObject();
    const auto& mb = object->CurrentMeshBuilder();
    mb->CreateFace();
    mb->CreateFace();
    auto faces = com::New<ZintraFaceArray>(mb->GetFaces(), sg, object);
    EXPECT_EQ(faces->GetSize(), 2);
    auto f0 = faces->GetElement(0), f1 = faces->GetElement(1);
    EXPECT_NE(f0->RMFace(), f1->RMFace());
    EXPECT_EQ(f0->Owner(), object);
    EXPECT_EQ(f1->Owner(), object);
    EXPECT_EQ(f1->SceneGraph(), sg);
    EXPECT_EQ(ErrorOf([&] { faces->GetElement(2); }), com::err::SubscriptOutOfRange);
}

TEST_F(AppearanceTest, FlatWrapOnAQuadWritesTheCurrentBuilderOnly) {
    for (ZGXObjectMode mode : {ZGXStandard, ZGXRender}) {
        auto object = sg->CreateObject();
        object->SetUpdateModeValue(mode);
        const auto& mb = object->CurrentMeshBuilder();
        for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) mb->AddVertex(x, y, 0);
        std::vector<int32_t> face = {4, 0, 1, 2, 3};
        int32_t first = 0, count = 0;
        mb->AddFacesIndexed(rm::kAddFacesVerticesOnly, face, first, count);
        object->SetModelCurrent(true);

        // Origin at the quad's corner, looking along +Z, up +Y, unit scale.
        auto wrap =
            sg->CreateWrap(ZGXWrapFlat, com::Nothing, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1);
        wrap->Apply(object);
        struct Expect {
            int32_t vertex;
            float u, v;
        } expected[] = {{0, 0, 0}, {1, 0, -1}, {2, 1, -1}, {3, 1, 0}};
        for (const auto& e : expected) {
            float u = -9, v = -9;
            mb->GetTextureCoordinates(e.vertex, u, v);
            EXPECT_FLOAT_EQ(u, e.u) << "vertex " << e.vertex;
            EXPECT_FLOAT_EQ(v, e.v) << "vertex " << e.vertex;
        }
        const auto& other =
            mode == ZGXStandard ? object->RenderMeshBuilder() : object->StandardMeshBuilder();
        EXPECT_EQ(other->GetVertexCount(), 0);
        EXPECT_TRUE(object->ModelCurrent());  // the model is not touched

        // Relative to a group moved by one unit in x.
        auto g = sg->CreateGroup(com::Nothing);
        g->SetPosition(com::Nothing, 1, 0, 0);
        wrap->ApplyRelative(g, object);
        float u = 0, v = 0;
        mb->GetTextureCoordinates(0, u, v);
        EXPECT_FLOAT_EQ(u, 1);
        EXPECT_EQ(ErrorOf([&] { wrap->Apply(com::Nothing); }), com::err::ObjectVariableNotSet);
        EXPECT_EQ(ErrorOf([&] { wrap->ApplyRelative(com::Nothing, object); }),
                  com::err::ObjectVariableNotSet);
    }
}
