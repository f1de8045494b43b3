// Rendering through frames: about 100,000 lit Gouraud triangles at 800 x 600,
// plain and textured, on the caller's thread alone and on the shared pool.
// The fps counter is frames per second (clear, render, update).
#include <bench/Grid.h>
#include "rm/Engine.h"

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <QImage>

namespace {

struct Scene {
    explicit Scene(bool textured) {
        scene = engine.CreateFrame();
        camera = engine.CreateFrame(scene.Get());
        camera->SetPosition(scene.Get(), 0, 0.3f, -2.4f);
        camera->SetOrientation(scene.Get(), {0, -0.12f, 1}, {0, 1, 0});
        mesh = MakeGrid(kGrid);
        mesh->SetColorRGB(0.8f, 0.85f, 1);
        mesh->GetFace(0)->GetMaterial()->SetSpecular(0.5f, 0.5f, 0.5f);  // shared by half the faces
        if (textured) {
            QImage image(256, 256, QImage::Format_RGB32);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    image.setPixel(x, y, ((x / 16 + y / 16) & 1) ? 0xfff0a030u : 0xfff0f0f0u);
            texture = engine.CreateTexture(image);
            mesh->SetTexture(texture.Get());
        }
        auto holder = engine.CreateFrame(scene.Get());
        holder->AddScale(CombineType::Replace, 2.4f, 2.4f, 2.4f);
        holder->AddTranslation(CombineType::After, -1.2f, -1.2f, 0);
        holder->AddRotation(CombineType::After, 1, 0, 0, -0.3f);
        holder->AddVisual(mesh.Get());
        auto sun = engine.CreateFrame(scene.Get());
        sun->SetOrientation(scene.Get(), {0.5f, -1, 1}, {0, 1, 0});
        sun->AddLight(engine.CreateLightRGB(rm::LightType::Directional, 0.9f, 0.9f, 0.9f).Get());
        scene->AddLight(engine.CreateLightRGB(rm::LightType::Ambient, 0.2f, 0.2f, 0.2f).Get());
        device = engine.CreateDeviceFromClipper(800, 600);
        device->SetRenderMode(19);
        viewport = engine.CreateViewport(device.Get(), camera.Get(), 0, 0, 800, 600);
        viewport->SetBack(100);
    }
    void Frame() {
        viewport->Clear(rm::clear::All);
        viewport->Render(scene.Get());
        device->Update();
    }
    using CombineType = rm::CombineType;
    rm::Engine engine;
    com::Ref<rm::Frame> scene, camera;
    com::Ref<rm::MeshBuilder> mesh;
    com::Ref<rm::Texture> texture;
    com::Ref<rm::Device> device;
    com::Ref<rm::Viewport> viewport;
};

// Arguments: textured (0 or 1), threads (1: the caller's alone; 0: the pool).
void BM_RenderGrid(benchmark::State& state) {
    Scene s(state.range(0) != 0);
    s.device->SetRenderThreads(int32_t(state.range(1)));
    s.Frame();
    for (auto _ : state) s.Frame();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["faces"] = s.mesh->GetFaceCount();
}
BENCHMARK(BM_RenderGrid)
    ->ArgNames({"textured", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A viewport pick at the centre and a ray pick through the grid.
void BM_PickGrid(benchmark::State& state) {
    Scene s(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.viewport->Pick(400, 300).size());
        benchmark::DoNotOptimize(s.scene->RayPick(nullptr, {{0, 0, 1}, {0, 0, -3}}, 0).size());
    }
}
BENCHMARK(BM_PickGrid)->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()
