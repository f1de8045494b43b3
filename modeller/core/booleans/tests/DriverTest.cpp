// The boolean operation driver end to end: closed results of the right
// volume on a table of operand pairs and operations, progress, and failures.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>
#include <util/modProgress.h>

#include <cmath>
#include <limits>

namespace {

using namespace booltest;

constexpr double kPiD = 3.14159265358979323846;

struct Pair {
    const char* name;
    Shape target, tool;
    double target_volume, tool_volume, common;  // common: volume of the intersection
};

std::vector<Pair> Pairs() {
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    std::vector<Pair> p;
    p.push_back({"disjoint", unit, Box({3, 0, 0}, {4, 1, 1}), 1, 1, 0});
    p.push_back({"nested", Box({-1, -1, -1}, {2, 2, 2}), unit, 27, 1, 1});
    p.push_back({"offset cubes", unit, Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}), 1, 1, 0.125});
    p.push_back(
        {"shared face region", Box({0, 0, 0}, {2, 2, 1}), Box({1, 1, 0}, {3, 3, 1}), 4, 4, 1});
    p.push_back({"face to face, full", unit, Box({0, 0, 1}, {1, 1, 2}), 1, 1, 0});
    p.push_back(
        {"face to face, partial", Box({0, 0, 0}, {2, 2, 1}), Box({1, 1, 1}, {3, 3, 2}), 4, 4, 0});
    {
        // A prism lying on its edge x along y = 0.5, z = 1 of the cube.
        Shape prism;
        prism.points = {{0.2f, 0.5f, 1}, {0.2f, 0, 2}, {0.2f, 1, 2},
                        {0.8f, 0.5f, 1}, {0.8f, 0, 2}, {0.8f, 1, 2}};
        prism.faces = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
        p.push_back({"edge on face", unit, Reversed(prism), 1, 0.6 * 0.5, 0});
    }
    p.push_back({"edge only", unit, Box({1, 1, 0}, {2, 2, 1}), 1, 1, 0});
    p.push_back({"vertex only", unit, Box({1, 1, 1}, {2, 2, 2}), 1, 1, 0});
    {
        Shape pyramid;
        pyramid.points = {{0.5f, 0.5f, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
        pyramid.faces = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}, {1, 2, 3, 4}};
        p.push_back({"vertex on face", unit, pyramid, 1, 1.0 / 3, 0});
    }
    p.push_back({"points within 0.0001", unit, Box({0.5f, 0.5f, 0.5f}, {1.00005f, 1.5f, 1.00005f}),
                 1, 0.50005 * 0.50005, 0.125});
    p.push_back({"L-shaped target", LShape(), Box({0.5f, 0.5f, 0.25f}, {1.5f, 1.5f, 0.75f}), 3, 0.5,
                 0.5 * 0.75});
    {
        const int n = 24;
        const double area = 0.5 * n * 0.3 * 0.3 * std::sin(2 * kPiD / n);
        p.push_back({"cylinder through a box", Box({-1, -1, 0}, {1, 1, 1}),
                     Cylinder(0.3f, -1, 2, n), 4, area * 3, area});
    }
    return p;
}

double SphereVolume(const Shape& s) {
    double v = 0;
    for (const auto& f : s.faces) {
        const auto& a = s.points[size_t(f[0])];
        const auto& b = s.points[size_t(f[1])];
        const auto& c = s.points[size_t(f[2])];
        v += (double(a.x) * (double(b.Y) * c.Z - double(b.Z) * c.Y) -
              double(a.Y) * (double(b.x) * c.Z - double(b.Z) * c.x) +
              double(a.Z) * (double(b.x) * c.Y - double(b.Y) * c.x)) /
             6;
    }
    return v;
}

double Expected(const Pair& p, int32_t code) {
    switch (code) {
        case modCSG::kIntersection:
            return p.common;
        case modCSG::kSubtraction:
            return p.target_volume - p.common;
        default:
            return p.target_volume + p.tool_volume - p.common;
    }
}

