// Closing open edges with the edges filed by position gives, face for face,
// the triangles of the plain search over every edge in order.
#include "GeometrySupport.h"

#include <meshedit/modSolidify.h>
#include <meshedit/modVector.h>

#include <algorithm>
#include <random>

namespace {

using namespace geomtest;
using modSolidify::Edge;

// The plain search: every pair of edges tried in order, from the first edge
// again after each triangle.
std::vector<std::vector<int32_t>> PlainClose(const std::vector<ZGXVector>& points,
                                             const std::vector<std::vector<int32_t>>& faces,
                                             std::vector<Edge> edges) {
    // Points are compared by position within the tolerance of VectorEquals, so two different
    // indexes can count as the same point.
    auto eq = [](const ZGXVector& a, const ZGXVector& b) { return modVector::VectorEquals(a, b); };
    const auto n0 = int32_t(edges.size());
    int32_t count = n0;
    std::vector<bool> flagged(edges.size());
    // An original edge is flagged when some face has a side running from the edge's end to its
    // start; without such a face it may not begin or continue a triangle.
    for (int32_t e = 0; e < n0; ++e)
        for (const auto& f : faces)
            for (size_t c = 0; c < f.size() && !flagged[size_t(e)]; ++c)
                flagged[size_t(e)] =
                    eq(points[size_t(f[c])], points[size_t(edges[e][1])]) &&
                    eq(points[size_t(f[(c + 1) % f.size()])], points[size_t(edges[e][0])]);
    // Killed edges hold -1, and edges appended after the first n0 need no flag, as they border a
    // triangle just made.
    auto usable = [&](int32_t e) { return edges[e][0] != -1 && (e >= n0 || flagged[size_t(e)]); };
    // Edges are marked dead in place and not erased, so the indexes still match flagged and the
    // search order stays the same.
    auto kill = [&](int32_t e) { edges[size_t(e)] = {-1, -1}; };
    std::vector<std::vector<int32_t>> made;
    bool second = false;
    for (;;) {
        // The first round looks at the original edges alone; once it finds nothing more, the
        // second also takes in the appended ones and ends the search when it too finds nothing.
        const int32_t limit = second ? count : n0;
        bool any = false;
        for (int32_t j = 0; j < limit && !any; ++j) {
            if (!usable(j)) continue;
            const int32_t a = edges[j][0], b = edges[j][1];
            for (int32_t i = 0; i < limit; ++i) {
                if (!usable(i) || !eq(points[size_t(edges[i][0])], points[size_t(b)])) continue;
                const int32_t c = edges[i][1];
                // Corners that coincide by position would give a triangle without area. This also
                // rejects an edge paired with itself, which can happen when its two ends are
                // equal.
                if (eq(points[size_t(a)], points[size_t(b)]) ||
                    eq(points[size_t(b)], points[size_t(c)]) ||
                    eq(points[size_t(a)], points[size_t(c)]))
                    continue;
                made.push_back({a, b, c});
                bool closed = false;
                // The triangle a, b, c is complete if an edge c to a exists, compared here by
                // index and not by position. Otherwise a to c takes the place of the two used
                // edges as the new border of the hole. At least two edges die and at most one is
                // added, so the loop must end.
                for (int32_t k = 0; k < count && !closed; ++k)
                    if (edges[k][0] == c && edges[k][1] == a) kill(k), closed = true;
                if (!closed) edges.push_back({a, c}), ++count;
                kill(j);
                kill(i);
                any = true;
                break;
            }
        }
        if (any) continue;
        if (second) break;
        second = true;
    }
    return made;
}

// Grids of quads with cells cut out; the cut cells' edges, shuffled, are the
// open edges. Spacings below the tolerance make neighbouring points equal.
TEST_F(GeometryTest, ClosingEdgesByPositionMatchesThePlainSearch) {
    for (const float spacing : {1.0f, 0.00015f, 0.00009f, 0.0002f})
        for (const unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(spacing) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            constexpr int32_t n = 12;
            std::vector<ZGXVector> points;
            for (int32_t y = 0; y <= n; ++y)
                for (int32_t x = 0; x <= n; ++x) {
                    // Some points a hair off the grid, across cell borders.
                    const float jitter = random() % 4 == 0 ? spacing * 0.3f : 0.0f;
                    // About one point in four is shifted by 0.3 of the spacing along x.
                    points.push_back({x * spacing + jitter, y * spacing, 0});
                }
            std::vector<std::vector<int32_t>> faces;
            std::vector<Edge> edges;
            std::vector<int32_t> data;
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) {
                    const int32_t p = y * (n + 1) + x;
                    // Rows are n + 1 = 13 points apart, so the first cell is 0, 1, 14, 13.
                    // Neighbouring cells run along their shared side in opposite directions, which
                    // is what lets a cut cell's edge match the face beside it.
                    const std::vector<int32_t> quad{p, p + 1, p + n + 2, p + n + 1};
                    if (random() % 5 < 2) {
                        // A side between two cut cells is listed twice, once each way, and has no
                        // face on it.
                        for (size_t c = 0; c < 4; ++c)
                            edges.push_back({quad[c], quad[(c + 1) % 4]});
                        continue;
                    }
                    faces.push_back(quad);
                    data.push_back(4);
                    for (int32_t c : quad) data.insert(data.end(), {c, 0});
                }
            data.push_back(0);
            std::shuffle(edges.begin(), edges.end(), random);
            // The expected result is taken after the shuffle, because the triangles depend on the
            // order of the edges. PlainClose works on its own copy, so the mesh call below gets
            // the same list.
            const auto expected = PlainClose(points, faces, edges);

            auto mesh = sg->CreateObject();
            com::Ref<ZintraSG::ZintraFaceArray> made;
            mesh->AddFaces(int32_t(points.size()), points, 1, {ZGXVector{0, 0, 1}}, data, made);
            const int32_t before = mesh->GetFaceCount();
            auto count = int32_t(edges.size());
            modSolidify::CloseOpenEdges(*sg, *mesh, edges, count);
            // Without this, a grid that yields no triangle would pass by comparing nothing.
            EXPECT_FALSE(expected.empty());
            ASSERT_EQ(mesh->GetFaceCount() - before, int32_t(expected.size()));
            for (size_t f = 0; f < expected.size(); ++f)
                ASSERT_EQ(FaceIndexes(*mesh, before + int32_t(f)), expected[f]) << f;
        }
}

}  // namespace
