// A textured model written by each writer that names texture files, into an
// empty folder, then read back by the outside model tool and by our own
// importer: the same faces, box and textured faces, and every texture name
// in the file is a file of exactly that name beside it.
#include "GameModelFixture.h"

#include "formats/NOFFile.h"
#include "formats/RegisterExporters.h"
#include "formats/modExportDirectX.h"
#include "formats/modExportNFF.h"
#include "formats/modExportNOF.h"
#include "formats/modExportOBJ.h"
#include "formats/modImport.h"

#include <ZintraSG/ZintraTexture2.h>
#include <documents/ModelFormats.h>
#include <program/SettingValues.h>
#include <scene/TextureFiles.h>

#include <QImage>

#include <gtest/gtest.h>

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
        RegisterExporters();
        win::MakeFolder(dir.file("pictures"));
    }
    void TearDown() override {
        for (const char* word :
             {"obj", "nff", "raw", "x", "w3d", "msfs", "nof", "md2", "pov", "rib", "msts"})
            documents::ModelFormats::RegisterExporter(word, {});
        GameModelTest::TearDown();
    }
    com::Ref<ZintraSG::ZintraTexture2> Picture(const std::string& onDisk, const std::string& asked,
                                               QColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(dir.file("pictures/" + onDisk)),
                   win::ExtensionOf(onDisk) == "JPG" ? "JPG" : "PNG");
        return FindTexture(target, "pictures/" + asked);
    }
    // One object of two quads, 1 x 2 x 3, each with a picture of its own:
    // one the document names in other letters than the disk ("RIFT.PNG" for
    // Rift.png, as a document from a system that ignores case does), one
    // with an upper-case extension on disk.
    com::Ref<ZintraSG::ZintraObject2> Model() {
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
        FaceOf(*mesh, 1)->SetTexture(wood);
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
    int32_t polygons;  // as the file holds them
};

class EveryWriter : public TexturedRoundTrip, public ::testing::WithParamInterface<Writer> {};

TEST_P(EveryWriter, NamesTexturesThatAreBesideItAndReadsBack) {
    REQUIRE_MODEL_TOOL();
    const auto mesh = Model();
    program::SaveAppSetting("NOFExportAnimation", "0");
    const Writer& c = GetParam();
    {
        const std::string folder = dir.file(std::string("out_") + c.ext);
        win::MakeFolder(folder);
        const std::string file = folder + "/model." + c.ext;
        // Each writer as File > Export runs it, then the copies the export
        // leaves beside the file.
        const std::string ext = c.ext;
        if (ext == "obj") {
            modExportOBJ::ExportScene(file, *scene, &tree, true, true);
        } else if (ext == "nff") {
            modExportNFF::ExportScene(file, *scene, &tree, false, false, true);
        } else if (ext == "x") {
            modExportDirectX::ExportFrameHierarchy(file, *scene, &tree, target.group,
                                                   {false, false, false, true});
        } else {
            prompts->AnswerMsgBox(win::vbOK);
            modExportNOF::ExportObject(file, *scene, *mesh, *host);
        }
        scene::CopyTexturesBeside(*scene, file);

        const std::vector<std::string> names = NamesIn(file);
        EXPECT_EQ(names, (std::vector<std::string>{"Rift.png", "Wood.JPG"}));
        for (const std::string& name : names) {
            const auto beside = win::ListFiles(folder, name);
            EXPECT_EQ(beside, std::vector<std::string>{name});
        }

        if (std::string(c.ext) != "nof") {
            const ToolCounts tool = ToolRead(file);
            EXPECT_EQ(tool.faces, c.polygons);
            EXPECT_NEAR(tool.hi.x - tool.lo.x, 1, 1e-4);
            EXPECT_NEAR(tool.hi.Y - tool.lo.Y, 2, 1e-4);
            EXPECT_NEAR(tool.hi.Z - tool.lo.Z, 3, 1e-4);
        }

        const int32_t before = scene->colMeshBuilders().Count();
        TestImportHost importHost(scene.Get(), &tree);
        if (std::string(c.ext) == "obj") prompts->AnswerMsgBox(win::vbNo);
        const std::vector<std::string> shown = ImportThrough(importHost, file);
        EXPECT_TRUE(shown.empty()) << shown.front();
        const Read back = ReadBack(before);
        EXPECT_EQ(back.triangles, 4);
        EXPECT_EQ(back.textured, 4);
        EXPECT_NEAR(back.size.x, 1, 1e-4);
        EXPECT_NEAR(back.size.Y, 2, 1e-4);
        EXPECT_NEAR(back.size.Z, 3, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(TexturedModel, EveryWriter,
                         ::testing::Values(Writer{"obj", 2}, Writer{"x", 2}, Writer{"nff", 2},
                                           Writer{"nof", 4}),
                         [](const auto& info) { return std::string(info.param.ext); });

// The registered OBJ writer leaves the pictures beside its file, but never
// over another file of the same name.
TEST_F(TexturedRoundTrip, AnotherFileOfTheSameNameIsLeftAlone) {
    Model();
    const std::string folder = dir.file("out");
    win::MakeFolder(folder);
    win::WriteFileAtomic(folder + "/Rift.png", "someone else's");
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

}  // namespace
}  // namespace formats::testing
