// Loading and saving a mesh of about 100,000 faces as a .x text file; files
// as exporters write them, split into frames and meshes: 45,000 vertices in
// 8 meshes, and 17 meshes that share one 512 x 512 texture against the same
// file without it.
#include <bench/Grid.h>
#include "rm/MeshBuilder.h"
#include "rm/Texture.h"
#include "rm/XFile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#ifdef ZINTRA_BENCH_ASSIMP
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#endif

namespace {

void BM_SaveText(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    QTemporaryDir dir;
    std::string path = dir.filePath("grid.x").toStdString();
    for (auto _ : state) m->Save(path);
    state.counters["faces"] = m->GetFaceCount();
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    QTemporaryDir dir;
    std::string path = dir.filePath("grid.x").toStdString();
    m->Save(path);
    for (auto _ : state) {
        rm::MeshBuilder back;
        back.Load(path);
        benchmark::DoNotOptimize(back.GetFaceCount());
    }
    state.counters["faces"] = m->GetFaceCount();
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    std::string text =
        rm::xfile::FormatText(rm::xfile::FromMeshBuilder(*m, rm::save::All), rm::save::All);
    for (auto _ : state) benchmark::DoNotOptimize(rm::xfile::Parse(text).meshes.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_GenerateNormals(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    for (auto _ : state) m->GenerateNormals(0.5f, rm::kGenerateNormalsUseCreaseAngle);
}
BENCHMARK(BM_GenerateNormals)->Unit(benchmark::kMillisecond);

// A text file of `meshes` grids of n x n quads (as triangles) after the
// open template declarations exporters write, each mesh in a frame of its
// own; with a texture name, every mesh's material names that file.
std::string ExporterFile(int meshes, int n, const std::string& texture) {
    std::string out =
        "xof 0303txt 0032\n"
        "template Frame {\n <3D82AB46-62DA-11cf-AB39-0020AF71E433>\n [...]\n}\n"
        "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n"
        " array Vector vertices[nVertices];\n DWORD nFaces;\n array MeshFace faces[nFaces];\n"
        " [...]\n}\n";
    auto grid = MakeGrid(n);
    auto plain = com::New<rm::Material>(0.0f);
    auto tex = com::New<rm::Texture>();
    tex->SetName(texture);
    for (int32_t f = 0; f < grid->GetFaceCount(); ++f) {
        grid->GetFace(f)->SetMaterial(plain.Get());
        if (!texture.empty()) grid->GetFace(f)->SetTexture(tex.Get());
    }
    std::string mesh =
        rm::xfile::FormatText(rm::xfile::FromMeshBuilder(*grid, rm::save::All), rm::save::All);
    mesh = mesh.substr(mesh.find("Mesh "));
    for (int i = 0; i < meshes; ++i) {
        out += "Frame Part" + std::to_string(i) +
               " {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, " +
               std::to_string(i) + ".0,0.0,0.0,1.0;; }\n" + mesh + "}\n";
    }
    return out;
}

struct ExporterFiles {
    ExporterFiles() {
        QImage image(512, 512, QImage::Format_RGB32);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                image.setPixel(x, y,
                               qRgb((x * 7 + y * 3) & 255, int(127 + 120 * std::sin(x * 0.05)),
                                    int(127 + 120 * std::cos(y * 0.07))));
        image.save(dir.filePath("wood.png"));
        Write("large.x", ExporterFile(8, 74, ""));  // 8 x 75 x 75 = 45,000 vertices
        Write("textured.x", ExporterFile(17, 12, "wood.png"));
        Write("untextured.x", ExporterFile(17, 12, ""));
        Write("small_textured.x", ExporterFile(17, 4, "wood.png"));
        Write("small_untextured.x", ExporterFile(17, 4, ""));
    }
    void Write(const char* name, const std::string& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

const ExporterFiles& Files() {
    static const ExporterFiles files;
    return files;
}

void BM_SplitExporterFile(benchmark::State& state, const char* name) {
    const std::string path = Files().Path(name);
    int32_t vertices = 0, meshes = 0;
    for (auto _ : state) {
        rm::xfile::Split s = rm::xfile::SplitFile(path);
        vertices = 0;
        for (const auto& m : s.meshes) vertices += m.mesh->GetVertexCount();
        meshes = int32_t(s.meshes.size());
    }
    state.counters["meshes"] = meshes;
    state.counters["vertices"] = vertices;
}
BENCHMARK_CAPTURE(BM_SplitExporterFile, large, "large.x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitExporterFile, shared_texture, "textured.x")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitExporterFile, untextured, "untextured.x")->Unit(benchmark::kMillisecond);
// Meshes so small that the one decode of the texture outweighs them.
BENCHMARK_CAPTURE(BM_SplitExporterFile, small_shared_texture, "small_textured.x")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitExporterFile, small_untextured, "small_untextured.x")
    ->Unit(benchmark::kMillisecond);

#ifdef ZINTRA_BENCH_ASSIMP
// The peer reading the same files (it reads no texture images).
void BM_AssimpReadFile(benchmark::State& state, const char* name) {
    const std::string path = Files().Path(name);
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene) state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK_CAPTURE(BM_AssimpReadFile, large, "large.x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssimpReadFile, shared_texture, "textured.x")->Unit(benchmark::kMillisecond);
#endif

// The one texture's decode alone.
void BM_DecodeTexture(benchmark::State& state) {
    const std::string path = Files().Path("wood.png");
    for (auto _ : state) benchmark::DoNotOptimize(rm::Texture::Load(path, {})->GetWidth());
}
BENCHMARK(BM_DecodeTexture)->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()
