// The geometry members: reading and editing the current mesh builder, and
// building level 0 through the hashed index.
#include "ObjectTrap.h"
#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraFace2.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modIndex2.h"

#include <rm/Errors.h>

#include <span>

namespace ZintraSG {

namespace {

std::vector<rm::Vector> ToRM(const std::vector<ZGXVector>& v, size_t count) {
    if (count > v.size()) RaiseObjectBadIndex();
    std::vector<rm::Vector> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = ZintraSG::ToRM(v[i]);
    return out;
}

std::vector<ZGXVector> FromRM(const std::vector<rm::Vector>& v, size_t count) {
    std::vector<ZGXVector> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = ZintraSG::FromRM(v[i]);
    return out;
}

// The builder's entries converted straight into out, whose room is kept: a
// press reads a million points at a time.
int32_t ReadVectors(std::span<const rm::Vector> read, std::vector<ZGXVector>& out) {
    out.clear();
    out.reserve(read.size());
    for (const rm::Vector& v : read) out.push_back(ZintraSG::FromRM(v));
    return int32_t(read.size());
}

}  // namespace

// ---- reading ----

void ZintraObject2::GetFaces(com::Ref<ZintraFaceArray>& FaceArray) {
    ObjectTrap(
        [&] { FaceArray = com::New<ZintraFaceArray>(Current().GetFaces(), sceneGraph_, this); });
}

void ZintraObject2::GetGeometry(int32_t& PointCount, std::vector<ZGXVector>& Points,
                                int32_t& NormalCount, std::vector<ZGXVector>& Normals,
                                int32_t& DataCount, std::vector<int32_t>& Data) {
    ObjectTrap([&] {
        std::vector<rm::Vector> vertices, normals;
        std::vector<int32_t> data;
        Current().GetGeometry(vertices, normals, data);
        const auto nv = int32_t(vertices.size()), nn = int32_t(normals.size()),
                   nd = int32_t(data.size());
        if (PointCount < nv || NormalCount < nn || DataCount < nd) {
            PointCount = nv, NormalCount = nn, DataCount = nd;
            com::Raise(rm::err::BadIndex, kObjectSource, "The arrays are too small for the mesh.");
        }
        PointCount = nv, NormalCount = nn, DataCount = nd;
        Points = FromRM(vertices, vertices.size());
        Normals = FromRM(normals, normals.size());
        // Room past the data is kept; none to keep, the list is handed over.
        if (Data.size() <= data.size()) {
            Data = std::move(data);
        } else {
            std::copy(data.begin(), data.end(), Data.begin());
        }
    });
}

void ZintraObject2::GetTextureCoordinates(int32_t Index, float& U, float& V) {
    ObjectTrap([&] { Current().GetTextureCoordinates(Index, U, V); });
}

void ZintraObject2::GetPoints(int32_t IndexFirst, int32_t& Count, std::vector<ZGXVector>& Point) {
    ObjectTrap([&] { Count = ReadVectors(Current().VertexRange(IndexFirst, Count), Point); });
}

void ZintraObject2::GetNormals(int32_t IndexFirst, int32_t& Count, std::vector<ZGXVector>& Normal) {
    ObjectTrap([&] { Count = ReadVectors(Current().NormalRange(IndexFirst, Count), Normal); });
}

void ZintraObject2::GetPoint(int32_t Index, ZGXVector& Point) {
    ObjectTrap([&] { Point = ZintraSG::FromRM(Current().GetVertex(Index)); });
}

void ZintraObject2::GetNormal(int32_t Index, ZGXVector& Normal) {
    ObjectTrap([&] { Normal = ZintraSG::FromRM(Current().GetNormal(Index)); });
}

int32_t ZintraObject2::GetPointCount() {
    return ObjectTrap([&] { return Current().GetVertexCount(); });
}

int32_t ZintraObject2::GetNormalCount() {
    return ObjectTrap([&] { return Current().GetNormalCount(); });
}

int32_t ZintraObject2::GetFaceCount() {
    return Current().GetFaceCount();
}

int32_t ZintraObject2::GetQuality() {
    return ObjectTrap([&] { return Current().GetQuality(); });
}

void ZintraObject2::GetBox(ZGXBox& Box) {
    ObjectTrap([&] {
        rm::Vector min, max;
        Current().GetBox(min, max);
        Box = {ZintraSG::FromRM(min), ZintraSG::FromRM(max)};
    });
}

void ZintraObject2::GetFace(int32_t Index, com::Ref<ZintraFace2>& Face) {
    ObjectTrap([&] { Face = com::New<ZintraFace2>(Current().GetFace(Index), sceneGraph_, this); });
}

void ZintraObject2::ReserveSpace(int32_t PointCount, int32_t NormalCount, int32_t FaceCount) {
    ObjectTrap([&] { Current().ReserveSpace(PointCount, NormalCount, FaceCount); });
}

// ---- editing the mesh builder ----

void ZintraObject2::AddFaces(int32_t PointCount, const std::vector<ZGXVector>& Points,
                             int32_t NormalCount, const std::vector<ZGXVector>& Normals,
                             const std::vector<int32_t>& Data,
                             com::Ref<ZintraFaceArray>& FaceArray) {
    ObjectTrap([&] {
        AddRMFaces(CurrentMeshBuilder(), PointCount, Points, NormalCount, Normals, Data,
                   &FaceArray);
        modelCurrent_ = false;
    });
}

void ZintraObject2::AddFaces(int32_t PointCount, const std::vector<ZGXVector>& Points,
                             int32_t NormalCount, const std::vector<ZGXVector>& Normals,
                             const std::vector<int32_t>& Data) {
    ObjectTrap([&] {
        AddRMFaces(CurrentMeshBuilder(), PointCount, Points, NormalCount, Normals, Data, nullptr);
        modelCurrent_ = false;
    });
}

void ZintraObject2::AddRMFaces(const com::Ref<rm::MeshBuilder>& B, int32_t VertexCount,
                               const std::vector<ZGXVector>& Vertices, int32_t NormalCount,
                               const std::vector<ZGXVector>& Normals,
                               const std::vector<int32_t>& Data,
                               com::Ref<ZintraFaceArray>* FaceArray) {
    ObjectTrap([&] {
        if (Data.empty()) RaiseObjectBadIndex();
        auto vertices = ToRM(Vertices, size_t(std::max(VertexCount, 0)));
        auto normals = ToRM(Normals, size_t(std::max(NormalCount, 0)));
        if (!FaceArray) return Deref(B).AppendFaces(vertices, normals, Data);
        auto faces = Deref(B).AddFaces(vertices, normals, Data);
        *FaceArray = com::New<ZintraFaceArray>(std::move(faces), sceneGraph_, this);
    });
}

void ZintraObject2::AddFacesIndexed(int32_t Flags, const std::vector<int32_t>& Indices,
                                    int32_t& IndexFirst, int32_t& Count) {
    ObjectTrap([&] {
        if (Indices.empty()) RaiseObjectBadIndex();
        Current().AddFacesIndexed(Flags, Indices, IndexFirst, Count);
        modelCurrent_ = false;
    });
}

void ZintraObject2::SetTextureCoordinates(int32_t Index, float U, float V) {
    ObjectTrap([&] {
        SetRMTextureCoordinates(CurrentMeshBuilder(), Index, U, V);
        modelCurrent_ = false;
    });
}

void ZintraObject2::SetRMTextureCoordinates(const com::Ref<rm::MeshBuilder>& B, int32_t Index,
                                            float U, float V) {
    ObjectTrap([&] { Deref(B).SetTextureCoordinates(Index, U, V); });
}

void ZintraObject2::AddNormal(float x, float Y, float Z) {
    ObjectTrap([&] {
        Current().AddNormal(x, Y, Z);
        modelCurrent_ = false;
    });
}

int32_t ZintraObject2::AddPoint(float x, float Y, float Z) {
    return ObjectTrap([&] {
        int32_t index = Current().AddVertex(x, Y, Z);
        modelCurrent_ = false;
        return index;
    });
}

void ZintraObject2::AddObject(const com::Ref<ZintraObject2>& Object) {
    ObjectTrap([&] {
        Require(Object);
        Current().AddMeshBuilder(Deref(Object->CurrentMeshBuilder()), rm::kAddMeshDontCopyAppData);
        modelCurrent_ = false;
        attributes_.CreasingFactor = Object->CreasingFactor();
    });
}

void ZintraObject2::CreateFace(com::Ref<ZintraFace2>& Face) {
    ObjectTrap([&] {
        Face = com::New<ZintraFace2>(Current().CreateFace(), sceneGraph_, this);
        ResetBuildFlags();
    });
}

void ZintraObject2::CreaseApproximate2(float CreaseAngle) {
    if (attributes_.SmoothingLevel != 0) return;
    rm::MeshBuilder& mb = Current();
    if (mb.GetFaceCount() > 1) mb.GenerateNormals(CreaseAngle, rm::kGenerateNormalsUseCreaseAngle);
    modelCurrent_ = false;
}

void ZintraObject2::CreaseApproximate() {
    const float pi = 3.141593f;
    CreaseApproximate2((100.0f - attributes_.CreasingFactor) / 100.0f * pi);
}

// ---- write-through ----

namespace {
// Copies values into the level-0 entries that the mesh builder's items from
// first on were read into.
template <class Entry>
void CopyThrough(const std::vector<int32_t>& translation, std::vector<Entry>& list, int32_t count,
                 int64_t first, std::span<const ZGXVector> values, ZGXVector Entry::*field) {
    for (size_t k = 0; k < values.size(); ++k)
        Used(list, count, Element(translation, first + int64_t(k))).*field = values[k];
}
}  // namespace

bool ZintraObject2::WritesThrough() {
    if (ShownMeshDerived() && modelCurrent_) {
        DropPositionSync();
        return true;
    }
    modelCurrent_ = false;
    return false;
}

void ZintraObject2::WriteThroughAllPoints() {
    if (!WritesThrough()) return;
    ZGXObject& L = levels_[0];
    const auto& vertices = Current().Vertices();
    CopyThrough(L.RMPointTranslationList, L.PointList, L.PointListCount, 0,
                FromRM(vertices, vertices.size()), &ZGXPoint::Point);
}

void ZintraObject2::SetPoint(int32_t Index, float x, float Y, float Z) {
    ObjectTrap([&] {
        Current().SetVertex(Index, x, Y, Z);
        ZGXObject& L = levels_[0];
        const ZGXVector value{x, Y, Z};
        if (WritesThrough())
            CopyThrough(L.RMPointTranslationList, L.PointList, L.PointListCount, Index, {&value, 1},
                        &ZGXPoint::Point);
    });
}

void ZintraObject2::SetPoints(int32_t IndexFirst, int32_t Count,
                              const std::vector<ZGXVector>& Point) {
    ObjectTrap([&] {
        auto copy = ToRM(Point, size_t(std::max(Count, 0)));
        if (Point.empty()) RaiseObjectBadIndex();
        Current().SetVertices(IndexFirst, Count, copy.data());
        ZGXObject& L = levels_[0];
        if (WritesThrough())
            CopyThrough(L.RMPointTranslationList, L.PointList, L.PointListCount, IndexFirst,
                        std::span(Point).first(size_t(std::max(Count, 0))), &ZGXPoint::Point);
    });
}

void ZintraObject2::SetNormal(int32_t Index, float x, float Y, float Z) {
    const bool kept = NormalValuesKeepSync();
    Current().SetNormal(Index, x, Y, Z);
    if (kept) sync_.changes = Current().GetChangeCount();
    ZGXObject& L = levels_[0];
    const ZGXVector value{x, Y, Z};
    if (WritesThrough())
        CopyThrough(L.RMNormalTranslationList, L.NormalList, L.NormalListCount, Index, {&value, 1},
                    &ZGXNormal::Vector);
}

void ZintraObject2::SetNormals(int32_t IndexFirst, int32_t Count,
                               const std::vector<ZGXVector>& Normal) {
    ObjectTrap([&] {
        auto copy = ToRM(Normal, size_t(std::max(Count, 0)));
        if (Normal.empty()) RaiseObjectBadIndex();
        const bool kept = NormalValuesKeepSync();
        Current().SetNormals(IndexFirst, Count, copy.data());
        if (kept) sync_.changes = Current().GetChangeCount();
        ZGXObject& L = levels_[0];
        if (WritesThrough())
            CopyThrough(L.RMNormalTranslationList, L.NormalList, L.NormalListCount, IndexFirst,
                        std::span(Normal).first(size_t(std::max(Count, 0))), &ZGXNormal::Vector);
    });
}

void ZintraObject2::Resize(float x, float Y, float Z) {
    ObjectTrap([&] {
        Current().Scale(x, Y, Z);
        WriteThroughAllPoints();
    });
}

void ZintraObject2::Translate(float x, float Y, float Z) {
    ObjectTrap([&] {
        Current().Translate(x, Y, Z);
        WriteThroughAllPoints();
    });
}

// ---- building level 0 ----

int32_t ZintraObject2::AddPoint2(const ZGXPoint& Point) {
    return ObjectTrap([&] {
        DropPositionSync();
        ZGXObject& L = levels_[0];
        return modIndex2::IndexPoint(Point, L.PointList, L.PointListCount, L.PointHashTable,
                                     L.PointHashTableType);
    });
}

int32_t ZintraObject2::AddNormal2(const ZGXVector& Normal) {
    return ObjectTrap([&] {
        DropPositionSync();
        ZGXObject& L = levels_[0];
        return modIndex2::IndexNormal(Normal, L.NormalList, L.NormalListCount, L.NormalHashTable,
                                      L.NormalHashTableType);
    });
}

int32_t ZintraObject2::AddUV2(const ZGXUV& UV) {
    return ObjectTrap([&] {
        DropPositionSync();
        ZGXObject& L = levels_[0];
        return modIndex2::IndexUV(UV, L.UVList, L.UVListCount, L.UVHashTable, L.UVHashTableType);
    });
}

namespace {
// The list forms: an empty list leaves the index list as it was.
template <class T, class Index>
void IndexAll(const std::vector<T>& list, std::vector<int32_t>& indexList, Index index) {
    if (list.empty()) return;
    indexList.assign(list.size(), 0);
    for (size_t i = 0; i < list.size(); ++i) indexList[i] = index(list[i]);
}
}  // namespace

void ZintraObject2::AddPoints2(const std::vector<ZGXPoint>& PointList,
                               std::vector<int32_t>& PointIndexList) {
    ObjectTrap([&] {
        IndexAll(PointList, PointIndexList, [&](const ZGXPoint& p) { return AddPoint2(p); });
    });
}

void ZintraObject2::AddNormals2(const std::vector<ZGXVector>& NormalList,
                                std::vector<int32_t>& NormalIndexList) {
    ObjectTrap([&] {
        IndexAll(NormalList, NormalIndexList, [&](const ZGXVector& n) { return AddNormal2(n); });
    });
}

void ZintraObject2::AddUVs2(const std::vector<ZGXUV>& UVList, std::vector<int32_t>& UVIndexList) {
    ObjectTrap([&] { IndexAll(UVList, UVIndexList, [&](const ZGXUV& uv) { return AddUV2(uv); }); });
}

void ZintraObject2::AddFaces2(const std::vector<ZGXFace>& FaceList, int32_t FaceCount,
                              const std::vector<ZGXMaterial>& /*MaterialList*/) {
    ObjectTrap([&] {
        ZGXObject& L = levels_[0];
        if (L.FaceListCount > 0 || L.EdgeListCount > 0) {
            // New faces replace the old ones: the edges and the points'
            // adjacency are rebuilt from scratch, the points themselves stay.
            L.FaceList.clear();
            L.FaceListCount = 0;
            L.EdgeList.clear();
            L.EdgeListCount = 0;
            MakeHashTable(L.EdgeHashTable, L.EdgeHashTableType, 0);
            for (auto& p : L.PointList) {
                p.FaceList.clear(), p.FaceCount = 0;
                p.EdgeList.clear(), p.EdgeCount = 0;
            }
        }
        BuildFacesAndEdges(L, FaceList, FaceCount);
    });
}

}  // namespace ZintraSG
