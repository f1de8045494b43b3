// The position-only path between the model and the mesh builder. After
// BuildRMData the mesh builder holds level 0 as one vertex per point and
// texture-coordinate pair. When later edits only move its vertices (its
// change count, which every other edit raises, is still the one left by the
// emission), a capture gives the same faces, edges and point merge again as
// long as the moved points come near no other point; only positions, hash
// chains, normals and texture coordinates are read afresh. The emission
// after such a capture then keeps the faces: it rewrites positions and
// normals and points the corners whose creased normal was renumbered at
// their new one. Whenever a condition fails the full rebuild runs, which
// depends on nothing the attempt wrote into level 0.
//
// A capture numbers the points by their first use among the vertices. A
// level whose points were numbered otherwise (read from vertices added
// directly, whose order the emission does not keep) takes those numbers in
// the capture: the points move to their new places and the faces, edges
// and emitted pairs that name them follow, as a full capture would give
// them.
#include "ObjectTrap.h"
#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraTexture2.h"
#include "ZintraSG/modIndex2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace ZintraSG {

namespace {

int32_t HashTypeOf(double entries) {
    std::vector<int32_t> table;
    int32_t type = 0;
    MakeHashTable(table, type, entries);
    return type;
}

// The length of the face data that the mesh builder gives for the level's
// faces, each with a normal per corner: the edge table is sized by it.
double FaceDataLength(const ZGXObject& L) {
    double length = 1;
    for (int32_t f = 0; f < L.FaceListCount; ++f)
        length += 1 + 2.0 * L.FaceList[size_t(f)].PointCount;
    return length;
}

bool SameBits(const ZGXVector& a, const ZGXVector& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Finite(const ZGXVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// Links entries into chains per bucket in list order, as indexing them one
// by one from empty links them.
template <class Entry, class Bucket, class Link>
void Rechain(std::vector<Entry>& list, int32_t count, size_t buckets, Bucket bucketOf, Link link,
             std::vector<int32_t>* table) {
    std::vector<int32_t> tails(buckets, 0);
    for (int32_t i = 0; i < count; ++i) {
        Entry& entry = list[size_t(i)];
        link(entry) = 0;
        int32_t& tail = tails[size_t(bucketOf(entry))];
        if (tail != 0)
            link(list[size_t(tail - 1)]) = i + 1;
        else if (table)
            (*table)[size_t(bucketOf(entry))] = i + 1;
        tail = i + 1;
    }
}

// Point order[q] becomes point q, in the level, in the pairs that name
// them and in P and positions (each point's place).
void RenumberPoints(ZGXObject& L, std::vector<ZGXPointUV>& pairs, int32_t pairCount,
                    const std::vector<int32_t>& order, std::vector<ZGXVector>& P,
                    std::vector<ZGXVector>& positions) {
    const size_t n = order.size();
    std::vector<int32_t> number(n);
    for (size_t q = 0; q < n; ++q) number[size_t(order[q])] = int32_t(q);
    auto renumber = [&](int32_t& p) { p = Element(number, p); };

    // In place, cycle by cycle: a copy of the point list would cost more
    // in fresh memory than the moves.
    std::vector<bool> placed(n);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        ZGXPoint point = std::move(L.PointList[start]);
        const ZGXVector at = P[start], emitted = positions[start];
        size_t q = start;
        for (size_t p = size_t(order[q]); p != start; q = p, p = size_t(order[q])) {
            L.PointList[q] = std::move(L.PointList[p]);
            P[q] = P[p];
            positions[q] = positions[p];
            placed[q] = true;
        }
        L.PointList[q] = std::move(point);
        P[q] = at;
        positions[q] = emitted;
        placed[q] = true;
    }

    for (int32_t f = 0; f < L.FaceListCount; ++f) {
        ZGXFace& face = L.FaceList[size_t(f)];
        for (int32_t c = 0; c < face.PointCount; ++c) renumber(Element(face.PointList, c).Point);
    }
    for (int32_t e = 0; e < L.EdgeListCount; ++e) {
        int32_t(&ends)[2] = L.EdgeList[size_t(e)].Point;
        renumber(ends[0]);
        renumber(ends[1]);
        if (ends[0] > ends[1]) std::swap(ends[0], ends[1]);
    }
    std::fill(L.EdgeHashTable.begin(), L.EdgeHashTable.end(), 0);
    const int32_t edgeType = L.EdgeHashTableType;
    Rechain(
        L.EdgeList, L.EdgeListCount, L.EdgeHashTable.size(),
        [&](const ZGXEdge& e) { return modIndex2::BucketOfLong(e.Point[0], edgeType); },
        [](ZGXEdge& e) -> int32_t& { return e.NextEdge; }, &L.EdgeHashTable);

    // The emission indexes the pairs in a table sized by the point count.
    for (int32_t t = 0; t < pairCount; ++t) renumber(pairs[size_t(t)].Point);
    const int32_t pairType = HashTypeOf(double(n));
    Rechain(
        pairs, pairCount, pairType ? 65536 : 256,
        [&](const ZGXPointUV& pair) { return modIndex2::BucketOfLong(pair.Point, pairType); },
        [](ZGXPointUV& pair) -> int32_t& { return pair.NextUV; }, nullptr);
}

}  // namespace

void ZintraObject2::DropPositionSync() {
    sync_.captured = sync_.emitted = sync_.chain = false;
}

void ZintraObject2::LevelEdited(const ZGXObject& Level) {
    if (&Level == &levels_[0]) DropPositionSync();
}

bool ZintraObject2::NormalValuesKeepSync() {
    return sync_.emitted && CurrentMeshBuilder().Get() == sync_.builder.Get() &&
           Current().GetChangeCount() == sync_.changes;
}

void ZintraObject2::CornerNormalsEdited(const ZGXObject& Level) {
    if (&Level == &levels_[0]) sync_.cornerNormalsEmitted = false;
}

void ZintraObject2::RecordPositionSync() {
    PositionSync& s = sync_;
    const bool captured = s.captured;
    DropPositionSync();
    s.captured = captured;
    ZGXObject& L = levels_[0];
    const int32_t nP = L.PointListCount, nT = pointUVListCount_;
    if (!captured || attributes_.ObjectType == ZGXPatch || L.FaceListCount <= 0 ||
        L.NormalListCount <= 0 || faceMaterialListCount_ <= 0 ||
        s.textures.size() != size_t(faceMaterialListCount_) || nP <= 0 ||
        size_t(nP) > L.PointList.size() || size_t(nT) > pointUVList_.size())
        return;
    // A capture of the emitted vertices merges the points as the last
    // capture did only under the same hash type.
    if (HashTypeOf(nT) != HashTypeOf(s.captureVertexCount) ||
        HashTypeOf(FaceDataLength(L) / 9.0) != L.EdgeHashTableType)
        return;
    s.firstVertex.assign(size_t(nP), -1);
    s.order.clear();
    bool inOrder = true;
    for (int32_t t = 0; t < nT; ++t) {
        const int32_t p = pointUVList_[size_t(t)].Point;
        if (p < 0 || p >= nP) return;
        if (s.firstVertex[size_t(p)] >= 0) continue;
        s.firstVertex[size_t(p)] = t;
        inOrder = inOrder && p == int32_t(s.order.size());
        s.order.push_back(p);
    }
    if (s.order.size() != size_t(nP)) return;
    if (inOrder) s.order.clear();
    s.positions.resize(size_t(nP));
    for (int32_t p = 0; p < nP; ++p) {
        s.positions[size_t(p)] = L.PointList[size_t(p)].Point;
        if (!Finite(s.positions[size_t(p)])) return;
    }
    // The capture keeps faces of three corners and more, and reads wrap
    // flags back as 0 or 1.
    for (int32_t f = 0; f < L.FaceListCount; ++f) {
        const ZGXFace& face = L.FaceList[size_t(f)];
        if (face.PointCount < 3) return;
        for (const int32_t wrap : face.TextureTopology)
            if (wrap != 0 && wrap != 1) return;
    }
    s.builder = CurrentMeshBuilder();
    if (s.builder->GetFaceCount() != L.FaceListCount) return;
    const int32_t entries = faceMaterialListCount_;
    s.entries.assign(faceMaterialList_.begin(), faceMaterialList_.begin() + entries);
    s.firstFace.assign(size_t(entries), -1);
    s.records.assign(size_t(entries), ZGXMaterial{});
    int32_t used = 0;
    s.materialsReadBack = true;
    for (int32_t f = 0; f < L.FaceListCount; ++f) {
        const int32_t m = L.FaceList[size_t(f)].Material;
        if (m < 0 || m >= entries) return;
        if (s.firstFace[size_t(m)] >= 0) continue;
        if (m != used++) s.materialsReadBack = false;
        const rm::Face& face = *s.builder->GetFace(f);
        if (!face.GetMaterial()) return;
        s.firstFace[size_t(m)] = f;
        s.records[size_t(m)] = FaceMaterialRecord(face, *face.GetMaterial());
    }
    if (used != entries) return;
    for (int32_t i = 0; i < entries; ++i) {
        if (!SameMaterial(s.records[size_t(i)], s.entries[size_t(i)])) s.materialsReadBack = false;
        for (int32_t j = 0; j < i; ++j)
            if (SameMaterial(s.records[size_t(i)], s.records[size_t(j)]))
                s.materialsReadBack = false;
    }
    s.changes = s.builder->GetChangeCount();
    s.cornerNormalsEmitted = true;
    s.emitted = true;
}

bool ZintraObject2::CapturePositionsOnly() {
    PositionSync& s = sync_;
    if (!s.emitted || attributes_.ObjectType == ZGXPatch) return false;
    rm::MeshBuilder& mb = Current();
    if (&mb != s.builder.Get() || mb.GetChangeCount() != s.changes) return false;
    ZGXObject& L = levels_[0];
    const auto& vertices = mb.Vertices();
    const int32_t nT = int32_t(vertices.size()), nP = int32_t(s.positions.size());
    if (nT != pointUVListCount_ || nP != L.PointListCount) return false;
    // The capture reads each face's entry from its material's application
    // data, after reading the materials back into the list when that is out
    // of date, which then must give the list as it is.
    if (!materialListCurrent_ && !s.materialsReadBack) return false;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const rm::Face& face = *mb.GetFace(s.firstFace[i]);
        if (face.GetMaterial()->GetAppData() != int32_t(i)) return false;
        if (!materialListCurrent_ &&
            !SameMaterial(FaceMaterialRecord(face, *face.GetMaterial()), s.entries[i]))
            return false;
    }

