// The bridge between the model and the mesh builders: emission of a level
// into a mesh builder, capture of the current mesh builder into level 0.
#include "DerivedLevel.h"
#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraFace2.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraTexture2.h"
#include "ZintraSG/modIndex2.h"
#include "geometry/modRMGeometry.h"

#include <algorithm>
#include <cmath>

namespace ZintraSG {

namespace {

// The emission's point and texture-coordinate pairs, each listed once and
// chained in its bucket as the table's walk would chain it; a corner's pair
// is found among its own point's few pairs, not along a bucket's chain that
// holds every 65,536th point of the level.
class PairIndex {
public:
    PairIndex(std::vector<ZGXPointUV>& list, int32_t& count, int32_t points)
        : list_(list), count_(count), firstOf_(size_t(std::max(points, 0)), -1) {
        MakeHashTable(tails_, type_, points);
        nextOf_.reserve(list.size());
    }

    int32_t Index(int32_t point, int32_t uv) {
        // A point the level does not hold is refused when its position is read.
        if (point < 0 || size_t(point) >= firstOf_.size()) RaiseObjectBadIndex();
        for (int32_t k = firstOf_[size_t(point)]; k >= 0; k = nextOf_[size_t(k)])
            if (list_[size_t(k)].UV == uv) return k;
        const int32_t n = count_;
        if (list_.size() < size_t(n) + 1) list_.resize(size_t(n) + 1);
        list_[size_t(n)] = {point, uv, 0};
        int32_t& tail = tails_[size_t(modIndex2::BucketOfLong(point, type_))];
        if (tail != 0) list_[size_t(tail - 1)].NextUV = n + 1;
        tail = n + 1;
        nextOf_.push_back(firstOf_[size_t(point)]);
        firstOf_[size_t(point)] = n;
        count_ = n + 1;
        return n;
    }

private:
    std::vector<ZGXPointUV>& list_;
    int32_t& count_;
    std::vector<int32_t> tails_;  // 1 + each bucket's last pair, 0 for none
    int32_t type_ = 0;
    std::vector<int32_t> firstOf_, nextOf_;  // each point's pairs, newest first
};

}  // namespace

com::Ref<ZintraMaterialTwo> MakeEntryMaterial(ZintraSceneGraph& sceneGraph,
                                              const ZGXMaterial& entry) {
    auto material = sceneGraph.CreateMaterial(0.0f);
    material->SetColor(entry.Color);
    material->SetPower(entry.Power);
    material->SetAmbient(entry.AmbientRed, entry.AmbientGreen, entry.AmbientBlue);
    material->SetEmissive(entry.EmissiveRed, entry.EmissiveGreen, entry.EmissiveBlue);
    material->SetSpecular(entry.SpecularRed, entry.SpecularGreen, entry.SpecularBlue);
    material->SetTexture(entry.Texture);
    material->SetRaytraceAttributes(entry.RaytraceAttributes);
    return material;
}

void ZintraObject2::ClearLevel(ZGXObject& L) {
    L.PointList.clear();
    L.NormalList.clear();
    L.UVList.clear();
    L.EdgeList.clear();
    L.FaceList.clear();
    L.PointListCount = L.NormalListCount = L.UVListCount = L.EdgeListCount = L.FaceListCount = 0;
    MakeHashTable(L.EdgeHashTable, L.EdgeHashTableType, 0);
    MakeHashTable(L.NormalHashTable, L.NormalHashTableType, 0);
    MakeHashTable(L.PointHashTable, L.PointHashTableType, 0);
    MakeHashTable(L.UVHashTable, L.UVHashTableType, 0);
}

void ZintraObject2::BuildRMData(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                                int32_t TextureListCount) {
    ObjectTrap([&] {
        ZGXObject& L = levels_[0];
        const bool positionsOnly = EmitPositionsOnly(TextureList, TextureListCount);
        if (positionsOnly || EmitModel(CurrentMeshBuilder(), L, TextureList, TextureListCount)) {
            // The mesh builder now holds one vertex per emitted pair and the
            // level's normals in order: write-through edits must follow that.
            L.RMPointTranslationList.resize(size_t(pointUVListCount_));
            for (int32_t t = 0; t < pointUVListCount_; ++t)
                L.RMPointTranslationList[size_t(t)] = pointUVList_[size_t(t)].Point;
            L.RMNormalTranslationList.resize(size_t(L.NormalListCount));
            for (int32_t j = 0; j < L.NormalListCount; ++j)
                L.RMNormalTranslationList[size_t(j)] = j;
            if (!positionsOnly) RecordPositionSync();
        }
        modelCurrent_ = true;
        rmDataCurrent_ = true;
    });
}

bool ZintraObject2::EmitModel(const com::Ref<rm::MeshBuilder>& B, ZGXObject& L,
                              const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                              int32_t TextureListCount) {
    return ObjectTrap([&] {
        if (rmDataCurrent_ || L.PointListCount == 0 || L.FaceListCount == 0) return false;
        // The pair list and the mesh builder change (level 0 does not):
        // BuildRMData records anew.
        sync_.emitted = sync_.chain = false;
        sync_.textures.clear();
        Deref(B).Empty(0);

        pointUVList_.assign(L.UVListCount >= 1 ? size_t(std::nearbyint(L.PointListCount * 1.1)) + 1
                                               : size_t(L.PointListCount),
                            ZGXPointUV{});
        pointUVListCount_ = 0;
        PairIndex pairs(pointUVList_, pointUVListCount_, L.PointListCount);

        // Without normals the engine reads one vertex index per corner and
        // gives each face its own normal.
        const bool withNormals = L.NormalListCount > 0;
        const int32_t stride = withNormals ? 2 : 1;
        std::vector<int32_t> D(size_t(L.FaceListCount) * 9 + 1, 0);
        size_t w = 0;
        for (int32_t v = 0; v < L.FaceListCount; ++v) {
            const ZGXFace& face = L.FaceList[size_t(v)];
            const int32_t n = face.PointCount;
            if (n < 0 || size_t(n) > face.PointList.size()) RaiseObjectBadIndex();
            if (D.size() < w + 1 + size_t(stride * n)) D.resize(w + 1 + size_t(stride * n), 0);
            D[w] = n;
            for (int32_t c = 0; c < n; ++c) {
                const ZGXFacePoint& corner = face.PointList[size_t(c)];
                D[w + 1 + size_t(stride * c)] = pairs.Index(corner.Point, corner.UV);
                if (withNormals) D[w + 2 + size_t(2 * c)] = corner.Normal;
            }
            w += 1 + size_t(stride * n);
        }
        if (D.size() < w + 1) D.resize(w + 1, 0);

        std::vector<ZGXVector> vertices(static_cast<size_t>(pointUVListCount_)), normals;
        for (int32_t t = 0; t < pointUVListCount_; ++t)
            vertices[size_t(t)] =
                Used(L.PointList, L.PointListCount, pointUVList_[size_t(t)].Point).Point;
        normals.reserve(size_t(std::max(L.NormalListCount, 0)));
        for (int32_t j = 0; j < L.NormalListCount; ++j)
            normals.push_back(Element(L.NormalList, j).Vector);

        com::Ref<ZintraFaceArray> faces;
        AddRMFaces(B, pointUVListCount_, vertices, L.NormalListCount, normals, D, &faces);
        sync_.data = std::move(D);
        for (int32_t t = 0; t < pointUVListCount_; ++t) {
            const ZGXUV& uv = Used(L.UVList, L.UVListCount, pointUVList_[size_t(t)].UV).Coordinate;
            SetRMTextureCoordinates(B, t, uv.U, uv.V);
        }

        if (faceMaterialListCount_ <= 0) return true;
        if (TextureListCount > int32_t(TextureList.size())) RaiseObjectBadIndex();
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        std::vector<com::Ref<ZintraMaterialTwo>> materials;
        std::vector<com::Ref<ZintraTexture2>> textures;
        for (int32_t i = 0; i < faceMaterialListCount_; ++i) {
            const ZGXMaterial& entry = Element(faceMaterialList_, i);
            auto material = MakeEntryMaterial(sg, entry);
            material->SetAppData(i);
            // The capture reads the ray-trace values back from the name.
            material->SetName(entry.RaytraceAttributes);
            com::Ref<ZintraTexture2> texture;
            for (int32_t j = 0; j < TextureListCount; ++j) {
                std::string name;
                Deref(TextureList[size_t(j)]).GetName(name);
                if (name == entry.Texture) {
                    texture = TextureList[size_t(j)];
                    break;
                }
            }
            materials.push_back(material);
            textures.push_back(texture);
        }
        sync_.textures = textures;
        // Straight onto the engine's faces, as their wrappers would set them,
        // without a wrapper a face.
        const rm::FaceArray& made = faces->RMFaceArray();
        for (size_t v = 0; v < made.size(); ++v) {
            const ZGXFace& face = L.FaceList[v];
            const int32_t m = face.Material;
            auto& material = Element(materials, m);
            const auto& texture = textures[size_t(m)];
            rm::Face& f = Deref(made[v]);
            f.SetMaterial(material->RMMaterial().Get());
            f.SetColor(rm::Color(material->GetColor()));
            f.SetTexture(texture ? texture->RMTexture().Get() : nullptr);
            f.SetTextureTopology(face.TextureTopology[0] != 0, face.TextureTopology[1] != 0);
            ResetBuildFlags();
        }
        return true;
    });
}

void ZintraObject2::CaptureModel() {
    ObjectTrap([&] {
        if (modelCurrent_ || CapturePositionsOnly()) return;
        DropPositionSync();
        CaptureFaceMaterials(faceMaterialList_, faceMaterialListCount_);
        // The old entries lend the room of their lists to the new ones: each
        // is refilled as if made afresh, without an allocation of its own.
        std::vector<ZGXPoint> sparePoints = std::move(levels_[0].PointList);
        std::vector<ZGXEdge> spareEdges = std::move(levels_[0].EdgeList);
        std::vector<ZGXFace> spareFaces = std::move(levels_[0].FaceList);
        for (int32_t i = 1; i < kLevelCount; ++i) KeepRoom(i);
        for (auto& level : levels_) ClearLevel(level);
        rm::MeshBuilder& mb = Current();
        if (mb.GetFaceCount() == 0 || mb.GetVertexCount() == 0) return;

        std::vector<ZGXVector> P, N;
        std::vector<float> T;
        std::vector<int32_t> D;
        int32_t nP = 0, nN = 0, nT = 0, nD = 0;
        modRMGeometry::GetMeshGeometry(*this, P, nP, N, nN, T, nT, D, nD);

        ZGXObject& L = levels_[0];
        MakeHashTable(L.EdgeHashTable, L.EdgeHashTableType, double(D.size()) / 9.0);
        MakeHashTable(L.PointHashTable, L.PointHashTableType, nP);
        MakeHashTable(L.NormalHashTable, L.NormalHashTableType, nN);
        MakeHashTable(L.UVHashTable, L.UVHashTableType, 0);
        L.PointList = std::move(sparePoints);
        L.PointList.assign(size_t(nP), ZGXPoint{});
        L.NormalList.assign(size_t(nN), ZGXNormal{});
        L.UVList.assign(1, ZGXUVCoordinate{});
        L.RMPointTranslationList.assign(size_t(nP), 0);
        L.RMNormalTranslationList.assign(size_t(nN), 0);
        std::vector<int32_t> uvOf(size_t(nP), 0);
        auto uvAt = [&](int32_t i) {
            return ZGXUV{Element(T, 2 * int64_t(i)), Element(T, 2 * int64_t(i) + 1)};
        };

        if (attributes_.ObjectType != ZGXPatch) {
            modIndex2::PointIndexer points(L.PointList, L.PointListCount, L.PointHashTable,
                                           L.PointHashTableType);
            for (int32_t i = 0; i < nP; ++i) {
                ZGXPoint point;
                point.Point = P[size_t(i)];
                L.RMPointTranslationList[size_t(i)] = points.Index(point);
            }
            for (int32_t j = 0; j < nN; ++j)
                L.RMNormalTranslationList[size_t(j)] =
                    modIndex2::IndexNormal(N[size_t(j)], L.NormalList, L.NormalListCount,
                                           L.NormalHashTable, L.NormalHashTableType);
            for (int32_t i = 0; i < nP; ++i)
                uvOf[size_t(i)] = modIndex2::IndexUV(uvAt(i), L.UVList, L.UVListCount,
                                                     L.UVHashTable, L.UVHashTableType);
        } else {
            // A control grid keeps every vertex in order, each with its own
            // texture coordinate, so the UV count matches its entries.
            L.UVList.assign(size_t(nP), ZGXUVCoordinate{});
            for (int32_t i = 0; i < nP; ++i) {
                L.PointList[size_t(i)].Point = P[size_t(i)];
                L.RMPointTranslationList[size_t(i)] = i;
                L.UVList[size_t(i)].Coordinate = uvAt(i);
                uvOf[size_t(i)] = i;
            }
            L.PointListCount = nP;
            L.NormalListCount = nN;
            L.UVListCount = nP;
        }

        std::vector<ZGXFace> faces(size_t(mb.GetFaceCount()));
        int32_t k = 0;
        const int64_t last = int64_t(D.size()) - 1;
        for (int64_t p = 0, r = 0; p < last; ++r) {
            rm::Face& rmFace = Deref(mb.GetFace(int32_t(r)));
            auto material = MaterialOf(rmFace);
            const int32_t n = Element(D, p);
            ++p;
            if (n < 0 || size_t(k) >= faces.size()) RaiseObjectBadIndex();
            ZGXFace& face = faces[size_t(k)];
            face = ZGXFace{};
            face.PointList.resize(size_t(n));
            for (int32_t c = 0; c < n; ++c) {
                const int32_t vertex = Element(D, p + 2 * c);
                ZGXFacePoint& corner = face.PointList[size_t(c)];
                corner.Point = Element(L.RMPointTranslationList, vertex);
                corner.Normal = Element(L.RMNormalTranslationList, Element(D, p + 2 * c + 1));
                corner.UV = Element(uvOf, vertex);
            }
            face.PointCount = n;
            face.Material = material->GetAppData();
            bool wrapU = false, wrapV = false;
            rmFace.GetTextureTopology(wrapU, wrapV);
            face.TextureTopology[0] = wrapU ? 1 : 0;
            face.TextureTopology[1] = wrapV ? 1 : 0;
            // Corners welded into one point are one corner.
            if (n >= 3 && DropRepeatedCorners(face)) ++k;
            p += 2 * int64_t(n);
        }
        if (k == 0) {
            // Nothing but lines and points: no model, as for an empty mesh.
            for (auto& level : levels_) ClearLevel(level);
            return;
        }
        faces.resize(size_t(k));
        L.EdgeList = std::move(spareEdges);
        L.FaceList = std::move(spareFaces);
        AddFaces2(faces, k, faceMaterialList_);
        L.FaceList.resize(size_t(k));
        modelCurrent_ = true;
        sync_.captured = true;
        sync_.captureVertexCount = nP;
    });
}

}  // namespace ZintraSG
