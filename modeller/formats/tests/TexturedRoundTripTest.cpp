// A textured model written by each model writer into an empty folder, then
// read back by the outside model tool and by our own importer: the same
// faces, box and textured faces, and every texture name in the file is a
// file of exactly that name beside it. POV-Ray renders the scene writer's
// file from its folder alone.
#include "GameModelFixture.h"
#include "PovRender.h"

#include "formats/MD2File.h"
#include "formats/NOFFile.h"
#include "formats/RegisterExporters.h"
#include "formats/modExportDirectX.h"
#include "formats/modExportMD2.h"
#include "formats/modExportNFF.h"
#include "formats/modExportNOF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportRaw.h"
#include "formats/modImport.h"

#include <ZintraSG/ZintraTexture2.h>
#include <documents/ModelFormats.h>
#include <program/SettingValues.h>
#include <program/testing/FakeShellContext.h>
#include <scene/TextureFiles.h>

#include <QImage>

#include <gtest/gtest.h>
#include <outfile/Output.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace formats::testing {
namespace {

namespace fs = std::filesystem;

class TexturedRoundTrip : public GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        RegisterExporters(shell);
        win::MakeFolder(dir.file("pictures"));
    }
    void TearDown() override {
        for (const char* word :
             {"obj", "nff", "raw", "x", "w3d", "msfs", "nof", "md2", "pov", "rib", "msts"})
            documents::ModelFormats::RegisterExporter(word, {});
        GameModelTest::TearDown();
    }
    program::testing::FakeShellContext shell;
    std::string Save(const std::string& onDisk, QColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const std::string file = dir.file("pictures/" + onDisk);
        image.save(QString::fromStdString(file), win::ExtensionOf(onDisk) == "JPG" ? "JPG" : "PNG");
        return file;
    }
    com::Ref<ZintraSG::ZintraTexture2> Picture(const std::string& onDisk, const std::string& asked,
                                               QColor colour) {
        Save(onDisk, colour);
        return FindTexture(target, "pictures/" + asked);
    }
    // One object of two quads, 1 x 2 x 3, each with a picture of its own:
    // one the document names in other letters than the disk ("RIFT.PNG" for
    // Rift.png, as a document from a system that ignores case does), one
    // with an upper-case extension on disk; or both with the first.
    com::Ref<ZintraSG::ZintraObject2> Model(bool onePicture = false) {
        auto mesh =
            Add("Model",
                {{0, 0, 0},
                 {1, 0, 0},
                 {1, 2, 0},
                 {0, 2, 0},  // x-y
                 {1, 0, 0},
                 {1, 2, 0},
                 {1, 2, 3},
                 {1, 0, 3}},  // y-z
                {{0, 0, -1}, {1, 0, 0}}, {4, 0, 0, 1, 0, 2, 0, 3, 0, 4, 4, 1, 5, 1, 6, 1, 7, 1});
        const float uv[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int32_t i = 0; i < 8; ++i) mesh->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
        const auto rift = Picture("Rift.png", "RIFT.PNG", Qt::red);
        const auto wood = Picture("Wood.JPG", "Wood.JPG", Qt::darkYellow);
        EXPECT_TRUE(rift && wood);
        FaceOf(*mesh, 0)->SetTexture(rift);
        FaceOf(*mesh, 1)->SetTexture(onePicture ? rift : wood);
        return mesh;
    }
    // The texture names a written file gives.
    static std::vector<std::string> NamesIn(const std::string& file) {
        std::string text;
        const std::string ext = win::ExtensionOf(file);
        std::regex pattern;
        if (ext == "obj") {
            win::ReadFile(file.substr(0, file.size() - 3) + "mtl", text);
            pattern = std::regex(R"(map_Kd (\S+))");
        } else if (ext == "x") {
            win::ReadFile(file, text);
            pattern = std::regex(R"(TextureFilename\s*\{\s*"([^"]*)\")", std::regex::icase);
        } else if (ext == "nff") {
            win::ReadFile(file, text);
            pattern = std::regex(R"(_s_(\S+))");
        } else if (ext == "raw") {
            return {};
        } else if (ext == "md2") {
            // A skin is the game's path to the picture: readers take its last
            // part beside the model.
            win::ReadFile(file, text);
            std::vector<std::string> names;
            for (const std::string& skin : ReadMD2(text, file.c_str()).skins)
                names.push_back(skin.substr(skin.find_last_of('/') + 1));
            return names;
        } else {
            win::ReadFile(file, text);
            return ReadNOF(text, file.c_str()).Textures;
        }
        std::vector<std::string> names;
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            if (std::find(names.begin(), names.end(), (*it)[1]) == names.end())
                names.push_back((*it)[1]);
        return names;
    }
    // The triangles, textured triangles and box extent of the meshes added
    // since `before`.
    struct Read {
        int32_t triangles = 0, textured = 0;
        ZGXVector size{};
    };
    Read ReadBack(int32_t before) {
        Read r;
        ZGXVector lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (int32_t i = before + 1; i <= scene->colMeshBuilders().Count(); ++i) {
            auto& m = *scene->colMeshBuilders().Item(i)->rmmbMeshBuilder;
            for (int32_t f = 0; f < m.GetFaceCount(); ++f) {
                const int32_t n = std::max(0, FaceOf(m, f)->GetPointCount() - 2);
                r.triangles += n;
                if (FaceOf(m, f)->GetTexture()) r.textured += n;
            }
            ZintraSG::ZGXBox box{};
            m.GetBox(box);
            lo = {std::min(lo.x, box.Min.x), std::min(lo.Y, box.Min.Y), std::min(lo.Z, box.Min.Z)};
            hi = {std::max(hi.x, box.Max.x), std::max(hi.Y, box.Max.Y), std::max(hi.Z, box.Max.Z)};
        }
        r.size = {hi.x - lo.x, hi.Y - lo.Y, hi.Z - lo.Z};
        return r;
    }
};

struct Writer {
    const char* ext;
    int32_t polygons;                // as the file holds them
    std::vector<std::string> names;  // the textures it names
    int32_t textured;                // triangles read back textured
};

const std::vector<std::string> kBoth = {"Rift.png", "Wood.JPG"};

class EveryWriter : public TexturedRoundTrip, public ::testing::WithParamInterface<Writer> {};

TEST_P(EveryWriter, NamesTexturesThatAreBesideItAndReadsBack) {
    REQUIRE_MODEL_TOOL();
    const Writer& c = GetParam();
    const std::string ext = c.ext;
    // An MD2 model has one skin.
    const auto mesh = Model(ext == "md2");
    program::SaveAppSetting("NOFExportAnimation", "0");
    program::SaveAppSetting("MD2ExportAnimation", "0");
    program::SaveAppSetting("MD2AnimationScaleFactor", "1");
    host->sceneName = "Robot";
    {
        const std::string folder = dir.file(std::string("out_") + c.ext);
        win::MakeFolder(folder);
        const std::string file = folder + "/model." + c.ext;
        // Each writer as File > Export runs it, then the copies the export
        // leaves beside the file.
        if (ext == "obj") {
            modExportOBJ::ExportScene(file, *scene, &tree, true, true);
        } else if (ext == "nff") {
            modExportNFF::ExportScene(file, *scene, &tree, false, false, true);
        } else if (ext == "x") {
            modExportDirectX::ExportFrameHierarchy(file, *scene, &tree, target.group,
                                                   {false, false, false, true});
        } else if (ext == "raw") {
            // Raw files hold triangles alone: no texture to name or read back.
            modExportRaw::ExportScene(file, *scene, &tree, false);
        } else if (ext == "md2") {
            prompts->AnswerMsgBox(win::vbOK);
            modExportMD2::ExportObject(file, *scene, *mesh, *host);
        } else {
            prompts->AnswerMsgBox(win::vbOK);
            modExportNOF::ExportObject(file, *scene, *mesh, *host);
        }
        if (ext != "md2") scene::CopyTexturesBeside(*scene, file);

        const std::vector<std::string> names = NamesIn(file);
        EXPECT_EQ(names, c.names);
        for (const std::string& name : names) {
            const auto beside = win::ListFiles(folder, name);
            EXPECT_EQ(beside, std::vector<std::string>{name});
        }

        // The outside tool has no reader of NOF files.
        if (ext != "nof") {
            const ToolCounts tool = ToolRead(file);
            EXPECT_EQ(tool.faces, c.polygons);
            EXPECT_NEAR(tool.hi.x - tool.lo.x, 1, 1e-4);
            EXPECT_NEAR(tool.hi.Y - tool.lo.Y, 2, 1e-4);
            EXPECT_NEAR(tool.hi.Z - tool.lo.Z, 3, 1e-4);
            EXPECT_EQ(ToolTexturedTriangles(file), c.textured);
        }

        const int32_t before = scene->colMeshBuilders().Count();
        TestImportHost importHost(scene.Get(), &tree);
        if (ext == "obj") prompts->AnswerMsgBox(win::vbNo);
        const std::vector<std::string> shown = ImportThrough(importHost, file);
        EXPECT_TRUE(shown.empty()) << shown.front();
        const Read back = ReadBack(before);
        EXPECT_EQ(back.triangles, 4);
        EXPECT_EQ(back.textured, c.textured);
        EXPECT_NEAR(back.size.x, 1, 1e-4);
        EXPECT_NEAR(back.size.Y, 2, 1e-4);
        EXPECT_NEAR(back.size.Z, 3, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(TexturedModel, EveryWriter,
                         ::testing::Values(Writer{"obj", 2, kBoth, 4}, Writer{"x", 2, kBoth, 4},
                                           Writer{"nff", 2, kBoth, 4}, Writer{"nof", 4, kBoth, 4},
                                           Writer{"md2", 4, {"rift.png"}, 4},
                                           Writer{"raw", 4, {}, 0}),
                         [](const auto& info) { return std::string(info.param.ext); });

// The registered OBJ writer leaves the pictures beside its file, but never
// over another file of the same name.
TEST_F(TexturedRoundTrip, AnotherFileOfTheSameNameIsLeftAlone) {
    Model();
    const std::string folder = dir.file("out");
    win::MakeFolder(folder);
    outfile::WriteWhole(folder + "/Rift.png", "someone else's");
    program::ExportCall call;
    call.path = folder + "/model.obj";
    call.scene = scene.Get();
    call.root = scene->rmfScene();
    (*documents::ModelFormats::FindExporter("obj"))(call);
    std::string kept;
    win::ReadFile(folder + "/Rift.png", kept);
    EXPECT_EQ(kept, "someone else's");
    EXPECT_TRUE(win::FileExists(folder + "/Wood.JPG"));
}

// POV-Ray renders File > Export's scene from its folder alone: each picture,
// overlay and bump map the scene file names is copied beside it under that
// name.
TEST_F(TexturedRoundTrip, PovRayRendersTheExportFromItsOwnFolder) {
    REQUIRE_TOOL("/usr/bin/povray");
    Model();
    Save("Stone.png", Qt::gray);
    Save("Moss.png", Qt::green);
    Save("Bumps.JPG", Qt::white);
    const auto layered =
        scene->GetTexture(dir.file("pictures/STONE.PNG"), dir.file("pictures/moss.png"), 50,
                          dir.file("pictures/Bumps.JPG"), "");
    ASSERT_TRUE(layered);
    auto tri = Add("Layered", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0},
                   {0, 0, -1});
    FaceOf(*tri, 0)->SetTexture(layered);

    const std::string folder = dir.file("out_pov");
    win::MakeFolder(folder);
    program::ExportCall call;
    call.path = folder + "/scene.pov";
    call.scene = scene.Get();
    call.root = scene->rmfScene();
    call.camera = CameraGroup();
    call.fieldOfView = scene->colCameras().Item(1)->sngFieldOfView;
    (*documents::ModelFormats::FindExporter("pov"))(call);

    std::string text;
    ASSERT_TRUE(win::ReadFile(call.path, text));
    std::vector<std::string> names;
    const std::regex map(R"re((?:image_map|bump_map) \{ \w+ "([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), map), end; it != end; ++it)
        if (std::find(names.begin(), names.end(), (*it)[1]) == names.end())
            names.push_back((*it)[1]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bumps.JPG", "Moss.png", "Rift.png", "Stone.png",
                                               "Wood.JPG"}));
    for (const std::string& name : names)
        EXPECT_EQ(win::ListFiles(folder, name), std::vector<std::string>{name});

    const PovRender r = RenderPov(call.path, folder, dir.file("render"));
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    for (const char* refusal : {"Cannot find", "Parse Error", "Cannot open"})
        EXPECT_EQ(r.messages.find(refusal), std::string::npos) << r.messages;
    EXPECT_EQ(r.picture.size(), QSize(64, 48));
}

}  // namespace
}  // namespace formats::testing
