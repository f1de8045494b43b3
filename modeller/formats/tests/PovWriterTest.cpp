/*
 * Checks the POV-Ray scene text that modExportPOV produces, by comparing strings and by having the
 * renderer itself parse it. Most tests put triangles into the fixture's scene, give their faces a
 * colour, texture or material, and call Export, which writes scene.pov into the test's folder and
 * hands back its text. RenderFile then works on that file, so Export has to come first. The camera
 * angle and the predefined texture names are checked by calling the writer's functions directly,
 * without a scene.
 */
#include "ExportFixture.h"
#include "PovRender.h"

#include "formats/modExportPOV.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/testing/RequireTool.h>
#include <meshedit/modMaterial.h>
#include <win/Shell.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include <QImage>

namespace formats::testing {
namespace {

class PovWriter : public ExportTest {
protected:
    // Each call writes the same scene.pov, so only the last export is there to render. The field
    // of view is taken from the scene's first camera (the collection counts from 1), so the scene
    // must hold one.
    std::string Export(const modExportPOV::Atmosphere& atmosphere = {},
                       float aspect = 4.0f / 3.0f) {
        const std::string path = dir.file("scene.pov");
        modExportPOV::Camera c;
        c.frame = CameraGroup();
        c.fieldOfView = scene->colCameras().Item(1)->sngFieldOfView;
        c.aspect = aspect;
        int32_t incompatible = 0;
        modExportPOV::ExportScene(path, scene.Get(), &tree, atmosphere, scene->rmfScene(), c,
                                  incompatible);
        return Read(path);
    }
    using Render = PovRender;
    // The test's folder is the renderer's working folder, which is how an image named without a
    // path, such as bricks.bmp, is found.
    Render RenderFile(const std::string& pov) {
        return RenderPov(pov, dir.file(""), dir.file("render"));
    }
    static bool HavePovRay() { return win::FileExists("/usr/bin/povray"); }
};

TEST_F(PovWriter, CameraAngleFollowsTheWiderSide) {
    const struct {
        // The expected angle is 2 * atan(fov) for an aspect of 1 or more and 2 * atan(fov *
        // aspect) below that: 0.5 at 4:3 gives 2 * 26.565 = 53.1301 degrees, and 1.0 at 0.75 gives
        // 2 * atan(0.75) = 73.7398.
        float fov, aspect, degrees;
    } cases[] = {{0.5f, 4.0f / 3.0f, 53.1301f}, {1.0f, 0.75f, 73.7398f}, {0.5f, 1.0f, 53.1301f}};
    for (const auto& c : cases)
        EXPECT_NEAR(modExportPOV::CameraAngle(c.fov, c.aspect), c.degrees, 1e-3f) << c.aspect;
}

TEST_F(PovWriter, PredefinedTextureNames) {
    const struct {
        int32_t group, index;
        // The number in a name does not follow from the index by one rule: in group 2, index 20 is
        // T_Stone21 but index 12 is T_Stone3. The pairs 2/31 and 0/13 have no name and must give
        // an empty string.
        const char* name;
    } cases[] = {{2, 3, "T_Grnt4"},   {2, 12, "T_Stone3"},  {2, 20, "T_Stone21"},
                 {2, 9, "T_Grnt10"},  {2, 25, "T_Stone26"}, {2, 30, "PinkAlabaster"},
                 {2, 31, ""},         {0, 13, ""},          {1, 22, "Bright_Bronze"},
                 {7, 7, "Starfield"}, {3, 4, "Sandalwood"}};
    for (const auto& c : cases)
        EXPECT_EQ(modExportPOV::GetPredefinedTextureName(c.group, c.index), c.name)
            << c.group << "/" << c.index;
}

// The declaration a face's look gets, by colour, texture and raytrace
// attributes (slot, value).
TEST_F(PovWriter, FaceLooksBecomeLayeredTextures) {
    const auto bricks = Bricks();
    const std::string image = "   pigment {image_map { bmp \"bricks.bmp\" interpolate 2}}";
    const std::string finish = "   finish {ambient 0.00E+00 diffuse 8.00E-01 brilliance 1.00E+00}";
    const struct {
        uint32_t colour;
        bool textured;
        std::vector<std::pair<int32_t, float>> attributes;
        // Colours are ARGB, and the fourth rgbf number is one minus alpha: 0x80 gives 1 - 128/255
        // = 0.4980392. A textured face in full white gets the image alone. With blue one step
        // lower, 254/255 = 0.9960784, a second, nearly clear layer carries the colour over the
        // image.
        std::vector<std::string> blocks;  // pigment (and normal) lines of each block
    } cases[] = {
        {0xFFFFFFFFu, true, {}, {image}},
        {0xFFFFFFFEu,
         true,
         {},
         {image, "   pigment {rgbf <1.00E+00, 1.00E+00, 9.960784E-01, 9.90E-01>}"}},
        {0xFFFF0000u, false, {}, {"   pigment {rgbf <1.00E+00, 0.00E+00, 0.00E+00, 0.00E+00>}"}},
        {0x80FF0000u,
         false,
         {},
         {"   pigment {rgbf <1.00E+00, 0.00E+00, 0.00E+00, 4.980392E-01>}"}},
        {0xFFFFFFFFu,
         false,
         {{13, 5}, {14, 1}, {15, 0}, {16, 0}},
         {"   pigment { checker color rgb <1.00E+00, 0.00E+00, 0.00E+00>, color rgb <1.00E+00, "
          "1.00E+00, 1.00E+00>}"}},
    };
    for (const auto& c : cases) {
        auto tri = AddTriangle("Tri", {});
        const auto face = FaceOf(*tri, 0);
        face->SetColor(int32_t(c.colour));
        if (c.textured) face->SetTexture(bricks);
        if (!c.attributes.empty()) {
            float values[30] = {};
            // Slots 14 to 25 start at 1, so a case lists only what differs. In the checker case
            // slots 14 to 16 become 1, 0, 0 and come out as the red first colour, while the second
            // stays white.
            for (int i = 14; i < 26; ++i) values[i] = 1;
            for (const auto& [slot, value] : c.attributes) values[slot] = value;
            auto material = meshedit::SharedSceneGraph().CreateMaterial(0);
            // The attributes travel encoded in the material's name, so a face needs a material of
            // its own to carry them.
            material->SetName(modMaterial::EncodeRaytraceAttributes(values));
            face->SetMaterial(material);
        }
    }
    const std::string text = Export();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Declarations are numbered in the order the triangles were added, so the case index is
        // also the Tex number.
        std::vector<std::string> lines = {" ", "#declare Tex" + std::to_string(i) + " ="};
        for (const auto& block : cases[i].blocks)
            lines.insert(lines.end(), {"texture {", block, finish, "}"});
        // All the triangles share the name Tri, so the number tells them apart. Matching in one
        // piece from the declaration to the mesh's comment line also catches a surplus layer.
        EXPECT_NE(text.find(Lines(lines) + " \r\n// Tri\r\n"), std::string::npos) << i;
    }
}

TEST_F(PovWriter, SceneFileRendersInPovRay) {
    AddTriangle("Tri", {0, 0, 0});
    const std::string text = Export();
    REQUIRE_TOOL("/usr/bin/povray");
    const Render r = RenderFile(dir.file("scene.pov"));
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_EQ(r.messages.find("Parse Error"), std::string::npos) << r.messages;
    // A null QImage has size 0 by 0, so this also fails when no picture was written.
    EXPECT_EQ(r.picture.size(), QSize(64, 48));
}

// Fog, media, radiosity and the texture forms a scene can hold (image map,
// colour pattern, normal pattern, predefined look, shiny finish with
// iridescence) all parse and render.
TEST_F(PovWriter, EveryFeatureRendersInPovRay) {
    REQUIRE_TOOL("/usr/bin/povray");
    const auto bricks = Bricks();
    const std::vector<std::vector<std::pair<int32_t, float>>> looks = {
        {},                                                          // the image alone
        {{13, 12}, {14, 1}, {15, 0}, {16, 0}, {26, 1.5f}, {27, 5}},  // marble
        {{13, 6}},                                                   // crackle
        {{8, 1}, {6, 5}, {7, 2}, {28, 1}, {29, 3}},                  // bumps
        {{8, 12}, {6, 5}},                                           // spiral arms
        {{10, 1}, {11, 1}, {12, 0}},                                 // Chrome_Metal
        {{9, 1}, {1, 5}, {2, 4}, {5, 3}},                            // metallic, reflection, irid
    };
    for (size_t k = 0; k < looks.size(); ++k) {
        // One unit apart along x, the triangles do not cover each other.
        auto tri = AddTriangle("Tri" + std::to_string(k), {float(k), 0, 0});
        const auto face = FaceOf(*tri, 0);
        if (k == 0) face->SetTexture(bricks);
        float values[30] = {};
        for (int i = 14; i < 26; ++i) values[i] = 1;
        for (const auto& [slot, value] : looks[k]) values[slot] = value;
        // Index 6 is the metallic row, the only one with a power above zero. This test and the one
        // for the texture at index 0 depend on the order of the rows.
        auto material = meshedit::SharedSceneGraph().CreateMaterial(k == 6 ? 40.0f : 0.0f);
        material->SetName(modMaterial::EncodeRaytraceAttributes(values));
        face->SetMaterial(material);
    }
    modExportPOV::Atmosphere atmosphere;
    atmosphere.RenderFog = true;
    atmosphere.FogLinearmaximum = 50;
    atmosphere.FogColor = 0x808080;
    atmosphere.RaytraceMediaScatterColor = 0x203040;
    atmosphere.RaytraceRadiosityRecursionLimit = 2;
    const std::string text = Export(atmosphere);
    // These parts may stand anywhere in the file. The fog distance is the 50 set above; count and
    // error_bound are not set here, so a change in what the export uses by default shows up in
    // this list.
    for (const char* part :
         {"fog { distance 5.00E+01", "media {", "    count 200", "    error_bound 1.50E-01",
          "image_map { bmp \"bricks.bmp\"", " marble turbulence ", " crackle metric 2",
          "normal { bumps ", "normal { spiral1 6 scale", "texture {Chrome_Metal}", " metallic ",
          " irid { "})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const Render r = RenderFile(dir.file("scene.pov"));
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_EQ(r.messages.find("Parse Error"), std::string::npos) << r.messages;
    EXPECT_EQ(r.picture.size(), QSize(64, 48));
}

// Materials from other programs (a power of 495, a glow as bright as the
// colour or brighter) give finishes with every coefficient in [0, 1], and
// POV-Ray renders them.
TEST_F(PovWriter, FinishesStayWithinZeroAndOne) {
    const auto bricks = Bricks();
    const struct {
        float power, glow;
        bool textured;
    } cases[] = {{495, 1, true}, {495, 0, false}, {-30, 3, false}, {1, 2, true}};
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto tri = AddTriangle("Tri" + std::to_string(k), {float(k), 0, 0});
        const auto face = FaceOf(*tri, 0);
        face->SetColor(int32_t(0xFF808080u));
        if (cases[k].textured) face->SetTexture(bricks);
        auto material = meshedit::SharedSceneGraph().CreateMaterial(cases[k].power);
        // The face's grey is 128/255, about 0.5, so a glow of 1 emits about as much as the colour,
        // and a glow of 3 emits 1.5, beyond the range a finish may hold.
        const float g = 0.5f * cases[k].glow;
        material->SetEmissive(g, g, g);
        face->SetMaterial(material);
    }
    const std::string text = Export();
    int finishes = 0;
    for (size_t at = text.find("finish {"); at != std::string::npos;
         at = text.find("finish {", at + 1), ++finishes) {
        const std::string finish = text.substr(at, text.find('}', at) - at);
        for (const char* name : {"ambient ", "diffuse ", "specular ", "roughness "}) {
            const size_t p = finish.find(name);
            // A finish may leave a coefficient out; only those written are checked.
            if (p == std::string::npos) continue;
            const double value = std::stod(finish.substr(p + std::strlen(name)));
            EXPECT_GE(value, 0) << finish;
            EXPECT_LE(value, 1) << finish;
            // Only "diffuse " starts with d. It must stay above zero even under a strong glow, or
            // the face would no longer respond to the scene's lights.
            if (name[0] == 'd') {
                EXPECT_GT(value, 0) << finish;
            }
        }
    }
    // Without this count, a file with no finish at all would pass the loop unchecked.
    EXPECT_GE(finishes, 4) << text;
    REQUIRE_TOOL("/usr/bin/povray");
    const Render r = RenderFile(dir.file("scene.pov"));
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_EQ(r.picture.size(), QSize(64, 48));
}

}  // namespace
}  // namespace formats::testing
