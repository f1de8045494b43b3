// LightWave's projected maps: small LWO2 files made here, read by the model
// library as the converter reads them, their texture coordinates against
// the projections' formulas, centred and off the centre; the same maps in
// LWOB files.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <convert/LwoProjection.h>
#include <convert/testing/LwoFiles.h>

#include <cstring>
#include <limits>
#include <map>
#include <numbers>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;
using Kind = LwoProjection::Kind;

// Points all round the origin and off it: a ring at three heights, the
// poles, and a few inside.
std::vector<Vec3> Points() {
    std::vector<Vec3> points;
    for (double y : {-0.8, 0.1, 0.9})
        for (int k = 0; k < 7; ++k) {
            const double a = 0.3 + k * 2 * std::numbers::pi / 7;
            points.push_back({1.5 * std::cos(a) + 0.2, y, 1.5 * std::sin(a) - 0.4});
        }
    points.push_back({0.1, 2, 0.3});
    points.push_back({-0.2, -2, 0.1});
    return points;
}

// The file through the library and the projection, as the converter reads it.
Model Read(const fs::path& file) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), aiProcess_JoinIdenticalVertices);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    if (!scene) return {};
    ProjectLwoTextures(*scene, file.string());
    return FromLibraryScene(*scene, file.parent_path().string());
}

double Turns(double radians) {
    const double t = radians / (2 * std::numbers::pi);
    return t - std::floor(t);
}

// The projections' formulas, for a point relative to the map's centre and
// the map's axis along y (the other axes turned onto it): (u, v), v up.
Vec2 Expected(const LwoProjection& map, const Vec3& p) {
    const Vec3 d{p[0] - map.centre[0], p[1] - map.centre[1], p[2] - map.centre[2]};
    const int a = map.axis;
    const double along = d[size_t(a)];
    if (map.kind == Kind::Planar) {
        // The picture faces the axis: x across (z for the x axis), y up (z
        // for the y axis).
        const int across = a == 0 ? 2 : 0, up = a == 1 ? 2 : 1;
        return {d[size_t(across)] / map.size[size_t(across)] + 0.5,
                d[size_t(up)] / map.size[size_t(up)] + 0.5};
    }
    // Round the axis: the angle from the axis's "front", growing clockwise
    // seen from its end.
    double around = 0, radius = 0;
    if (a == 1) {
        around = std::atan2(d[0], d[2]);
        radius = std::hypot(d[0], d[2]);
    } else if (a == 0) {
        around = std::atan2(-d[2], -d[1]);
        radius = std::hypot(d[1], d[2]);
    } else {
        around = std::atan2(d[0], -d[1]);
        radius = std::hypot(d[0], d[1]);
    }
    const double u = Turns(-around) * map.wrapWidth;
    if (map.kind == Kind::Cylindrical) return {u, along / map.size[size_t(a)] + 0.5};
    const double latitude = std::atan2(along, radius) / std::numbers::pi + 0.5;
    // The sphere's height counts down from its top, its repeats from there.
    return {u, 1 - (1 - latitude) * map.wrapHeight};
}

LwoProjection Map(Kind kind, int axis, Vec3 centre, Vec3 size, double wrapWidth = 1,
                  double wrapHeight = 1) {
    LwoProjection m;
    m.kind = kind;
    m.axis = axis;
    m.centre = centre;
    m.size = size;
    m.wrapWidth = wrapWidth;
    m.wrapHeight = wrapHeight;
    return m;
}

// Every corner of the one object read against the formula for its point.
void ExpectProjected(const Model& model, const LwoProjection& map, const std::string& what) {
    ASSERT_EQ(model.objects.size(), 1u) << what;
    const Object& o = model.objects[0];
    ASSERT_FALSE(o.faces.empty()) << what;
    ASSERT_EQ(model.materials.size(), 1u) << what;
    EXPECT_EQ(model.materials[0].texture, "skin.png") << what;
    for (const Face& f : o.faces) {
        ASSERT_EQ(f.uvs.size(), f.points.size()) << what;
        for (size_t i = 0; i < f.points.size(); ++i) {
            // The model's points are the library's, z mirrored from the file's.
            const Vec3 q = o.points[size_t(f.points[i])];
            const Vec3 p{q[0], q[1], -q[2]};
            const Vec2 uv = o.uvs[size_t(f.uvs[i])];
            const Vec2 want = Expected(map, p);
            EXPECT_NEAR(uv[0], want[0], 1e-5)
                << what << " at " << p[0] << " " << p[1] << " " << p[2];
            EXPECT_NEAR(uv[1], want[1], 1e-5)
                << what << " at " << p[0] << " " << p[1] << " " << p[2];
        }
    }
}

