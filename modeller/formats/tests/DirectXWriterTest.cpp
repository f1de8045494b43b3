/*
 * Checks the DirectX text files the exporter writes, from the exact bytes of a small scene to what
 * two readers make of larger ones. Each test puts meshes into the fixture's scene, exports
 * everything below the target group to one file in the temporary folder and reads the text back.
 * Some tests then hand the same file to the assimp command line tool or to the engine's own
 * reader, so the export has to come before either of them. Group names reach the file through the
 * tree, which is why tests rename nodes there and not in the scene.
 */
#include "ExportFixture.h"

#include "formats/modExportDirectX.h"

#include <com/testing/RunProgram.h>
#include <rm/XFile.h>
#include <scene/RecordKeys.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <cmath>

namespace formats::testing {
namespace {

class DirectXWriter : public ExportTest {
protected:
    // Goes from mesh to group in two lookups: the mesh's app data, as decimal text, is the key of
    // its builder, and the builder's frame ID gives the key of the group.
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        const auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
        return scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    }
    // Sets the text of the group's tree node and nothing else. The exporter is given the tree, so
    // this text is what its Frame line is made from.
    void Rename(const com::Ref<ZintraSG::ZintraGroup2>& group, const std::string& name) {
        tree.SetText(scene::NodeKey(group->GetAppData()), name);
    }
    // The path is the same on each call, so a second export in one test would replace the first,
    // and tests may open scene.x again afterwards. The options are positional: the animation test
    // turns on the first, the skin test the third, and the names test turns off the fourth and
    // then expects message boxes.
    std::string Export(const com::Ref<ZintraSG::ZintraGroup2>& root,
                       modExportDirectX::HierarchyOptions options = {false, false, false, true}) {
        const std::string path = dir.file("scene.x");
        modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, root, options);
        return Read(path);
    }
};

// Group A holding group B (at 1, 2, 3) holding the triangle Tri.
TEST_F(DirectXWriter, FramesAndMeshGolden) {
    // The place goes to the mesh's group, not into its points: 1, 2, 3 turns up below in the last
    // row of B's matrix, while the mesh still lists corners at 0 and 1.
    auto tri = AddTriangle("Tri", {1, 2, 3});
    const auto face = FaceOf(*tri, 0);
    const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    // Each corner gets its own x and y as texture coordinates, so a mix-up in the order of the
    // points would show in MeshTextureCoords.
    for (int32_t i = 0; i < 3; ++i) face->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
    Rename(target.group, "A");
    Rename(GroupOf(tri), "B");
    // Only the first three rows are shared by both frames. The fourth holds the place and ends the
    // matrix with two semicolons, so it is written out for each frame.
    const std::string identity[] = {"1.00E+00, 0.00E+00, 0.00E+00, 0.00E+00,",
                                    "0.00E+00, 1.00E+00, 0.00E+00, 0.00E+00,",
                                    "0.00E+00, 0.00E+00, 1.00E+00, 0.00E+00,"};
    // Whole values show two decimals, others as many as they need: 5.019608E-01 is 128/255.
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
    // Every level of nesting adds four spaces: A's matrix rows stand at eight, B's at twelve.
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
    // Guards the expected text itself, so that a line lost while editing the list is reported here
    // and not as a long mismatch below.
    ASSERT_EQ(mesh.size(), 31u);
    // The mesh lies inside A and B, hence eight more spaces. The separator line stays a single
    // space at any depth.
    for (const auto& line : mesh) frames.push_back(line == " " ? line : "        " + line);
    frames.insert(frames.end(), {"    }", "}"});
    std::vector<std::string> all = head;
    all.insert(all.end(), frames.begin(), frames.end());
    EXPECT_EQ(Export(target.group), Lines(all));
}

