/*
 * Exports small scenes as RIB and compares the text with the lines expected. Export writes the
 * file, masks its date and runs CheckRib over it, so a test that goes through it also fails on a
 * malformed file. For exact light lists, ClearLights first empties the scene and notes the keys of
 * two light records, which AddLight then gives to the new lights. Texture and Material supply
 * faces with known maps and shader settings. Exports that have to fail call ExportScene directly,
 * and the checker has its own test at the end.
 */
#include "ExportFixture.h"
#include "RibChecker.h"

#include "formats/modExportRIB.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modMaterial.h>
#include <rm/Light.h>
#include <scene/clsLight.h>
#include <util/modGenerallyUseful.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include <outfile/Output.h>
#include <sys/stat.h>

namespace formats::testing {
namespace {

using ZintraSG::ZintraGroup2;

class RibWriter : public ExportTest {
protected:
    // The plainest call: the scene seen through its first camera, with the options left at their
    // defaults for a test to change.
    modExportRIB::Call SceneCall() {
        modExportRIB::Call call;
        call.fileName = dir.file("scene.rib");
        call.root = scene->rmfScene();
        call.camera = CameraGroup();
        call.field = scene->colCameras().Item(1)->sngFieldOfView;
        return call;
    }
    // The file with its creation date masked; every one must pass the checker.
    std::string Export(const modExportRIB::Call& call, const modExportRIB::Context& context = {}) {
        // Starts from zero for each export, so nonTif holds the count of the latest one only.
        int32_t counted = 0;
        modExportRIB::ExportScene(*scene, call, context, counted);
        nonTif = counted;
        std::string text = Read(call.fileName);
        // The label with its blank is 15 characters long, which is where the masked value starts;
        // it runs up to the line end. A changed label needs both numbers changed.
        const size_t date = text.find("##CreationDate ");
        if (date != std::string::npos)
            text.replace(date + 15, text.find("\r\n", date) - date - 15, "<date>");
        const auto problems = CheckRib(text);
        // Not fatal, so the text still goes back to the test and its own checks run as well.
        for (const auto& p : problems) ADD_FAILURE() << p << "\n" << text;
        return text;
    }
    std::string Export() { return Export(SceneCall()); }
    // Ties the match to the end of a line but not to its start. A handle 8 does not match 85, yet
    // the words may begin in the middle of a line.
    static bool Has(const std::string& text, const std::string& line) {
        return text.find(line + "\r\n") != std::string::npos;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Takes every light out of the scene, keeping the keys of one light
    // record with shadows and one without.
    void ClearLights() {
        // The records stay in the scene; only the lights in the frames are deleted below. With
        // several records of a kind, the last one's key is kept.
        for (const auto& [key, light] : scene->colLights())
            (light->lngShadowStatus != 0 ? shadowKey : plainKey) = key;
        for (const auto& [key, frame] : scene->colFrames()) {
            auto lights = frame->rmfFrame->GetLights();
            // Counts down, so the indexes still to come hold even if the array shrinks with each
            // deletion.
            for (int32_t i = lights->GetSize() - 1; i >= 0; --i)
                frame->rmfFrame->DeleteLight(lights->GetElement(i));
        }
    }
    // The colour has alpha in its top byte, then red, green and blue. ClearLights must have run
    // before, since stoi throws on a key that is still empty.
    com::Ref<ZintraSG::ZintraLight2> AddLight(ZintraGroup2& group, rm::LightType type,
                                              uint32_t colour, bool shadows = false) {
        auto light = meshedit::SharedSceneGraph().CreateLight(type, int32_t(colour));
        // The app data leads the exporter to the light's record, which carries the shadow setting.
        // A light without a record ends the export, as FailedExportKeepsTheOldFile shows.
        light->SetAppData(std::stoi(shadows ? shadowKey : plainKey));
        group.AddLight(light);
        return light;
    }
    // A texture image of that name in the scene's folder, known to the scene.
    com::Ref<ZintraSG::ZintraTexture2> Texture(const std::string& name) {
        // The image is saved before FindTexture is asked for it by name.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(QString::fromStdString(dir.file(name)), "BMP");
        return FindTexture(target, name);
    }
    com::Ref<ZintraSG::ZintraMaterialTwo> Material(float power, float roughness = 0,
                                                   float metallic = 0) {
        // The raytrace settings travel inside the material's name. Slot 5 carries the roughness
        // and slot 9 the metallic flag; the others stay zero.
        float values[30] = {};
        values[5] = roughness;
        values[9] = metallic;
        auto material = meshedit::SharedSceneGraph().CreateMaterial(power);
        material->SetName(modMaterial::EncodeRaytraceAttributes(values));
        return material;
    }

    // The test folder without its last separator.
    std::string Folder() {
        const std::string f = dir.file("");
        return f.substr(0, f.size() - 1);
    }

    // Maps not in TIFF format that the latest export counted, once for each group using them.
    int32_t nonTif = 0;
    std::string shadowKey, plainKey;
};

// The angle written belongs to the shorter side of the picture. A field of 1 at 4:3 gives twice
// the arc tangent of 0.75, or 73.74 degrees; at an aspect of 0.5 it is twice that of 0.5, or
// 53.13. The texts are compared digit by digit, so they also fix the rounding.
TEST_F(RibWriter, ProjectionFollowsFieldAndAspect) {
    const struct {
        float field, aspect;
        const char* fov;
    } cases[] = {{1, 4.0f / 3.0f, "73.73978"}, {1, 1, "89.99999"}, {1, 0.5f, "53.1301"}};
    for (const auto& c : cases) {
        auto call = SceneCall();
        call.field = c.field;
        call.aspect = c.aspect;
        EXPECT_TRUE(
            Has(Export(call), std::string("Projection \"perspective\" \"fov\" [") + c.fov + "]"))
            << c.aspect;
    }
}

// A scene without faces: the header, its lights and the ends of the world
// and the frame.
TEST_F(RibWriter, SceneWithoutFacesIsHeaderLightsAndEnds) {
    ClearLights();
    // 0x33, 0x66 and 0x99 are 51, 102 and 153 of 255, which gives the 0.2, 0.4 and 0.6 below. An
    // ambient light gets neither a position nor a shadow line.
    AddLight(*scene->rmfScene(), rm::LightType::Ambient, 0xFF336699u);
    auto call = SceneCall();
    call.fileName = dir.file("empty.rib");
    modExportRIB::Context context;
    context.creatorAddress = "https://maker.example/";
    const std::string text = Export(call, context);
    // Compares the whole file, so the order of the header lines and the blanks inside them count
    // too.
    EXPECT_EQ(text, Lines({"##RenderMan RIB-Structure 1.1",
                           "##Scene " + call.fileName,
                           "##Creator Zintra - https://maker.example/",
                           "##CreationDate <date>",
                           "##Frames 1",
                           "version 3.03",
                           "#",
                           "FrameBegin 0",
                           "#",
                           "CropWindow 0 1 0 1",
                           "Hider \"hidden\" \"jitter\" [0.001]",
                           "Projection \"perspective\" \"fov\" [41.11208]",
                           "Clipping 0.01 1e+006",
                           "WorldBegin",
                           "Sides 2",
                           "LightSource \"ambientlight\" 1",
                           "    \"lightcolor\" [ 0.2 0.4 0.6 ]",
                           "    \"intensity\" 1",
                           " ",
                           "WorldEnd",
                           "FrameEnd"}));
}

TEST_F(RibWriter, HeaderOptions) {
    auto call = SceneCall();
    call.displayFileName = dir.file("picture.tif");
    call.pixelSamples = 2;
    call.searchPaths = true;
    call.focalBlur = true;
    // The lens settings come from the camera's record and not from the call, which only switches
    // the blur on.
    auto first = scene->colCameras().Item(1);
    first->sngRaytraceFocalAperture = 0.5f;
    first->sngRaytraceFocalPoint = 7;
    modExportRIB::Context c;
    c.units = 1;
    c.radiosityRecursionLimit = 2;
    c.renderFog = true;
    c.fogLinearStart = 5;
    c.fogLinearmaximum = 20;
    // Red sits in the low byte here, unlike in the light colours, so 255 comes out as 1 0 0.
    c.fogColor = 255;
    c.programFolder = dir.file("program");
    win::MakeFolder(c.programFolder);
    win::MakeFolder(c.programFolder + "/Media");
    c.sceneFileName = dir.file("scene.zsc");
    outfile::WriteWhole(c.sceneFileName, "x");
    c.tempFolder = dir.file("tmp");
    std::string text = Export(call, c);
    // Each line is looked for by itself, so this test does not fix their order.
    for (const std::string& line :
         {"Display \"" + call.displayFileName + "\" \"file\" \"rgb\"",
          std::string("PixelSamples 4 4"),
          std::string("Option \"radiosity\" \"integer steps\" [ 100 ] "),
          std::string("Option \"searchpath\" \"shader\" [ \".:../shaders:&\"]"),
          // The scene's folder; the program and temporary folders, given
          // without their separator, add the folder above them.
          "Option \"searchpath\" \"texture\" [\"" + Folder() + ":" + Folder() + ":" +
              dir.file("program") + "/Media:" + Folder() + "\" ]",
          std::string("DepthOfField  2 10 7"),
          std::string("Atmosphere \"fog\" \"mindistance\" 5 \"maxdistance\" 20 \"background\" [ "
                      "1 0 0 ]")})
        EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
    // Lens by unit: metres 0.1, other units 100; fog of raytraced particles
    // only writes no Atmosphere; other samples values no PixelSamples.
    c.units = 0;
    // renderFog stays on, so the missing Atmosphere line is due to the mode alone.
    c.fogMode = 3;
    call.pixelSamples = 3;
    text = Export(call, c);
    EXPECT_TRUE(Has(text, "DepthOfField  0.02 0.1 7")) << text;
    EXPECT_EQ(text.find("Atmosphere"), std::string::npos);
    EXPECT_EQ(text.find("PixelSamples"), std::string::npos);
    // At this aperture the first number is a fifth of the lens length: 2 for 10, 0.02 for 0.1 and
    // 20 for 100. The distance of 7 is not scaled.
    c.units = 7;
    EXPECT_TRUE(Has(Export(call, c), "DepthOfField  20 100 7"));
}

TEST_F(RibWriter, LightsOfEachKind) {
    ClearLights();
    // The lights hang in the camera's own group, so their positions in camera space are plain
    // zeros.
    auto camera = CameraGroup();
    AddLight(*camera, rm::LightType::Ambient, 0xFFFFFFFFu);
    // Black, so it is neither written nor given a number: the point light after it has handle 2.
    AddLight(*camera, rm::LightType::Directional, 0xFF000000u);
    // The only light tied to the record with shadows, hence the only "on" below.
    AddLight(*camera, rm::LightType::Point, 0xFFFF0000u, true);
    auto spot = AddLight(*camera, rm::LightType::Spot, 0xFF00FF00u);
    spot->SetUmbra(com::Variant(0.4f));
    spot->SetPenumbra(com::Variant(0.5f));
    AddLight(*camera, rm::LightType::Directional, 0xFF0000FFu);
    // This kind is written as a grid of 81 point lights with handles 5 to 85. With the red point
    // light that makes 82 in the file.
    AddLight(*camera, rm::LightType::ParallelPoint, 0xFFFFFFFFu);
    const std::string text = Export();
    // Goes through the same float subtraction and formatting as the export, as the difference need
    // not print as a plain 0.1.
    const std::string conedelta = modGenerallyUseful::FormatExport(0.5f - 0.4f);
    // One connected block, so the order of the lights, their handles and the shadow line before
    // each are fixed together.
    EXPECT_NE(text.find(Lines({"Sides 2",
                               "LightSource \"ambientlight\" 1",
                               "    \"lightcolor\" [ 1 1 1 ]",
                               "    \"intensity\" 1",
                               " ",
                               "Attribute \"light\" \"shadows\" [ \"on\" ]",
                               "LightSource \"pointlight\" 2",
                               "    \"lightcolor\" [ 1 0 0 ]",
                               "    \"intensity\" 5",
                               "    \"from\" [ 0 0 0 ]",
                               " ",
                               "Attribute \"light\" \"shadows\" [ \"off\" ]",
                               "LightSource \"spotlight\" 3",
                               "    \"lightcolor\" [ 0 1 0 ]",
                               "    \"intensity\" 5",
                               "    \"from\" [ 0 0 0 ]",
                               "    \"to\" [ 0 0 1 ]",
                               "    \"coneangle\" [ 0.4 ]",
                               "    \"conedeltaangle\" [ " + conedelta + " ]",
                               "    \"beamdistribution\" [ 2 ]",
                               " ",
                               "Attribute \"light\" \"shadows\" [ \"off\" ]",
                               "LightSource \"distantlight\" 4",
                               "    \"lightcolor\" [ 0 0 1 ]",
                               "    \"intensity\" 4",
                               "    \"from\" [ 0 0 -10000 ]"})),
              std::string::npos)
        << text;
    // The grid: 81 point lights numbered on, each an 81st of the colour,
    // over the camera group's x-z square.
    EXPECT_EQ(Count(text, "LightSource \"pointlight\""), 82u);
    // The search text ends after the red part, which is enough to tell the grid's lights from the
    // others. 1/81 is 0.01234568, so the 81 together add up to the light's full colour.
    EXPECT_EQ(Count(text, "    \"lightcolor\" [ " + modGenerallyUseful::FormatExport(1.0f / 81)),
              81u);
    EXPECT_TRUE(Has(text, "LightSource \"pointlight\" 85"));
    EXPECT_TRUE(Has(text, "LightSource \"pointlight\" 85"));
    EXPECT_NE(
        text.find("LightSource \"pointlight\" 5\r\n    \"lightcolor\" [ 0.01234568 "
                  "0.01234568 0.01234568 ]\r\n    \"intensity\" 5\r\n    \"from\" [ -1 0 -1 ]"),
        std::string::npos);
    EXPECT_EQ(text.find("LightSource \"pointlight\" 86"), std::string::npos);
    // Working out the grid must leave no helper groups behind in the scene.
    EXPECT_EQ(camera->GetChildren()->GetSize(), 0);
}

TEST_F(RibWriter, LightsOfOtherGroupsStandInTheCameraSpace) {
    ClearLights();
    AddTriangle("lamp", {3, 4, 5});
    // AddTriangle's group is the newest frame and Item counts from 1, so the last index finds it.
    auto& group = *scene->colFrames().Item(scene->colFrames().Count())->rmfFrame;
    AddLight(group, rm::LightType::Point, 0xFFFFFFFFu);
    auto camera = CameraGroup();
    ZGXVector p;
    // First the position in the scene, then back through the camera's transform: the same place as
    // seen from the camera.
    group.GetPosition(scene->rmfScene(), p);
    ZGXVector expected;
    camera->InverseTransform(expected, p);
    const std::string text = Export();
    const std::string from = "    \"from\" [ " + modGenerallyUseful::FormatExport(expected.x) +
                             " " + modGenerallyUseful::FormatExport(expected.Y) + " " +
                             modGenerallyUseful::FormatExport(expected.Z) + " ]";
    EXPECT_TRUE(Has(text, from)) << from << "\n" << text;
}

// The shader of a group: the texture first, then the metallic flag, then a
// highlight; Ka and Kd give the editor's percentages back.
TEST_F(RibWriter, ShaderOfEachGroup) {
    ClearLights();
    const auto wood = Texture("wood.bmp");
    const struct {
        // The highlight percentage p is stored as a power of 250 - 2.49 p, so 40 percent is 150.4
        // and comes back as Ks 0.4. A power of 0 means no highlight at all. The roughness is
        // divided by 50: 5 gives 0.1 and 10 gives 0.2.
        float power, roughness, metallic;
        bool textured;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 5, 0, false, {"Surface \"matte\"", "    \"Ka\" 0.3", "    \"Kd\" 0.8", "Polygon"}},
        {0,
         5,
         1,
         false,
         {"Surface \"metal\"", "    \"Ka\" 0.3", "    \"Ks\" 0", "    \"roughness\" 0.1",
          "Polygon"}},
        {250 - 2.49f * 40,
         10,
         0,
         false,
         {"Surface \"plastic\"", "    \"Ka\" 0.3", "    \"Kd\" 0.8", "    \"Ks\" 0.4",
          "    \"specularcolor\" [ 0 0 0 ]", "    \"roughness\" 0.2", "Polygon"}},
        {0,
         5,
         1,
         true,
         {"Surface \"supertexmap\"", "    \"Ka\" 0.3", "    \"Kd\" 0.8", "    \"Ks\" 0",
          "    \"specularcolor\" [ 0 0 0 ]", "    \"roughness\" 0.1",
          "    \"string Csmapname\" \"wood.bmp\"", "Polygon"}},
    };
    for (const auto& c : cases) {
        auto tri = AddTriangle("t", {});
        auto face = FaceOf(*tri, 0);
        face->SetColor(int32_t(0xFF808080u));
        auto material = Material(c.power, c.roughness, c.metallic);
        // The percentages are taken against the same grey as the face colour, so 30 and 80 can
        // return as 0.3 and 0.8.
        modMaterial::SetAmbientPercent(*material, 30, 0x808080);
        modMaterial::SetDiffusePercent(*material, 80, 0x808080);
        face->SetMaterial(material);
        if (c.textured) face->SetTexture(wood);
    }
    const std::string text = Export();
    size_t at = 0;
    for (const auto& c : cases) {
        // The groups come out in the order they were made, and the search goes on from the last
        // hit, so each case meets its own group.
        at = text.find("Opacity [ 1 1 1 ]\r\n", at);
        ASSERT_NE(at, std::string::npos) << text;
        // The length of the Opacity line with its line end; the shader follows directly.
        at += 19;
        std::string expected;
        // "Polygon" is only the start of its line and gets no line end. Having it in the
        // comparison shows that nothing stands between the shader and the first face.
        for (const auto& line : c.lines) expected += line + (line == "Polygon" ? "" : "\r\n");
        EXPECT_EQ(text.substr(at, expected.size()), expected) << text;
        const size_t end = text.find("AttributeEnd", at);
        // Texture coordinates belong to textured groups only; the search stops at the end of this
        // group's block.
        EXPECT_EQ(text.substr(at, end - at).find(" \"st\" [ ") != std::string::npos, c.textured);
    }
}

// Materials from other programs lie outside the editor's ranges (a power
// of 495, a glow or highlight brighter than the colour, no ambient colour at
// all): every coefficient and colour written stays in [0, 1] and a coloured
// one still reflects.
TEST_F(RibWriter, CoefficientsStayWithinZeroAndOne) {
    ClearLights();
    const auto wood = Texture("wood.bmp");
    const struct {
        // By the scale of the shader test, a power of 495 would be about -98 percent and -20 about
        // 108, while 1 is exactly 100. A roughness of 60 would come to 1.2.
        float power, roughness;
        float glow;  // the emissive and specular colours as multiples of the colour's
        bool textured;
    } cases[] = {
        {495, 0, 0, false}, {495, 0, 2, true}, {-20, 60, 3, false},
        {0, 0, 0, true},    {1, 5, 1, false},
    };
    for (const auto& c : cases) {
        auto tri = AddTriangle("t", {});
        auto face = FaceOf(*tri, 0);
        face->SetColor(int32_t(0xFF804020u));
        auto material = Material(c.power, c.roughness);
        // The factors 0.5, 0.25 and 0.125 are close to the face colour's 0x80, 0x40 and 0x20, so a
        // glow of 2 is twice as bright as the colour itself.
        material->SetEmissive(0.5f * c.glow, 0.25f * c.glow, 0.125f * c.glow);
        material->SetSpecular(0.5f * c.glow, 0.25f * c.glow, 0.125f * c.glow);
        face->SetMaterial(material);
        if (c.textured) face->SetTexture(wood);
    }
    const std::string text = Export();
    std::istringstream lines(text);
    int coefficients = 0, diffuse = 0, colours = 0;
    // getline leaves the carriage return on the line; the number parsing below stops before it.
    for (std::string line; std::getline(lines, line);) {
        for (const char* name : {"Color [ ", "Opacity [ ", "\"specularcolor\" [ "}) {
            const size_t at = line.find(name);
            // Color and Opacity count only at the start of a line, while specularcolor is a
            // parameter on an indented line.
            if (at == std::string::npos || (name[0] != '"' && at != 0)) continue;
            std::istringstream values(line.substr(at + std::strlen(name)));
            int components = 0;
            // Reading stops at the closing bracket, so components ends up as the count of numbers
            // in the list.
            for (double value; values >> value; ++components) {
                EXPECT_GE(value, 0) << line;
                EXPECT_LE(value, 1) << line;
            }
            EXPECT_EQ(components, 3) << line;
            ++colours;
        }
        for (const char* name : {"\"Ka\" ", "\"Kd\" ", "\"Ks\" ", "\"roughness\" "}) {
            const size_t at = line.find(name);
            if (at == std::string::npos) continue;
            const double value = std::stod(line.substr(at + std::strlen(name)));
            EXPECT_GE(value, 0) << line;
            EXPECT_LE(value, 1) << line;
            ++coefficients;
            // Position 0 is the quote, so the letters of the name start at 1.
            if (name[1] == 'K' && name[2] == 'd') {
                EXPECT_GT(value, 0) << line;
                ++diffuse;
            }
        }
    }
    // The lower bounds keep the loop above from passing on a text in which nothing matched. Kd is
    // exact: five groups, none of them metallic, write one each.
    EXPECT_GE(coefficients, 12) << text;
    EXPECT_EQ(diffuse, 5) << text;
    EXPECT_GE(colours, 12) << text;
}

TEST_F(RibWriter, MapsAreNamedAndCounted) {
    ClearLights();
    const auto wood = Texture("wood.bmp");
    // The texture's app data, as text, is the key of its record. Taken by reference, so the
    // changes below reach the scene.
    auto& record = *scene->colTextures().Find(std::to_string(wood->GetAppData()));
    // Stored in other letters than the disk has: the file's own name is
    // written, as the renderer's search finds it.
    record.strTexture = dir.file("WOOD.BMP");
    // This test puts no such file on the disk; the name is written all the same.
    record.strTextureBumpMap = dir.file("relief.tif");
    // Three groups of one texture: three colours.
    for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}) {
        auto tri = AddTriangle("t", {});
        FaceOf(*tri, 0)->SetColor(int32_t(colour));
        FaceOf(*tri, 0)->SetTexture(wood);
    }
    std::string text = Export();
    EXPECT_EQ(Count(text, "    \"string Csmapname\" \"wood.bmp\"\r\n"), 3u);
    // Searched as one text, so the two attribute lines must directly follow the map they belong
    // to.
    EXPECT_EQ(Count(text,
                    "    \"string dispmapname\" \"relief.tif\" \"float truedisp\" [1]\r\n"
                    "Attribute \"render\" \"truedisplacement\" [1]\r\n"
                    "Attribute \"displacementbound\" \"string coordinatesystem\" "
                    "[\"current\"] \"float sphere\" [1]\r\n"),
              3u);
    // One for each group, although all three share wood.bmp; relief.tif is not counted.
    EXPECT_EQ(nonTif, 3);
    EXPECT_NE(text.find("Polygon \"P\" [ "), std::string::npos);
    EXPECT_EQ(Count(text, " \"st\" [ "), 3u);
}

