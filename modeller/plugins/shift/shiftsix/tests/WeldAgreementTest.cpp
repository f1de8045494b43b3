// ShiftSix's weld against the modeller's own weld on meshes whose points
// crowd the weld distance, and on real models: both must keep the same
// points at the same places.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <plugmesh/modOptimizeGeometry.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>

namespace {

using namespace sstest;

const std::string kModels = "/usr/share/assimp/models/";

class WeldAgreementTest : public FramedTest {
protected:
    // The places the weld of each kind keeps (a mesh builder may hold a
    // place twice, once per texture coordinate), and the face count.
    struct Welded {
        std::vector<ZGXVector> places;
        int32_t faces = 0;
    };
    static Welded Result(meshedit::Mesh& mesh) {
        Welded w{{}, mesh.GetFaceCount()};
        const auto all = Points(mesh);
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
            for (int32_t c : plugtest::Corners(mesh, f)) w.places.push_back(all.at(size_t(c)));
        auto before = [](const ZGXVector& a, const ZGXVector& b) {
            return std::tie(a.x, a.Y, a.Z) < std::tie(b.x, b.Y, b.Z);
        };
        std::sort(w.places.begin(), w.places.end(), before);
        w.places.erase(std::unique(w.places.begin(), w.places.end(),
                                   [&](const ZGXVector& a, const ZGXVector& b) {
                                       return !before(a, b) && !before(b, a);
                                   }),
                       w.places.end());
        return w;
    }
    Welded ByShiftSix(com::Ref<meshedit::Mesh> mesh) {
        ModifyArgs a = Framed(mesh, ZintraSG::ZGXSelectObject, {}, ZintraSG::ZGXModifyReapply, 100);
        a.DataSingles.assign(8, 0);
        a.DataLongs = {0, 0, 0, 0};
        const auto error = Run("ShiftSix", a);
        EXPECT_FALSE(error) << error->what();
        return Result(*mesh);
    }
    Welded ByModeller(com::Ref<meshedit::Mesh> mesh) {
        modOptimizeGeometry::OptimizeMesh(*sg, *mesh, false);
        return Result(*mesh);
    }
    // Both welds of one mesh, made twice by make; a message when they differ.
    template <class Make>
    std::string Compare(Make&& make) {
        const Welded shifted = ByShiftSix(make()), welded = ByModeller(make());
        if (shifted.places.size() != welded.places.size())
            return "ShiftSix keeps " + std::to_string(shifted.places.size()) +
                   " places, the modeller's weld " + std::to_string(welded.places.size());
        // The turn into the edit frame and back may move a point by a few
        // ulps; a weld difference moves it by the weld distance.
        for (const ZGXVector& s : shifted.places)
            if (std::none_of(welded.places.begin(), welded.places.end(),
                             [&](const ZGXVector& w) { return Near(s, w, 2e-6f); }))
                return "ShiftSix keeps a place the modeller's weld does not";
        if (shifted.faces != welded.faces)
            return "ShiftSix keeps " + std::to_string(shifted.faces) +
                   " faces, the modeller's weld " + std::to_string(welded.faces);
        return {};
    }
};

// Points of one kind of crowding, from a seeded generator.
std::vector<ZGXVector> Crowded(int kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0, 1);
    std::uniform_int_distribution<int> small(-3, 3);
    std::vector<ZGXVector> points;
    const float d = 0.0001f;
    for (int i = 0; i < 240; ++i) {
        ZGXVector p{};
        switch (kind) {
            case 0:  // a box a few weld distances wide
                p = {unit(rng) * 8 * d, unit(rng) * 8 * d, unit(rng) * 8 * d};
                break;
            case 1: {  // astride the borders of the 1/1024 cells
                auto border = [&] {
                    return (float(small(rng) + 512) - 0.3711f) / 1024.0f +
                           (unit(rng) - 0.5f) * 2 * d;
                };
                p = {border(), border(), border()};
                break;
            }
            case 2:  // chains, each point within the distance of the last
                p = points.empty() || i % 24 == 0
                        ? ZGXVector{unit(rng), unit(rng), unit(rng)}
                        : ZGXVector{points.back().x + d * (0.5f + 0.49f * unit(rng)),
                                    points.back().Y + d * 0.3f * unit(rng), points.back().Z};
                break;
            default: {  // a grid at the weld distance, and one ulp either side
                const float x = float(small(rng)) * d, y = float(small(rng)) * d;
                const int side = small(rng) % 2;
                p = {side ? std::nextafter(x, side * 1.0f) : x, y, 1.0078125f};
                break;
            }
        }
        points.push_back(p);
    }
    return points;
}

