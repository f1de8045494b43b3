// Frames per second of the software renderer: a rolling terrain of about
// 100k lit Gouraud triangles at 800 x 600, plain and textured, on one thread
// and on the library's pool.
//   raster_bench [frames] [image.ppm]   (the image: the last textured frame)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rm/raster/Render.h"

using namespace rm::raster;

namespace {

constexpr int kGrid = 224;  // 224 x 224 quads = 100,352 triangles

Mesh Terrain(bool textured, const Texture* tex) {
    Mesh m;
    auto height = [](float x, float z) {
        return 0.6f * std::sin(x * 0.9f) * std::cos(z * 0.7f) +
               0.25f * std::sin(x * 2.3f + z * 1.7f);
    };
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i) {
            float x = -10 + 20.0f * i / kGrid, z = -10 + 20.0f * j / kGrid;
            Vertex v;
            v.position = {x, height(x, z), z};
            const float e = 0.01f;
            float dx = (height(x + e, z) - height(x - e, z)) / (2 * e);
            float dz = (height(x, z + e) - height(x, z - e)) / (2 * e);
            v.normal = Normalize({-dx, 1, -dz});
            v.u = float(i) / 16;
            v.v = float(j) / 16;
            m.vertices.push_back(v);
        }
    if (textured) m.textures.push_back(tex);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            uint32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
            // Clockwise seen from above (the front side, left-handed).
            for (auto tri : {std::vector<uint32_t>{a, c, d}, std::vector<uint32_t>{a, d, b}}) {
                Face f;
                f.first = uint32_t(m.indices.size());
                f.count = 3;
                f.color = {0.55f + 0.4f * float(i % 7) / 7, 0.7f, 0.45f, 1};
                f.texture = textured ? 0 : -1;
                m.indices.insert(m.indices.end(), tri.begin(), tri.end());
                m.faces.push_back(f);
            }
        }
    return m;
}

double Fps(Renderer& r, Target& t, const View& v, const Scene& s, const RenderSettings& rs,
           int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames + 2; ++i) {
        auto start = std::chrono::steady_clock::now();
        t.Clear(ClearTarget | ClearZBuffer, 0x203040);
        r.Render(t, v, s, rs);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (i >= 2) times.push_back(ms);  // the first frames warm caches and the pool
    }
    std::sort(times.begin(), times.end());
    return 1000.0 / times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<uint32_t> texels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texels[y * 256 + x] = ((x / 32 + y / 32) & 1) ? 0xffe0c080u : 0xff806040u;
    Texture tex(256, 256, texels);

    View view;
    view.viewport = {0, 0, 800, 600};
    view.camera = Matrix4::LookTo({0, 5, -11}, {0, -0.45f, 1}, {0, 1, 0});
    view.back = 100;
    std::vector<Light> lights(3);
    lights[0].type = LightType::Ambient;
    lights[0].color = {0.2f, 0.2f, 0.2f};
    lights[1].direction = {0.4f, -1, 0.6f};
    lights[2].type = LightType::Point;
    lights[2].position = {0, 2, 0};
    lights[2].color = {0.6f, 0.5f, 0.3f};
    lights[2].linear = 0.2f;

    Target target(800, 600);
    Renderer renderer;
    std::printf("raster_bench: 800 x 600, %d triangles, median of %d frames\n", 2 * kGrid * kGrid,
                frames);
    for (bool textured : {false, true}) {
        Mesh mesh = Terrain(textured, &tex);
        DrawItem item;
        item.mesh = &mesh;
        Scene scene;
        scene.items = &item;
        scene.itemCount = 1;
        scene.lights = lights.data();
        scene.lightCount = lights.size();
        for (int threads : {1, 0}) {
            RenderSettings rs;
            rs.threads = threads;
            double fps = Fps(renderer, target, view, scene, rs, frames);
            std::printf("%-22s %-16s %8.1f fps\n",
                        textured ? "lit Gouraud textured" : "lit Gouraud",
                        threads == 1 ? "single-thread" : "multi-thread", fps);
        }
    }
    if (argc > 2) {
        if (FILE* f = std::fopen(argv[2], "wb")) {
            std::fprintf(f, "P6\n800 600\n255\n");
            for (int i = 0; i < 800 * 600; ++i) {
                uint32_t p = target.Pixels()[i];
                unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                std::fwrite(rgb, 1, 3, f);
            }
            std::fclose(f);
        }
    }
    return 0;
}
