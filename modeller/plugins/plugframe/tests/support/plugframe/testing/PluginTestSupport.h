// What the tests of the tool plug-ins share: the program's Operations folder
// as the host sees it, the mesh fixtures, Modify's arguments, a scripted
// prompt service and the check of a result in the outside model tool.
#pragma once

#include <scene/OperationPluginLoader.h>

#include <ZintraSG/testing/MeshSupport.h>
#include <ZintraSG/testing/ModelTool.h>
#include <com/testing/TempDir.h>
#include <plugmesh/testing/PlugMeshSupport.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plugintest {

using plugtest::Corners;
using plugtest::MakeMesh;
using plugtest::Positions;
using ZintraOperation6::ModifyArgs;
using ZintraSG::ZGXVector;

inline constexpr int32_t kMarker = int32_t(0xFDFFFFFFu);

inline scene::OperationPluginLoader& Host() {
    static scene::OperationPluginLoader host(ZINTRA_OPERATIONS_DIR);
    return host;
}

class PluginTest : public plugtest::MeshLibraryTest {
protected:
    void SetUp() override {
        plugtest::MeshLibraryTest::SetUp();
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "prompt: " << p; });
        previous = win::SetPromptService(prompts);
    }
    void TearDown() override {
        win::SetPromptService(previous);
        plugtest::MeshLibraryTest::TearDown();
    }

public:
    com::Ref<ZintraOperation6::Operation> Create(const std::string& name) {
        auto op = Host().Create(name);
        EXPECT_TRUE(op) << name << " was not discovered in " << ZINTRA_OPERATIONS_DIR;
        return op;
    }
    // Runs Modify of a new instance; the error it raised, if any.
    std::optional<com::Error> Run(const std::string& name, ModifyArgs& a) {
        auto op = Create(name);
        if (!op) return com::Error(429, "missing", name);
        try {
            op->Modify(a);
        } catch (const com::Error& e) {
            return e;
        }
        return std::nullopt;
    }
    static ModifyArgs Args(com::Ref<meshedit::Mesh> mesh, int32_t type,
                           std::vector<int32_t> selection, int32_t version = 200) {
        ModifyArgs a;
        a.Object = std::move(mesh);
        a.SelectionType = type;
        a.SelectionDataLongs = std::move(selection);
        a.Version = version;
        return a;
    }

    // A closed box of six quads over eight points, wound outwards.
    com::Ref<meshedit::Mesh> Box() {
        return MakeMesh(
            *sg,
            {{-1, -1, -1},
             {1, -1, -1},
             {1, 1, -1},
             {-1, 1, -1},
             {-1, -1, 1},
             {1, -1, 1},
             {1, 1, 1},
             {-1, 1, 1}},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
    }
    // Four triangles over a square base.
    com::Ref<meshedit::Mesh> Pyramid() {
        return MakeMesh(*sg, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
                        {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    }
    // Four unit quads over a 3 x 3 grid of points in z = 0, facing +z.
    com::Ref<meshedit::Mesh> Square2x2() {
        std::vector<ZGXVector> points;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) points.push_back({float(x), float(y), 0});
        return MakeMesh(*sg, points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
    }
    // Two unit quads sharing an edge, each with a texture, a material, wrap
    // flags and u,v of its own.
    com::Ref<meshedit::Mesh> TexturedPair() {
        auto mesh =
            MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                     {{0, 1, 2, 3}, {1, 4, 5, 2}});
        for (int32_t f = 0; f < 2; ++f) {
            com::Ref<meshedit::Face> face;
            mesh->GetFace(f, face);
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(f ? Qt::red : Qt::blue);
            face->SetTexture(sg->CreateTextureFromSurface(picture));
            face->SetMaterial(sg->CreateMaterial(10.0f + float(f)));
            face->SetTextureTopology(1, f);
            for (int32_t c = 0; c < 4; ++c)
                face->SetTextureCoordinates(c, 0.25f * float(c), 0.5f + 0.1f * float(f));
        }
        return mesh;
    }

    static int32_t Marked(meshedit::Mesh& mesh) {
        int32_t n = 0;
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
            n += plugtest::ColorOf(mesh, f) == kMarker;
        return n;
    }

    // Saves the mesh as .x and checks that the model tool reads its faces and
    // corners back.
    void ExpectLoadsInModelTool(meshedit::Mesh& mesh, const std::string& name) {
        const QString tool = sgtest::ModelTool();
        if (tool.isEmpty()) return;
        static com::testing::TempDir dir("plugins");
        const std::string file = dir.file(name + ".x");
        mesh.Save(file, rm::XFileFormat::Text, rm::save::All);
        int corners = 0;
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) corners += int(Corners(mesh, f).size());
        auto counts = sgtest::ModelToolReport(tool, file, true);
        EXPECT_EQ(counts["Faces"], mesh.GetFaceCount()) << name;
        EXPECT_EQ(counts["Vertices"], corners) << name;
    }

    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

}  // namespace plugintest
