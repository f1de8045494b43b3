#include "ExportFixture.h"

#include "formats/modExportDirectX.h"

#include <rm/XFile.h>
#include <scene/RecordKeys.h>
#include <win/Prompt.h>

#include <gtest/gtest.h>

namespace formats::testing {
namespace {

class DirectXWriter : public ExportTest {
protected:
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        const auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
        return scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    }
    void Rename(const com::Ref<ZintraSG::ZintraGroup2>& group, const std::string& name) {
        tree.SetText(scene::NodeKey(group->GetAppData()), name);
    }
    std::string Export(const com::Ref<ZintraSG::ZintraGroup2>& root,
                       modExportDirectX::HierarchyOptions options = {false, false, false, true}) {
        const std::string path = dir.file("scene.x");
        modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, root, options);
        return Read(path);
    }
};

// Group A holding group B (at 1, 2, 3) holding the triangle Tri.
TEST_F(DirectXWriter, FramesAndMeshGolden) {
    auto tri = AddTriangle("Tri", {1, 2, 3});
    const auto face = FaceOf(*tri, 0);
    const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int32_t i = 0; i < 3; ++i) face->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
    Rename(target.group, "A");
    Rename(GroupOf(tri), "B");
    const std::string identity[] = {"1.00E+00, 0.00E+00, 0.00E+00, 0.00E+00,",
                                    "0.00E+00, 1.00E+00, 0.00E+00, 0.00E+00,",
                                    "0.00E+00, 0.00E+00, 1.00E+00, 0.00E+00,"};
    const std::vector<std::string> head = {"xof 0302txt 0032",
                                           "Header {1; 0; 1;}",
                                           " ",
                                           "// Created by Zintra",
                                           " ",
                                           "Material mat_0 {",
                                           "    1.00E+00;5.019608E-01;0.00E+00;1.00E+00;;",
                                           "    0.00E+00;",
                                           "    0.00E+00;0.00E+00;0.00E+00;;",
                                           "    0.00E+00;0.00E+00;0.00E+00;;",
                                           "}"};
    std::vector<std::string> frames = {" ", "Frame A {", " ", "    FrameTransformMatrix {"};
    for (const auto& row : identity) frames.push_back("        " + row);
    frames.insert(frames.end(), {"        0.00E+00, 0.00E+00, 0.00E+00, 1.00E+00;;", "    }", " ",
                                 "    Frame B {", " ", "        FrameTransformMatrix {"});
    for (const auto& row : identity) frames.push_back("            " + row);
    frames.insert(frames.end(),
                  {"            1.00E+00, 2.00E+00, 3.00E+00, 1.00E+00;;", "        }"});
    // The mesh block as it stands one level down (31 lines).
    const std::vector<std::string> mesh = {" ",
                                           "Mesh Tri {",
                                           "    3;",
                                           "    0.00E+00; 0.00E+00; 0.00E+00;,",
                                           "    1.00E+00; 0.00E+00; 0.00E+00;,",
                                           "    0.00E+00; 1.00E+00; 0.00E+00;;",
                                           "    1;",
                                           "    3;0,1,2;;",
                                           "    MeshMaterialList {",
                                           "        1;",
                                           "        1;",
                                           "        0;;",
                                           "        {mat_0}",
                                           "    }",
                                           "    MeshNormals {",
                                           "        1;",
                                           "        0.00E+00; 0.00E+00; 1.00E+00;;",
                                           "        1;",
                                           "        3;0,0,0;;",
                                           "    }",
                                           "    MeshFaceWraps {",
                                           "        1;",
                                           "        0;; 0;;;",
                                           "    }",
                                           "    MeshTextureCoords {",
                                           "        3;",
                                           "        0.00E+00; 0.00E+00;,",
                                           "        1.00E+00; 0.00E+00;,",
                                           "        0.00E+00; 1.00E+00;;",
                                           "    }",
                                           "}"};
    ASSERT_EQ(mesh.size(), 31u);
    for (const auto& line : mesh) frames.push_back(line == " " ? line : "        " + line);
    frames.insert(frames.end(), {"    }", "}"});
    std::vector<std::string> all = head;
    all.insert(all.end(), frames.begin(), frames.end());
    EXPECT_EQ(Export(target.group), Lines(all));
}

TEST_F(DirectXWriter, NamesAreUniqueValidAndNotReserved) {
    const struct {
        const char* name;
        const char* written;  // "#" stands for Group_ and the group's ID
    } cases[] = {{"Box", "Box"}, {"Box", "#"},         {"My Box.Final", "My_Box_Final"},
                 {"frame", "#"}, {"a{b;c}", "a_b_c_"}, {"3D", "_3D"},
                 {"", "#"},      {"box", "box"}};
    std::vector<com::Ref<ZintraSG::ZintraGroup2>> groups;
    for (const auto& c : cases) {
        auto mesh = AddTriangle("m", {});
        groups.push_back(GroupOf(mesh));
        Rename(groups.back(), c.name);
    }
    auto prompts = std::make_shared<win::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    const auto previous = win::SetPromptService(prompts);
    const std::string text = Export(target.group, {false, false, false, false});
    win::SetPromptService(previous);
    std::vector<std::string> messages;
    for (const auto& p : prompts->Shown()) messages.push_back(p.text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = std::to_string(groups[i]->GetAppData() / 100);
        const std::string written =
            std::string(cases[i].written) == "#" ? "Group_" + id : cases[i].written;
        EXPECT_NE(text.find("    Frame " + written + " {\r\n"), std::string::npos) << cases[i].name;
    }
    EXPECT_EQ(messages, (std::vector<std::string>{modExportDirectX::kNamesNotUnique,
                                                  modExportDirectX::kReservedNames}));
    // The engine's own reader takes every name.
    EXPECT_EQ(rm::xfile::ReadFile(dir.file("scene.x")).meshes.size(), std::size(cases));
}

}  // namespace
}  // namespace formats::testing
