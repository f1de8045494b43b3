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

// Room offered for the face data of a mesh with FaceCount faces: 100 Longs a
// face, 202 for a single face.
int32_t FaceDataRoom(int32_t FaceCount);

// Mesh is a mesh object with the members GetPointCount, GetNormalCount,
// GetFaceCount, GetTextureCoordinates(Index, U, V) and GetGeometry(
// PointCount, Points, NormalCount, Normals, DataCount, Data), which raises
// when a count passed in is too small and then reports the counts the mesh
// needs. Without points only PointCount is written (0). Face data that does
// not fit the room of FaceDataRoom is read again into a buffer of the size
// the mesh reported. Other failures of the geometry read are passed over;
// any other error leaves with the source "modRMGeometry".
template <class Mesh, class Vec>
void GetMeshGeometry(Mesh& mesh, std::vector<Vec>& Points, int32_t& PointCount,
                     std::vector<Vec>& Normals, int32_t& NormalCount,
                     std::vector<float>& TextureCoordinates, int32_t& CoordinateCount,
                     std::vector<int32_t>& FaceData, int32_t& DataCount) {
    com::WithSource(kSource, [&] {
        PointCount = mesh.GetPointCount();
        if (PointCount <= 0) return;
        NormalCount = mesh.GetNormalCount();
        const int32_t room = FaceDataRoom(mesh.GetFaceCount());
        Points.assign(size_t(PointCount), Vec{});
        Normals.assign(size_t(std::max(NormalCount, 0)), Vec{});
        TextureCoordinates.assign(size_t(2 * PointCount), 0.0f);
        FaceData.assign(size_t(room) + 1, 0);
        DataCount = room;
        auto read = [&] {
            return com::ResumeNext([&] {
                mesh.GetGeometry(PointCount, Points, NormalCount, Normals, DataCount, FaceData);
            });
        };
        if (read() && DataCount > room) {
            FaceData.assign(size_t(DataCount), 0);
            read();
        }
        FaceData.resize(size_t(std::max(DataCount, 0)));
        const int32_t points = mesh.GetPointCount();
        for (int32_t i = 0; i < points; ++i) {
            float u = 0, v = 0;
            mesh.GetTextureCoordinates(i, u, v);
            if (size_t(2 * i + 1) >= TextureCoordinates.size())
                com::Raise(com::err::SubscriptOutOfRange, kSource);
            TextureCoordinates[size_t(2 * i)] = u;
            TextureCoordinates[size_t(2 * i + 1)] = v;
        }
        CoordinateCount = 2 * PointCount;
    });
}

}  // namespace modRMGeometry
