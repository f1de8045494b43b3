/*
 * Reads an MD2 model and adds one chosen frame of it to the import target as a still mesh. MD2
 * triangles index positions and texture coordinates separately, while a mesh point here carries
 * one coordinate, so VertexPairs first turns each distinct pair into a point of its own.
 * ImportFile then decodes the frame's bytes for those points, builds the faces and sets
 * coordinates and skin. It returns 1, or -1 when no frame was chosen.
 */
#include "formats/modImportMD2.h"

#include "formats/GameModelImport.h"
#include "formats/ImportTokens.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <util/modFile.h>

namespace formats::modImportMD2 {

MD2Model ReadFile(const std::string& fileName) {
    const std::string bytes = modImport::ReadRegularFile(fileName);
    return ReadMD2(bytes, kSource);
}

// Gives the mesh point for one triangle corner, adding it on first use. Corners with the pairs (5,
// 2), (5, 3) and (5, 2) get points 0, 1 and 0. The new index is the size of pairs before the
// append, so index and pairs must grow together.
int32_t VertexPairs::GetCornerVertex(const MD2Model& model, int32_t t, int32_t c) {
    const MD2Triangle& tri = model.triangles[size_t(t)];
    const int32_t point = tri.index_xyz[c], st = tri.index_st[c];
    const uint64_t key = (uint64_t(uint32_t(point)) << 32) | uint32_t(st);
    const auto [at, added] = index.try_emplace(key, int32_t(pairs.size()));
    if (added) pairs.emplace_back(point, st);
    return at->second;
}

namespace {

// A skin by its base name in the model's folder.
com::Ref<ZintraSG::ZintraTexture2> Skin(ImportTarget& target, const std::string& skin) {
    // Either kind of slash ends the folder part; a name without one is used whole.
    const size_t slash = skin.find_last_of("/\\");
    return ModelTexture(target, slash == std::string::npos ? skin : skin.substr(slash + 1));
}

}  // namespace

int32_t ImportFile(const std::string& fileName, ImportTarget& target) {
    const MD2Model model = ReadFile(fileName);
    // The skins once a frame is chosen: a cancelled question adds nothing.
    const int32_t chosen = ChooseKeyFrame(int32_t(model.frames.size()));
    if (chosen < 0) return -1;
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> skins;
    for (const std::string& skin : model.skins) skins.push_back(Skin(target, skin));

    VertexPairs vertices;
    std::vector<int32_t> data;
    // Seven entries a triangle, the count and three pairs, plus the closing 0.
    data.reserve(model.triangles.size() * 7 + 1);
    for (int32_t t = 0; t < int32_t(model.triangles.size()); ++t) {
        data.push_back(3);
        for (int32_t c = 0; c < 3; ++c) {
            data.push_back(vertices.GetCornerVertex(model, t, c));
            // Points at the single normal handed to AddFaces below.
            data.push_back(0);
        }
    }
    data.push_back(0);
    const MD2Frame& frame = model.frames[size_t(chosen)];
    std::vector<ZintraSG::ZGXVector> points;
    points.reserve(vertices.pairs.size());
    // Points are added in the order of pairs, so mesh point k is pairs[k]; the texture coordinate
    // loop below relies on that.
    for (const auto& [p, st] : vertices.pairs) {
        const uint8_t* v = frame.verts[size_t(p)].v;
        // The file's second axis is the scene's z, its third the scene's y.
        points.push_back({v[0] * frame.scale[0] + frame.translate[0],
                          v[2] * frame.scale[2] + frame.translate[2],
                          v[1] * frame.scale[1] + frame.translate[1]});
    }
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    for (int32_t k = 0; k < int32_t(vertices.pairs.size()); ++k) {
        const int32_t st = vertices.pairs[size_t(k)].second;
        // By the skin's size, as the format's writers multiply.
        mesh->SetTextureCoordinates(k, float(model.s[size_t(st)]) / float(model.skinwidth),
                                    float(model.t[size_t(st)]) / float(model.skinheight));
    }
    // The mesh takes only the first skin, and goes without one if that entry is null.
    if (!skins.empty() && skins[0]) mesh->SetTexture(skins[0]);
    mesh->SetPerspective(1);
    if (mesh->GetFaceCount() > 1) mesh->CreaseApproximate();
    if (!target.group) MakeImportGroup(target);
    std::string folder, name, extension;
    modFile::SplitPath(fileName, folder, name, extension);
    AddModelMesh(target, mesh, name);
    return 1;
}

}  // namespace formats::modImportMD2