    // Each vertex must still sit exactly on its point's first vertex.
    std::vector<ZGXVector> P(static_cast<size_t>(nP));
    for (int32_t t = 0; t < nT; ++t) {
        const int32_t p = pointUVList_[size_t(t)].Point;
        const ZGXVector v = FromRM(vertices[size_t(t)]);
        if (s.firstVertex[size_t(p)] == t) {
            const double sum = double(v.x) + double(v.Y) + double(v.Z);
            if (!Finite(v) || std::fabs(sum) > double(FLT_MAX)) return false;
            P[size_t(p)] = v;
        } else if (!SameBits(v, P[size_t(p)])) {
            return false;
        }
    }
    // Points that did not move were apart already: only moved ones can merge.
    std::vector<int32_t> moved;
    for (int32_t p = 0; p < nP; ++p)
        if (!SameBits(P[size_t(p)], s.positions[size_t(p)])) moved.push_back(p);
    if (!modIndex2::MovedPointsApart(P, moved)) return false;

    // Texture coordinates as the capture indexes them, by first use: each
    // coordinate of the level's corners must take one number, its own.
    const auto& coordinates = mb.TextureCoordinates();
    const int32_t levelUVs = L.UVListCount;
    MakeHashTable(L.UVHashTable, L.UVHashTableType, 0);
    L.UVList.assign(1, ZGXUVCoordinate{});
    L.UVListCount = 0;
    std::vector<int32_t> uvOf(static_cast<size_t>(nT));
    for (int32_t t = 0; t < nT; ++t)
        uvOf[size_t(t)] =
            modIndex2::IndexUV({coordinates[size_t(t)].u, coordinates[size_t(t)].v}, L.UVList,
                               L.UVListCount, L.UVHashTable, L.UVHashTableType);
    std::vector<int32_t> uvNumber(static_cast<size_t>(levelUVs), -1);
    std::vector<bool> numbered(static_cast<size_t>(L.UVListCount));
    bool uvsInOrder = true;
    for (int32_t t = 0; t < nT; ++t) {
        // Each corner's vertex is the pair of its point and coordinate.
        const int32_t uv = pointUVList_[size_t(t)].UV, to = uvOf[size_t(t)];
        if (uv < 0 || uv >= levelUVs) return false;
        int32_t& number = uvNumber[size_t(uv)];
        if (number < 0) {
            if (numbered[size_t(to)]) return false;
            numbered[size_t(to)] = true;
            number = to;
        }
        if (number != to) return false;
        uvsInOrder = uvsInOrder && number == uv;
    }

