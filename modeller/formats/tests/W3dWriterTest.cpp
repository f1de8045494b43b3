#include "W3dFixture.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <scene/clsCamera.h>

#include <cstring>

namespace formats::testing {
namespace {

using W3dWriter = ConverterTest;

// Camera, every light type, nested mesh groups, a skinned bone group with a
// bone below it, keys; the names the groups get.
TEST_F(W3dWriter, SceneStructureAndNames) {
    options.timeline.keySlots = 3;
    const auto wing = Mesh("Left Wing", {0, 0, 5});
    const auto wing2 = Mesh("Left-Wing");
    const auto box = Mesh("Box");
    Mesh("box");
    const auto lid = Mesh("Lid", {1, 0, 0}, GroupOf(box));
    const auto unnamed = Mesh("");
    const auto hidden = Mesh("Hidden");
    Mesh("Inner", {}, GroupOf(hidden));
    tree.Remove(scene::NodeKey(GroupOf(hidden)->GetAppData()));
    const auto arm = Mesh("Arm");
    const auto hand = Mesh("Hand", {0, 1, 0}, GroupOf(arm));
    MakeSkin(arm);
    Bone(GroupOf(arm), arm, {0, 1}, {1, 1});
    Bone(GroupOf(hand), arm, {2}, {1});
    for (auto type : {rm::LightType::Ambient, rm::LightType::Point, rm::LightType::Spot,
                      rm::LightType::Directional, rm::LightType::ParallelPoint})
        Light(GroupOf(lid), type);
    Light(target.group, rm::LightType::Directional);
    // A scene-graph group of no record of the scene is not walked.
    meshedit::SharedSceneGraph().CreateGroup(GroupOf(box))->SetAppData(scene::FrameCode(9999));

    const std::string text = Text();
    EXPECT_EQ(StructureFault(text), "") << text;
    const auto name = [&](const std::string& n) { return "    \"MeshGroup" + n + "\" /* Name */"; };
    EXPECT_EQ(Count(text, name("Left_Wing")), 1u);
    EXPECT_EQ(Count(text, name("Group_" + std::to_string(GroupId(GroupOf(wing2))))), 1u);
    EXPECT_EQ(Count(text, name("Box")), 1u);
    EXPECT_EQ(Count(text, name("box")), 1u);
    EXPECT_EQ(Count(text, name("Group_" + std::to_string(GroupId(GroupOf(unnamed))))), 1u);
    EXPECT_EQ(Count(text, "Inner"), 0u);
    EXPECT_EQ(Count(text, "ztrreserved"), 0u);
    EXPECT_EQ(checks.defaultNames, 2);
    EXPECT_FALSE(checks.skinMismatch);
    EXPECT_NE(text.find(Lines(
                  {"    \"MeshGroupLid\" /* Name */", "    \"MeshGroupBox\" /* Parent Name */"})),
              std::string::npos);
    // The bone group: its skeleton node first, its model below it.
    EXPECT_NE(text.find(Lines({"Group", "{", "    \"SkeletonArm\" /* Name */"})),
              std::string::npos);
    EXPECT_NE(text.find(Lines(
                  {"    \"MeshGroupArm\" /* Name */", "    \"SkeletonArm\" /* Parent Name */"})),
              std::string::npos);
    EXPECT_NE(text.find("    Skeleton [3]\r\n"), std::string::npos);
    EXPECT_NE(text.find("            Keys [4]\r\n"), std::string::npos);
    // Lights in the walk's order, the lid's under its parent mesh group.
    std::vector<std::string> words;
    static const std::regex type("\"([A-Z]+)\" /\\* Light Type \\*/");
    for (std::sregex_iterator it(text.begin(), text.end(), type), end; it != end; ++it)
        words.push_back((*it)[1]);
    const std::vector<std::string> ours = {"DIRECTIONAL", "AMBIENT",     "OMNI",
                                           "SPOT",        "DIRECTIONAL", "DIRECTIONAL"};
    ASSERT_GE(words.size(), ours.size());
    EXPECT_EQ(std::vector<std::string>(words.end() - long(ours.size()), words.end()), ours);
    EXPECT_EQ(
        Count(text, " \"Light" + std::to_string(GroupOf(lid)->GetAppData()) + "\" /* Name */"), 5u);
    EXPECT_NE(
        text.find(Lines({" \"Light" + std::to_string(GroupOf(lid)->GetAppData()) + "\" /* Name */",
                         "    \"MeshGroupBox\" /* Parent Name */"})),
        std::string::npos);
    // The camera closes the file.
    EXPECT_NE(text.find(Lines({"Camera ", "{ ", " \"Default\" /* Name */"})), std::string::npos);
    const std::string end = Lines({" }/* Clear Color */", "}"});
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_EQ(text.rfind(Lines({" ", "SDFFile ", "{ ", " Version "}), 0), 0u);
    (void)wing;
}

TEST_F(W3dWriter, WorkedValues) {
    options.background = 255;
    options.timeline.keySlots = 30;
    options.timeline.slotsPerSecond = 30;
    scene->colCameras().Item(1)->sngFieldOfView = 0;
    const auto top = Mesh("Top", {0, 0, 5});
    const auto child = Mesh("Child", {1, 0, 0}, GroupOf(top));
    const auto face = FaceOf(*top, 0);
    face->SetTexture(Bricks());
    face->SetTextureCoordinates(1, 0.5f, 0.25f);
    const auto spot = Light(target.group, rm::LightType::Spot);
    spot->SetUmbra(com::Variant(0.5f));
    // A bone group A with bones B and C below it and D below B, skinning A.
    const auto a = Mesh("A", {0, 0, 5});
    const auto b = Mesh("B", {}, GroupOf(a));
    Mesh("C", {}, GroupOf(a));
    const auto d = Mesh("D", {}, GroupOf(b));
    MakeSkin(a);
    for (const char* n : {"A", "B", "C", "D"}) {
        for (const auto& [key, frame] : scene->colFrames()) {
            const auto* node = tree.Find(scene::NodeKey(frame->rmfFrame->GetAppData()));
            if (node && node->text == n)
                Bone(frame->rmfFrame, a,
                     *n == 'A' ? std::vector<int32_t>{0} : std::vector<int32_t>{},
                     *n == 'A' ? std::vector<float>{0.6f} : std::vector<float>{});
        }
    }
    Bone(GroupOf(b), a, {0}, {0.2f});
    Bone(GroupOf(d), a, {99, -1}, {1, 1});  // no vertices of the skin: left out

    const std::string text = Text();
    EXPECT_EQ(StructureFault(text), "") << text;
    EXPECT_NE(text.find(Lines({" Color ", " { ", "     1.0 0.0 0.0", " }/* Clear Color */"})),
              std::string::npos);
    EXPECT_NE(text.find("\r\n 0.0 /* FOV */\r\n"), std::string::npos);
    // 0.5 x 180 / 3.141593 in single precision.
    EXPECT_NE(text.find("\r\n     28.64789 /* Spot Angle */\r\n"), std::string::npos);
    // Top, directly below the scene root at z 5: the flip of the top level.
    const size_t model = text.find("    \"MeshGroupTop\" /* Name */");
    ASSERT_NE(model, std::string::npos);
    const auto rows = LinesOf(text.substr(model));
    // The formatter writes a negated zero as 0.0.
    EXPECT_EQ(rows[6], "            1.0 0.0 0.0");
    EXPECT_EQ(rows[10], "            0.0 1.0 0.0");
    EXPECT_EQ(rows[14], "            0.0 0.0 -1.0");
    EXPECT_EQ(rows[18].rfind("            0.0 0.0 -196.85", 0), 0u) << rows[18];
    // The bone group A, also at z 5: identity rows, the translation unflipped.
    const auto bone = LinesOf(text.substr(text.find("    \"MeshGroupA\" /* Name */")));
    EXPECT_EQ(bone[14], "            0.0 0.0 1.0");
    EXPECT_EQ(bone[18].rfind("            0.0 0.0 196.85", 0), 0u) << bone[18];
    // Materials of Top: named after its data, no material read as zeros.
    EXPECT_NE(
        text.find("                    \"Material" + std::to_string(top->GetAppData()) + "0\""),
        std::string::npos);
    EXPECT_NE(text.find(Lines(
                  {"                        0.0 0.0  0.0", "                    }/* Specular */"})),
              std::string::npos);
    EXPECT_NE(
        text.find(Lines({"            FaceMaterials[1]", "            {", "               1"})),
        std::string::npos);
    EXPECT_NE(text.find(Lines(
                  {"               Point2", "               {", "                  0.5 -0.25"})),
              std::string::npos);
    EXPECT_GT(checks.nonTarga, 0);
    // The skin's first vertex: 0.6 and 0.2 as shares of their sum.
    EXPECT_NE(text.find(Lines({"                Weights [2]", "                {",
                               "                    Weight", "                    {",
                               "                        \"BoneA\"", "                        0.75",
                               "                    }", "                    Weight",
                               "                    {", "                        \"BoneB\"",
                               "                        0.25"})),
              std::string::npos);
    // The skeleton of A: A, B, C, D, each with its parent.
    const size_t skeleton = text.find("    Skeleton [5]");
    ASSERT_NE(skeleton, std::string::npos);
    std::vector<std::string> bones;
    for (const auto& line : LinesOf(text.substr(skeleton)))
        if (line.find("/* Name */") != std::string::npos ||
            line.find("/* Parent Name */") != std::string::npos)
            bones.push_back(line.substr(12));
        else if (line == "    }")
            break;
    EXPECT_EQ(bones, (std::vector<std::string>{
                         "\"RootBoneA\" /* Name */", "\"SkeletonA\" /* Parent Name */",
                         "\"BoneA\" /* Name */", "\"RootBoneA\" /* Parent Name */",
                         "\"BoneB\" /* Name */", "\"BoneA\" /* Parent Name */",
                         "\"BoneC\" /* Name */", "\"BoneA\" /* Parent Name */",
                         "\"BoneD\" /* Name */", "\"BoneB\" /* Parent Name */"}));
    // Child's keys: 31 for slots 0 to 30, slot 30 a second in, unturned.
    const size_t keys = text.find("            Keys [31]", text.find("    \"MeshGroupChild\""));
    ASSERT_NE(keys, std::string::npos);
    const auto keyLines = LinesOf(text.substr(keys));
    ASSERT_GT(keyLines.size(), 2u + 30 * 16 + 2);
    EXPECT_EQ(keyLines[4], "                    0.0");
    EXPECT_EQ(keyLines[7], "                        0.0 0.0 0.0");
    EXPECT_EQ(keyLines[11], "                        0.0 0.0 0.0 1.0");
    EXPECT_EQ(keyLines[2 + 30 * 16 + 2], "                    1.0");
    (void)child;
}

// A rate below one slot a second reads as one.
TEST_F(W3dWriter, KeyRatesBelowOneReadAsOne) {
    options.timeline.keySlots = 1;
    const auto top = Mesh("Top");
    Mesh("Child", {1, 0, 0}, GroupOf(top));
    for (const int32_t rate : {0, -5, 1}) {
        options.timeline.slotsPerSecond = rate;
        const std::string text = Text();
        const auto keys = LinesOf(text.substr(text.find("            Keys [2]")));
        EXPECT_EQ(keys[2 + 16 + 2], "                    1.0") << rate;
    }
}

// Face materials within 0.0001 share a row; a skin outside a bone group and
// a face looked at without material neither change nor escape the checks.
TEST_F(W3dWriter, MaterialRowsAndSkinCheck) {
    const auto mesh = Add("Two", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 1}},
                          {3, 0, 0, 1, 0, 2, 0, 3, 1, 0, 3, 0, 2, 0});
    auto power = [&](int32_t f, float p) {
        auto material = meshedit::SharedSceneGraph().CreateMaterial(p);
        FaceOf(*mesh, f)->SetMaterial(material);
    };
    const struct {
        float second;
        int32_t multiple;
    } cases[] = {{1.00005f, 0}, {1.0002f, 1}};
    for (const auto& c : cases) {
        power(0, 1.0f);
        power(1, c.second);
        Text();
        EXPECT_EQ(checks.multipleMaterials, c.multiple) << c.second;
    }
    MakeSkin(mesh);
    Text();
    EXPECT_TRUE(checks.skinMismatch);
}

}  // namespace
}  // namespace formats::testing
