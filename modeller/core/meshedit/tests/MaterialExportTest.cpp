// A cube wrapped with each wrap type, written through the engine's .x writer
// and turned into OBJ by the outside model tool, carries the texture
// coordinates the wrap gave its points.
#include "GeometrySupport.h"

#include <com/testing/RequireTool.h>
#include <meshedit/modMaterial.h>
#include <meshedit/modPrimitiveCreation.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

using namespace geomtest;

struct ObjCorner {
    ZGXVector position;
    float u, v;
};

// Every face corner of an OBJ file with its position and texture coordinates.
std::vector<ObjCorner> ReadObjCorners(const std::string& file) {
    // A file that cannot be opened gives an empty list, which the caller checks for. Faces refer
    // to positions and coordinates by number, so those lines must come before the faces that use
    // them.
    std::ifstream in(file);
    std::vector<ZGXVector> positions;
    std::vector<std::array<float, 2>> uvs;
    std::vector<ObjCorner> corners;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "v") {
            ZGXVector p;
            s >> p.x >> p.Y >> p.Z;
            positions.push_back(p);
        } else if (tag == "vt") {
            std::array<float, 2> t{};
            s >> t[0] >> t[1];
            uvs.push_back(t);
        } else if (tag == "f") {
            std::string corner;
            while (s >> corner) {
                // A corner reads position/texture/normal, counted from 1. For 5/7/3 the first part
                // gives index 4; stoul stops at the second slash, so the rest gives index 6.
                // Corners without a slash have no coordinates and are passed over.
                const size_t slash = corner.find('/');
                if (slash == std::string::npos) continue;
                const size_t v = std::stoul(corner.substr(0, slash)) - 1;
                const size_t t = std::stoul(corner.substr(slash + 1)) - 1;
                // An index of 0 wraps to a huge unsigned value after the subtraction and is
                // dropped here together with those past the end.
                if (v < positions.size() && t < uvs.size())
                    corners.push_back({positions[v], uvs[t][0], uvs[t][1]});
            }
        }
    }
    return corners;
}

TEST_F(GeometryTest, WrappedCubeCarriesItsCoordinatesIntoObj) {
    const QString tool = QStandardPaths::findExecutable("assimp");
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    auto texture = sg->CreateTextureFromSurface(picture);
    for (int32_t type = 0; type < 4; ++type) {
        auto cube = modPrimitiveCreation::CreateCube(*sg, 1);
        modMaterial::WrapSettings w;
        w.WrapType = type;
        // The shift applies to u and the scale to v, so the two coordinates are changed in
        // different ways.
        w.OriginU = 0.25f, w.ScaleV = 0.5f;
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        auto root = sg->CreateGroup(com::Nothing);
        auto owner = sg->CreateGroup(root);
        modMaterial::ApplyMaterialToMesh(*sg, *cube, wrap, *owner, com::Nothing, texture, w,
                                         {0.6f, 0, 0.8f}, {0, 1, 0}, {}, true);
        // The same two files are written again for each wrap type. The exit code check below
        // therefore matters: after a failed export the OBJ of the previous type could still be
        // there and be read.
        const std::string x = dir.filePath("cube.x").toStdString();
        const std::string obj = dir.filePath("cube.obj").toStdString();
        cube->Save(x, rm::XFileFormat::Text, rm::save::All);
        QProcess p;
        p.start(tool, {"export", QString::fromStdString(x), QString::fromStdString(obj)});
        // False after 30 seconds, and also when the tool could not be started.
        ASSERT_TRUE(p.waitForFinished(30000)) << type;
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const auto corners = ReadObjCorners(obj);
        ASSERT_FALSE(corners.empty()) << type;
        // The model tool turns the left-handed file right-handed: some axes
        // reversed, v counted up from the picture's foot. One way of
        // turning must fit every point.
        const ZGXVector turns[] = {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}};
        int32_t fitting = 0;
        for (const ZGXVector& turn : turns) {
            // A turn fits only if every cube point finds a corner with its turned position and its
            // coordinates; the loop over the points stops at the first miss.
            bool all = true;
            for (int32_t i = 0; i < cube->GetPointCount() && all; ++i) {
                ZGXVector at;
                float u, v;
                cube->GetPoint(i, at);
                cube->GetTextureCoordinates(i, u, v);
                const ZGXVector want{at.x * turn.x, at.Y * turn.Y, at.Z * turn.Z};
                // Several corners can share a position, so one match is enough. The v axis is
                // reversed: 0.25 in the mesh is looked for as 0.75. The tolerance allows for
                // numbers that went through two text files.
                all = std::any_of(corners.begin(), corners.end(), [&](const ObjCorner& c) {
                    return Near(c.position, want, 1e-4f) && std::fabs(c.u - u) <= 1e-4f &&
                           std::fabs(c.v - (1 - v)) <= 1e-4f;
                });
            }
            fitting += all ? 1 : 0;
        }
        // At least one and not exactly one, since a symmetric cube may fit under more than one
        // turn.
        EXPECT_GE(fitting, 1) << "wrap type " << type;
    }
}

}  // namespace
