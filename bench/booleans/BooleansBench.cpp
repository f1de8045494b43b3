// Boolean operations of a 10,000-triangle sphere and a 10,000-triangle torus
// crossing it: the time of each operation (one thread) and whether its
// result is closed (every edge used once each way).
#include <bench/BenchMeshes.h>
#include <booleans/modCSG.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using meshedit::ZGXVector;

com::Ref<meshedit::Mesh> Sphere(meshedit::SceneGraph& sg, ZGXVector c, float r, int rings,
                                int segments) {
    std::vector<ZGXVector> points{{c.x, c.Y, c.Z - r}};
    for (int i = 1; i < rings; ++i) {
        const double t = M_PI * i / rings - M_PI / 2;
        for (int j = 0; j < segments; ++j) {
            const double a = 2 * M_PI * j / segments;
            points.push_back({float(c.x + r * std::cos(t) * std::cos(a)),
                              float(c.Y + r * std::cos(t) * std::sin(a)),
                              float(c.Z + r * std::sin(t))});
        }
    }
    points.push_back({c.x, c.Y, c.Z + r});
    const int top = int(points.size()) - 1;
    auto at = [&](int ring, int j) { return 1 + (ring - 1) * segments + (j % segments); };
    std::vector<int32_t> data;
    auto face = [&](int a, int b, int d) { data.insert(data.end(), {3, a, b, d}); };
    for (int j = 0; j < segments; ++j) {
        face(0, at(1, j + 1), at(1, j));
        face(top, at(rings - 1, j), at(rings - 1, j + 1));
    }
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            face(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            face(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    data.push_back(0);
    auto mesh = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    return mesh;
}

bool Closed(meshedit::Mesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, int> uses;
    const auto g = meshedit::ReadMeshGeometry(mesh);
    size_t p = 0;
    for (int32_t f = 0; g.pointCount > 0 && f < mesh.GetFaceCount(); ++f) {
        const int32_t n = g.data[p++];
        for (int32_t k = 0; k < n; ++k)
            ++uses[{g.data[p + size_t(k) * size_t(g.Stride())],
                    g.data[p + size_t((k + 1) % n) * size_t(g.Stride())]}];
        p += size_t(n) * size_t(g.Stride());
    }
    for (const auto& [e, n] : uses)
        if (n != 1 || !uses.count({e.second, e.first}) || uses.at({e.second, e.first}) != 1)
            return false;
    return true;
}

}  // namespace

int main() {
    auto& sg = meshedit::SharedSceneGraph();
    // 2 x 100 x 49 + 200 = 10,000 triangles; the torus 100 x 50 quads as triangles.
    auto sphere = Sphere(sg, {3, 0, 0}, 1.5f, 50, 100);
    auto torus = benchmesh::Torus(sg, 100, 50, true);
    std::printf("sphere %d faces, torus %d faces\n", sphere->GetFaceCount(), torus->GetFaceCount());
    const char* names[] = {"union", "intersection", "subtraction", "blend", "bridge"};
    for (int32_t code = 0; code <= 4; ++code) {
        const auto start = std::chrono::steady_clock::now();
        try {
            auto result =
                modCSG::ApplyObjectOperation(nullptr, sphere, nullptr, torus, code, 0.5f, false);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            std::printf("%-13s %8.1f ms  %6d faces  closed %s\n", names[code], ms,
                        result->GetFaceCount(), Closed(*result) ? "yes" : "no");
        } catch (const com::Error& e) {
            std::printf("%-13s failed: %s\n", names[code], e.Description().c_str());
        }
    }
}
