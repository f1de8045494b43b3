// The deform engine on single points in a 2 x 10 x 2 box about the origin,
// and on meshes.
#include <plugdeform/modMain.h>
#include <plugmesh/testing/PlugMeshSupport.h>

#include <cmath>

namespace {

using meshedit::ZGXVector;
using plugtest::Near;

// Calls the engine's functions directly, without host or dialog, so that a failure here points at
// the arithmetic. Single points go through DeformVertices with a hand-made curve, which is held
// constant when the effect of a value is tested and rising when the choice of sample is. Curve
// building, the packed layer and the deform of a whole mesh are checked after that. The layers use
// the packing of the plug-ins: direction, up, then five control points.
class EngineTest : public plugtest::MeshLibraryTest {
protected:
    // The point after one deform type with the curve held at (cx, cy, cz).
    ZGXVector Deformed(int32_t type, ZGXVector p, float cx, float cy, float cz,
                       ZintraSG::ZGXBox box = {{-1, -5, -1}, {1, 5, 1}}) {
        std::vector<ZGXVector> points{p};
        // A curve of 10 segments needs 11 samples. They are all equal, so the point's height has
        // no say in the result.
        std::vector<float> x(11, cx), y(11, cy), z(11, cz);
        plugdeform::modMain::DeformVertices(*sg, type, points, {0}, box, x, y, z, 10);
        return points[0];
    }
    static std::vector<float> Neutral() {
        std::vector<float> d;
        // X and Z of the control points are 0 and their Y values are spread evenly from -5 to 5,
        // which is the curve that moves nothing.
        plugdeform::modMain::WriteDeformData(d, 0, 0, 1, 0, 1, 0, {0, 0, 0, 0, 0},
                                             {-5, -2.5f, 0, 2.5f, 5}, {0, 0, 0, 0, 0});
        return d;
    }
};

TEST_F(EngineTest, EachTypeMovesByTheCurveValue) {
    struct Case {
        int32_t type;
        ZGXVector p;
        float cx, cy, cz;
        ZGXVector want;
    };
    // A value of 5 is the full effect. Taper scales by 1 + value / 5, so -5 gives 0 and 5 gives 2.
    // Shear adds the value as a share of half the height: 1 + 5 = 6 in X and 0 - 5 = -5 in Z.
    // Twist makes a whole turn at 5, hence a quarter at 1.25.
    for (const Case& c : std::vector<Case>{
             {plugdeform::modMain::Bend, {0, 4, 0}, 5, 0, 0, {4, 0, 0}},  // a quarter turn about -Z
             {plugdeform::modMain::Bend, {0, 4, 0}, 0, 0, 5, {0, 0, 4}},  // a quarter turn about X
             {plugdeform::modMain::Twist, {1, 0, 0}, 5, 0, 0, {1, 0, 0}},      // a full turn
             {plugdeform::modMain::Twist, {1, 0, 0}, 1.25f, 0, 0, {0, 0, 1}},  // a quarter about -Y
             {plugdeform::modMain::Taper, {1, 0, 1}, -5, 0, 5, {0, 0, 2}},
             {plugdeform::modMain::Shear, {1, 0, 0}, 5, 0, -5, {6, 0, -5}},  // half the height
             {plugdeform::modMain::Flatten, {1, 3, 0}, 0, 0, 0, {1, 0, 0}},
             {7, {1, 3, 0}, 0, 5, 0, {1, 5, 0}},                           // unknown types flatten
             {plugdeform::modMain::Taper, {1, 0, 1}, 0, 9, 0, {1, 0, 1}},  // Y moves nothing else
         }) {
        EXPECT_TRUE(Near(Deformed(c.type, c.p, c.cx, c.cy, c.cz), c.want, 1e-5f))
            << c.type << " " << c.cx << " " << c.cz;
    }
}

TEST_F(EngineTest, BoxWithoutHeightReadsTheMiddleAndNeitherShearsNorFlattens) {
    const ZintraSG::ZGXBox flat{{-1, 0, -1}, {1, 0, 1}};
    for (int32_t type :
         {int32_t(plugdeform::modMain::Shear), int32_t(plugdeform::modMain::Flatten)})
        EXPECT_TRUE(Near(Deformed(type, {1, 0, 0}, 5, 5, 5, flat), {1, 0, 0}, 0)) << type;
    // A height of 0 leaves no range to divide by, yet taper must still work: the factor 1 + 5 / 5
    // takes X from 1 to 2.
    EXPECT_TRUE(Near(Deformed(plugdeform::modMain::Taper, {1, 0, 0}, 5, 0, 0, flat), {2, 0, 0}, 0));
}

TEST_F(EngineTest, HeightFractionPicksTheSampleRoundedToEven) {
    // Curve Y = sample index: Flatten shows which sample a point read.
    struct Case {
        float y, want;
    };
    // Height -2.5 is a quarter of the way up, sample 2.5, which goes to 2; height 2.5 is sample
    // 7.5, which goes to 8. Rounding halves upwards would give 3 in the first case.
    for (const Case& c : std::vector<Case>{{-2.5f, 2}, {2.5f, 8}, {-5, 0}, {5, 10}}) {
        std::vector<ZGXVector> points{{0, c.y, 0}};
        std::vector<float> x(11, 0), y(11), z(11, 0);
        for (int k = 0; k <= 10; ++k) y[size_t(k)] = float(k) - 5;
        plugdeform::modMain::DeformVertices(*sg, plugdeform::modMain::Flatten, points, {0},
                                            {{-1, -5, -1}, {1, 5, 1}}, x, y, z, 10);
        EXPECT_FLOAT_EQ(points[0].Y, c.want - 5) << c.y;
    }
    // The counts fit ten times the square root of n: for 8 that is 28.28, cut to 28.
    for (auto [n, samples] : std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {8, 28}, {100, 100}})
        EXPECT_EQ(plugdeform::modMain::SampleCountFor(n), samples);
}

