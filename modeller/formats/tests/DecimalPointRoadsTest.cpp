// Every import and export of a text format on a desktop whose C library
// writes "," (a Qt program takes its locale from the environment): the
// fractions of a file come in whole, and each export writes the bytes it
// writes in the C locale, which read back through the program's own
// importers and the outside model tool.
#include "ExportFixture.h"

#include "formats/modExportDirectX.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportPOV.h"
#include "formats/modExportRIB.h"
#include "formats/modExportRaw.h"
#include "formats/modExportW3D.h"
#include "formats/modImportBVH.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/testing/CommaLocale.h>
#include <convert/testing/FractionalFiles.h>
#include <meshedit/modMaterial.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace formats::testing {
namespace {

using com::testing::CommaLocale;

using convert::testing::kSmallTriangle;
using convert::testing::kWideTriangle;
using convert::testing::Listed;
using convert::testing::Triangle;
using Extent3 = std::array<double, 3>;

// The box's extents, smallest first: the same whichever axis a format
// stands up and wherever it places the mesh.
Extent3 Extents(const ZintraSG::ZGXVector& lo, const ZintraSG::ZGXVector& hi) {
    Extent3 e{hi.x - lo.x, hi.Y - lo.Y, hi.Z - lo.Z};
    std::sort(e.begin(), e.end());
    return e;
}

void ExpectExtents(const Extent3& got, const Extent3& want) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "extent " << i;
}

// "a b c" as "a;b;c;" for a DirectX file.
std::string Semicolons(std::string p) {
    std::replace(p.begin(), p.end(), ' ', ';');
    return p + ";";
}

// Each importer of a text format, as File > Import reaches it.
const struct ImportRoad {
    const char* name;
    std::function<std::string(const Triangle&)> text;
} kImports[] = {
    {"a.obj", [](const auto& p) { return "v " + Listed(p, "\nv ", "\n") + "f 1 2 3\n"; }},
    {"a.raw", [](const auto& p) { return Listed(p, " ", "\n"); }},
    {"a.nff",
     [](const auto& p) {
         return "nff\nversion 2.1\nTri\n3\n" + Listed(p, "\n", "\n") + "1\n3 0 1 2 0xFF8000\n";
     }},
    {"a.x",
     [](const auto& p) {
         return "xof 0303txt 0032\nMesh M {\n 3;\n " + Listed(p, ",\n ", ";\n", Semicolons) +
                " 1;\n 3;0,1,2;;\n}\n";
     }},
    {"a.wrl", convert::testing::VrmlTriangle},
    {"a.rwx", convert::testing::RwxTriangle},
    {"a.dxf", convert::testing::DxfTriangle},
};

class DecimalPointRoads : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        ExportTest::TearDown();
    }

    // The file through File > Import, every question answered No: what it
    // showed, and the extents of the one mesh it made (zeros without).
    std::pair<std::vector<std::string>, Extent3> Import(const std::string& path) {
        const size_t before = NewMeshes().size();
        for (int i = 0; i < 4; ++i) prompts->AnswerMsgBox(win::vbNo);
        std::vector<std::string> shown = ImportThrough(host, path);
        Extent3 extents{};
        const auto meshes = NewMeshes();
        EXPECT_EQ(meshes.size(), before + 1) << path;
        if (meshes.size() == before + 1) {
            ZintraSG::ZGXBox box;
            meshes.back()->GetBox(box);
            extents = Extents(box.Min, box.Max);
        }
        return {std::move(shown), extents};
    }

    TestImportHost host{nullptr, nullptr};
};

TEST_F(DecimalPointRoads, EveryTextImportKeepsItsFractions) {
    CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    host = TestImportHost(scene.Get(), &tree);
    for (const ImportRoad& road : kImports)
        for (const auto& [points, extents] :
             {std::pair{&kWideTriangle, convert::testing::kWideExtents},
              std::pair{&kSmallTriangle, convert::testing::kSmallExtents}}) {
            SCOPED_TRACE(std::string(road.name) + " " + points->front());
            const auto [shown, got] = Import(Write(road.name, road.text(*points)));
            EXPECT_TRUE(shown.empty()) << shown.front();
            ExpectExtents(got, extents);
        }
}