// A face whose texture has no record in the scene is written untextured.
TEST_F(RibWriter, TextureWithoutRecordWritesItsGroupUntextured) {
    ClearLights();
    QImage image(2, 2, QImage::Format_RGB32);
    // Made straight from an image instead of through FindTexture, so the scene gets no record for
    // it.
    auto lost = meshedit::SharedSceneGraph().CreateTextureFromSurface(image);
    lost->SetAppData(987613);
    auto tri = AddTriangle("t", {});
    FaceOf(*tri, 0)->SetTexture(lost);
    const std::string text = Export();
    EXPECT_TRUE(Has(text, "Surface \"matte\""));
    EXPECT_EQ(text.find("\"st\""), std::string::npos);
    // The export goes on to its last line instead of ending at the face it cannot look up.
    EXPECT_TRUE(Has(text, "FrameEnd"));
}

// Names from outside stay inside their strings, whatever they hold.
TEST_F(RibWriter, HostileNamesStayInsideTheirStrings) {
    ClearLights();
    // Written as it is, this name would close its string and its bracket and start a request of
    // its own.
    const std::string name = "a\" ] Procedural \"RunProgram\" [\"x.bmp";
    auto texture = Texture("wood.bmp");
    // Only the record changes; the image on disk keeps its name. The exporter takes the name from
    // the record.
    scene->colTextures().Find(std::to_string(texture->GetAppData()))->strTexture = dir.file(name);
    auto tri = AddTriangle("t", {});
    FaceOf(*tri, 0)->SetTexture(texture);
    auto call = SceneCall();
    // The file name goes into a ## comment, where a raw line end would turn the rest into
    // requests. It becomes a blank there, and the backslash stays single because comments know no
    // escapes.
    call.fileName = dir.file("line\nbreak\\.rib");
    call.displayFileName = dir.file("pic\"\r.tif");
    call.searchPaths = true;
    outfile::WriteWhole(dir.file("odd\"dir"), "");
    modExportRIB::Context c;
    c.sceneFileName = dir.file("odd\"dir");
    const std::string text = Export(call, c);
    // Every quote of the name has a backslash before it, so the unescaped words cannot be found.
    EXPECT_EQ(text.find("Procedural \"RunProgram\""), std::string::npos);
    EXPECT_TRUE(Has(text,
                    "    \"string Csmapname\" \"a\\\" ] Procedural \\\"RunProgram\\\" "
                    "[\\\"x.bmp\""))
        << text;
    EXPECT_TRUE(Has(text, "##Scene " + dir.file("line break\\.rib")));
    EXPECT_NE(text.find("pic\\\"\\015.tif"), std::string::npos);
}

