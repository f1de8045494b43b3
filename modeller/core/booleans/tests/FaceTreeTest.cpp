// The face tree answers as a look at every face would, while faces are
// appended and deleted between questions, as a cut does.
#include "../src/FaceTree.h"

#include "BooleanSupport.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>

namespace {

using namespace booltest;
using modCSG::detail::Bounds;
using modCSG::detail::FaceTree;

// Faces whose corners' box, widened by the tree's reach, passes the test.
template <class Test>
std::vector<int32_t> EveryFace(const modCSG::IndexedMesh& m, Test&& test) {
    std::vector<int32_t> out;
    for (int32_t f = 0; f < int32_t(m.FaceList.size()); ++f) {
        if (m.FaceList[size_t(f)].Deleted) continue;
        Bounds b;
        for (int32_t p : m.FaceList[size_t(f)].PointList) b.Take(m.PointList[size_t(p)]);
        for (int a = 0; a < 3; ++a) {
            b.lo[a] -= 2e-4;
            b.hi[a] += 2e-4;
        }
        if (test(b)) out.push_back(f);
    }
    return out;
}

bool Meets(const Bounds& b, const ZGXVector& o, const ZGXVector& d, double length) {
    const double os[3] = {o.x, o.Y, o.Z}, ds[3] = {d.x, d.Y, d.Z};
    double t0 = 0, t1 = length;
    for (int a = 0; a < 3; ++a) {
        if (ds[a] == 0) {
            if (os[a] < b.lo[a] || os[a] > b.hi[a]) return false;
            continue;
        }
        double ta = (b.lo[a] - os[a]) / ds[a], tb = (b.hi[a] - os[a]) / ds[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

TEST(FaceTreeTest, AnswersAsEveryFaceWhileFacesComeAndGo) {
    const Shape s = Sphere({0, 0, 0}, 1, 15, 20);
    modCSG::IndexedMesh m = Indexed(s.points, s.faces, true);
    FaceTree tree;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-1.2f, 1.2f), unit(-1, 1);
    std::vector<int32_t> got;
    // The face count at the start of each round.
    std::vector<size_t> counts;
    for (int round = 0; round < 400; ++round) {
        counts.push_back(m.FaceList.size());
        // A few faces split into three around their centroid, the way a cut
        // deletes a face and appends its pieces.
        for (int k = 0; k < 3; ++k) {
            const auto f = int32_t(random() % m.FaceList.size());
            if (m.FaceList[size_t(f)].Deleted) continue;
            const auto& c = m.FaceList[size_t(f)].PointList;
            ZGXVector mid{};
            for (int32_t p : c) mid = meshedit::Add(mid, m.PointList[size_t(p)]);
            mid = {mid.x / 3, mid.Y / 3, mid.Z / 3};
            modCSG::InsertPointInFace(f, m, mid);
        }
        const ZGXVector o{coord(random), coord(random), coord(random)};
        const ZGXVector d =
            ZGXVector{unit(random), round % 5 == 0 ? 0 : unit(random), unit(random)};
        const double length = round % 2 ? 0.3 : 3.0;
        tree.AlongRay(m, o, d, length, got);
        EXPECT_EQ(got, EveryFace(m, [&](const Bounds& b) { return Meets(b, o, d, length); }))
            << "round " << round;
        Bounds box;
        box.Take(o);
        box.Take(ZGXVector{o.x + 0.2f, o.Y + 0.1f, o.Z + 0.3f});
        tree.InBox(m, box, got);
        const std::vector<int32_t> every =
            EveryFace(m, [&](const Bounds& b) { return b.Overlaps(box); });
        EXPECT_EQ(got, every) << "round " << round;
        EXPECT_EQ(tree.AnyInBox(m, box), !got.empty()) << "round " << round;
        // The newer faces only, after a list of the older ones kept: from a
        // face count some rounds back, so that some parts are passed over
        // and one may straddle it.
        const size_t from = round % 3 == 0 ? counts[size_t(round) / 2] : counts[size_t(round)];
        std::vector<int32_t> kept;
        std::copy_if(every.begin(), every.end(), std::back_inserter(kept),
                     [&](int32_t f) { return size_t(f) < from; });
        tree.AppendInBoxFrom(m, box, from, kept);
        EXPECT_EQ(kept, every) << "round " << round << " from " << from;
        // What the tree keeps of a face is its own, however faces come.
        for (const int32_t f :
             {int32_t(random() % m.FaceList.size()), int32_t(m.FaceList.size()) - 1})
            EXPECT_EQ(tree.IsProper(m, f), modCSG::IsFaceProper(m.PointList, m.FaceList[size_t(f)]))
                << "round " << round << " face " << f;
    }
    EXPECT_GT(m.FaceList.size(), 1500u);
}

// A tree prepared ahead is built while the cut changes its mesh: faces split
// (appended and deleted) and points added meanwhile, it answers as if it had
// been built at once; one that is never asked goes away cleanly.
TEST(FaceTreeTest, ATreePreparedAheadAnswersForTheMeshAsItChangedMeanwhile) {
    const Shape s = Sphere({0, 0, 0}, 1, 40, 60);
    modCSG::IndexedMesh m = Indexed(s.points, s.faces, true);
    ASSERT_GT(m.FaceList.size(), 4000u);
    {
        FaceTree unasked;
        unasked.PrepareAhead(m);
    }
    FaceTree tree;
    tree.PrepareAhead(m);
    std::mt19937 random(5);
    for (int k = 0; k < 200; ++k) {
        const auto f = int32_t(random() % m.FaceList.size());
        if (m.FaceList[size_t(f)].Deleted) continue;
        ZGXVector mid{};
        for (int32_t p : m.FaceList[size_t(f)].PointList)
            mid = meshedit::Add(mid, m.PointList[size_t(p)]);
        modCSG::InsertPointInFace(f, m, {mid.x / 3, mid.Y / 3, mid.Z / 3});
    }
    std::uniform_real_distribution<float> coord(-1.1f, 1.1f);
    std::vector<int32_t> got;
    for (int q = 0; q < 50; ++q) {
        const ZGXVector o{coord(random), coord(random), coord(random)};
        Bounds box;
        box.Take(o);
        box.Take(ZGXVector{o.x + 0.3f, o.Y + 0.2f, o.Z + 0.1f});
        tree.InBox(m, box, got);
        EXPECT_EQ(got, EveryFace(m, [&](const Bounds& b) { return b.Overlaps(box); }))
            << "query " << q;
    }
}

// Meshes whose face centres the tree's ordering finds awkward: many in one
// place, spread along one axis only, or not numbers at all. Faces come in
// batches, so that parts are built, joined and queried in between.
TEST(FaceTreeTest, AnswersAsEveryFaceWhereCentresCrowdOrAreNotNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<ZGXVector> points;
        std::vector<std::array<int32_t, 3>> faces;
    };
    std::vector<Case> cases;
    // The same triangle over and over: one centre for all.
    cases.push_back({"one place", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}});
    cases.back().faces.assign(300, {0, 1, 2});
    // Thin triangles along x only, a thousand times longer than wide.
    cases.push_back({"a long strip", {}, {}});
    for (int i = 0; i <= 300; ++i) {
        cases.back().points.push_back({float(i) * 3, 0, 0});
        cases.back().points.push_back({float(i) * 3, 0.003f, 0});
    }
    for (int32_t i = 0; i < 300; ++i) cases.back().faces.push_back({2 * i, 2 * i + 2, 2 * i + 1});
    // A sphere's faces, some with a corner that is not a number, some
    // reaching infinity both ways along an axis, so that their centres are
    // not numbers either.
    const Shape s = Sphere({0, 0, 0}, 1, 12, 16);
    cases.push_back({"not numbers", s.points, {}});
    const auto odd = int32_t(s.points.size());
    cases.back().points.push_back({nan, 0.5f, 0});
    cases.back().points.push_back({inf, inf, -inf});
    cases.back().points.push_back({-inf, 0, inf});
    for (size_t k = 0; k < s.faces.size(); ++k) {
        const auto& f = s.faces[k];
        if (k % 10 == 0)
            cases.back().faces.push_back({f[0], f[1], odd});
        else if (k % 10 == 5)
            cases.back().faces.push_back({f[0], odd + 1, odd + 2});
        else
            cases.back().faces.push_back({f[0], f[1], f[2]});
    }
    for (const Case& c : cases) {
        modCSG::IndexedMesh m;
        m.PointList = c.points;
        FaceTree tree;
        std::mt19937 random(11);
        std::vector<int32_t> got;
        for (size_t done = 0; done < c.faces.size();) {
            for (const size_t end = std::min(c.faces.size(), done + 45); done < end; ++done) {
                modCSG::IndexedFace face;
                face.PointList.assign(c.faces[done].begin(), c.faces[done].end());
                face.Deleted = done % 7 == 3 ? 1 : 0;
                m.FaceList.push_back(face);
            }
            for (int q = 0; q < 20; ++q) {
                const ZGXVector& at = c.points[random() % c.points.size()];
                const float size = q % 2 ? 0.05f : 2;
                Bounds box;
                box.Take(ZGXVector{at.x - size, at.Y - size, at.Z - size});
                box.Take(ZGXVector{at.x + size, at.Y + size, at.Z + size});
                tree.InBox(m, box, got);
                EXPECT_EQ(got, EveryFace(m, [&](const Bounds& b) { return b.Overlaps(box); }))
                    << c.name << " faces " << done << " query " << q;
                EXPECT_EQ(tree.AnyInBox(m, box), !got.empty()) << c.name << " query " << q;
                const ZGXVector d{1, q % 3 == 0 ? 0 : 0.5f, 0.25f};
                tree.AlongRay(m, at, d, size, got);
                EXPECT_EQ(got, EveryFace(m, [&](const Bounds& b) { return Meets(b, at, d, size); }))
                    << c.name << " faces " << done << " ray " << q;
            }
        }
    }
}

}  // namespace
