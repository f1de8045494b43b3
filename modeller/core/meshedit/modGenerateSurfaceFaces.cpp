#include "meshedit/modGenerateSurfaceFaces.h"

#include "meshedit/modVector.h"

#include <ZintraSG/ZintraFace2.h>

namespace modGenerateSurfaceFaces {

namespace {

const std::string kSource = "modGenerateSurfaceFaces";

// Calls f(corners) for every cell in the grid's winding order.
template <class F>
void ForEachCell(int32_t C, int32_t R, int32_t Flip, bool Wrap, F&& f) {
    const int32_t lastRow = Wrap ? R - 1 : R - 2;
    for (int32_t r = 0; r <= lastRow; ++r) {
        const int32_t s = (Wrap && r == R - 1) ? 0 : r + 1;
        for (int32_t i = 0; i <= C - 2; ++i) {
            int32_t k[4] = {r * C + i, s * C + i, s * C + i + 1, r * C + i + 1};
            if (Flip != 0) std::swap(k[0], k[3]), std::swap(k[1], k[2]);
            f(k);
        }
    }
}

const ZGXVector& PointAt(std::span<const ZGXVector> points, int32_t i) {
    if (i < 0 || size_t(i) >= points.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
    return points[size_t(i)];
}

void AddToMesh(meshedit::Mesh& mesh, const std::vector<ZGXVector>& points, int32_t normalCount,
               const std::vector<int32_t>& data) {
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh.AddFaces(int32_t(points.size()), points, normalCount, {ZGXVector{0, 0, 1}}, data, faces);
}

}  // namespace

void AddQuadFaceData(std::span<const ZGXVector> Points, const int32_t (&Corners)[4],
                     std::vector<int32_t>& FaceData) {
    com::WithSource(kSource, [&] {
        bool keep[4];
        for (int k = 0; k < 4; ++k) {
            const auto& p = PointAt(Points, Corners[k]);
            const auto& q = PointAt(Points, Corners[(k + 3) % 4]);
            keep[k] = !modVector::VectorEqualsXYZ(p.x, p.Y, p.Z, q.x, q.Y, q.Z);
        }
        const int32_t kept = keep[0] + keep[1] + keep[2] + keep[3];
        if (kept < 3) return;
        FaceData.push_back(kept);
        for (int k = 0; k < 4; ++k)
            if (keep[k]) FaceData.push_back(Corners[k]), FaceData.push_back(0);
    });
}

std::vector<int32_t> GridFaceData(std::span<const ZGXVector> Points, int32_t Columns, int32_t Rows,
                                  int32_t Flip, bool Wrap, bool Merge) {
    return com::WithSource(kSource, [&] {
        std::vector<int32_t> data;
        ForEachCell(Columns, Rows, Flip, Wrap, [&](const int32_t(&k)[4]) {
            if (Merge) return AddQuadFaceData(Points, k, data);
            data.push_back(4);
            for (int32_t c : k) data.push_back(c), data.push_back(0);
        });
        data.push_back(0);
        return data;
    });
}

void GenerateGridFaces(meshedit::Mesh& Mesh, const std::vector<ZGXVector>& Points, int32_t Columns,
                       int32_t Rows, int32_t Flip, bool Wrap, bool Merge) {
    com::WithSource(kSource, [&] {
        AddToMesh(Mesh, Points, 1, GridFaceData(Points, Columns, Rows, Flip, Wrap, Merge));
    });
}

std::vector<int32_t> TerrainFaceData(int32_t Columns, int32_t Rows, int32_t Flip, bool Wrap) {
    std::vector<int32_t> data;
    ForEachCell(Columns, Rows, Flip, Wrap, [&](const int32_t(&q)[4]) {
        data.insert(data.end(), {3, q[0], q[1], q[2], 3, q[0], q[2], q[3]});
    });
    data.push_back(0);
    return data;
}

void GenerateTerrainFaces(meshedit::Mesh& Mesh, const std::vector<ZGXVector>& Points,
                          int32_t Columns, int32_t Rows, int32_t Flip, bool Wrap) {
    com::WithSource(
        kSource, [&] { AddToMesh(Mesh, Points, 0, TerrainFaceData(Columns, Rows, Flip, Wrap)); });
}

}  // namespace modGenerateSurfaceFaces
