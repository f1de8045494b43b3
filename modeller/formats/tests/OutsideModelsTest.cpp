// Files written by other programs, through File > Import's dispatcher with
// the optimising answer Yes (motion through the reader), against what the outside model tool reads
// from the same file: its surface faces, its bounding box (within 1 % of the diagonal; our import
// mirrors z, which leaves the extents as they are), the faces of textured materials and the names
// of its meshes.
#include "ImportFixture.h"

#include "formats/modImportBVH.h"
#include "formats/modImportOBJ.h"

#include <ZintraSG/ZintraFace2.h>
#include <scene/RecordKeys.h>
#include <win/Prompt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <tuple>

namespace formats::testing {
namespace {

using ZintraSG::ZGXVector;

struct ModelCounts {
    int32_t faces = 0, texturedFaces = 0;
    ZGXVector min{}, max{};
    std::set<std::string> names;
};

ZGXVector Point(const std::smatch& m) {
    return {std::stof(m[1]), std::stof(m[2]), std::stof(m[3])};
}

// What the tool reads: triangles of its triangle meshes (it splits
// polygons; lines and points make no surface here), their names, its box; the textured faces
// through its own OBJ export of the file, read back by our reader.
ModelCounts ToolModel(const std::string& path, const std::string& folder) {
    ModelCounts m;
    const std::string info = CommandOutput("assimp info {}", {path});
    std::smatch found;
    const std::string number = "(-?[0-9.e+-]+)";
    const std::regex point(" point +\\(" + number + " " + number + " " + number + "\\)");
    std::string::const_iterator from = info.begin();
    for (ZGXVector* v : {&m.min, &m.max}) {
        EXPECT_TRUE(std::regex_search(from, info.end(), found, point)) << info;
        *v = Point(found);
        from = found[0].second;
    }
    const std::regex mesh("\n +[0-9]+ \\((.*)\\): \\[[0-9]+ / [0-9]+ / ([0-9]+) \\| ([a-z]+)\\]");
    for (std::sregex_iterator i(info.begin(), info.end(), mesh), end; i != end; ++i) {
        const std::string type = (*i)[3];
        if (type.find("triangle") == std::string::npos && type.find("polygon") == std::string::npos)
            continue;
        m.faces += std::stoi((*i)[2]);
        m.names.insert((*i)[1]);
    }
    const std::string copy = folder + "/assimp.obj";
    CommandOutput("assimp export {} {}", {path, copy});
    const modImportOBJ::OBJFile exported = modImportOBJ::ReadFile(copy, false);
    for (const auto& o : exported.objects) {
        if (o.material.TextureFile.empty()) continue;
        for (size_t f = 0; f < o.faces.size(); f += size_t(o.faces[f]) + 1) {
            std::set<std::tuple<float, float, float>> places;
            for (int32_t c = 1; c <= o.faces[f]; ++c) {
                const ZGXVector& p = exported.vertices[size_t(o.faces[f + size_t(c)])];
                places.insert({p.x, p.Y, p.Z});
            }
            if (places.size() >= 3) m.texturedFaces += o.faces[f] - 2;
        }
    }
    return m;
}

class OutsideModels : public ImportTest {
protected:
    // Ours: the new meshes' triangles (a face of n corners makes n - 2; one
    // whose corners stand on fewer than three places makes none, as the tool
    // drops such faces), their names, their points in the scene's coordinates.
    ModelCounts Ours() {
        ModelCounts m;
        bool first = true;
        for (int32_t k = meshesBefore + 1; k <= scene->colMeshBuilders().Count(); ++k) {
            const auto builder = scene->colMeshBuilders().Item(k);
            const auto& mesh = builder->rmmbMeshBuilder;
            const auto group =
                scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
            for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
                ZGXVector p, w;
                mesh->GetPoint(i, p);
                group->Transform(w, p);
                if (first) m.min = m.max = w;
                first = false;
                m.min = {std::min(m.min.x, w.x), std::min(m.min.Y, w.Y), std::min(m.min.Z, w.Z)};
                m.max = {std::max(m.max.x, w.x), std::max(m.max.Y, w.Y), std::max(m.max.Z, w.Z)};
            }
            for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                mesh->GetFace(f, face);
                std::set<std::tuple<float, float, float>> places;
                for (int32_t c = 0; c < face->GetPointCount(); ++c) {
                    ZGXVector p;
                    mesh->GetPoint(face->GetPointIndex(c), p);
                    places.insert({p.x, p.Y, p.Z});
                }
                if (places.size() < 3) continue;
                const int32_t triangles = face->GetPointCount() - 2;
                m.faces += triangles;
                if (face->GetTexture()) m.texturedFaces += triangles;
            }
        }
        for (const std::string& name : MeshNames()) m.names.insert(name);
        return m;
    }
};

TEST_F(OutsideModels, WavefrontFilesReadAsTheToolReadsThem) {
    REQUIRE_TOOL("/usr/bin/assimp");
    const struct {
        const char* file;
        bool sameNames;  // the tool names meshes by group as we name objects
    } cases[] = {
        {"OBJ/spider.obj", true},   // textured, seams, lines beside the faces
        {"OBJ/regr01.obj", false},  // 111 groups, several textures
        {"OBJ/WusonOBJ.obj", true},
        {"OBJ/box.obj", true},
        // One group, a material per face: the tool names its later meshes
        // after their materials, we keep the group's name.
        {"OBJ/cube_usemtl.obj", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Model(c.file);
        REQUIRE_MODEL(path);
        meshesBefore = scene->colMeshBuilders().Count();
        TestImportHost host(scene.Get(), &tree);
        prompts->AnswerMsgBox(win::vbYes);  // optimise
        modImport::ImportFile(path, host);
        const ModelCounts ours = Ours(), tool = ToolModel(path, dir.file(""));
        EXPECT_EQ(ours.faces, tool.faces);
        EXPECT_EQ(ours.texturedFaces, tool.texturedFaces);
        const float diagonal =
            std::hypot(tool.max.x - tool.min.x, tool.max.Y - tool.min.Y, tool.max.Z - tool.min.Z);
        EXPECT_NEAR(ours.max.x - ours.min.x, tool.max.x - tool.min.x, diagonal / 100);
        EXPECT_NEAR(ours.max.Y - ours.min.Y, tool.max.Y - tool.min.Y, diagonal / 100);
        EXPECT_NEAR(ours.max.Z - ours.min.Z, tool.max.Z - tool.min.Z, diagonal / 100);
        if (c.sameNames) {
            EXPECT_EQ(ours.names, tool.names);
        }
        EXPECT_TRUE(prompts->Unexpected().empty());
    }
}

// A boxing capture whose motion holds one row more than its frame count:
// the tool animates the same joints.
TEST_F(OutsideModels, MotionWithAnExtraRowReadsAsTheToolReadsIt) {
    REQUIRE_TOOL("/usr/bin/assimp");
    const std::string path = Model("BVH/Boxing_Toes.bvh");
    REQUIRE_MODEL(path);
    const modImportBVH::BVHFile file = modImportBVH::ReadFile(path);
    EXPECT_EQ(file.frameCount, 3069);
    std::smatch m;
    const std::string info = CommandOutput("assimp info {}", {path});
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Animation Channels: +([0-9]+)"))) << info;
    EXPECT_EQ(int32_t(file.joints.size()), std::stoi(m[1]));
}

}  // namespace
}  // namespace formats::testing
