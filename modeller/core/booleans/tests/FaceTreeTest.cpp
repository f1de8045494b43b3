// The face tree answers as a look at every face would, while faces are
// appended and deleted between questions, as a cut does.
#include "../src/FaceTree.h"

#include "BooleanSupport.h"

#include <algorithm>
#include <iterator>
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

}  // namespace
