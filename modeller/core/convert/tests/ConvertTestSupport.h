// Models for the converter's tests: OBJ files written here, read through the
// model library as the converter reads them.
#pragma once

#include <convert/FromLibrary.h>
#include <convert/Model.h>
#include <convert/ShownFaces.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace convert::testing {

inline std::filesystem::path FreshFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zconvert-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The OBJ file as the converter sees it.
inline Model LoadObj(const std::filesystem::path& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), aiProcess_JoinIdenticalVertices);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    return scene ? FromLibraryScene(*scene, path.parent_path().string()) : Model{};
}

// Any file the model library reads, as the converter sees it.
inline Model ReadByLibrary(const std::filesystem::path& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    EXPECT_NE(scene, nullptr) << path << ": " << importer.GetErrorString();
    return scene ? FromLibraryScene(*scene, "") : Model{};
}

// Calls `triangle(a, b, c)` with the corners of every face fanned from its
// first corner.
template <typename Triangle>
void ForEachTriangle(const Model& m, Triangle&& triangle) {
    for (const Object& o : m.objects)
        for (const Face& f : o.faces)
            for (size_t t = 1; t + 1 < f.points.size(); ++t)
                triangle(o.points[f.points[0]], o.points[f.points[t]], o.points[f.points[t + 1]]);
}

// Five primitives: a box of quads, a pyramid with a square base, a cylinder
// and a cone with 16-sided caps, a UV sphere with triangle fans at the poles.
inline std::string PrimitivesObj() {
    std::string s = "mtllib prims.mtl\n";
    int base = 1;
    auto v = [&](double x, double y, double z) {
        s += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
    };
    auto f = [&](std::initializer_list<int> idx) {
        s += "f";
        for (int i : idx) s += " " + std::to_string(base + i);
        s += "\n";
    };
    s += "g Box\nusemtl Red\n";
    for (int i = 0; i < 8; ++i) v(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    f({0, 2, 3, 1}), f({4, 5, 7, 6}), f({0, 1, 5, 4}), f({2, 6, 7, 3}), f({0, 4, 6, 2}),
        f({1, 3, 7, 5});
    base += 8;
    s += "g Pyramid\nusemtl Green\n";
    v(3, 0, -1), v(5, 0, -1), v(5, 0, 1), v(3, 0, 1), v(4, 2, 0);
    f({0, 1, 2, 3}), f({0, 4, 1}), f({1, 4, 2}), f({2, 4, 3}), f({3, 4, 0});
    base += 5;
    const int n = 16;
    s += "g Cylinder\nusemtl Blue\n";
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        v(8 + std::cos(a), 0, std::sin(a)), v(8 + std::cos(a), 3, std::sin(a));
    }
    for (int i = 0; i < n; ++i) f({2 * i, 2 * ((i + 1) % n), 2 * ((i + 1) % n) + 1, 2 * i + 1});
    s += "f";
    for (int i = n - 1; i >= 0; --i) s += " " + std::to_string(base + 2 * i);
    s += "\nf";
    for (int i = 0; i < n; ++i) s += " " + std::to_string(base + 2 * i + 1);
    s += "\n";
    base += 2 * n;
    s += "g Cone\nusemtl Red\n";
    for (int i = 0; i < n; ++i) v(-4 + std::cos(2 * M_PI * i / n), 0, std::sin(2 * M_PI * i / n));
    v(-4, 2.5, 0);
    for (int i = 0; i < n; ++i) f({i, n, (i + 1) % n});
    s += "f";
    for (int i = 0; i < n; ++i) s += " " + std::to_string(base + i);
    s += "\n";
    base += n + 1;
    s += "g Sphere\nusemtl Green\n";
    const int rings = 8, segs = 12;
    v(0, 6, 0);
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < segs; ++k) {
            const double t = M_PI * r / rings, p = 2 * M_PI * k / segs;
            v(std::sin(t) * std::cos(p), 5 + std::cos(t), std::sin(t) * std::sin(p));
        }
    v(0, 4, 0);
    const int south = 1 + (rings - 1) * segs;
    for (int k = 0; k < segs; ++k) f({0, 1 + (k + 1) % segs, 1 + k});
    for (int r = 0; r < rings - 2; ++r)
        for (int k = 0; k < segs; ++k) {
            const int a = 1 + r * segs + k, b = 1 + r * segs + (k + 1) % segs;
            f({a, b, b + segs, a + segs});
        }
    for (int k = 0; k < segs; ++k)
        f({south, 1 + (rings - 2) * segs + k, 1 + (rings - 2) * segs + (k + 1) % segs});
    return s;
}