void ExpectClosed(meshedit::Mesh& result, double volume, const std::string& what) {
    EXPECT_EQ(EdgeUseFault(result), "") << what;
    const double v = Volume(result);
    EXPECT_NEAR(v, volume, std::max(1e-4 * std::fabs(volume), 1e-6)) << what;
}

TEST_F(BooleanTest, EveryPairAndCodeEndsClosedWithTheVolumeOfItsClosedForm) {
    for (const Pair& p : Pairs())
        for (int32_t code = 0; code <= 4; ++code) {
            const std::string what = std::string(p.name) + ", code " + std::to_string(code);
            auto target = ToMesh(*sg, p.target);
            const int32_t faces = target->GetFaceCount();
            try {
                auto result = modCSG::ApplyObjectOperation(nullptr, target, nullptr,
                                                           ToMesh(*sg, p.tool), code, 0, false);
                EXPECT_EQ(result->GetAppData(), 11);
                if (code <= modCSG::kSubtraction) ExpectClosed(*result, Expected(p, code), what);
                // The seam trim of a blend or a bridge leaves a closed mesh too.
                if (code > modCSG::kSubtraction) {
                    EXPECT_EQ(EdgeUseFault(*result), "") << what;
                }
            } catch (const com::Error& e) {
                ADD_FAILURE() << what << ": " << e.Description();
            }
            EXPECT_EQ(target->GetFaceCount(), faces) << what;
        }
}

// Four faces on one edge: the edge is split in two, one per solid, so the
// union holds both cubes whole, each edge used once each way.
TEST_F(BooleanTest, CubesTouchingAlongAnEdgeKeepAnEdgeEach) {
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    for (int32_t code : {0, 3, 4}) {
        auto result = Apply(unit, Box({1, 1, 0}, {2, 2, 1}), code);
        EXPECT_EQ(EdgeUseFault(*result), "") << code;
        // A blend cuts the seam's points off; the union keeps both cubes.
        if (code == 0) EXPECT_NEAR(Volume(*result), 2, 1e-6);
        EXPECT_EQ(modCSG::LastLostFaces().Total(), 0) << code;
        // Both ends of the shared edge are held twice.
        std::vector<ZGXVector> points;
        int32_t count = result->GetPointCount();
        result->GetPoints(0, count, points);
        int32_t atEnds = 0;
        for (const ZGXVector& q : points) atEnds += q.x == 1 && q.Y == 1 && (q.Z == 0 || q.Z == 1);
        EXPECT_EQ(atEnds, 4) << code;
    }
    // The edge of the tool lies along the middle of the target's edge.
    auto longer = Apply(Box({0, 0, 0}, {1, 1, 2}), Box({1, 1, 0.5f}, {2, 2, 1.5f}), 0);
    EXPECT_EQ(EdgeUseFault(*longer), "");
    EXPECT_NEAR(Volume(*longer), 3, 1e-6);
    // The vertex-touching pair needs no split.
    auto corner = Apply(unit, Box({1, 1, 1}, {2, 2, 2}), 0);
    EXPECT_EQ(EdgeUseFault(*corner), "");
    EXPECT_NEAR(Volume(*corner), 2, 1e-6);
}

TEST_F(BooleanTest, TwoThousandFaceSpheresGiveClosedResults) {
    const Shape a = Sphere({0, 0, 0}, 1, 21, 25), b = Sphere({0.6f, 0.3f, 0.2f}, 1, 21, 25);
    ASSERT_EQ(a.faces.size(), 1000u);
    const double va = SphereVolume(a);
    double volumes[5] = {};
    for (int32_t code = 0; code <= 4; ++code) {
        auto result = Apply(a, b, code);
        EXPECT_EQ(EdgeUseFault(*result), "") << code;
        // Every face survives the cuts, the selection and the repair.
        const modCSG::LostFaces lost = modCSG::LastLostFaces();
        EXPECT_EQ(lost.Total(), 0)
            << code << ": " << lost.failedSplits << " in splits, " << lost.failedAdds
            << " not added, " << lost.repairDeleted << " deleted by the repair";
        volumes[code] = Volume(*result);
    }
    // Inclusion and exclusion: the union and the two parts agree.
    EXPECT_NEAR(volumes[0], 2 * va - volumes[1], 1e-4 * volumes[0]);
    EXPECT_NEAR(volumes[2], va - volumes[1], 1e-4 * va);
    EXPECT_GT(volumes[1], 0.3 * va);
}

