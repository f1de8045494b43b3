// A scene to export: objects added in groups of their own at chosen places,
// files read back whole, and the outside model tool's counts of a file.
#pragma once

#include "ImportFixture.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/testing/RequireTool.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <util/FileNumbers.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace formats::testing {

using ZintraSG::ZGXVector;

class ExportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        target = Target(dir.file("scene.obj"));
        target.gridCentre = {0, 0, 0};
        MakeImportGroup(target);
    }

    // An object of the points, normals and face data (per face its corner
    // count and a (point, normal) pair per corner) in a new group at `at`.
    com::Ref<ZintraSG::ZintraObject2> Add(const std::string& name,
                                          const std::vector<ZGXVector>& points,
                                          const std::vector<ZGXVector>& normals,
                                          std::vector<int32_t> data, ZGXVector at = {}) {
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        if (!points.empty())
            mesh->AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals, data,
                           faces);
        mesh->SetColor(int32_t(0xFFFF8000u));
        scene::clsSceneDataBase::Placement placement;
        placement.position = at;
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 8;
        source.file = target.sourceFile;
        scene->AddImportedGroup(&tree, target.group, 0, mesh, placement, name, source, false);
        return mesh;
    }
    // A triangle in the x-y plane facing +z.
    com::Ref<ZintraSG::ZintraObject2> AddTriangle(const std::string& name, ZGXVector at) {
        return Add(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0}, at);
    }
    static int32_t Id(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        return mesh->GetAppData() / 100;
    }
    com::Ref<ZintraSG::ZintraTexture2> Bricks() {
        const std::string file = dir.file("bricks.bmp");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(file));
        return FindTexture(target, "bricks.bmp");
    }
    com::Ref<ZintraSG::ZintraFace2> FaceOf(ZintraSG::ZintraObject2& mesh, int32_t i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh.GetFace(i, face);
        return face;
    }
    static std::string Read(const std::string& path) {
        std::string text;
        win::ReadFile(path, text);
        return text;
    }
    // Lines joined CR LF, each "{name}" replaced by its value.
    static std::string Lines(const std::vector<std::string>& lines,
                             const std::map<std::string, std::string>& values = {}) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        for (const auto& [key, value] : values)
            for (size_t at; (at = text.find("{" + key + "}")) != std::string::npos;)
                text.replace(at, key.size() + 2, value);
        return text;
    }
    static std::string Ids(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        return std::to_string(Id(mesh));
    }
    // The group of the scene's first camera, which the camera formats look
    // through.
    com::Ref<ZintraSG::ZintraGroup2> CameraGroup() {
        auto camera = scene->colCameras().Item(1);
        return scene->colFrames()
            .Item(scene::FrameKey(camera->rmmbMeshBuilder->GetAppData() / 100))
            ->rmfFrame;
    }

    ImportTarget target;
};

// What the outside model tool reads from a file: its meshes and faces; -1
// each when it refuses the file. Tests skip when the tool is missing.
struct ToolCounts {
    int32_t meshes = -1, faces = -1;
    ZGXVector lo{}, hi{};  // the box of every point, as the tool places them
};
inline ToolCounts ToolRead(const std::string& path) {
    ToolCounts counts;
    const std::string out = CommandOutput("assimp info {} -r", {path});
    std::smatch m;
    if (std::regex_search(out, m, std::regex("\nMeshes: +([0-9]+)")))
        counts.meshes = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex("\nFaces: +([0-9]+)"))) counts.faces = std::stoi(m[1]);
    const std::string number = "(-?[0-9.e+-]+)";
    for (auto [word, at] : {std::pair{"Minimum", &counts.lo}, {"Maximum", &counts.hi}})
        if (std::regex_search(out, m,
                              std::regex(std::string(word) + " point +\\(" + number + " " + number +
                                         " " + number + "\\)")))
            *at = {util::ParseFileSingle(m[1].str()).value_or(NAN),
                   util::ParseFileSingle(m[2].str()).value_or(NAN),
                   util::ParseFileSingle(m[3].str()).value_or(NAN)};
    return counts;
}
// The triangles the outside model tool reads with a picture on them: it
// writes the file again as OBJ (`path`.tool.obj and .mtl), where each face
// of a material with a diffuse map counts; -1 when it writes nothing.
inline int32_t ToolTexturedTriangles(const std::string& path) {
    const std::string obj = path + ".tool.obj";
    CommandOutput("assimp export {} {}", {path, obj});
    std::string text, materials;
    if (!win::ReadFile(obj, text)) return -1;
    win::ReadFile(path + ".tool.mtl", materials);
    // Each line's first word, and the words after it.
    const auto each = [](const std::string& lines, const auto& take) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word;
            if (words >> word) take(word, words);
        }
    };
    std::set<std::string> pictured;
    std::string current;
    each(materials, [&](const std::string& word, std::istringstream& rest) {
        if (word == "newmtl") rest >> current;
        if (word == "map_Kd") pictured.insert(current);
    });
    int32_t triangles = 0;
    each(text, [&](const std::string& word, std::istringstream& rest) {
        if (word == "usemtl") rest >> current;
        if (word != "f" || !pictured.count(current)) return;
        int32_t corners = 0;
        for (std::string corner; rest >> corner;) ++corners;
        triangles += std::max(0, corners - 2);
    });
    return triangles;
}
// In a test body: goes on only with the outside model tool (skips without it,
// fails under CI=true).
#define REQUIRE_MODEL_TOOL() REQUIRE_TOOL("/usr/bin/assimp")

}  // namespace formats::testing
