#include "ZintraSG/testing/TestSupport.h"

#include <rm/MeshBuilder.h>
#include <rm/testing/XFileFixtures.h>
#include <win/Files.h>

#include <QImage>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

using namespace ZintraSG;
using sgtest::ErrorOf;

namespace {

const char* kTriangle = " 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;";

std::string Mesh(const std::string& name) {
    return "Mesh " + name + " {" + kTriangle + " }\n";
}

class LoadTest : public sgtest::SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(temp.isValid());
        win::SetTempFolder(temp.path().toStdString());
    }
    void TearDown() override {
        win::SetTempFolder("");
        SceneGraphTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    }

    QTemporaryDir dir;
    QTemporaryDir temp;
};

}  // namespace

TEST_F(LoadTest, FramesAndMeshesBecomeGroupsAndObjects) {
    // Outer (moved by 1, 2, 3) holds one mesh and Inner; Inner holds two.
    std::string path =
        Write("scene.x",
              "xof 0303txt 0032\nFrame Outer {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, "
              "0,0,1,0, 1,2,3,1;; }\n" +
                  Mesh("A") + " Frame Inner {\n" + Mesh("B") + Mesh("C") + " }\n}\n");
    auto target = sg->CreateGroup(com::Nothing);
    target->Load(path);

    ASSERT_EQ(target->ChildCount(), 1);
    auto top = target->GetChildren()->GetElement(0);  // the file itself
    EXPECT_EQ(top->GetObjects()->GetSize(), 0);
    ASSERT_EQ(top->ChildCount(), 1);
    auto outer = top->GetChildren()->GetElement(0);
    ASSERT_EQ(outer->ChildCount(), 1);
    auto inner = outer->GetChildren()->GetElement(0);
    EXPECT_EQ(inner->ChildCount(), 0);

    EXPECT_EQ(outer->GetObjects()->GetSize(), 1);
    auto objects = inner->GetObjects();
    ASSERT_EQ(objects->GetSize(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        auto object = objects->GetElement(i);
        EXPECT_EQ(object->SceneGraph(), sg);
        EXPECT_EQ(object->CurrentMeshBuilder()->GetFaceCount(), 1);
    }
    EXPECT_EQ(inner->RMFrame()->GetVisuals().size(), 6u);

    // The file's first frame keeps its placement.
    ZGXVector p;
    outer->GetPosition(top, p);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.Y, 2);
    EXPECT_FLOAT_EQ(p.Z, 3);
    inner->GetPosition(outer, p);
    EXPECT_FLOAT_EQ(p.x, 0);

    // Every group made is the one existing wrapper of its frame.
    EXPECT_EQ(inner->GetScene(), target);
    EXPECT_TRUE(win::ListFiles(temp.path().toStdString()).empty());
    EXPECT_TRUE(win::ListFiles(dir.path().toStdString(), "~ZTR*").empty());
}

TEST_F(LoadTest, UnreadableFilesRaiseFileFormatInvalidAndChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "this is no x file"},
        {"truncated mesh", "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 0;1;"},
        {"frames without meshes", "xof 0303txt 0032\nFrame F { }\n"},
    };
    auto target = sg->CreateGroup(com::Nothing);
    for (const auto& c : cases) {
        std::string path = Write("bad.x", c.text);
        size_t before = ZintraSceneGraph::AllGroups().size();
        std::string source;
        EXPECT_EQ(ErrorOf([&] { target->Load(path); }, &source), kFileFormatInvalid) << c.name;
        EXPECT_EQ(source, kSource);
        EXPECT_EQ(target->ChildCount(), 0) << c.name;
        EXPECT_EQ(ZintraSceneGraph::AllGroups().size(), before) << c.name;
    }
    EXPECT_EQ(ErrorOf([&] { target->Load(dir.filePath("missing.x").toStdString()); }),
              kFileFormatInvalid);
}

TEST_F(LoadTest, AMeshWithoutFramesLandsInTheFileGroup) {
    std::string path = Write("mesh.x", "xof 0303txt 0032\n" + Mesh("Only"));
    auto target = sg->CreateGroup(com::Nothing);
    target->Load(path);
    ASSERT_EQ(target->ChildCount(), 1);
    auto top = target->GetChildren()->GetElement(0);
    EXPECT_EQ(top->GetObjects()->GetSize(), 1);
    EXPECT_EQ(top->ChildCount(), 0);
}