TEST(LwoProjection, MapsOfBothFormatsFollowTheirFormulas) {
    const fs::path folder = FreshFolder("lwo-projection");
    const std::vector<Vec3> points = Points();
    const struct {
        const char* name;
        LwoProjection map;
    } cases[] = {
        {"plane z centred", Map(Kind::Planar, 2, {0, 0, 0}, {2, 3, 1})},
        {"plane z off centre", Map(Kind::Planar, 2, {0.7, -0.4, 3}, {4, 1.5, 1})},
        {"plane x off centre", Map(Kind::Planar, 0, {1, 0.5, -0.25}, {1, 2, 3})},
        {"plane y off centre", Map(Kind::Planar, 1, {0.3, 5, 0.6}, {2.5, 1, 0.5})},
        {"cylinder y centred", Map(Kind::Cylindrical, 1, {0, 0, 0}, {1, 4, 1})},
        {"cylinder y off centre", Map(Kind::Cylindrical, 1, {0.2, 0.5, -0.4}, {1, 2, 1})},
        {"cylinder x off centre, twice round",
         Map(Kind::Cylindrical, 0, {0.5, 0, 0.1}, {3, 1, 1}, 2)},
        {"cylinder z off centre", Map(Kind::Cylindrical, 2, {-0.3, 0.2, 0.4}, {1, 1, 2})},
        {"sphere y centred", Map(Kind::Spherical, 1, {0, 0, 0}, {1, 1, 1})},
        {"sphere y off centre", Map(Kind::Spherical, 1, {0.2, 0.1, -0.4}, {1, 1, 1})},
        {"sphere x off centre", Map(Kind::Spherical, 0, {-0.5, 0.3, 0.2}, {1, 1, 1})},
        {"sphere z, repeated", Map(Kind::Spherical, 2, {0.1, -0.1, 0}, {1, 1, 1}, 3, 2)},
    };
    for (const auto& c : cases) {
        const fs::path lwo2 = folder / "new.lwo";
        WriteText(lwo2, Lwo2(points, c.map));
        ExpectProjected(Read(lwo2), c.map, c.name);
        // The library (as packaged) reads no LWOB file at all; its maps are
        // read the same way all the same.
        const auto old = ReadLwoProjections(Lwob(points, c.map));
        ASSERT_EQ(old.count("Skin"), 1u) << c.name;
        const LwoProjection& m = old.at("Skin");
        EXPECT_EQ(m.kind, c.map.kind) << c.name;
        EXPECT_EQ(m.axis, c.map.axis) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(m.centre[i], c.map.centre[i]) << c.name;
            EXPECT_FLOAT_EQ(m.size[i], c.map.size[i]) << c.name;
        }
        EXPECT_FLOAT_EQ(m.wrapWidth, c.map.wrapWidth) << c.name;
        EXPECT_FLOAT_EQ(m.wrapHeight, c.map.wrapHeight) << c.name;
    }
    fs::remove_all(folder);
}

// A map whose size is next to nothing cannot be projected onto the points:
// the model comes in with its faces and picture, the faces without
// coordinates, in both kinds whose coordinates go by the size.
TEST(LwoProjection, AMapTooSmallToProjectLeavesTheFacesWithoutCoordinates) {
    const fs::path folder = FreshFolder("lwo-tiny");
    const double tiny = std::numeric_limits<float>::denorm_min();  // 1.4e-45
    for (Kind kind : {Kind::Planar, Kind::Cylindrical}) {
        const fs::path file = folder / "tiny.lwo";
        WriteText(file, Lwo2(Points(), Map(kind, 2, {0, 0, 0}, {tiny, tiny, tiny})));
        const Model model = Read(file);
        ASSERT_EQ(model.objects.size(), 1u);
        EXPECT_EQ(model.objects[0].faces.size(), Triangles(Points().size()).size());
        for (const Face& f : model.objects[0].faces) EXPECT_TRUE(f.uvs.empty());
        ASSERT_EQ(model.materials.size(), 1u);
        EXPECT_EQ(model.materials[0].texture, "skin.png");
    }
    fs::remove_all(folder);
}