    // Normals exactly as the capture reads them.
    const auto& normals = mb.Normals();
    const int32_t nN = int32_t(normals.size());
    MakeHashTable(L.NormalHashTable, L.NormalHashTableType, nN);
    L.NormalList.clear();
    L.NormalList.assign(size_t(nN), ZGXNormal{});
    L.NormalListCount = 0;
    L.RMNormalTranslationList.assign(size_t(nN), 0);
    for (int32_t j = 0; j < nN; ++j)
        L.RMNormalTranslationList[size_t(j)] =
            modIndex2::IndexNormal(FromRM(normals[size_t(j)]), L.NormalList, L.NormalListCount,
                                   L.NormalHashTable, L.NormalHashTableType);
    bool identity = true;
    for (int32_t j = 0; j < nN && identity; ++j)
        identity = L.RMNormalTranslationList[size_t(j)] == j;
    if (!identity || !s.cornerNormalsEmitted) {
        for (int32_t f = 0, w = 0; f < L.FaceListCount; ++f) {
            ZGXFace& face = L.FaceList[size_t(f)];
            for (int32_t c = 0; c < face.PointCount; ++c)
                face.PointList[size_t(c)].Normal =
                    Element(L.RMNormalTranslationList, s.data[size_t(w + 2 + 2 * c)]);
            w += 1 + 2 * face.PointCount;
        }
    }
    s.cornerNormalsEmitted = identity;

