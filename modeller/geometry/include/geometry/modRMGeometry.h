// Copies the whole geometry of a mesh object out into arrays: points,
// normals, one texture-coordinate pair per point and the face data (per face
// its corner count, then a point index and a normal index per corner, ended
// by a 0).
#pragma once

#include <com/Error.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace modRMGeometry {

inline const std::string kSource = "modRMGeometry";

// The texture coordinates of points 0 to count - 1 into uv at once, from a
// mesh that lends its builder's list and holds them all; false, with uv as
// it was, otherwise. The builder answers GetTextureCoordinates from that
// list: the same values, without a call a point.
template <class Mesh>
bool ReadAllTextureCoordinates(Mesh& mesh, int32_t count, std::vector<float>& uv) {
    if constexpr (requires { mesh.CurrentMeshBuilder()->TextureCoordinates(); }) {
        const auto& builder = mesh.CurrentMeshBuilder();
        if (!builder || count < 0 || 2 * size_t(count) > uv.size() ||
            builder->GetVertexCount() != count ||
            builder->TextureCoordinates().size() < size_t(count))
            return false;
        const auto& list = builder->TextureCoordinates();
        for (size_t i = 0; i < size_t(count); ++i) {
            uv[2 * i] = list[i].u;
            uv[2 * i + 1] = list[i].v;
        }
        return true;
    } else {
        return false;
    }
}

// Mesh is a mesh object with the members GetPointCount, GetNormalCount,
// GetTextureCoordinates(Index, U, V) and GetGeometry(PointCount, Points,
// NormalCount, Normals, DataCount, Data), which raises error 9 when a count
// passed in is too small and then reports the counts the mesh needs. The
// face data is sized exactly: a first read offering firstRoom (by default
// none) learns its length when that is too little. A mesh whose read sizes
// the face data itself may be offered room for any length: one read then.
// Without points only PointCount is written (0). Every other error, of the
// geometry read included, leaves with the source "modRMGeometry" and the
// outputs as they were.
template <class Mesh, class Vec>
void GetMeshGeometry(Mesh& mesh, std::vector<Vec>& Points, int32_t& PointCount,
                     std::vector<Vec>& Normals, int32_t& NormalCount,
                     std::vector<float>& TextureCoordinates, int32_t& CoordinateCount,
                     std::vector<int32_t>& FaceData, int32_t& DataCount, int32_t firstRoom = 0) {
    com::WithSource(kSource, [&] {
        int32_t points = mesh.GetPointCount();
        if (points <= 0) {
            PointCount = 0;
            return;
        }
        int32_t normals = mesh.GetNormalCount();
        std::vector<Vec> p(static_cast<size_t>(points));
        std::vector<Vec> n(static_cast<size_t>(std::max(normals, 0)));
        std::vector<int32_t> data;
        int32_t needed = firstRoom;
        if (auto probe =
                com::ResumeNext([&] { mesh.GetGeometry(points, p, normals, n, needed, data); })) {
            if (probe->Number() != com::err::SubscriptOutOfRange || needed <= 0) throw *probe;
            p.resize(size_t(std::max(points, 0)));
            n.resize(size_t(std::max(normals, 0)));
            data.assign(size_t(needed), 0);
            mesh.GetGeometry(points, p, normals, n, needed, data);
        }
        data.resize(size_t(std::max(needed, 0)));
        const int32_t count = mesh.GetPointCount();
        std::vector<float> uv(size_t(2 * points), 0.0f);
        if (!ReadAllTextureCoordinates(mesh, count, uv))
            for (int32_t i = 0; i < count; ++i) {
                if (size_t(2 * i + 1) >= uv.size())
                    com::Raise(com::err::SubscriptOutOfRange, kSource);
                mesh.GetTextureCoordinates(i, uv[size_t(2 * i)], uv[size_t(2 * i + 1)]);
            }
        Points = std::move(p), Normals = std::move(n), FaceData = std::move(data);
        TextureCoordinates = std::move(uv);
        PointCount = points, NormalCount = normals, DataCount = needed;
        CoordinateCount = 2 * points;
    });
}

}  // namespace modRMGeometry
