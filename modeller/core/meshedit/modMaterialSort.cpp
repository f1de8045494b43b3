/*
 * Sorts the faces of a mesh into groups of equal appearance and copies each face's corners into
 * its group. SortFacesByMaterial reads the geometry once, then walks the face objects and the flat
 * geometry data side by side, while GroupOf finds or opens a group for each face through a hash
 * index. AddFace writes the records after that, as whole polygons or as triangles. Groups passed
 * in are kept and added to, whereas the point, normal and texture coordinate outputs are replaced.
 */
#include "meshedit/modMaterialSort.h"

#include "meshedit/modMaterial.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace modMaterialSort {

namespace {

const std::string kSource = "modMaterialSort";

// The key that faces are grouped by. The raytrace part is compared as decoded values, not as the
// name itself: an empty name decodes to thirty zeros, and slots 8 to 13 are rounded first, so
// different names can share a group. A face without a texture gets key 0, like a texture whose app
// data is 0.
MaterialGroup AppearanceOf(meshedit::Face& face) {
    MaterialGroup g;
    g.Color = face.GetColor();
    auto material = face.GetMaterial();
    g.Power = material->GetPower();
    material->GetSpecular(g.SpecularRed, g.SpecularGreen, g.SpecularBlue);
    material->GetEmissive(g.EmissiveRed, g.EmissiveGreen, g.EmissiveBlue);
    material->GetAmbient(g.AmbientRed, g.AmbientGreen, g.AmbientBlue);
    std::string name;
    material->GetName(name);
    g.Raytrace = modMaterial::DecodeRaytraceAttributes(name);
    auto texture = face.GetTexture();
    g.TextureKey = texture ? texture->GetAppData() : 0;
    return g;
}

// The groups by a hash of their appearance, so that filing a face costs
// one look-up instead of a pass over every group. A bucket holds its groups
// in ascending index: the first equal one is the one the scan would find.
class AppearanceIndex {
public:
    // Needs groupCount to be no more than groups.size(); entries past it are not indexed.
    AppearanceIndex(const std::vector<MaterialGroup>& groups, int32_t groupCount) {
        for (int32_t i = 0; i < groupCount; ++i) Add(groups[size_t(i)], i);
    }
    int32_t Find(const std::vector<MaterialGroup>& groups, const MaterialGroup& candidate) const {
        const auto it = buckets_.find(Hash(candidate));
        if (it == buckets_.end()) return -1;
        for (const int32_t i : it->second)
            if (groups[size_t(i)].SameAppearance(candidate)) return i;
        return -1;
    }
    void Add(const MaterialGroup& group, int32_t index) { buckets_[Hash(group)].push_back(index); }

private:
    static void Mix(size_t& h, uint32_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
    // -0 hashes as 0, as the two compare equal.
    static void MixFloat(size_t& h, float f) { Mix(h, f == 0 ? 0u : std::bit_cast<uint32_t>(f)); }
    // Groups that SameAppearance calls equal must hash alike, or Find would miss them. A field
    // added here must therefore be compared there too; one compared there but left out here only
    // makes buckets longer.
    static size_t Hash(const MaterialGroup& g) {
        size_t h = 0;
        Mix(h, uint32_t(g.Color));
        Mix(h, uint32_t(g.TextureKey));
        for (float f :
             {g.Power, g.SpecularRed, g.SpecularGreen, g.SpecularBlue, g.EmissiveRed,
              g.EmissiveGreen, g.EmissiveBlue, g.AmbientRed, g.AmbientGreen, g.AmbientBlue})
            MixFloat(h, f);
        for (float f : g.Raytrace) MixFloat(h, f);
        return h;
    }
    std::unordered_map<size_t, std::vector<int32_t>> buckets_;
};

// Holds references only, so the geometry it is made from has to outlive it.
struct Geometry {
    const std::vector<meshedit::ZGXVector>& points;
    const std::vector<meshedit::ZGXVector>& normals;
    const std::vector<float>& uv;
    const std::vector<int32_t>& data;
    size_t stride;  // Longs per corner: 2 with normal indices, 1 without
};

void Reserve(MaterialGroupFace& f, size_t corners) {
    f.Points.reserve(corners);
    f.PointIndices.reserve(corners);
    f.Normals.reserve(corners);
    f.NormalIndices.reserve(corners);
    f.U.reserve(corners);
    f.V.reserve(corners);
}

// Two texture coordinates are held per point, so point 7 reads uv 14 and 15. Without normal
// indices the corner records -1, and a negative index gets a default vector, which keeps the six
// lists the same length. A negative point index turns into a huge size_t, which at() rejects.
void AddCorner(MaterialGroupFace& f, const Geometry& g, size_t entry) {
    const int32_t p = g.data.at(entry);
    const int32_t n = g.stride == 2 ? g.data.at(entry + 1) : -1;
    f.PointIndices.push_back(p);
    f.Points.push_back(g.points.at(size_t(p)));
    f.NormalIndices.push_back(n);
    f.Normals.push_back(n >= 0 ? g.normals.at(size_t(n)) : meshedit::ZGXVector{});
    f.U.push_back(g.uv.at(2 * size_t(p)));
    f.V.push_back(g.uv.at(2 * size_t(p) + 1));
}

// The group of the face's appearance, opened at the end when none matches.
int32_t GroupOf(meshedit::Face& face, std::vector<MaterialGroup>& groups, int32_t& groupCount,
                AppearanceIndex& index) {
    MaterialGroup candidate = AppearanceOf(face);
    if (const int32_t found = index.Find(groups, candidate); found >= 0) return found;
    // Cuts off leftover entries past groupCount, so that the new group lands exactly at the index
    // filed for it.
    groups.resize(size_t(groupCount));
    index.Add(candidate, groupCount);
    groups.push_back(std::move(candidate));
    return groupCount++;
}

// The records one face of n corners adds.
size_t RecordsOf(int32_t n, bool triangulate) {
    // Mirrors AddFace: 5 corners make 3 triangles and 2 corners none, while an untriangulated face
    // makes one record even with no corners.
    return triangulate ? size_t(std::max(n - 2, 0)) : 1;
}

// Files the face whose corner count stands at dataIndex into the group.
void AddFace(MaterialGroup& group, const Geometry& g, size_t dataIndex, bool triangulate) {
    const int32_t n = g.data.at(dataIndex);
    const size_t first = dataIndex + 1;
    auto corner = [&](int32_t k) { return first + size_t(k) * g.stride; };
    if (!triangulate) {
        MaterialGroupFace f;
        Reserve(f, size_t(std::max(n, 0)));
        for (int32_t k = 0; k < n; ++k) AddCorner(f, g, corner(k));
        group.Faces.push_back(std::move(f));
        ++group.FaceCount;
        return;
    }
    // A fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). FaceCount counts
    // triangles here, not mesh faces.
    for (int32_t t = 0; t + 2 < n; ++t) {
        MaterialGroupFace f;
        Reserve(f, 3);
        for (int32_t k : {0, t + 1, t + 2}) AddCorner(f, g, corner(k));
        group.Faces.push_back(std::move(f));
        ++group.FaceCount;
    }
}

}  // namespace

bool MaterialGroup::SameAppearance(const MaterialGroup& o) const {
    return Color == o.Color && Power == o.Power && SpecularRed == o.SpecularRed &&
           SpecularGreen == o.SpecularGreen && SpecularBlue == o.SpecularBlue &&
           EmissiveRed == o.EmissiveRed && EmissiveGreen == o.EmissiveGreen &&
           EmissiveBlue == o.EmissiveBlue && AmbientRed == o.AmbientRed &&
           AmbientGreen == o.AmbientGreen && AmbientBlue == o.AmbientBlue &&
           Raytrace == o.Raytrace && TextureKey == o.TextureKey;
}

void SortFacesByMaterial(meshedit::Mesh& mesh, std::vector<MaterialGroup>& groups,
                         int32_t& groupCount, std::vector<meshedit::ZGXVector>& points,
                         int32_t& pointCount, std::vector<meshedit::ZGXVector>& normals,
                         int32_t& normalCount, std::vector<float>& textureCoordinates,
                         int32_t& textureCoordinateCount, bool triangulate) {
    meshedit::Step(kSource, [&] {
        const meshedit::MeshGeometry geometry = meshedit::ReadMeshGeometry(mesh);
        points = geometry.points;
        pointCount = geometry.pointCount;
        normals = geometry.normals;
        normalCount = geometry.normalCount;
        textureCoordinates = geometry.uv;
        textureCoordinateCount = geometry.uvCount;
        // A mesh without points leaves the groups as they were, but the outputs above are already
        // replaced.
        if (geometry.pointCount == 0) return;
        const Geometry g{geometry.points, geometry.normals, geometry.uv, geometry.data,
                         size_t(geometry.Stride())};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh.GetFaces(faces);
        const int32_t count = mesh.GetFaceCount();
        // First every face's group, so that each group's records are made
        // room for once; then the records, in mesh order.
        AppearanceIndex index(groups, groupCount);
        std::vector<std::pair<int32_t, size_t>> filed;  // group, data position
        filed.reserve(size_t(count));
        std::vector<size_t> records(static_cast<size_t>(groupCount));
        size_t position = 0;
        for (int32_t i = 0; i < count; ++i) {
            // Element i has to be the face whose corner count stands at position, as nothing else
            // ties the two together.
            const int32_t group = GroupOf(*faces->GetElement(i), groups, groupCount, index);
            filed.emplace_back(group, position);
            records.resize(size_t(groupCount));
            records[size_t(group)] += RecordsOf(g.data.at(position), triangulate);
            // Steps over the count and its corners: 4 corners with normal indices take 1 + 4 x 2 =
            // 9 entries.
            position += 1 + size_t(g.data.at(position)) * g.stride;
        }
        // The present size is added because groups passed in may already hold faces.
        for (int32_t i = 0; i < groupCount; ++i)
            groups[size_t(i)].Faces.reserve(groups[size_t(i)].Faces.size() + records[size_t(i)]);
        for (const auto& [group, at] : filed) AddFace(groups[size_t(group)], g, at, triangulate);
    });
}

}  // namespace modMaterialSort