// The motion capture reader, which the import's options dialog stands
// before: offsets, the frame time and the channels keep their fractions.
TEST_F(DecimalPointRoads, MotionCaptureKeepsItsFractions) {
    CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    const modImportBVH::BVHFile file = modImportBVH::ReadFile(
        Write("a.bvh",
              "HIERARCHY\nROOT Hips\n{\n OFFSET 0.25 10.5 -3.75\n CHANNELS 3 Zrotation Xrotation "
              "Yrotation\n End Site\n {\n  OFFSET 0 1e-3 0\n }\n}\nMOTION\nFrames: 1\n"
              "Frame Time: 0.0333333\n-0.25 10.5 3.75\n"));
    ASSERT_EQ(file.joints.size(), 1u);
    const ZintraSG::ZGXVector& offset = file.joints[0].Offset;
    EXPECT_FLOAT_EQ(offset.x, 0.25f);
    EXPECT_FLOAT_EQ(std::fabs(offset.Y), 10.5f);
    EXPECT_FLOAT_EQ(std::fabs(offset.Z), 3.75f);
    EXPECT_FLOAT_EQ(std::fabs(file.joints[0].ChildOffsetSum.Y), 1e-3f);
    EXPECT_FLOAT_EQ(file.frameTime, 0.0333333f);
    ASSERT_EQ(file.motion.size(), 1u);
    const float turns[] = {file.Motion(0, 0).x, file.Motion(0, 0).Y, file.Motion(0, 0).Z};
    std::vector<float> sorted(std::begin(turns), std::end(turns));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<float>{-0.25f, 3.75f, 10.5f}));
}

// Each exporter of a text format: the file it wrote, and whether the
// program reads it back (File > Import).
struct ExportRoad {
    const char* name;
    std::function<void(const std::string&)> write;
    bool importable;
};

TEST_F(DecimalPointRoads, EveryTextExportWritesTheDotAndReadsBack) {
    Add("Wide", {{0.25f, 0, 0}, {10.5f, 0, -0.25f}, {0.25f, 3.75f, 1e-3f}}, {{0, 0.0625f, 1}},
        {3, 0, 0, 1, 0, 2, 0});
    // A POV-Ray spiral normal, whose arm count is its depth times 12.
    float values[30] = {};
    for (int i = 14; i < 26; ++i) values[i] = 1;
    values[8] = 12, values[6] = 5;
    auto material = meshedit::SharedSceneGraph().CreateMaterial(0.5f);
    material->SetName(modMaterial::EncodeRaytraceAttributes(values));
    auto mesh = NewMeshes().back();
    FaceOf(*mesh, 0)->SetMaterial(material);
    host = TestImportHost(scene.Get(), &tree);

    const ExportRoad roads[] = {
        {"scene.obj",
         [this](const std::string& path) {
             modExportOBJ::ExportScene(path, *scene, &tree, false, false);
         },
         true},
        {"scene.nff",
         [this](const std::string& path) {
             modExportNFF::ExportScene(path, *scene, &tree, false, false, true);
         },
         true},
        {"scene.raw",
         [this](const std::string& path) { modExportRaw::ExportScene(path, *scene, &tree, false); },
         true},
        {"scene.x",
         [this](const std::string& path) {
             modExportDirectX::HierarchyOptions options;
             options.silent = true;
             modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, target.group, options);
         },
         true},
        {"scene.pov",
         [this](const std::string& path) {
             modExportPOV::Camera c;
             c.frame = CameraGroup();
             c.fieldOfView = scene->colCameras().Item(1)->sngFieldOfView;
             int32_t incompatible = 0;
             modExportPOV::ExportScene(path, scene.Get(), &tree, {}, scene->rmfScene(), c,
                                       incompatible);
         },
         false},
        {"scene.rib",
         [this](const std::string& path) {
             modExportRIB::Call call;
             call.fileName = path;
             call.root = scene->rmfScene();
             call.camera = CameraGroup();
             modExportRIB::Context context;
             context.creationDate = "today";
             int32_t nonTif = 0;
             modExportRIB::ExportScene(*scene, call, context, nonTif);
         },
         false},
        {"scene.sdf",
         [this](const std::string& path) {
             modExportW3D::Options options;
             options.quiet = true;
             modExportW3D::Checks checks;
             std::ofstream(path, std::ios::binary)
                 << modExportW3D::SceneText(*scene, &tree, nullptr, options, checks);
         },
         false},
    };
    CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    for (const ExportRoad& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string path = dir.file(road.name);
        std::setlocale(LC_ALL, "C");
        road.write(path);
        const std::string expected = Read(path);
        ASSERT_FALSE(expected.empty());
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        road.write(path);
        EXPECT_EQ(Read(path), expected);
    }
    // Read back once every file is written, the scene holding the triangle
    // alone until then.
    const bool tool = com::testing::HaveToolForCheck("/usr/bin/assimp");
    for (const ExportRoad& road : roads) {
        if (!road.importable) continue;
        SCOPED_TRACE(road.name);
        const auto [shown, got] = Import(dir.file(road.name));
        EXPECT_TRUE(shown.empty()) << shown.front();
        ExpectExtents(got, convert::testing::kWideExtents);
        if (!tool) continue;
        const ToolCounts counts = ToolRead(dir.file(road.name));
        EXPECT_EQ(counts.faces, 1);
        ExpectExtents(Extents(counts.lo, counts.hi), convert::testing::kWideExtents);
    }
    // The spiral's arms: 0.5 times 12.
    EXPECT_NE(Read(dir.file("scene.pov")).find("normal { spiral1 6 scale"), std::string::npos);
}

}  // namespace
}  // namespace formats::testing
