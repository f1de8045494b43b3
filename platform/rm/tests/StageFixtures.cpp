#include "StageFixtures.h"

#include <rm/testing/GoldenImage.h>
#include "MeshFixtures.h"

Stage::Stage(int width, int height) {
    scene = engine.CreateFrame();
    camera = engine.CreateFrame(scene.Get());
    device = engine.CreateDeviceFromClipper(width, height);
    viewport = engine.CreateViewport(device.Get(), camera.Get(), 0, 0, width, height);
    device->SetRenderMode(rm::rendermode::BlendedTransparency | rm::rendermode::SortedTransparency |
                          rm::rendermode::ViewDependentSpecular);
    device->SetRenderThreads(1);
    scene->SetSceneBackground(0xff202030u);
    Look({0, 0, -5}, {0, 0, 1});
}

QImage Stage::Shoot() {
    viewport->Clear(rm::clear::All);
    viewport->Render(scene.Get());
    device->Update();
    return device->GetImage();
}

com::Ref<rm::Frame> Stage::AddFrame(rm::Frame* parent) {
    return engine.CreateFrame(parent ? parent : scene.Get());
}

com::Ref<rm::Light> Stage::AddLight(rm::LightType type, float level, const rm::Vector& direction) {
    auto frame = AddFrame();
    frame->SetOrientation(scene.Get(), direction, {0, 1, 0});
    auto light = engine.CreateLightRGB(type, level, level, level);
    frame->AddLight(light.Get());
    return light;
}

void Stage::Look(const rm::Vector& eye, const rm::Vector& direction) {
    camera->SetPosition(scene.Get(), eye.x, eye.y, eye.z);
    camera->SetOrientation(scene.Get(), direction, {0, 1, 0});
}

com::Ref<rm::MeshBuilder> MakeQuad(float h, float uvScale) {
    auto m = com::New<rm::MeshBuilder>();
    std::vector<rm::Vector> v = {{-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
    std::vector<int32_t> data = {4, 0, 1, 2, 3, 0};
    m->AddFaces(v, {}, data);
    m->SetTextureCoordinates(0, 0, 0);
    m->SetTextureCoordinates(1, uvScale, 0);
    m->SetTextureCoordinates(2, uvScale, uvScale);
    m->SetTextureCoordinates(3, 0, uvScale);
    return m;
}

com::Ref<rm::MeshBuilder> MakeSmoothCube(float h, const std::vector<rm::Color>& colours) {
    auto m = MakeCube();
    m->Scale(h, h, h);
    m->GenerateNormals(0, 0);
    for (int32_t f = 0; f < m->GetFaceCount(); ++f)
        m->GetFace(f)->SetColor(colours[size_t(f) % colours.size()]);
    return m;
}

QImage Checker(int cells, QRgb a, QRgb b, int size) {
    QImage img(cells * size, cells * size, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, ((x / size + y / size) & 1) ? b : a);
    return img;
}

Rgb PixelAt(const QImage& image, int x, int y) {
    QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

std::string CompareGolden(const QImage& picture, const std::string& name, int tolerance) {
    return rmtest::CompareWithReference(picture, name, "rm", "RM_UPDATE_GOLDENS", tolerance);
}
