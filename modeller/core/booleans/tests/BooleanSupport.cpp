/*
 * Test shapes are built here as plain point and corner lists, turned into one of two mesh forms,
 * and measured. A Shape goes through Indexed to become a modCSG::IndexedMesh or through ToMesh to
 * become a meshedit::Mesh, and each form has its own signed volume and edge pairing check.
 * Cylinder, Sphere and LShape wind their faces counterclockwise seen from outside; the sign of the
 * volumes and the pairing of edges rest on that order. The measures of an IndexedMesh pass over
 * deleted faces, which keep their slots in FaceList.
 */
#include "BooleanSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace booltest {

Shape Box(ZGXVector lo, ZGXVector hi) {
    Shape s;
    // The bits of i pick the corner: 1 for x, 2 for Y, 4 for Z. Point 5 is hi.x, lo.Y, hi.Z, and
    // kCubeSides has to number its corners the same way.
    for (int i = 0; i < 8; ++i)
        s.points.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.Y : lo.Y, i & 4 ? hi.Z : lo.Z});
    for (const auto& side : sgtest::kCubeSides)
        s.faces.push_back({side[0], side[1], side[2], side[3]});
    return s;
}

// Even points lie on z0 and odd ones on z1, so step i owns points 2i and 2i + 1. Outward faces
// need a positive radius and z0 below z1.
Shape Cylinder(float radius, float z0, float z1, int n) {
    Shape s;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const float x = float(radius * std::cos(a)), y = float(radius * std::sin(a));
        s.points.push_back({x, y, z0});
        s.points.push_back({x, y, z1});
    }
    std::vector<int32_t> bottom, top;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        s.faces.push_back({2 * i, 2 * j, 2 * j + 1, 2 * i + 1});
        // Bottom runs backwards so that its edges oppose those of the sides: for n = 4 it is 6, 4,
        // 2, 0, while top is 1, 3, 5, 7.
        bottom.push_back(2 * (n - 1 - i));
        top.push_back(2 * i + 1);
    }
    s.faces.push_back(bottom);
    s.faces.push_back(top);
    return s;
}

// Point 0 is the lower pole, then come rings - 1 circles of segments points, then the upper pole.
// It needs at least 2 rings; with exactly 2 the poles' triangles share one circle and the loop
// between circles adds nothing.
Shape Sphere(ZGXVector c, float r, int rings, int segments) {
    Shape s;
    s.points.push_back({c.x, c.Y, c.Z - r});
    for (int i = 1; i < rings; ++i) {
        const double t = M_PI * i / rings - M_PI / 2;
        for (int j = 0; j < segments; ++j) {
            const double a = 2 * M_PI * j / segments;
            s.points.push_back({float(c.x + r * std::cos(t) * std::cos(a)),
                                float(c.Y + r * std::cos(t) * std::sin(a)),
                                float(c.Z + r * std::sin(t))});
        }
    }
    s.points.push_back({c.x, c.Y, c.Z + r});
    const int top = int(s.points.size()) - 1;
    // The remainder closes each circle: with 8 segments, at(2, 8) is 9, the same point as at(2,
    // 0).
    auto at = [&](int ring, int j) { return 1 + (ring - 1) * segments + (j % segments); };
    for (int j = 0; j < segments; ++j) {
        s.faces.push_back({0, at(1, j + 1), at(1, j)});
        s.faces.push_back({top, at(rings - 1, j), at(rings - 1, j + 1)});
    }
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            s.faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            s.faces.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    return s;
}

Shape LShape() {
    // The outline (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) at z 0 and 1.
    const float xy[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    Shape s;
    for (int z = 0; z < 2; ++z)
        for (const auto& p : xy) s.points.push_back({p[0], p[1], float(z)});
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        s.faces.push_back({i, j, j + 6, i + 6});
    }
    // Top and bottom as two convex quads each.
    s.faces.push_back({6, 7, 8, 9});
    // The outline turns inward at (1,1), so both caps are split along the line from there to
    // (0,0), which keeps each quad convex for fanning.
    s.faces.push_back({6, 9, 10, 11});
    s.faces.push_back({3, 2, 1, 0});
    s.faces.push_back({5, 4, 3, 0});
    return s;
}

