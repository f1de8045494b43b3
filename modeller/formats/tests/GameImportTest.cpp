// The NOF and MD2 imports: the key-frame question, where the points land,
// the vertices of the pairs, the dispatcher's road, and a model made by
// others.
#include "ImportFixture.h"

#include "formats/ImportTokens.h"
#include "formats/MD2File.h"
#include "formats/NOFFile.h"
#include "formats/modImport.h"
#include "formats/modImportMD2.h"
#include "formats/modImportNOF.h"

#include <com/Error.h>

#include <gtest/gtest.h>
#include <QImage>

#include <functional>

namespace formats::testing {
namespace {

using GameImport = ImportTest;

NOFFile Triangle(int keyFrames) {
    NOFFile f;
    f.Materials = {{0, 1, 0, 1, 4, -1}};
    for (int k = 0; k < keyFrames; ++k) {
        NOFKeyFrame frame;
        frame.Name = "k";
        for (int v = 0; v < 3; ++v)
            frame.Vertices.push_back({{float(v == 1) + k, float(v == 2), 0}, {0, 0, 1}});
        f.KeyFrames.push_back(frame);
    }
    f.Normals = {{0, 0, 1}};
    f.TextureCoordinates = {{0, 0}, {1, 0}, {0, 1}};
    f.Triangles = {{{0, 1, 2}, {0, 0, 0}, {0, 1, 2}, 0}};
    return f;
}

MD2Model Model(int frames) {
    MD2Model m;
    m.skinwidth = 256;
    m.skinheight = 128;
    m.skins = {"models/tank/skin.pcx"};
    m.s = {0, 128, 256, 64, 32, 16};
    m.t = {0, 64, 128, 0, 0, 0};
    // Four points in six (point, texture coordinate) pairs.
    m.triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {3, 4, 5}}};
    for (int i = 0; i < frames; ++i) {
        MD2Frame f;
        for (int a = 0; a < 3; ++a) f.scale[a] = 0.5f;
        f.translate[0] = 1, f.translate[1] = 2, f.translate[2] = 3;
        f.verts = {{{10, 20, 30}, 0}, {{0, 0, 0}, 0}, {{255, 0, 0}, 0}, {{0, 255, 0}, 0}};
        m.frames.push_back(f);
    }
    return m;
}

TEST_F(GameImport, SeveralKeyFramesAskUntilTheAnswerIsOne) {
    const std::string path = Write("five.nof", WriteNOF(Triangle(5)));
    prompts->AnswerInput("0").AnswerInput("6").AnswerInput("word").AnswerInput("3");
    ImportTarget t = Target(path);
    EXPECT_EQ(modImportNOF::ImportFile(path, t), 1);
    EXPECT_EQ(prompts->Shown().size(), 4u);
    EXPECT_EQ(prompts->Shown()[0].text,
              "This file includes 5 key-frames. Which key-frame would you like to import?");
    auto mesh = NewMeshes().back();
    ZintraSG::ZGXVector p;
    mesh->GetPoint(1, p);
    EXPECT_EQ(p.x, 3.0f);  // key-frame index 2
    EXPECT_EQ(MeshNames().back(), "Mesh");
    ExpectNear(LastGroupPosition(), {5, 0, 5});

    const auto before = Counts();
    prompts->AnswerInput("");
    ImportTarget again = Target(path);
    EXPECT_EQ(modImportNOF::ImportFile(path, again), -1);
    EXPECT_EQ(Counts(), before);
}