// Cuts that leave faces lying on the other operand's out, the repair
// closing over them: the results are closed and whole, and nothing is
// written to the error stream, though the faces are counted.
TEST_F(BooleanTest, AClosedResultWritesNoLossLine) {
    const Shape sphere = Sphere({0, 0, 0}, 1, 41, 50);
    const Shape tools[] = {Sphere({0.31f, 0.27f, 0.29f}, 1, 41, 50)};
    int32_t counted = 0;
    for (const Shape& tool : tools)
        for (int32_t code = 0; code <= 2; ++code) {
            testing::internal::CaptureStderr();
            auto result = Apply(sphere, tool, code);
            const std::string written = testing::internal::GetCapturedStderr();
            EXPECT_EQ(EdgeUseFault(*result), "") << code;
            EXPECT_EQ(written, "") << code;
            counted += modCSG::LastLostFaces().Total();
        }
    EXPECT_GT(counted, 0);  // else this shows nothing
}

TEST_F(BooleanTest, OffsetCubesAndWhatTheOperationsKeep) {
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    const Shape offset = Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    const double volumes[] = {1.875, 0.125, 0.875};
    for (int32_t code = 0; code <= 2; ++code)
        EXPECT_NEAR(Volume(*Apply(unit, offset, code)), volumes[code], 1e-6) << code;

    // Apart: both, none, the target.
    const Shape far = Box({5, 5, 5}, {6, 6, 6});
    EXPECT_EQ(Apply(unit, far, 0)->GetFaceCount(), 12);
    EXPECT_EQ(Apply(unit, far, 1)->GetFaceCount(), 0);
    EXPECT_EQ(Apply(unit, far, 2)->GetFaceCount(), 6);
    // A blend of operands that do not meet is their union; so is a bridge
    // without range.
    for (int32_t code : {3, 4}) {
        auto r = Apply(unit, far, code);
        EXPECT_EQ(r->GetFaceCount(), 12);
        EXPECT_NEAR(Volume(*r), 2, 1e-6);
    }
    // A nested tool is taken out as a cavity: its faces reversed.
    auto hollow = Apply(Box({-1, -1, -1}, {2, 2, 2}), unit, 2);
    EXPECT_EQ(hollow->GetFaceCount(), 12);
    EXPECT_NEAR(Volume(*hollow), 26, 1e-5);
}

TEST_F(BooleanTest, ABridgeWithoutRangeIsABlendAndItsSeamIsTrimmed) {
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    const Shape offset = Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    auto blend = Apply(unit, offset, 3);
    auto bridge = Apply(unit, offset, 4, 0);
    EXPECT_EQ(blend->GetFaceCount(), bridge->GetFaceCount());
    EXPECT_EQ(blend->GetPointCount(), bridge->GetPointCount());
    EXPECT_NEAR(Volume(*blend), Volume(*bridge), 1e-9);
    // The seam points are cut out: no point of the cut is used by a face.
    auto uni = Apply(unit, offset, 0);
    EXPECT_TRUE(plugtest::HasPoint(*uni, {1, 0.5f, 1}));
    bool used = false;
    const auto pts = plugtest::AllPoints(*blend);
    for (int32_t f = 0; f < blend->GetFaceCount(); ++f)
        for (int32_t c : plugtest::Corners(*blend, f))
            used = used || plugtest::Near(pts[size_t(c)], {1, 0.5f, 1}, 1e-4f);
    EXPECT_FALSE(used);
}