// Triangles and quads of distinct points, each point met by some face.
std::vector<std::vector<int32_t>> SomeFaces(int32_t points, std::mt19937& rng) {
    std::vector<std::vector<int32_t>> faces;
    std::uniform_int_distribution<int32_t> pick(0, points - 1);
    for (int32_t start = 0; start + 3 <= points; start += 3) {
        std::vector<int32_t> face{start, start + 1, start + 2};
        if (rng() % 2) {
            int32_t extra = pick(rng);
            while (std::count(face.begin(), face.end(), extra)) extra = pick(rng);
            face.push_back(extra);
        }
        faces.push_back(face);
    }
    return faces;
}

// Packed this tightly, a weld often brings opposite corners of a quad
// together (kinds 0 and 3): both sides must leave that face out.
TEST_F(WeldAgreementTest, ShiftSixWeldsAsTheModellerOnCrowdedPoints) {
    for (int kind = 0; kind < 4; ++kind)
        for (unsigned seed = 1; seed <= 40; ++seed) {
            std::mt19937 rng(seed * 7919u + unsigned(kind));
            const auto points = Crowded(kind, rng);
            const auto faces = SomeFaces(int32_t(points.size()), rng);
            EXPECT_EQ(Compare([&] { return MakeMesh(*sg, points, faces); }), "")
                << "kind " << kind << ", seed " << seed;
        }
}

// Zero amounts move nothing: not even the rounding of the way into the
// turned edit frame and back, which decides welds at the weld distance.
TEST_F(WeldAgreementTest, NoShiftLeavesEveryPointWhereItWas) {
    std::vector<ZGXVector> points;
    std::vector<std::vector<int32_t>> faces;
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t j = 0; j < 6; ++j)
            points.push_back({i / 3.0f + 0.1f, j / 7.0f, i * j / 11.0f});
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j)
            faces.push_back({i * 6 + j, i * 6 + j + 1, (i + 1) * 6 + j + 1, (i + 1) * 6 + j});
    const Welded before = Result(*MakeMesh(*sg, points, faces));
    const Welded after = ByShiftSix(MakeMesh(*sg, points, faces));
    ASSERT_EQ(after.places.size(), before.places.size());
    for (size_t i = 0; i < before.places.size(); ++i) {
        EXPECT_EQ(after.places[i].x, before.places[i].x) << i;
        EXPECT_EQ(after.places[i].Y, before.places[i].Y) << i;
        EXPECT_EQ(after.places[i].Z, before.places[i].Z) << i;
    }
}

TEST_F(WeldAgreementTest, ShiftSixWeldsAsTheModellerOnRealModels) {
    const char* const models[] = {"X/test.x",           "X/Testwuson.X",
                                  "X/BCN_Epileptic.X",  "X/fromtruespace_bin32.x",
                                  "X/test_cube_text.x", "X/kwxport_test_cubewithvcolors.x",
                                  "X/anim_test.x"};
    for (const char* model : models) {
        const std::string path = kModels + model;
        ASSERT_TRUE(std::filesystem::exists(path)) << "assimp-testmodels is not installed";
        EXPECT_EQ(Compare([&] {
                      auto mesh = sg->CreateObject();
                      mesh->Load(path);
                      return mesh;
                  }),
                  "")
            << model;
    }
}

}  // namespace