    if (!uvsInOrder) {
        for (int32_t f = 0; f < L.FaceListCount; ++f) {
            ZGXFace& face = L.FaceList[size_t(f)];
            for (int32_t c = 0; c < face.PointCount; ++c) {
                int32_t& uv = Element(face.PointList, c).UV;
                uv = Element(uvNumber, uv);
            }
        }
        for (int32_t t = 0; t < nT; ++t) pointUVList_[size_t(t)].UV = uvOf[size_t(t)];
    }
    if (!s.order.empty()) {
        RenumberPoints(L, pointUVList_, pointUVListCount_, s.order, P, s.positions);
        std::vector<int32_t> first(static_cast<size_t>(nP));
        for (int32_t q = 0; q < nP; ++q)
            first[size_t(q)] = s.firstVertex[size_t(s.order[size_t(q)])];
        s.firstVertex = std::move(first);
        s.order.clear();
    }

    // Points in their order, chained per bucket as the capture chains them.
    MakeHashTable(L.PointHashTable, L.PointHashTableType, nT);
    std::vector<int32_t> tails(L.PointHashTable.size(), 0);
    L.PointList.resize(size_t(nT));
    for (int32_t p = 0; p < nP; ++p) {
        ZGXPoint& point = L.PointList[size_t(p)];
        point.Point = P[size_t(p)];
        point.NextPoint = 0;
        const ZGXVector& v = point.Point;
        const int32_t bucket = modIndex2::BucketOfSingle(
            float(double(v.x) + double(v.Y) + double(v.Z)), L.PointHashTableType);
        int32_t& tail = tails[size_t(bucket)];
        if (tail == 0)
            L.PointHashTable[size_t(bucket)] = p + 1;
        else
            L.PointList[size_t(tail - 1)].NextPoint = p + 1;
        tail = p + 1;
    }
    for (int32_t p = nP; p < nT; ++p) L.PointList[size_t(p)] = ZGXPoint{};
    L.RMPointTranslationList.resize(size_t(nT));
    for (int32_t t = 0; t < nT; ++t)
        L.RMPointTranslationList[size_t(t)] = pointUVList_[size_t(t)].Point;
    for (int32_t i = 1; i < kLevelCount; ++i) ClearLevel(levels_[size_t(i)]);

    materialListCurrent_ = true;
    s.captureVertexCount = nT;
    s.captured = true;
    s.chain = true;
    rmDataCurrent_ = false;
    modelCurrent_ = true;
    return true;
}