class CountingProgress : public modProgress::ProgressSink {
public:
    void StartProgress(const std::string&, int32_t, bool) override {}
    void StepProgress(bool) override { ++steps; }
    void EndProgress() override {}
    int steps = 0;
};

TEST_F(BooleanTest, EighteenProgressStepsForEveryCodeAndNoneWithoutProgress) {
    CountingProgress counter;
    auto* before = modProgress::SetProgressSink(&counter);
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    for (const Shape& tool :
         {Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}), Box({5, 5, 5}, {6, 6, 6})})
        for (int32_t code = 0; code <= 4; ++code) {
            counter.steps = 0;
            modCSG::ApplyObjectOperation(nullptr, ToMesh(*sg, unit), nullptr, ToMesh(*sg, tool),
                                         code, 0.5f, true);
            EXPECT_EQ(counter.steps, modCSG::kProgressSteps) << code;
            counter.steps = 0;
            Apply(unit, tool, code);
            EXPECT_EQ(counter.steps, 0) << code;
        }
    modProgress::SetProgressSink(before);
}

// The operation reads its operands and changes neither: not the bridge's
// pull, nor the tessellation of quads, touches their points or faces.
TEST_F(BooleanTest, EveryCodeLeavesBothOperandsAsTheyWere) {
    const Shape sphere = Sphere({0, 0, 0}, 1, 11, 16);
    const Shape box = Box({0.4f, -0.3f, -0.3f}, {1.6f, 0.3f, 0.3f});
    auto points = [](meshedit::Mesh& m) {
        std::vector<ZGXVector> p;
        int32_t count = m.GetPointCount();
        m.GetPoints(0, count, p);
        return p;
    };
    auto same = [](const ZGXVector& a, const ZGXVector& b) {
        return a.x == b.x && a.Y == b.Y && a.Z == b.Z;
    };
    for (int32_t code = 0; code <= 4; ++code)
        for (const bool quadsAreTarget : {true, false}) {
            auto target = ToMesh(*sg, quadsAreTarget ? box : sphere);
            auto tool = ToMesh(*sg, quadsAreTarget ? sphere : box);
            const auto targetPoints = points(*target), toolPoints = points(*tool);
            const int32_t targetFaces = target->GetFaceCount(), toolFaces = tool->GetFaceCount();
            modCSG::ApplyObjectOperation(nullptr, target, nullptr, tool, code, 0.5f, false);
            const std::string what = "code " + std::to_string(code);
            EXPECT_EQ(target->GetFaceCount(), targetFaces) << what;
            EXPECT_EQ(tool->GetFaceCount(), toolFaces) << what;
            const auto targetAfter = points(*target), toolAfter = points(*tool);
            ASSERT_EQ(targetAfter.size(), targetPoints.size()) << what;
            ASSERT_EQ(toolAfter.size(), toolPoints.size()) << what;
            for (size_t i = 0; i < targetPoints.size(); ++i)
                EXPECT_TRUE(same(targetAfter[i], targetPoints[i])) << what;
            for (size_t i = 0; i < toolPoints.size(); ++i)
                EXPECT_TRUE(same(toolAfter[i], toolPoints[i])) << what;
        }
}