// The table's order matters, as the first to claim a name keeps it. The second "Box" falls back to
// its ID, and so does "a/b", because it cleans up to a_b, which "a-b" already holds. "box" stays
// beside "Box", so names are compared by case, yet "frame" is refused as a reserved word although
// the keyword is written Frame.
TEST_F(DirectXWriter, NamesAreUniqueValidAndNotReserved) {
    const struct {
        const char* name;
        const char* written;  // "#" stands for Group_ and the group's ID
    } cases[] = {{"Box", "Box"}, {"Box", "#"},         {"My Box.Final", "My_Box_Final"},
                 {"frame", "#"}, {"a{b;c}", "a_b_c_"}, {"3D", "_3D"},
                 {"a-b", "a_b"}, {"a/b", "#"},         {"", "#"},
                 {"box", "box"}};
    // Filled in the order of the cases, so that groups[i] belongs to cases[i] when the IDs are
    // looked up below.
    std::vector<com::Ref<ZintraSG::ZintraGroup2>> groups;
    for (const auto& c : cases) {
        auto mesh = AddTriangle("m", {});
        groups.push_back(GroupOf(mesh));
        Rename(groups.back(), c.name);
    }
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    // The prompt service is shared by the whole process, so the previous one is put back as soon
    // as the export is done.
    const auto previous = win::SetPromptService(prompts);
    const std::string text = Export(target.group, {false, false, false, false});
    win::SetPromptService(previous);
    std::vector<std::string> messages;
    for (const auto& p : prompts->Shown()) messages.push_back(p.text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Integer division by 100 takes the group's ID out of its app data.
        const std::string id = std::to_string(groups[i]->GetAppData() / 100);
        const std::string written =
            std::string(cases[i].written) == "#" ? "Group_" + id : cases[i].written;
        // The brace and line end after the name keep "Box" from matching a longer name that starts
        // the same way.
        EXPECT_NE(text.find("    Frame " + written + " {\r\n"), std::string::npos) << cases[i].name;
    }
    // One message for each kind of trouble, not for each name: two groups lost a duplicate name,
    // but only one box says so.
    EXPECT_EQ(messages, (std::vector<std::string>{modExportDirectX::kNamesNotUnique,
                                                  modExportDirectX::kReservedNames}));
    // The engine's own reader takes every name.
    EXPECT_EQ(rm::xfile::ReadFile(dir.file("scene.x")).meshes.size(), std::size(cases));
}

