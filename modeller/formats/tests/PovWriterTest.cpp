#include "ExportFixture.h"

#include "formats/modExportPOV.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modMaterial.h>
#include <win/Shell.h>

#include <gtest/gtest.h>

#include <QImage>

namespace formats::testing {
namespace {

class PovWriter : public ExportTest {
protected:
    std::string Export(const modExportPOV::Atmosphere& atmosphere = {},
                       float aspect = 4.0f / 3.0f) {
        const std::string path = dir.file("scene.pov");
        auto camera = scene->colCameras().Item(1);
        modExportPOV::Camera c;
        c.frame = scene->colFrames()
                      .Item(scene::FrameKey(camera->rmmbMeshBuilder->GetAppData() / 100))
                      ->rmfFrame;
        c.fieldOfView = camera->sngFieldOfView;
        c.aspect = aspect;
        int32_t incompatible = 0;
        modExportPOV::ExportScene(path, scene.Get(), &tree, atmosphere, scene->rmfScene(), c,
                                  incompatible);
        return Read(path);
    }
    // POV-Ray's verdict on the file at 64 by 48: its messages, and the
    // picture it wrote (null when none).
    struct Render {
        int exitCode = -1;
        std::string messages;
        QImage picture;
    };
    Render RenderFile(const std::string& pov) {
        Render r;
        const std::string png = dir.file("render.png");
        const std::string log = dir.file("render.log");
        win::ShellOptions options;
        options.workingFolder = dir.file("");
        options.timeout = std::chrono::seconds(60);
        const auto result = win::ShellAndWait(
            "/bin/sh", {"-c", "exec povray \"$0\" +W64 +H48 -D +O\"$1\" 2>\"$2\"", pov, png, log},
            options);
        r.exitCode = result.exitCode;
        r.messages = Read(log);
        r.picture.load(QString::fromStdString(png));
        return r;
    }
    static bool HavePovRay() { return win::FileExists("/usr/bin/povray"); }
};

TEST_F(PovWriter, CameraAngleFollowsTheWiderSide) {
    const struct {
        float fov, aspect, degrees;
    } cases[] = {{0.5f, 4.0f / 3.0f, 53.1301f}, {1.0f, 0.75f, 73.7398f}, {0.5f, 1.0f, 53.1301f}};
    for (const auto& c : cases)
        EXPECT_NEAR(modExportPOV::CameraAngle(c.fov, c.aspect), c.degrees, 1e-3f) << c.aspect;
}

TEST_F(PovWriter, PredefinedTextureNames) {
    const struct {
        int32_t group, index;
        const char* name;
    } cases[] = {{2, 3, "T_Grnt4"},   {2, 12, "T_Stone3"},  {2, 20, "T_Stone21"},
                 {2, 9, "T_Grnt10"},  {2, 25, "T_Stone26"}, {2, 30, "PinkAlabaster"},
                 {2, 31, ""},         {0, 13, ""},          {1, 22, "Bright_Bronze"},
                 {7, 7, "Starfield"}, {3, 4, "Sandalwood"}};
    for (const auto& c : cases)
        EXPECT_EQ(modExportPOV::GetPredefinedTextureName(c.group, c.index), c.name)
            << c.group << "/" << c.index;
}

TEST_F(PovWriter, SceneFileRendersInPovRay) {
    AddTriangle("Tri", {0, 0, 0});
    const std::string text = Export();
    std::printf("%s", text.c_str());
    if (!HavePovRay()) GTEST_SKIP() << "no povray";
    const Render r = RenderFile(dir.file("scene.pov"));
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_EQ(r.messages.find("Parse Error"), std::string::npos) << r.messages;
    EXPECT_EQ(r.picture.size(), QSize(64, 48));
}

}  // namespace
}  // namespace formats::testing