// LightWave's own file of a cylinder map baked into coordinates beside the
// file of the map itself: the heights agree, and the turn round the axis
// agrees but for where the picture's seam lies (the baked map puts it a
// quarter turn further round than the projection's formula does).
TEST(LwoProjection, AgreesWithLightWavesBakedCylinder) {
    const fs::path folder = "/usr/share/assimp/models/LWO/LWO2/MappingModes";
    REQUIRE_OUTSIDE(fs::exists(folder / "earth_uv_cylindrical_y.lwo"), "assimp-testmodels");
    const Model baked = Read(folder / "earth_uv_cylindrical_y.lwo");
    const Model projected = Read(folder / "earth_cylindrical_y.lwo");
    ASSERT_EQ(baked.objects.size(), 1u);
    ASSERT_EQ(projected.objects.size(), 1u);
    const auto key = [](const Vec3& p) {
        return std::array<long, 3>{std::lround(p[0] * 1e4), std::lround(p[1] * 1e4),
                                   std::lround(p[2] * 1e4)};
    };
    std::map<std::array<long, 3>, Vec2> bakedAt;
    for (const Object& o = baked.objects[0]; const Face& f : o.faces)
        for (size_t i = 0; i < f.uvs.size(); ++i)
            bakedAt[key(o.points[size_t(f.points[i])])] = o.uvs[size_t(f.uvs[i])];
    size_t compared = 0;
    for (const Object& o = projected.objects[0]; const Face& f : o.faces) {
        ASSERT_EQ(f.uvs.size(), f.points.size());
        for (size_t i = 0; i < f.points.size(); ++i) {
            const Vec3& p = o.points[size_t(f.points[i])];
            const auto at = bakedAt.find(key(p));
            // The poles are each one point in the baked map.
            if (at == bakedAt.end() || std::hypot(p[0] + 0.55, p[2]) < 1e-3) continue;
            const Vec2 uv = o.uvs[size_t(f.uvs[i])];
            EXPECT_NEAR(uv[1], at->second[1], 1e-5);
            const double turn = uv[0] - at->second[0] - 0.25;
            EXPECT_NEAR(turn - std::round(turn), 0, 1e-4) << uv[0] << " " << at->second[0];
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000u);
}

// A map turned by its heading projects as the unturned map of the axis it
// was turned onto: a plane facing z turned a quarter about y faces x.
TEST(LwoProjection, ATurnedMapProjectsAlongItsTurnedAxis) {
    LwoProjection turned = Map(Kind::Planar, 2, {0.5, 0.2, -0.1}, {2, 3, 4});
    turned.rotation = {std::numbers::pi / 2, 0, 0};
    const LwoProjection facingX = Map(Kind::Planar, 0, {0.5, 0.2, -0.1}, {4, 3, 2});
    for (const Vec3& p : Points()) {
        const Vec2 a = ProjectLwoPoint(turned, p), b = ProjectLwoPoint(facingX, p);
        EXPECT_NEAR(a[0], 1 - b[0], 1e-9);  // seen from behind: mirrored
        EXPECT_NEAR(a[1], b[1], 1e-9);
    }
}

// Damaged or foreign bytes give no maps, never a read past their end.
TEST(LwoProjection, DamagedFilesGiveNoMaps) {
    const std::string good = Lwo2(Points(), Map(Kind::Spherical, 1, {0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(ReadLwoProjections(good).count("Skin"), 1u);
    EXPECT_EQ(ReadLwoProjections(Lwob(Points(), Map(Kind::Planar, 0, {0, 0, 0}, {1, 1, 1})))
                  .count("Skin"),
              1u);
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        std::string bad = good.substr(0, cut);
        ReadLwoProjections(bad);
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        bad[at] = char(0xFF);
        ReadLwoProjections(bad);
    }
    EXPECT_TRUE(ReadLwoProjections("").empty());
    EXPECT_TRUE(ReadLwoProjections("FORM\0\0\0\4ABCD").empty());
    // The surfaces are where the library finds them, whatever the FORM's
    // length says.
    const std::string typeAlone = good.substr(0, 4) + std::string("\0\0\0\4", 4) + good.substr(8);
    EXPECT_EQ(ReadLwoProjections(typeAlone).count("Skin"), 1u);
}

}  // namespace
}  // namespace convert