inline std::string PrimitivesMtl() {
    return "newmtl Red\nKd 0.9 0.1 0.1\nnewmtl Green\nKd 0.1 0.8 0.2\nKs 0.5 0.5 0.5\n"
           "newmtl Blue\nKd 0.1 0.2 0.9\nd 0.5\n";
}

// A 100 by 100 grid of textured quads, gently waved: 10 000 faces.
inline std::string GridObj() {
    std::string s = "g Grid\n";
    const int n = 100;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            s += "v " + std::to_string(i * 0.1) + " " + std::to_string(std::sin(i * 0.3) * 0.2) +
                 " " + std::to_string(j * 0.1) + "\nvt " + std::to_string(i / double(n)) + " " +
                 std::to_string(j / double(n)) + "\n";
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
            s += "f " + std::to_string(a) + "/" + std::to_string(a) + " " + std::to_string(d) +
                 "/" + std::to_string(d) + " " + std::to_string(c) + "/" + std::to_string(c) + " " +
                 std::to_string(b) + "/" + std::to_string(b) + "\n";
        }
    return s;
}

// The shared test model of assimp's test files (textured).
inline const std::filesystem::path kSpider = "/usr/share/assimp/models/OBJ/spider.obj";

// The export table's sources written into `folder`: the primitives, assimp's
// spider and the 10,000-face grid (the caller checks that the spider exists).
inline std::vector<std::filesystem::path> ExportSources(const std::filesystem::path& folder) {
    WriteText(folder / "prims.obj", PrimitivesObj());
    WriteText(folder / "prims.mtl", PrimitivesMtl());
    WriteText(folder / "grid.obj", GridObj());
    return {folder / "prims.obj", kSpider, folder / "grid.obj"};
}

// Triangles once every polygon is fanned.
inline size_t Triangles(const Model& m) {
    size_t n = 0;
    for (const Object& o : m.objects)
        for (const Face& f : o.faces) n += f.points.size() >= 3 ? f.points.size() - 2 : 0;
    return n;
}

// The triangles of the faces' fans that span an area: those a writer of
// triangles keeps.
inline size_t SolidTriangles(const Model& m) {
    size_t n = 0;
    for (const Object& o : m.objects)
        for (const Face& f : o.faces)
            for (size_t i = 1; i + 1 < f.points.size(); ++i)
                n += SpansArea(o.points[f.points[0]], o.points[f.points[i]],
                               o.points[f.points[i + 1]]);
    return n;
}

inline size_t FaceCount(const Model& m) {
    size_t n = 0;
    for (const Object& o : m.objects) n += o.faces.size();
    return n;
}

// The volume the faces enclose, positive when they face outwards.
inline double SignedVolume(const Model& m) {
    double v = 0;
    ForEachTriangle(m, [&v](const Vec3& a, const Vec3& b, const Vec3& c) {
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
              a[2] * (b[0] * c[1] - b[1] * c[0])) /
             6;
    });
    return v;
}

// A model read from another program's file: its face count, its box (to
// 1e-6) and, for a closed one, faces that point outwards.
inline void ExpectShape(const Model& m, size_t faces, const Vec3& low, const Vec3& high,
                        bool closed) {
    EXPECT_EQ(FaceCount(m), faces);
    Vec3 lo{}, hi{};
    ASSERT_TRUE(Bounds(m, lo, hi));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], low[i], 1e-6) << i;
        EXPECT_NEAR(hi[i], high[i], 1e-6) << i;
    }
    if (closed) EXPECT_GT(SignedVolume(m), 0);
}

// Why `read` refuses the file; a failure when it reads it.
template <typename Reader>
std::string Refusal(const std::filesystem::path& file, Reader&& read) {
    try {
        read(file.string());
        ADD_FAILURE() << file << " read without complaint";
    } catch (const BadFile& e) {
        return e.what();
    }
    return {};
}

// Every cut of `text` (each fifth byte), written to `file`, reads or is
// refused as a bad file: never worse.
template <typename Reader>
void ReadsOrRefusesEveryCut(const std::filesystem::path& file, const std::string& text,
                            Reader&& read) {
    for (size_t at = 0; at < text.size(); at += 5) {
        WriteText(file, text.substr(0, at));
        try {
            read(file.string());
        } catch (const BadFile&) {
        }
    }
}

inline double Diagonal(const Vec3& low, const Vec3& high) {
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) +
                     (high[1] - low[1]) * (high[1] - low[1]) +
                     (high[2] - low[2]) * (high[2] - low[2]));
}

}  // namespace convert::testing