// A strip with a half turn, open along its rim and with no consistent facing.
Shape Band(int n) {
    Shape s;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, twist = a / 2;
        for (const double w : {-0.3, 0.3}) {
            const double r = 2 + w * std::cos(twist);
            s.points.push_back(
                {float(r * std::cos(a)), float(r * std::sin(a)), float(w * std::sin(twist))});
        }
    }
    for (int i = 0; i < n; ++i) {
        // After a full round twist is pi, which swaps the two rim points. The last quad thus runs
        // 1 to 0, as the first quad does too, so that directed edge occurs twice.
        const int j = (i + 1) % n;
        // The last quad joins the first edge turned over.
        const int a = j == 0 ? 1 : 2 * j, b = j == 0 ? 0 : 2 * j + 1;
        s.faces.push_back({2 * i, a, b, 2 * i + 1});
    }
    return s;
}

Shape Reversed(Shape s) {
    for (auto& f : s.faces) std::reverse(f.begin(), f.end());
    return s;
}

// Faces of more than over corners become triangles around their first corner, a quad giving
// (0,1,2) and (0,2,3). The points stay as they are, and the split suits convex faces.
Shape Fanned(Shape s, size_t over) {
    std::vector<std::vector<int32_t>> faces;
    for (const auto& f : s.faces) {
        if (f.size() <= over) {
            faces.push_back(f);
            continue;
        }
        for (size_t k = 1; k + 1 < f.size(); ++k) faces.push_back({f[0], f[k], f[k + 1]});
    }
    s.faces = std::move(faces);
    return s;
}

// Corner numbers are taken over unchanged, so each point must get the index of its place in
// points.
modCSG::IndexedMesh Indexed(const std::vector<ZGXVector>& points,
                            const std::vector<std::vector<int32_t>>& faces, bool check) {
    modCSG::IndexedMesh m;
    for (const auto& p : points)
        modIndex::IndexPoint(p, m.PointList, m.PointListCount, m.PointHash);
    for (const auto& f : faces) {
        modCSG::IndexedFace face;
        // InitFace takes the last corner's index, not the count: 2 for a triangle.
        modZTRMesh::InitFace(face, int32_t(f.size()) - 1);
        face.PointList.assign(f.begin(), f.end());
        modZTRMesh::AddFace(m, face, check);
    }
    modZTRMesh::ComputeBounds(m);
    return m;
}

int32_t LiveFaces(const modCSG::IndexedMesh& m) {
    int32_t n = 0;
    for (const auto& f : m.FaceList) n += f.Deleted ? 0 : 1;
    return n;
}

// A deleted face gives an empty list, so entry i still belongs to face i.
std::vector<std::vector<int32_t>> FaceCorners(const modCSG::IndexedMesh& m) {
    std::vector<std::vector<int32_t>> all;
    for (const auto& f : m.FaceList)
        all.push_back(f.Deleted ? std::vector<int32_t>{}
                                : std::vector<int32_t>(f.PointList.begin(), f.PointList.end()));
    return all;
}

com::Ref<meshedit::Mesh> ToMesh(meshedit::SceneGraph& sg, const Shape& s) {
    return plugtest::MakeMesh(sg, s.points, s.faces);
}

// Sums signed tetrahedra from the origin over a fan of each face. The result is independent of the
// origin only for a closed mesh, and turns negative when the faces are reversed; LShape gives 3.
double Volume(meshedit::Mesh& mesh) {
    const auto points = plugtest::AllPoints(mesh);
    double v = 0;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const auto c = plugtest::Corners(mesh, f);
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const auto& a = points[size_t(c[0])];
            const auto& b = points[size_t(c[k])];
            const auto& d = points[size_t(c[k + 1])];
            v += (double(a.x) * (double(b.Y) * d.Z - double(b.Z) * d.Y) -
                  double(a.Y) * (double(b.x) * d.Z - double(b.Z) * d.x) +
                  double(a.Z) * (double(b.x) * d.Y - double(b.Y) * d.x)) /
                 6;
        }
    }
    return v;
}

