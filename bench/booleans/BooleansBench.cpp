// Boolean operations of a 10,000-triangle sphere and a 10,000-triangle torus
// crossing it, and of two overlapping 1,000-triangle spheres: the time of
// each operation (one thread), whether its result is closed (every edge used
// once each way), and its volume beside the volume and time of a
// corefinement on the same triangles.
#include <bench/BenchMeshes.h>
#include <booleans/modCSG.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#ifdef ZINTRA_BOOLEANS_REFERENCE
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

using meshedit::ZGXVector;

// Every face's corners, in order.
std::vector<std::vector<int32_t>> Faces(meshedit::Mesh& mesh) {
    std::vector<std::vector<int32_t>> faces;
    const auto g = meshedit::ReadMeshGeometry(mesh);
    const auto stride = size_t(g.Stride());
    size_t p = 0;
    for (int32_t f = 0; g.pointCount > 0 && f < mesh.GetFaceCount(); ++f) {
        const int32_t n = g.data[p++];
        std::vector<int32_t> corners;
        for (int32_t k = 0; k < n; ++k, p += stride) corners.push_back(g.data[p]);
        faces.push_back(std::move(corners));
    }
    return faces;
}

bool Closed(meshedit::Mesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, int> uses;
    for (const auto& c : Faces(mesh))
        for (size_t k = 0; k < c.size(); ++k) ++uses[{c[k], c[(k + 1) % c.size()]}];
    for (const auto& [e, n] : uses)
        if (n != 1 || !uses.count({e.second, e.first}) || uses.at({e.second, e.first}) != 1)
            return false;
    return true;
}

double Volume(meshedit::Mesh& mesh) {
    std::vector<ZGXVector> points;
    int32_t count = mesh.GetPointCount();
    mesh.GetPoints(0, count, points);
    double v = 0;
    for (const auto& c : Faces(mesh))
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const auto &a = points[size_t(c[0])], &b = points[size_t(c[k])],
                       &d = points[size_t(c[k + 1])];
            v += (double(a.x) * (double(b.Y) * d.Z - double(b.Z) * d.Y) -
                  double(a.Y) * (double(b.x) * d.Z - double(b.Z) * d.x) +
                  double(a.Z) * (double(b.x) * d.Y - double(b.Y) * d.x)) /
                 6;
        }
    return v;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

#ifdef ZINTRA_BOOLEANS_REFERENCE
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Surface = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

Surface ToSurface(meshedit::Mesh& mesh) {
    Surface s;
    std::vector<ZGXVector> points;
    int32_t count = mesh.GetPointCount();
    mesh.GetPoints(0, count, points);
    std::vector<Surface::Vertex_index> v;
    for (const auto& p : points) v.push_back(s.add_vertex({p.x, p.Y, p.Z}));
    for (const auto& c : Faces(mesh)) s.add_face(v[size_t(c[0])], v[size_t(c[1])], v[size_t(c[2])]);
    return s;
}

// The reference volume of code 0, 1 or 2, and its time in ms; NaN when the
// reference refuses.
double Reference(const Surface& target, const Surface& tool, int32_t code, double& ms) {
    Surface a = target, b = tool, out;
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    if (code == 0) done = PMP::corefine_and_compute_union(a, b, out);
    if (code == 1) done = PMP::corefine_and_compute_intersection(a, b, out);
    if (code == 2) done = PMP::corefine_and_compute_difference(a, b, out);
    ms = Since(start);
    return done ? double(PMP::volume(out)) : std::nan("");
}
#endif

// Every operation on the pair, each beside the reference where it has one.
void RunPair(const com::Ref<meshedit::Mesh>& a, const com::Ref<meshedit::Mesh>& b) {
    std::printf("target %d faces, tool %d faces\n", a->GetFaceCount(), b->GetFaceCount());
#ifdef ZINTRA_BOOLEANS_REFERENCE
    const Surface refTarget = ToSurface(*a), refTool = ToSurface(*b);
#endif
    const char* names[] = {"union", "intersection", "subtraction", "blend", "bridge"};
    for (int32_t code = 0; code <= 4; ++code) {
        std::printf("%-13s", names[code]);
        const auto start = std::chrono::steady_clock::now();
        double volume = std::nan("");
        try {
            auto result = modCSG::ApplyObjectOperation(nullptr, a, nullptr, b, code, 0.5f, false);
            const double ms = Since(start);
            volume = Volume(*result);
            std::printf(" %8.1f ms  %6d faces  closed %-3s  volume %.5f", ms,
                        result->GetFaceCount(), Closed(*result) ? "yes" : "no", volume);
        } catch (const com::Error& e) {
            std::printf(" %8.1f ms  failed: %s", Since(start), e.Description().c_str());
        }
#ifdef ZINTRA_BOOLEANS_REFERENCE
        if (code <= 2) {
            double ms = 0;
            const double reference = Reference(refTarget, refTool, code, ms);
            std::printf("  | reference %8.1f ms  volume %.5f", ms, reference);
            if (std::isfinite(volume))
                std::printf(
                    "  off %.3f%%%s", 100 * std::fabs(volume - reference) / reference,
                    std::fabs(volume - reference) <= 0.005 * reference ? "" : " (over 0.5%)");
        }
#endif
        std::printf("\n");
    }
}

}  // namespace

int main() {
    auto& sg = meshedit::SharedSceneGraph();
    // 2 x 100 x 50 = 10,000 triangles each: a sphere and a torus crossing it.
    RunPair(benchmesh::UVSphere(sg, {3, 0, 0}, 1.5f, 51, 100), benchmesh::Torus(sg, 100, 50, true));
    // Two 1,000-triangle spheres overlapping.
    RunPair(benchmesh::UVSphere(sg, {0, 0, 0}, 1, 21, 25),
            benchmesh::UVSphere(sg, {0.6f, 0.3f, 0.2f}, 1, 21, 25));
}