// What the model tool and the engine's own reader take from a file with
// animation: every frame, mesh and face, and a channel per keyed group.
TEST_F(DirectXWriter, OutsideReadersTakeFramesMeshesAndAnimation) {
    REQUIRE_MODEL_TOOL();
    auto a = AddTriangle("Tri", {1, 0, 0});
    // Face data is a corner count followed by a pair for each corner, point index then normal
    // index: 4, then points 0 to 3, each with normal 0.
    auto b = Add("Quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}},
                 {4, 0, 0, 1, 0, 2, 0, 3, 0}, {0, 2, 0});
    Rename(GroupOf(a), "A");
    Rename(GroupOf(b), "B");
    const std::string x = dir.file("scene.x");
    Export(target.group, {true, false, false, true});
    std::string out;
    out = com::testing::RunProgram({"assimp", "info", x}, {.errIntoOut = true}).out;
    const ToolCounts counts = ToolRead(x);
    EXPECT_EQ(counts.meshes, 2) << out;
    EXPECT_EQ(counts.faces, 2) << out;
    // The line ends on both sides make the count exact, so 10 or 12 animations would not pass for
    // 1.
    EXPECT_TRUE(std::regex_search(out, std::regex("\nAnimations: +1\n"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\nAnimation Channels: +2\n"))) << out;
    const auto data = rm::xfile::ReadFile(x);
    EXPECT_EQ(data.meshes.size(), 2u);
    // The target group, A and B make three frames, but only A and B have a channel, hence the 2
    // above.
    EXPECT_EQ(data.frames.size(), 3u);
}

// Two bones listing every point of a triangle with raw weights 2 and 6
// (the first also an index the mesh does not have): weights a quarter and
// three quarters, the stray index left out of what is written and counted.
TEST_F(DirectXWriter, SkinWeightsAreShares) {
    auto skin = AddTriangle("Skin", {});
    auto one = AddTriangle("One", {2, 0, 0});
    auto two = AddTriangle("Two", {4, 0, 0});
    Rename(GroupOf(one), "BoneOne");
    Rename(GroupOf(two), "BoneTwo");
    // Each point carries 2 from one bone and 6 from the other, so the shares are 2/8 = 0.25 and
    // 6/8 = 0.75. Index 7 lies past the three points; its entry is dropped, and the first bone's
    // block gives a count of 3, not 4.
    const struct {
        com::Ref<ZintraSG::ZintraObject2> at;
        std::vector<int32_t> points;
        std::vector<float> weights;
    } bones[] = {{one, {0, 1, 2, 7}, {2, 2, 2, 1}}, {two, {0, 1, 2}, {6, 6, 6}}};
    for (const auto& b : bones) {
        auto bone = com::New<scene::clsSkeletal>();
        bone->lngMeshID = Id(skin);
        // A bone is tied to a group, not to a mesh, so the name written in its block is that
        // group's name.
        bone->lngFrameID = GroupOf(b.at)->GetAppData() / 100;
        const std::vector<float> zeros(b.points.size(), 0.0f);
        bone->SetAffectedVertices(b.points, zeros, zeros, zeros, b.weights);
        scene->colSkeletal().Add("B" + std::to_string(bone->lngFrameID), bone);
    }
    const std::string text = Export(target.group, {false, false, true, true});
    // Twelve spaces: the target frame, the bone's or skin's own frame and the mesh each add four.
    const std::string in = "            ";
    const auto block = [&](const std::string& name, const char* weight) {
        // Within a mesh the separator line carries the full indentation, unlike the single space
        // between frames.
        std::vector<std::string> lines = {in,
                                          in + "SkinWeights {",
                                          in + "    \"" + name + "\";",
                                          in + "    3;",
                                          in + "    0,",
                                          in + "    1,",
                                          in + "    2;"};
        for (int k = 0; k < 3; ++k) lines.push_back(in + "    " + weight + (k < 2 ? "," : ";"));
        return Lines(lines);
    };
    // The three 2s are the most weights on a point, the most on a face, and the number of bones.
    // Header and first bone are sought as one string, so the header must come directly before
    // BoneOne; BoneTwo may stand anywhere.
    EXPECT_NE(text.find(Lines({in, in + "XSkinMeshHeader {", in + "    2;", in + "    2;",
                               in + "    2;", in + "}"}) +
                        block("BoneOne", "2.50E-01")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(block("BoneTwo", "7.50E-01")), std::string::npos) << text;
    // Asked for only after the text checks, which therefore run without the tool.
    REQUIRE_MODEL_TOOL();
    EXPECT_EQ(ToolRead(dir.file("scene.x")).meshes, 3);
}

// A face of 60 corners stands whole on its line.
TEST_F(DirectXWriter, ALargeFaceIsWrittenWhole) {
    std::vector<ZGXVector> points;
    std::vector<int32_t> data = {60};
    std::string corners;
    for (int32_t k = 0; k < 60; ++k) {
        const double a = 2 * 3.14159265358979 * k / 60;
        // The points lie on a unit circle, all in different places, so no corner can be taken for
        // a repeat of another.
        points.push_back({float(std::cos(a)), float(std::sin(a)), 0});
        data.insert(data.end(), {k, 0});
        corners += (k ? "," : "") + std::to_string(k);
    }
    auto disc = Add("Disc", points, {{0, 0, 1}}, data);
    Rename(GroupOf(disc), "D");
    const std::string text = Export(target.group);
    EXPECT_NE(text.find("            60;" + corners + ";;\r\n"), std::string::npos);
    REQUIRE_MODEL_TOOL();
    // One face, so the polygon was not split into triangles on the way out.
    EXPECT_EQ(ToolRead(dir.file("scene.x")).faces, 1);
}

// A line and a wall of no height beside a triangle: only the triangle is
// written, its points as they were, and the outside reader takes the file.
TEST_F(DirectXWriter, LeavesOutFacesOfFewerThanThreeCorners) {
    // Points 3 and 4 repeat the places of 1 and 0. The data holds a triangle, a face of two
    // corners, and one of four corners (0, 1, 3, 4) that covers only two places, so counting
    // corners alone would not rule it out.
    Add("Flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 1}},
        {3, 0, 0, 1, 0, 2, 0, 2, 0, 0, 1, 0, 4, 0, 0, 1, 0, 3, 0, 4, 0}, {0, 0, 0});
    const std::string text = Export(target.group);
    EXPECT_NE(text.find("    5;"), std::string::npos) << text;  // every point
    EXPECT_NE(text.find("    1;"), std::string::npos) << text;  // one face
    REQUIRE_MODEL_TOOL();
    EXPECT_EQ(ToolRead(dir.file("scene.x")).faces, 1);
}

}  // namespace
}  // namespace formats::testing