TEST_F(RibWriter, TextHelpers) {
    // Control characters become three octal digits: a line feed is 012 and 0x7f is 177.
    EXPECT_EQ(modExportRIB::Quote("a\\b\"c\n\x7f"), "a\\\\b\\\"c\\012\\177");
    // One blank for each character, so a carriage return with its line feed gives two.
    EXPECT_EQ(modExportRIB::CommentText("a\r\nb\tc"), "a  b c");
    EXPECT_EQ(modExportRIB::ToForwardSlashes("C:\\a\\b"), "C:/a/b");
    // A folder with its separator gives itself, a file or a folder without
    // one the folder holding it; what does not exist adds nothing.
    win::MakeFolder(dir.file("sub"));
    std::string list;
    modExportRIB::AddSearchPath(list, dir.file("sub/"));
    modExportRIB::AddSearchPath(list, dir.file("missing/"));
    modExportRIB::AddSearchPath(list, dir.file("sub"));
    // The colon stands only between folders really added; the missing one leaves no empty entry.
    EXPECT_EQ(list, dir.file("sub") + ":" + dir.file("").substr(0, dir.file("").size() - 1));
    // Zero means no highlight, an exception to the scale on which a low power is a strong one.
    EXPECT_FLOAT_EQ(modExportRIB::SpecularFactor(0), 0);
    // A black colour has no brightness to measure the ambient part against, so the factor is 0
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(modExportRIB::AmbientFactor(int32_t(0xFF000000u), 1, 1, 1), 0);
}