TEST_F(BooleanTest, AnOperandNoRepairClosesIsRefusedAndLeftAsItWas) {
    // A band still open after every repair cycle, and a lone triangle the
    // repair can close only by deleting it.
    Shape triangle;
    triangle.points = {{0.2f, 0.2f, 0.5f}, {0.8f, 0.2f, 0.5f}, {0.5f, 0.8f, 0.5f}};
    triangle.faces = {{0, 1, 2}};
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    for (const Shape& open : {Band(24), triangle})
        for (int32_t code : {0, 1, 2})
            for (const bool openIsTarget : {true, false}) {
                auto target = ToMesh(*sg, openIsTarget ? open : unit);
                auto tool = ToMesh(*sg, openIsTarget ? unit : open);
                const int32_t targetFaces = target->GetFaceCount(),
                              toolFaces = tool->GetFaceCount();
                try {
                    modCSG::ApplyObjectOperation(nullptr, target, nullptr, tool, code, 0.5f, false);
                    ADD_FAILURE() << "no error, code " << code;
                } catch (const com::Error& e) {
                    EXPECT_EQ(e.Number(), modCSG::kNotSolid);
                    EXPECT_EQ(e.Source(), "modCSG");
                    EXPECT_EQ(e.Description(),
                              openIsTarget ? modCSG::kTargetNotSolid : modCSG::kToolNotSolid);
                }
                EXPECT_EQ(target->GetFaceCount(), targetFaces);
                EXPECT_EQ(tool->GetFaceCount(), toolFaces);
            }
}

// A cylinder whose cap lies in a face of a box, inside or outside it, its
// caps single polygons or fans of triangles: the cut meets each outline
// once, so that the pieces in the plane are not cut again and again into
// slivers. Each result is closed, of its volume, of about the operands'
// faces, and of no face thinner than 1e-6 of its diagonal.
TEST_F(BooleanTest, ACapLyingInAFaceOfTheOtherIsCutOnceAlongTheOutlines) {
    const Shape box = Box({-1, -1, 0}, {1, 1, 1});
    const int n = 64;
    const double cap = 0.5 * n * 0.3 * 0.3 * std::sin(2 * kPiD / n);
    const Shape inside = Cylinder(0.3f, 0.5f, 1, n), outside = Cylinder(0.3f, 1, 2, n);
    const Pair pairs[] = {
        {"inside", box, inside, 4, 0.5 * cap, 0.5 * cap},
        {"outside", box, outside, 4, cap, 0},
        {"inside, fans", box, Fanned(inside), 4, 0.5 * cap, 0.5 * cap},
        {"outside, fans", box, Fanned(outside), 4, cap, 0},
    };
    // A blend or a bridge trims the seam after: its closings make no sliver
    // either. (A bridge of the cylinder standing on the box is refused:
    // pulled towards each other, the two give shapes the cut leaves open.)
    for (const Pair& p : pairs)
        for (int32_t code = 0; code <= (std::string_view(p.name).starts_with("inside") ? 4 : 3);
             ++code) {
            const std::string what = std::string(p.name) + ", code " + std::to_string(code);
            try {
                auto result = Apply(p.target, p.tool, code, 0.5f);
                if (code <= modCSG::kSubtraction)
                    ExpectClosed(*result, Expected(p, code), what);
                else
                    EXPECT_EQ(EdgeUseFault(*result), "") << what;
                EXPECT_LT(result->GetFaceCount(),
                          3 * int32_t(p.target.faces.size() + p.tool.faces.size()))
                    << what;
                if (result->GetFaceCount() > 0)
                    EXPECT_GT(plugtest::ThinnestFace(*result), 1e-6) << what;
            } catch (const com::Error& e) {
                ADD_FAILURE() << what << ": " << e.Description();
            }
        }
}

TEST_F(BooleanTest, BadOperandsGiveAResultOrAnErrorNeverACrash) {
    const Shape unit = Box({0, 0, 0}, {1, 1, 1});
    Shape open = unit;
    open.faces.pop_back();
    Shape nan = Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    nan.points[3].x = std::numeric_limits<float>::quiet_NaN();
    Shape flat = Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 0.5f});
    Shape mixed = unit;
    std::reverse(mixed.faces[2].begin(), mixed.faces[2].end());
    for (const Shape* tool : {&open, &nan, &flat, &mixed})
        for (int32_t code = 0; code <= 4; ++code) {
            try {
                auto r = Apply(unit, *tool, code, 0.5f);
                EXPECT_TRUE(r);
            } catch (const com::Error& e) {
                EXPECT_EQ(e.Source(), "modCSG");
            }
        }
}

}  // namespace