TEST_F(LoadTest, AnExporterFileLoadsAtItsOwnSizeWithOneTexture) {
    QImage wood(4, 4, QImage::Format_RGB32);
    wood.fill(qRgb(180, 120, 60));
    ASSERT_TRUE(wood.save(dir.filePath(rmtest::kTextureName)));
    std::string path = Write("model.x", rmtest::ExporterText());
    auto target = sg->CreateGroup(com::Nothing);
    target->Load(path);

    // target > the file > Model (scaled by 0.5, the U) > Shelf (the L).
    ASSERT_EQ(target->ChildCount(), 1);
    auto top = target->GetChildren()->GetElement(0);
    ASSERT_EQ(top->ChildCount(), 1);
    auto model = top->GetChildren()->GetElement(0);
    ASSERT_EQ(model->ChildCount(), 1);
    auto shelf = model->GetChildren()->GetElement(0);
    ASSERT_EQ(model->GetObjects()->GetSize(), 1);
    ASSERT_EQ(shelf->GetObjects()->GetSize(), 1);
    auto u = model->GetObjects()->GetElement(0)->CurrentMeshBuilder();
    auto l = shelf->GetObjects()->GetElement(0)->CurrentMeshBuilder();
    EXPECT_EQ(u->GetVertexCount(), 12);
    EXPECT_EQ(u->GetFaceCount(), 2);
    EXPECT_EQ(u->GetFace(1)->GetVertexCount(), 8);
    EXPECT_EQ(l->GetVertexCount(), 6);
    EXPECT_EQ(l->GetFaceCount(), 1);

    // Half the size of the meshes' own units, as the file's frame says.
    ZGXVector p;
    shelf->GetPosition(model, p);
    EXPECT_FLOAT_EQ(p.x, 1);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (auto [group, mesh] : {std::pair{model, u}, std::pair{shelf, l}})
        for (const rm::Vector& v : mesh->Vertices()) {
            rm::Vector w =
                rm::TransformPoint(v, group->RMFrame()->GetTransform(target->RMFrame().Get()));
            lo[0] = std::min(lo[0], w.x), hi[0] = std::max(hi[0], w.x);
            lo[1] = std::min(lo[1], w.y), hi[1] = std::max(hi[1], w.y);
        }
    EXPECT_NEAR(lo[0], -2.5f, 1e-5f);
    EXPECT_NEAR(hi[0], 2.5f, 1e-5f);
    EXPECT_NEAR(lo[1], -1, 1e-5f);
    EXPECT_NEAR(hi[1], 1.25f, 1e-5f);

    // A ray through the U's notch finds nothing; one through its arm the U,
    // face 1 of its mesh as in the file.
    EXPECT_EQ(target->RayPick(target, {{0, 0, 1}, {-1.5f, 0.25f, -5}}, 0)->GetSize(), 0);
    auto arm = target->RayPick(target, {{0, 0, 1}, {-0.75f, 0.25f, -5}}, 0);
    ASSERT_EQ(arm->GetSize(), 1);
    com::Ref<ZintraObject2> object;
    com::Ref<ZintraGroupArray> groups;
    RMPickDesc2 got;
    arm->GetPick(0, object, groups, got);
    EXPECT_EQ(object, model->GetObjects()->GetElement(0));
    EXPECT_EQ(got.faceIndex, 1);

    // One texture for the file both meshes name (once with a trailing tab).
    ASSERT_TRUE(l->GetFace(0)->GetTexture());
    EXPECT_EQ(l->GetFace(0)->GetTexture()->GetWidth(), 4);
    EXPECT_EQ(u->GetFace(1)->GetTexture().Get(), l->GetFace(0)->GetTexture().Get());
}

TEST_F(LoadTest, FileFormatInvalidCarriesTheReadersReason) {
    std::string text = rmtest::ExporterText();
    std::string path = Write("cut.x", text.substr(0, text.find("Mesh UShape") + 200));
    auto target = sg->CreateGroup(com::Nothing);
    try {
        target->Load(path);
        ADD_FAILURE() << "loaded a truncated file";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), kFileFormatInvalid);
        EXPECT_EQ(e.Description().rfind("File Format Invalid. ", 0), 0u) << e.Description();
        EXPECT_NE(e.Description().find("unexpected end of data"), std::string::npos)
            << e.Description();
    }
}