// An empty answer to the key-frame question is a Cancel: nothing comes in,
// not even the skin beside the model, nothing is said, and undo and the
// time slider stay as they were.
TEST_F(GameImport, AnEmptyKeyFrameAnswerChangesNothing) {
    QImage skin(4, 4, QImage::Format_RGB32);
    skin.fill(Qt::red);
    for (const char* name : {"skin.png", "nof.png"})
        ASSERT_TRUE(skin.save(QString::fromStdString(dir.file(name))));
    MD2Model m = Model(3);
    m.skins = {"models/tank/skin.png"};
    const std::string md2 = Write("three.md2", WriteMD2(m));
    NOFFile n = Triangle(3);
    n.Textures = {"nof.png"};
    n.Materials[0].TextureIndex = 0;
    const std::string nof = Write("three.nof", WriteNOF(n));
    for (const auto& [type, path] : {std::pair{14, md2}, std::pair{13, nof}}) {
        SCOPED_TRACE(path);
        TestImportHost host(scene.Get(), &tree);
        const auto before = Counts();
        const size_t shown = prompts->Shown().size();
        prompts->AnswerOpen(path).AnswerInput("");
        modImport::ShowImportDialog(type, host);
        EXPECT_EQ(prompts->Shown().size(), shown + 2);  // the dialog, the question
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(host.changed, 0);
        EXPECT_EQ(host.calls, "select modelling modelling finish-unchanged ");

        prompts->AnswerOpen(path).AnswerInput("2");
        modImport::ShowImportDialog(type, host);
        EXPECT_EQ(Rows("Texture"), before[3] + 1);
        EXPECT_EQ(Rows("Mesh"), before[1] + 1);
        EXPECT_EQ(host.changed, 1);
        EXPECT_NE(host.calls.find("finish undo "), std::string::npos) << host.calls;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(GameImport, OtherNofVersionsAreToldAndImportNothing) {
    for (int32_t version : {100, 120}) {
        NOFFile f = Triangle(1);
        f.Version = version;
        const std::string path = Write("v.nof", WriteNOF(f));
        const auto before = Counts();
        ImportTarget t = Target(path);
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_EQ(modImportNOF::ImportFile(path, t), -1);
        EXPECT_EQ(Messages().back(), modImportNOF::kVersionMessage);
        EXPECT_EQ(Counts(), before);
    }
}

TEST_F(GameImport, Md2PointsLandOnTheSceneAxesWithAVertexPerPair) {
    const std::string path = Write("tank.md2", WriteMD2(Model(1)));
    ImportTarget t = Target(path);
    ASSERT_EQ(modImportMD2::ImportFile(path, t), 1);
    auto mesh = NewMeshes().back();
    EXPECT_EQ(mesh->GetPointCount(), 6);
    EXPECT_EQ(mesh->GetFaceCount(), 2);
    ZintraSG::ZGXVector p;
    mesh->GetPoint(0, p);
    ExpectNear(p, {6, 18, 12});
    // s and t by the skin's size.
    float u = 0, v = 0;
    mesh->GetTextureCoordinates(1, u, v);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_TRUE(prompts->Shown().empty());
}

TEST_F(GameImport, TheDispatcherReadsBothAndABadFileChangesNothing) {
    TestImportHost host(scene.Get(), &tree);
    const std::string nof = Write("a.nof", WriteNOF(Triangle(1)));
    modImport::ImportFile(nof, host);
    EXPECT_EQ(host.changed, 1);
    const std::string md2 = Write("a.md2", WriteMD2(Model(1)));
    modImport::ImportFile(md2, host);
    EXPECT_EQ(host.changed, 2);
    EXPECT_EQ(NewMeshes().size(), 2u);

    std::string cut = WriteMD2(Model(2));
    cut.resize(cut.size() - 30);
    const std::string bad = Write("bad.md2", cut);
    const auto before = Counts();
    // Refused with the reader's reason.
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(modImport::ImportFile(bad, host));
    ASSERT_FALSE(prompts->Shown().empty());
    EXPECT_NE(prompts->Shown().back().text.find("Invalid File Format"), std::string::npos)
        << prompts->Shown().back().text;
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(host.changed, 2);
    // Only regular files are read.
    for (const auto& read :
         {std::function<void()>([&] { modImportNOF::ReadFile(dir.path().string()); }),
          std::function<void()>([&] { modImportMD2::ReadFile(dir.path().string()); })})
        try {
            read();
            ADD_FAILURE() << "a folder read";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), modImport::kInvalidFileFormat);
        }
    EXPECT_TRUE(modImport::Reads(13));
    EXPECT_TRUE(modImport::Reads(14));
}

TEST_F(GameImport, ANofTextureReachesOnlyItsOwnFolder) {
    Write("tex.bmp", "");
    for (const char* name : {"../tex.bmp", "-tex.bmp", ":tex.bmp", "|tex.bmp", "sub/tex.bmp"}) {
        NOFFile f = Triangle(1);
        f.Textures = {name};
        f.Materials[0].TextureIndex = 0;
        const std::string path = Write("t.nof", WriteNOF(f));
        const int32_t rows = Rows("Texture");
        ImportTarget t = Target(path);
        EXPECT_EQ(modImportNOF::ImportFile(path, t), 1) << name;
        EXPECT_EQ(Rows("Texture"), rows) << name;
    }
}

// The debris model of Debian's cube2-data (CC-BY 3.0; see fixtures/debris).
TEST_F(GameImport, AModelMadeByOthersImportsItsChosenFrame) {
    const std::string file = std::string(ZINTRA_FORMATS_FIXTURES) + "/debris/tris.md2";
    const MD2Model m = modImportMD2::ReadFile(file);
    EXPECT_EQ(m.frames.size(), 198u);
    EXPECT_EQ(m.num_glcmds, 58);
    prompts->AnswerInput("1");
    ImportTarget t = Target(file);
    const int32_t textures = Rows("Texture");
    ASSERT_EQ(modImportMD2::ImportFile(file, t), 1);
    EXPECT_EQ(prompts->Shown()[0].text,
              "This file includes 198 key-frames. Which key-frame would you like to import?");
    auto mesh = NewMeshes().back();
    EXPECT_EQ(mesh->GetPointCount(), 19);
    EXPECT_EQ(mesh->GetFaceCount(), 12);
    EXPECT_EQ(Rows("Texture"), textures);  // its skin is not beside it
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    // The outside tool's x extent of the first frame.
    EXPECT_NEAR(box.Min.x, -1.226163f, 1e-4);
    EXPECT_NEAR(box.Max.x, 1.836852f, 1e-4);
}

}  // namespace
}  // namespace formats::testing