bool ZintraObject2::EmitPositionsOnly(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                                      int32_t TextureListCount) {
    PositionSync& s = sync_;
    if (!s.emitted || !s.chain || rmDataCurrent_) return false;
    const com::Ref<rm::MeshBuilder>& B = CurrentMeshBuilder();
    if (B.Get() != s.builder.Get() || B->GetChangeCount() != s.changes) return false;
    ZGXObject& L = levels_[0];
    const int32_t nN = L.NormalListCount;
    if (nN <= 0 || size_t(nN) > L.NormalList.size() ||
        faceMaterialListCount_ != int32_t(s.entries.size()) || TextureListCount < 0 ||
        size_t(TextureListCount) > TextureList.size())
        return false;
    // Corners whose normal was renumbered are pointed at their new one; a
    // normal the full emission would refuse, also one past a shorter list,
    // leaves that to it.
    std::vector<int32_t> renumbered;
    const bool check = !s.cornerNormalsEmitted || nN < B->GetNormalCount();
    for (int32_t f = 0, w = 0; f < L.FaceListCount && check; ++f) {
        const ZGXFace& face = L.FaceList[size_t(f)];
        for (int32_t c = 0; c < face.PointCount; ++c) {
            const int32_t normal = face.PointList[size_t(c)].Normal;
            if (normal < 0 || normal >= nN) return false;
            if (normal != s.data[size_t(w + 2 + 2 * c)]) renumbered.push_back(w + 2 + 2 * c);
        }
        w += 1 + 2 * face.PointCount;
    }
    for (int32_t i = 0; i < faceMaterialListCount_; ++i) {
        const ZGXMaterial& entry = faceMaterialList_[size_t(i)];
        if (!SameMaterial(entry, s.entries[size_t(i)])) return false;
        // The faces must read as a new emission would make them.
        const rm::Face& face = *B->GetFace(s.firstFace[size_t(i)]);
        if (face.GetMaterial()->GetAppData() != i ||
            !SameMaterial(FaceMaterialRecord(face, *face.GetMaterial()), s.records[size_t(i)]))
            return false;
        com::Ref<ZintraTexture2> texture;
        for (int32_t j = 0; j < TextureListCount; ++j) {
            if (!TextureList[size_t(j)]) return false;
            std::string name;
            TextureList[size_t(j)]->GetName(name);
            if (name == entry.Texture) {
                texture = TextureList[size_t(j)];
                break;
            }
        }
        if (texture.Get() != s.textures[size_t(i)].Get()) return false;
    }

    const int32_t nT = pointUVListCount_;
    std::vector<rm::Vector> vertices(static_cast<size_t>(nT)), normals(static_cast<size_t>(nN));
    for (int32_t t = 0; t < nT; ++t)
        vertices[size_t(t)] =
            ToRM(Used(L.PointList, L.PointListCount, pointUVList_[size_t(t)].Point).Point);
    for (int32_t j = 0; j < nN; ++j) normals[size_t(j)] = ToRM(L.NormalList[size_t(j)].Vector);
    rm::MeshBuilder& mb = *B;
    if (nN > mb.GetNormalCount()) mb.SetNormalCount(nN);
    if (!renumbered.empty()) {
        for (int32_t f = 0, w = 0, k = 0; f < L.FaceListCount; ++f) {
            const int32_t n = L.FaceList[size_t(f)].PointCount;
            for (; k < int32_t(renumbered.size()) && renumbered[size_t(k)] < w + 1 + 2 * n; ++k) {
                const int32_t at = renumbered[size_t(k)], c = (at - w - 2) / 2;
                const int32_t normal = L.FaceList[size_t(f)].PointList[size_t(c)].Normal;
                mb.GetFace(f)->SetNormalIndex(c, normal);
                s.data[size_t(at)] = normal;
            }
            w += 1 + 2 * n;
        }
    }
    if (nN < mb.GetNormalCount()) mb.SetNormalCount(nN);
    mb.SetVertices(0, nT, vertices.data());
    mb.SetNormals(0, nN, normals.data());
    for (int32_t t = 0; t < nT; ++t) {
        const ZGXUV& uv = Used(L.UVList, L.UVListCount, pointUVList_[size_t(t)].UV).Coordinate;
        mb.SetTextureCoordinates(t, uv.U, uv.V);
    }
    // As the full emission, whose face edits mark the material list.
    materialListCurrent_ = false;
    s.cornerNormalsEmitted = true;
    s.changes = mb.GetChangeCount();
    for (int32_t p = 0; p < L.PointListCount; ++p)
        s.positions[size_t(p)] = L.PointList[size_t(p)].Point;
    s.chain = false;
    return true;
}

}  // namespace ZintraSG
