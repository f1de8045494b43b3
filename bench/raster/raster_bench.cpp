// Frames per second of the software renderer: a rolling terrain of about
// 100k lit Gouraud triangles at 800 x 600, plain and textured, on one thread
// and on the library's pool, beside the same scene drawn by Mesa's llvmpipe
// on one thread. Exits 2 when ours on one thread is slower than the peer.
//   raster_bench [frames] [image.ppm]   (the image: the last textured frame)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "rm/raster/Render.h"

#ifdef RASTER_BENCH_PEER
#include "LlvmpipePeer.h"
#endif

using namespace rm::raster;

namespace {

constexpr int kGrid = 224;  // 224 x 224 quads = 100,352 triangles
constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kClear = 0x203040;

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

struct Stats {
    double median = 0, min = 0, max = 0;  // fps
};

// Frame times in ms to frame rates; the first two frames warm caches and pools.
template <class F>
Stats Measure(int frames, F&& frame) {
    std::vector<double> fps;
    for (int i = 0; i < frames + 2; ++i) {
        const double ms = frame();
        if (i >= 2) fps.push_back(1000.0 / ms);
    }
    std::sort(fps.begin(), fps.end());
    return {fps[fps.size() / 2], fps.front(), fps.back()};
}

double Ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void Print(const char* scene, const char* who, const Stats& s) {
    std::printf("%-22s %-24s %8.1f fps  (min %6.1f, max %6.1f)\n", scene, who, s.median, s.min,
                s.max);
}

// Mean difference per channel (0..255) of two pictures of the same size.
double MeanDifference(const uint32_t* a, const uint32_t* b, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff));
    return sum / (3.0 * double(n));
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
    view.viewport = {0, 0, kWidth, kHeight};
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

    Target target(kWidth, kHeight);
    Renderer renderer;
    std::printf("raster_bench: %d x %d, %d triangles, median of %d frames\n", kWidth, kHeight,
                2 * kGrid * kGrid, frames);

#ifdef RASTER_BENCH_PEER
    std::string why;
    std::unique_ptr<rasterbench::LlvmpipePeer> peer =
        rasterbench::LlvmpipePeer::Open(kWidth, kHeight, why);
    if (peer)
        std::printf("peer: %s, one thread\n", peer->Renderer().c_str());
    else
        std::printf("peer skipped: %s\n", why.c_str());
#else
    std::printf("peer skipped: built without EGL and OpenGL\n");
#endif

    bool slower = false;
    for (bool textured : {false, true}) {
        const char* name = textured ? "lit Gouraud textured" : "lit Gouraud";
        Mesh mesh = Terrain(textured, &tex);
        DrawItem item;
        item.mesh = &mesh;
        Scene scene;
        scene.items = &item;
        scene.itemCount = 1;
        scene.lights = lights.data();
        scene.lightCount = lights.size();
        Stats ours[2];
        for (int threads : {1, 0}) {
            RenderSettings rs;
            rs.threads = threads;
            ours[threads == 1 ? 0 : 1] = Measure(frames, [&] {
                const auto start = std::chrono::steady_clock::now();
                target.Clear(ClearTarget | ClearZBuffer, kClear);
                renderer.Render(target, view, scene, rs);
                return Ms(start);
            });
        }
        Print(name, "ours, one thread", ours[0]);
        Print(name, "ours, pool", ours[1]);
#ifdef RASTER_BENCH_PEER
        if (peer) {
            peer->Load(mesh, view, lights, textured ? &tex : nullptr);
            const Stats theirs = Measure(frames, [&] { return peer->Frame(kClear); });
            Print(name, "llvmpipe, one thread", theirs);
            const std::vector<uint32_t> picture = peer->Pixels();
            std::printf("%-22s pictures differ by %.2f of 255 per channel on average\n", "",
                        MeanDifference(picture.data(), target.Pixels(), picture.size()));
            if (ours[0].median < theirs.median) slower = true;
        }
#endif
    }
    if (argc > 2) {
        if (FILE* f = std::fopen(argv[2], "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                uint32_t p = target.Pixels()[i];
                unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                std::fwrite(rgb, 1, 3, f);
            }
            std::fclose(f);
        }
    }
    if (slower) {
        std::printf("ours on one thread is slower than llvmpipe on one thread\n");
        return 2;
    }
    return 0;
}