TEST_F(EngineTest, CurveRunsFromFirstToLastPointAndVersionPicksItsKind) {
    const plugdeform::modMain::Controls x{0, 4, 0, -4, 2}, y{-5, -2.5f, 0, 2.5f, 5},
        z{1, 0, 0, 0, 3};
    std::vector<float> bx, by, bz, sx, sy, sz;
    plugdeform::modMain::BuildDeformCurve(x, y, z, 10, bx, by, bz, 100);
    plugdeform::modMain::BuildDeformCurve(x, y, z, 10, sx, sy, sz, 200);
    ASSERT_EQ(bx.size(), 11u);
    ASSERT_EQ(sx.size(), 11u);
    // Both kinds must start and end on the outer control points, so that the ends of an object
    // follow the outer handles whatever the version.
    for (auto* c : {&bx, &sx}) {
        EXPECT_FLOAT_EQ(c->front(), 0);
        EXPECT_FLOAT_EQ(c->back(), 2);
    }
    EXPECT_FLOAT_EQ(bz.back(), 3);
    // Same control points, different curve between the ends: an old layer would change shape if
    // its version were ignored.
    EXPECT_NE(bx[3], sx[3]);
}

TEST_F(EngineTest, NeutralLayerLeavesAnyOrientedMeshWhereItWas) {
    auto data = Neutral();
    // This direction has neither unit length nor a right angle to the up vector (0, 1, 0), so the
    // engine has to build a proper frame itself to bring the points back.
    data[0] = 0.3f, data[1] = 0.5f, data[2] = 0.8f;  // a slanting direction
    // Type 4 is left out: flattening sets Y from a whole sample of the curve, so even a neutral
    // layer can shift points.
    for (int32_t type : {0, 1, 2, 3}) {
        auto mesh = Cube();
        int32_t n = mesh->GetPointCount();
        std::vector<ZGXVector> before, after;
        mesh->GetPoints(0, n, before);
        std::vector<int32_t> all(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) all[size_t(i)] = i;
        plugdeform::modMain::DeformObject(*sg, *mesh, type, data, all, 200);
        mesh->GetPoints(0, n, after);
        for (int32_t i = 0; i < n; ++i)
            EXPECT_TRUE(Near(before[size_t(i)], after[size_t(i)], 1e-5f));
    }
    // Packing round trip; a short array is an index error.
    float d[6];
    plugdeform::modMain::Controls cx, cy, cz;
    plugdeform::modMain::ReadDeformData(data, d[0], d[1], d[2], d[3], d[4], d[5], cx, cy, cz);
    std::vector<float> again;
    plugdeform::modMain::WriteDeformData(again, d[0], d[1], d[2], d[3], d[4], d[5], cx, cy, cz);
    // Compared exactly, so packing may not normalise the direction.
    EXPECT_EQ(again, data);
    // With 20 floats the last Z is missing. The engine raises an error here, where the dialog
    // would fill up with zeros.
    data.pop_back();
    std::string source;
    EXPECT_EQ(sgtest::ErrorOf(
                  [&] {
                      plugdeform::modMain::ReadDeformData(data, d[0], d[1], d[2], d[3], d[4], d[5],
                                                          cx, cy, cz);
                  },
                  &source),
              com::err::SubscriptOutOfRange);
    EXPECT_EQ(source, "modMain");
}

}  // namespace
