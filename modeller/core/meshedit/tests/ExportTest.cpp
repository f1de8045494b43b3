// The primitives and a sweep written through the engine's .x writer load in
// the outside model tool with the faces and corners they were made with.
#include "GeometrySupport.h"

#include <ZintraSG/testing/ModelTool.h>
#include <com/testing/RequireTool.h>
#include <meshedit/modPrimitiveCreation.h>
#include <meshedit/modSweep.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace {

using namespace geomtest;

std::map<std::string, int> Report(const QString& tool, const std::string& file, bool raw) {
    return sgtest::ModelToolReport(tool, file, raw);
}

TEST_F(GeometryTest, PrimitivesAndSweepsLoadInTheModelTool) {
    const QString tool = QStandardPaths::findExecutable("assimp");
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    modSweep::SweepArguments sweep;
    // The profile is a square of side 2 that repeats its first corner to close, and the path bends
    // at (2, 0, 5), so the sweep is more than a straight prism.
    sweep.ProfileX = {-1, 1, 1, -1, -1};
    sweep.ProfileY = {-1, -1, 1, 1, -1};
    sweep.ProfileZ = {0, 0, 0, 0, 0};
    sweep.PathX = {0, 2, 0};
    sweep.PathY = {0, 0, 0};
    sweep.PathZ = {0, 5, 10};
    sweep.Segments = 6;
    sweep.Caps = true;
    sweep.Crease = true;

    // Each name also serves as the file name, so the names must differ.
    const std::pair<const char*, com::Ref<meshedit::Mesh>> meshes[] = {
        {"cube", modPrimitiveCreation::CreateCube(*sg, 1)},
        {"cube3", modPrimitiveCreation::CreateCube(*sg, 3)},
        {"cylinder", modPrimitiveCreation::CreateCylinder(*sg, 3, 16, 100)},
        {"cone", modPrimitiveCreation::CreateCone(*sg, 2, 16)},
        {"sphere", modPrimitiveCreation::CreateSphere(*sg, 12, 16)},
        {"torus", modPrimitiveCreation::CreateTorus(*sg, 12, 16, 25)},
        {"sweep", modSweep::CreateSweepObject(*sg, sweep)},
    };
    for (const auto& [name, mesh] : meshes) {
        const std::string file = dir.filePath(QString(name) + ".x").toStdString();
        mesh->Save(file, rm::XFileFormat::Text, rm::save::All);
        int corners = 0, triangles = 0;
        for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
            const auto n = int(FaceIndexes(*mesh, f).size());
            corners += n;
            // A polygon of n corners splits into n - 2 triangles: a quad gives 2, a triangle 1.
            triangles += n - 2;
        }
        // Raw: one face per face, one vertex per corner.
        auto raw = Report(tool, file, true);
        EXPECT_EQ(raw["Meshes"], 1) << name;
        EXPECT_EQ(raw["Faces"], mesh->GetFaceCount()) << name;
        // The raw report joins no vertices, so a point used by several faces counts once for each
        // corner.
        EXPECT_EQ(raw["Vertices"], corners) << name;
        // Processed: triangles, and no more vertices than (point, normal) pairs.
        auto cooked = Report(tool, file, false);
        EXPECT_EQ(cooked["Faces"], triangles) << name;
        EXPECT_LE(cooked["Vertices"], corners) << name;
        // Joining can at best bring the vertices down to one per mesh point; creases keep more
        // than that.
        EXPECT_GE(cooked["Vertices"], mesh->GetPointCount()) << name;
    }
}

TEST_F(GeometryTest, SmoothSphereSharesOneVertexPerPoint) {
    const QString tool = QStandardPaths::findExecutable("assimp");
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    QTemporaryDir dir;
    const std::string file = dir.filePath("sphere.x").toStdString();
    modPrimitiveCreation::CreateSphere(*sg, 12, 16)
        ->Save(file, rm::XFileFormat::Text, rm::save::All);
    // The report has to be read before the cube is saved, as the cube goes into the same file.
    auto cooked = Report(tool, file, false);
    // 162 fits two poles and 10 rings of 16 points. The faces agree: 2 * 16 triangles at the poles
    // and 9 bands of 16 quads, 288 triangles, make 320.
    EXPECT_EQ(cooked["Vertices"], 162);
    EXPECT_EQ(cooked["Faces"], 320);
    // The cube's sides are creased apart: four vertices a side.
    modPrimitiveCreation::CreateCube(*sg, 1)->Save(file, rm::XFileFormat::Text, rm::save::All);
    cooked = Report(tool, file, false);
    // Six sides with four vertices each make 24, although the cube has just 8 corner positions;
    // two triangles a side make 12.
    EXPECT_EQ(cooked["Vertices"], 24);
    EXPECT_EQ(cooked["Faces"], 12);
}

}  // namespace