// Empty when each directed edge is used once and its reverse once. A lone edge from 3 to 5 reads
// "edge 3-5 used 1 times, back 0; ".
std::string EdgeUseFault(meshedit::Mesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, int> uses;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const auto c = plugtest::Corners(mesh, f);
        for (size_t k = 0; k < c.size(); ++k) ++uses[{c[k], c[(k + 1) % c.size()]}];
    }
    std::ostringstream fault;
    for (const auto& [edge, n] : uses) {
        auto back = uses.find({edge.second, edge.first});
        if (n != 1 || back == uses.end() || back->second != 1) {
            fault << "edge " << edge.first << "-" << edge.second << " used " << n << " times, back "
                  << (back == uses.end() ? 0 : back->second) << "; ";
            // Keeps the message short on a badly broken mesh; the text ends soon after 300
            // characters.
            if (fault.tellp() > 300) break;
        }
    }
    return fault.str();
}

double IndexedVolume(const modCSG::IndexedMesh& m) {
    double v = 0;
    for (const auto& f : m.FaceList) {
        if (f.Deleted) continue;
        const auto& a = m.PointList[size_t(f.PointList[0])];
        for (size_t k = 1; k + 1 < f.PointList.size(); ++k) {
            const auto& b = m.PointList[size_t(f.PointList[k])];
            const auto& c = m.PointList[size_t(f.PointList[k + 1])];
            v += (double(a.x) * (double(b.Y) * c.Z - double(b.Z) * c.Y) -
                  double(a.Y) * (double(b.x) * c.Z - double(b.Z) * c.x) +
                  double(a.Z) * (double(b.x) * c.Y - double(b.Y) * c.x)) /
                 6;
        }
    }
    return v;
}

// The least height over the longest side, from the first three corners of each live face, so it
// fits triangle meshes. Sides 3, 4, 5 give 12 / 5 = 2.4; without live faces 1e300 comes back.
double Thinnest(const modCSG::IndexedMesh& m) {
    double least = 1e300;
    for (const auto& f : m.FaceList) {
        if (f.Deleted) continue;
        const auto& a = m.PointList[size_t(f.PointList[0])];
        const auto& b = m.PointList[size_t(f.PointList[1])];
        const auto& c = m.PointList[size_t(f.PointList[2])];
        const double u[3] = {double(b.x) - a.x, double(b.Y) - a.Y, double(b.Z) - a.Z};
        const double w[3] = {double(c.x) - a.x, double(c.Y) - a.Y, double(c.Z) - a.Z};
        const double area2 = std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                        u[0] * w[1] - u[1] * w[0]);
        const double longest = std::max({std::hypot(u[0], u[1], u[2]), std::hypot(w[0], w[1], w[2]),
                                         std::hypot(w[0] - u[0], w[1] - u[1], w[2] - u[2])});
        least = std::min(least, area2 / longest);
    }
    return least;
}

bool EdgesPaired(const modCSG::IndexedMesh& m) {
    std::set<std::pair<int32_t, int32_t>> edges;
    // A failed insert means two faces run along the edge in the same direction, which no reverse
    // edge can make up for. A mesh without live faces passes.
    for (const auto& c : FaceCorners(m))
        for (size_t k = 0; k < c.size(); ++k)
            if (!edges.insert({c[k], c[(k + 1) % c.size()]}).second) return false;
    return std::all_of(edges.begin(), edges.end(), [&](const auto& e) {
        return edges.count({e.second, e.first}) == 1;
    });
}

}  // namespace booltest
