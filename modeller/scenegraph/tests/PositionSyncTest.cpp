// The position-only path of Crease and BuildRMData against the full rebuild:
// two twins take the same random vertex moves; one may follow the points
// only, the other is made to rebuild (opening its level 0 ends the
// position-only path). Every list of level 0 and of the mesh builder must
// match bit for bit after every step.
#include "ZintraSG/testing/MeshSupport.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <rm/Material.h>
#include <rm/Texture.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

using namespace ZintraSG;

namespace {

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T, class Same>
std::string CompareLists(const char* name, const std::vector<T>& a, const std::vector<T>& b,
                         Same same) {
    if (a.size() != b.size())
        return std::string(name) + " sizes " + std::to_string(a.size()) + " and " +
               std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return std::string(name) + " entry " + std::to_string(i);
    return {};
}

bool SamePoint(const ZGXPoint& a, const ZGXPoint& b) {
    return SameBytes(a.Point, b.Point) && SameBytes(a.Weight, b.Weight) &&
           a.FaceList == b.FaceList && a.FaceCount == b.FaceCount && a.EdgeList == b.EdgeList &&
           a.EdgeCount == b.EdgeCount && a.NextPoint == b.NextPoint;
}
bool SameNormal(const ZGXNormal& a, const ZGXNormal& b) {
    return SameBytes(a.Vector, b.Vector) && a.NextNormal == b.NextNormal;
}
bool SameUV(const ZGXUVCoordinate& a, const ZGXUVCoordinate& b) {
    return SameBytes(a.Coordinate, b.Coordinate) && a.NextUV == b.NextUV;
}
bool SameEdge(const ZGXEdge& a, const ZGXEdge& b) {
    return a.Point[0] == b.Point[0] && a.Point[1] == b.Point[1] && a.FaceList == b.FaceList &&
           a.FaceCount == b.FaceCount && a.ApplicationData == b.ApplicationData &&
           a.NextEdge == b.NextEdge;
}
bool SameFace(const ZGXFace& a, const ZGXFace& b) {
    if (a.PointList.size() != b.PointList.size()) return false;
    for (size_t c = 0; c < a.PointList.size(); ++c)
        if (a.PointList[c].Point != b.PointList[c].Point ||
            a.PointList[c].Normal != b.PointList[c].Normal ||
            a.PointList[c].UV != b.PointList[c].UV)
            return false;
    return a.EdgeList == b.EdgeList && a.PointCount == b.PointCount && a.Material == b.Material &&
           a.TextureTopology[0] == b.TextureTopology[0] &&
           a.TextureTopology[1] == b.TextureTopology[1] && a.ApplicationData == b.ApplicationData;
}
bool SameInt(int32_t a, int32_t b) {
    return a == b;
}

// The first difference between two level-0 models, empty when none.
std::string CompareLevels(const ZGXObject& a, const ZGXObject& b) {
    std::ostringstream counts;
    counts << a.PointListCount << ' ' << a.NormalListCount << ' ' << a.UVListCount << ' '
           << a.EdgeListCount << ' ' << a.FaceListCount << ' ' << a.PointHashTableType << ' '
           << a.NormalHashTableType << ' ' << a.UVHashTableType << ' ' << a.EdgeHashTableType;
    std::ostringstream other;
    other << b.PointListCount << ' ' << b.NormalListCount << ' ' << b.UVListCount << ' '
          << b.EdgeListCount << ' ' << b.FaceListCount << ' ' << b.PointHashTableType << ' '
          << b.NormalHashTableType << ' ' << b.UVHashTableType << ' ' << b.EdgeHashTableType;
    if (counts.str() != other.str()) return "counts " + counts.str() + " and " + other.str();
    for (auto d : {CompareLists("points", a.PointList, b.PointList, SamePoint),
                   CompareLists("normals", a.NormalList, b.NormalList, SameNormal),
                   CompareLists("texture coordinates", a.UVList, b.UVList, SameUV),
                   CompareLists("edges", a.EdgeList, b.EdgeList, SameEdge),
                   CompareLists("faces", a.FaceList, b.FaceList, SameFace),
                   CompareLists("point translation", a.RMPointTranslationList,
                                b.RMPointTranslationList, SameInt),
                   CompareLists("normal translation", a.RMNormalTranslationList,
                                b.RMNormalTranslationList, SameInt),
                   CompareLists("point table", a.PointHashTable, b.PointHashTable, SameInt),
                   CompareLists("normal table", a.NormalHashTable, b.NormalHashTable, SameInt),
                   CompareLists("coordinate table", a.UVHashTable, b.UVHashTable, SameInt),
                   CompareLists("edge table", a.EdgeHashTable, b.EdgeHashTable, SameInt)})
        if (!d.empty()) return d;
    return {};
}

// The first difference between two mesh builders, empty when none.
std::string CompareBuilders(const rm::MeshBuilder& a, const rm::MeshBuilder& b) {
    auto sameVector = [](const rm::Vector& x, const rm::Vector& y) { return SameBytes(x, y); };
    auto sameCoordinate = [](const rm::TexCoord& x, const rm::TexCoord& y) {
        return SameBytes(x, y);
    };
    for (auto d : {CompareLists("vertices", a.Vertices(), b.Vertices(), sameVector),
                   CompareLists("vertex normals", a.Normals(), b.Normals(), sameVector),
                   CompareLists("vertex coordinates", a.TextureCoordinates(),
                                b.TextureCoordinates(), sameCoordinate)})
        if (!d.empty()) return d;
    std::vector<rm::Vector> v, n;
    std::vector<int32_t> dataA, dataB;
    a.GetGeometry(v, n, dataA);
    b.GetGeometry(v, n, dataB);
    if (dataA != dataB) return "face data";
    for (int32_t f = 0; f < a.GetFaceCount(); ++f) {
        const rm::Face &x = *a.GetFace(f), &y = *b.GetFace(f);
        bool ux = false, vx = false, uy = false, vy = false;
        x.GetTextureTopology(ux, vx);
        y.GetTextureTopology(uy, vy);
        const rm::Material &mx = *x.GetMaterial(), &my = *y.GetMaterial();
        const bool same = x.GetColor() == y.GetColor() && x.GetTexture() == y.GetTexture() &&
                          ux == uy && vx == vy && mx.GetPower() == my.GetPower() &&
                          SameBytes(mx.GetAmbient(), my.GetAmbient()) &&
                          SameBytes(mx.GetEmissive(), my.GetEmissive()) &&
                          SameBytes(mx.GetSpecular(), my.GetSpecular()) &&
                          mx.GetName() == my.GetName() && mx.GetAppData() == my.GetAppData();
        if (!same) return "face " + std::to_string(f);
    }
    return {};
}

struct Twins {
    com::Ref<ZintraObject2> follows, rebuilds;
    std::vector<com::Ref<ZintraTexture2>> textures;
};

class PositionSyncTest : public sgtest::SceneGraphTest {
protected:
    // A grid of n x n quads over heights z(x, y); with ownCorners every
    // quad has its own four vertices with texture coordinates 0 or 1.
    // Shuffled, the vertices are added in a random order, not by first use.
    template <class Height>
    void AddGrid(ZintraObject2& o, int32_t n, Height z, bool ownCorners, bool shuffled = false) {
        std::vector<ZGXVector> points;
        std::vector<int32_t> data;
        auto at = [&](int32_t x, int32_t y) { return ZGXVector{float(x), float(y), z(x, y)}; };
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                const int32_t corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
                data.push_back(4);
                for (const auto& c : corners) {
                    if (ownCorners) {
                        data.push_back(int32_t(points.size()));
                        points.push_back(at(c[0], c[1]));
                    } else {
                        data.push_back(c[1] * (n + 1) + c[0]);
                    }
                }
            }
        if (!ownCorners)
            for (int32_t y = 0; y <= n; ++y)
                for (int32_t x = 0; x <= n; ++x) points.push_back(at(x, y));
        data.push_back(0);
        std::vector<int32_t> place(points.size());
        for (size_t v = 0; v < place.size(); ++v) place[v] = int32_t(v);
        if (shuffled) {
            std::shuffle(place.begin(), place.end(), std::mt19937(7));
            std::vector<ZGXVector> placed(points.size());
            for (size_t v = 0; v < points.size(); ++v) placed[size_t(place[v])] = points[v];
            points = placed;
            for (size_t w = 0; w + 1 < data.size(); w += 5)
                for (size_t c = 1; c <= 4; ++c) data[w + c] = place[size_t(data[w + c])];
        }
        com::Ref<ZintraFaceArray> faces;
        o.AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
        if (ownCorners)
            for (int32_t v = 0; v < int32_t(points.size()); ++v)
                o.SetTextureCoordinates(place[size_t(v)], float((v % 4 + 1) / 2 % 2),
                                        float(v % 4 / 2));
    }

