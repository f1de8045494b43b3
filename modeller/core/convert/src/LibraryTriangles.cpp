#include "convert/LibraryTriangles.h"

#include "Polygons.h"

#include "convert/ShownFaces.h"

#include <assimp/scene.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace convert {

namespace {

// The face's triangles as the mesh's point indices.
void AddTriangles(const aiMesh& mesh, const aiFace& face,
                  std::vector<std::array<unsigned, 3>>& triangles) {
    Object corners;
    Face polygon;
    corners.points.reserve(face.mNumIndices);
    polygon.points.reserve(face.mNumIndices);
    for (unsigned i = 0; i < face.mNumIndices; ++i) {
        const aiVector3D& p = mesh.mVertices[face.mIndices[i]];
        corners.points.push_back({p.x, p.y, p.z});
        polygon.points.push_back(int32_t(i));
    }
    for (const auto& t : Triangulate(corners, polygon))
        triangles.push_back({face.mIndices[t[0]], face.mIndices[t[1]], face.mIndices[t[2]]});
}

// Whether the mesh's triangle spans an area, or holds a number past what a
// file holds (for the writer to refuse), as Triangulate keeps them.
bool Solid(const aiMesh& mesh, const aiFace& face) {
    const auto at = [&](unsigned i) -> Vec3 {
        const aiVector3D& p = mesh.mVertices[face.mIndices[i]];
        return {p.x, p.y, p.z};
    };
    return !Flat(at(0), at(1), at(2));
}

void TriangulateMesh(aiMesh& mesh) {
    // The triangles of the faces that are cut, in face order, and where
    // each face's triangles end among them; triangles without area are
    // left out, whether cut or the file's.
    std::vector<std::array<unsigned, 3>> cut;
    std::vector<size_t> ends;
    size_t kept = 0;
    std::vector<bool> keep(mesh.mNumFaces, true);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices > 3) {
            AddTriangles(mesh, face, cut);
            ends.push_back(cut.size());
        } else if (face.mNumIndices < 3 || Solid(mesh, face)) {
            ++kept;
        } else {
            keep[f] = false;
        }
    }
    if (kept == mesh.mNumFaces) return;
    const size_t count = kept + cut.size();
    auto* faces = new aiFace[count];
    size_t at = 0, next = 0, cutFace = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices <= 3) {
            if (!keep[f]) continue;
            // Taken over as it is: the old face gives up its indices.
            std::swap(faces[at].mNumIndices, face.mNumIndices);
            std::swap(faces[at].mIndices, face.mIndices);
            ++at;
            continue;
        }
        for (const size_t end = ends[cutFace++]; next < end; ++next, ++at) {
            faces[at].mNumIndices = 3;
            faces[at].mIndices = new unsigned[3]{cut[next][0], cut[next][1], cut[next][2]};
        }
    }
    delete[] mesh.mFaces;
    mesh.mFaces = faces;
    mesh.mNumFaces = unsigned(at);
    mesh.mPrimitiveTypes =
        (mesh.mPrimitiveTypes & ~unsigned(aiPrimitiveType_POLYGON)) | aiPrimitiveType_TRIANGLE;
}

// The library's 3D Studio writer joins corners closer than a fixed
// distance, whatever the model's size. It also compares tangents, which
// that format does not hold: a number of its own for each distinct corner
// (equal in every value it has) keeps corners that differ apart there.
void NumberCorners(aiMesh& mesh) {
    std::map<std::string, float> numbers;
    delete[] mesh.mTangents;
    delete[] mesh.mBitangents;
    mesh.mTangents = new aiVector3D[mesh.mNumVertices];
    mesh.mBitangents = new aiVector3D[mesh.mNumVertices];
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        std::string key;
        const auto add = [&](const auto& value) {
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        add(mesh.mVertices[v]);
        if (mesh.mNormals) add(mesh.mNormals[v]);
        for (unsigned c = 0; mesh.HasTextureCoords(c); ++c) add(mesh.mTextureCoords[c][v]);
        for (unsigned c = 0; mesh.HasVertexColors(c); ++c) add(mesh.mColors[c][v]);
        const float number = numbers.emplace(key, float(numbers.size())).first->second;
        mesh.mTangents[v] = mesh.mBitangents[v] = aiVector3D(number, 0, 0);
    }
}

}  // namespace

void TriangulateLibraryScene(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m]) {
            TriangulateMesh(*scene.mMeshes[m]);
            NumberCorners(*scene.mMeshes[m]);
        }
}

}  // namespace convert