// An export that fails midway (here a light without its record, which ends
// the export instead of crashing it) leaves the old file whole; one into a
// folder that does not exist writes nothing.
TEST_F(RibWriter, FailedExportKeepsTheOldFile) {
    auto call = SceneCall();
    outfile::WriteWhole(call.fileName, "old");
    auto light = meshedit::SharedSceneGraph().CreateLight(rm::LightType::Point, -1);
    // A key for which the scene holds no light record.
    light->SetAppData(424242);
    CameraGroup()->AddLight(light);
    int32_t counted = 0;
    EXPECT_THROW(modExportRIB::ExportScene(*scene, call, {}, counted), com::Error);
    // The old content is still there, so the new text does not go into the file before the export
    // has succeeded.
    EXPECT_EQ(Read(call.fileName), "old");
    // Without this the second export would fail on the light again and say nothing about the
    // missing folder.
    CameraGroup()->DeleteLight(light);
    call.fileName = dir.file("missing/scene.rib");
    EXPECT_THROW(modExportRIB::ExportScene(*scene, call, {}, counted), com::Error);
    EXPECT_FALSE(win::FileExists(call.fileName));
}

// The checker itself finds what it is there to find.
TEST(RibCheckerTest, FindsBrokenFiles) {
    // A null problem marks a sound text, for which the checker must find nothing.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"WorldBegin\nWorldEnd\n", nullptr},
        {"WorldBegin\n", "missing WorldEnd"},
        {"FrameBegin 0\nWorldBegin\nFrameEnd\nWorldEnd\n", "unbalanced FrameEnd"},
        {"Surface \"matte\nColor [ 1 ]\n", "string left open: matte"},
        {"Surface \"a\" ] Procedural \"RunProgram\" [\"x\"\n", "unknown request: Procedural"},
        {"Color [ 1 0 0\n", "bracket left open"},
        {"Polygon \"P\" [ 1 2 3 ] \"N\" [ 1 2 3 4 5 6 7 8 9 ]\n", "polygon P of 3"},
        {"LightSource \"pointlight\" 1\nLightSource \"pointlight\" 1\n", "light handle twice: 1"},
        {"Sides 1x\n", "unknown request: x"},
    };
    for (const auto& c : cases) {
        const auto problems = CheckRib(c.text);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << c.text;
            // Has to skip the search below, because a std::string must not be compared with a null
            // pointer.
            continue;
        }
        // The problem only has to be among those found, since one slip can lead to several: the
        // crossed blocks are also reported as a missing FrameEnd.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.text << " gave " << (problems.empty() ? "nothing" : problems[0]);
    }
}

}  // namespace
}  // namespace formats::testing