    // The same mesh twice; make(o) builds one, dress(o, textures) gives
    // faces their materials and textures.
    template <class Make>
    Twins MakeTwins(Make make, int32_t textureCount = 0) {
        Twins t;
        for (int32_t i = 0; i < textureCount; ++i) {
            t.textures.push_back(sg->CreateTextureFromSurface(QImage(2, 2, QImage::Format_RGB32)));
            t.textures.back()->SetName("picture" + std::to_string(i));
        }
        t.follows = sg->CreateObject();
        t.rebuilds = sg->CreateObject();
        make(*t.follows, t.textures);
        make(*t.rebuilds, t.textures);
        return t;
    }

    // Random vertex moves, the same for both twins, each followed by
    // Crease and BuildRMData. A capture that keeps the model's faces leaves
    // the mesh builder's faces alone (the rebuild reads their materials
    // back); an emission that keeps them leaves its faces in place.
    // firstCapture: the first step whose capture kept the faces.
    struct Kept {
        int32_t captures = 0, emissions = 0, firstCapture = -1;
    };
    // The first calmSteps steps move a few points apart from the others.
    void Run(Twins& t, uint32_t seed, int32_t steps, Kept& kept, int32_t calmSteps = 0) {
        std::mt19937 random(seed);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        auto pick = [&](size_t n) { return size_t(random() % n); };
        kept = {};
        for (int32_t step = 0; step < steps; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            const auto& builder = *t.follows->StandardMeshBuilder();
            std::vector<ZGXVector> p;
            for (const auto& v : builder.Vertices()) p.push_back({v.x, v.y, v.z});
            // Vertices at one position: the copies of one model point.
            std::map<std::tuple<float, float, float>, std::vector<size_t>> at;
            for (size_t i = 0; i < p.size(); ++i) at[{p[i].x, p[i].Y, p[i].Z}].push_back(i);
            std::vector<std::vector<size_t>> groups;
            for (auto& [position, members] : at) groups.push_back(members);
            auto moveGroup = [&](const std::vector<size_t>& g, const ZGXVector& to) {
                for (size_t i : g) p[i] = to;
            };
            const size_t a = pick(groups.size()), b = pick(groups.size());
            const uint32_t kind = random() % 10;
            switch (step < calmSteps ? 9 : kind) {
                case 0:  // onto another point: they merge
                    moveGroup(groups[a], p[groups[b][0]]);
                    break;
                case 1:  // within the merge tolerance of another point
                    moveGroup(groups[a], {p[groups[b][0]].x + 0.00004f, p[groups[b][0]].Y,
                                          p[groups[b][0]].Z - 0.00003f});
                    break;
                case 2:  // one copy of a point alone: it splits
                    p[groups[a][0]].Z += 0.25f;
                    break;
                case 3:  // nothing moves
                    break;
                case 4:  // a flat patch: normals merge
                    for (size_t k = 0; k < 8; ++k) {
                        const auto& g = groups[pick(groups.size())];
                        moveGroup(g, {p[g[0]].x, p[g[0]].Y, 0});
                    }
                    break;
                default:  // a few points move a little, some of them far
                    for (size_t k = 0, n = 1 + pick(6); k < n; ++k) {
                        const auto& g = groups[pick(groups.size())];
                        const float s = k == 0 ? 0.02f : 0.4f;
                        const ZGXVector& q = p[g[0]];
                        moveGroup(
                            g, {q.x + uniform(-s, s), q.Y + uniform(-s, s), q.Z + uniform(-s, s)});
                    }
            }
            // Now and then the normals turn as well, as a turn of the whole
            // object turns them: their values alone change.
            std::vector<ZGXVector> normals;
            if (random() % 3 == 0)
                for (size_t j = 0; j < builder.Normals().size(); ++j)
                    normals.push_back({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
            const auto face0 = builder.GetFace(0);
            for (auto* o : {&t.follows, &t.rebuilds}) {
                (*o)->SetPoints(0, int32_t(p.size()), p);
                if (!normals.empty()) (*o)->SetNormals(0, int32_t(normals.size()), normals);
                if (o == &t.rebuilds) (*o)->Level(0);
                const uint64_t changes = builder.GetChangeCount();
                (*o)->Crease();
                if (o == &t.follows && builder.GetChangeCount() == changes) {
                    if (kept.captures++ == 0) kept.firstCapture = step;
                }
                (*o)->BuildRMData(t.textures, int32_t(t.textures.size()));
            }
            if (builder.GetFace(0) == face0) ++kept.emissions;
            const auto& followed = std::as_const(*t.follows);
            const auto& rebuilt = std::as_const(*t.rebuilds);
            ASSERT_EQ(CompareLevels(followed.Level(0), rebuilt.Level(0)), "");
            ASSERT_EQ(CompareBuilders(builder, *t.rebuilds->StandardMeshBuilder()), "");
            ASSERT_EQ(followed.PointUVListCount(), rebuilt.PointUVListCount());
            for (int32_t i = 0; i < followed.PointUVListCount(); ++i)
                ASSERT_TRUE(
                    SameBytes(followed.PointUVList()[size_t(i)], rebuilt.PointUVList()[size_t(i)]));
            ASSERT_EQ(followed.ModelCurrent(), rebuilt.ModelCurrent());
            ASSERT_EQ(followed.MaterialListCurrent(), rebuilt.MaterialListCurrent());
            ASSERT_EQ(followed.RMDataCurrent(), rebuilt.RMDataCurrent());
        }
    }
};

TEST_F(PositionSyncTest, FollowingPointsGivesWhatTheRebuildGives) {
    struct Case {
        const char* name;
        std::function<void(ZintraObject2&, std::vector<com::Ref<ZintraTexture2>>&)> make;
        int32_t textures;
        // Made with points numbered unlike their first use and moved
        // calmly at first: the second capture already keeps the faces.
        bool freshNumbering = false;
    } cases[] = {
        {"grid",
         [&](ZintraObject2& o, auto&) {
             AddGrid(
                 o, 12, [](int32_t, int32_t) { return 0.0f; }, false);
         },
         0},
        {"box", [&](ZintraObject2& o, auto&) { sgtest::AddCube(o); }, 0},
        // A fold of about 56 degrees (a crease at 30) across gentle waves.
        {"creased and smooth",
         [&](ZintraObject2& o, auto&) {
             AddGrid(
                 o, 10,
                 [](int32_t x, int32_t y) {
                     return (x >= 5 ? float(x - 5) * 1.5f : 0.0f) +
                            0.15f * std::sin(float(y) * 0.7f);
                 },
                 false);
             o.SetCreasingFactor(100.0f - 30.0f / 180.0f * 100.0f);
         },
         0},
        // Every quad with its own corners and coordinates, two textured
        // materials, one face wrapping.
        {"textured",
         [&](ZintraObject2& o, auto& textures) {
             AddGrid(
                 o, 8, [](int32_t x, int32_t y) { return 0.1f * float((x * y) % 3); }, true);
             for (int32_t f = 0; f < o.GetFaceCount(); ++f) {
                 com::Ref<ZintraFace2> face;
                 o.GetFace(f, face);
                 face->SetTexture(textures[size_t(f % 2)]);
                 face->SetColor(f % 2 ? int32_t(0xFF336699u) : int32_t(0xFFFFFFFFu));
                 if (f == 5) face->SetTextureTopology(1, 0);
             }
         },
         2},
        // More points than a small table has buckets: chains mix points.
        {"shuffled grid",
         [&](ZintraObject2& o, auto&) {
             AddGrid(
                 o, 20, [](int32_t x, int32_t y) { return 0.05f * float((x + 2 * y) % 4); }, false,
                 true);
         },
         0, true},
        {"shuffled and textured",
         [&](ZintraObject2& o, auto& textures) {
             AddGrid(
                 o, 8, [](int32_t x, int32_t y) { return 0.1f * float((x * y) % 3); }, true, true);
             for (int32_t f = 0; f < o.GetFaceCount(); ++f) {
                 com::Ref<ZintraFace2> face;
                 o.GetFace(f, face);
                 face->SetTexture(textures[size_t(f % 3 % 2)]);
             }
         },
         2, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed : {1u, 2u, 3u}) {
            Twins t = MakeTwins(c.make, c.textures);
            Kept kept;
            Run(t, seed, 40, kept, c.freshNumbering ? 2 : 0);
            if (HasFatalFailure()) return;

            if (c.freshNumbering) {
                EXPECT_EQ(kept.firstCapture, 1) << c.name << " seed " << seed;
            }
            // Most steps move points apart from the others: the model's
            // faces stay, and so do the mesh builder's, their corners
            // following renumbered normals.
            EXPECT_GE(kept.captures, 20) << c.name << " seed " << seed;
            EXPECT_EQ(kept.emissions, kept.captures) << c.name << " seed " << seed;
        }
    }
}

}  // namespace
