/*
 * Brings one key-frame of a NOF file into the scene as a still mesh. ImportFile has ReadFile parse
 * and check the whole file, lets the user choose the key-frame, then builds points, faces, texture
 * coordinates and materials in that order and adds the mesh to the import group. It returns 1
 * after an import and -1 when the version does not fit or the choice is cancelled; damaged content
 * raises an error instead.
 */
#include "formats/modImportNOF.h"

#include "formats/GameModelImport.h"
#include "formats/ImportTokens.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <rm/Math.h>
#include <win/Prompt.h>

namespace formats::modImportNOF {

NOFFile ReadFile(const std::string& fileName) {
    const std::string bytes = modImport::ReadRegularFile(fileName);
    return ReadNOF(bytes, kSource);
}

int32_t ImportFile(const std::string& fileName, ImportTarget& target) {
    const NOFFile file = ReadFile(fileName);
    // Must come before any use of the tables, which ReadNOF leaves empty for another version.
    if (file.Version != kNOFVersion) {
        win::MsgBox(kVersionMessage, win::vbExclamation);
        return -1;
    }
    // The textures once a key-frame is chosen: a cancelled question adds nothing.
    const int32_t chosen = ChooseKeyFrame(file.KeyFrameCount);
    if (chosen < 0) return -1;
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
    // One entry per name, found or not, so that a material's TextureIndex still points to the
    // right one.
    for (const std::string& name : file.Textures) textures.push_back(ModelTexture(target, name));

    auto& graph = meshedit::SharedSceneGraph();
    auto mesh = graph.CreateObject();
    const NOFKeyFrame& frame = file.KeyFrames[size_t(chosen)];
    std::vector<ZintraSG::ZGXVector> points;
    points.reserve(frame.Vertices.size());
    for (const NOFVertex& v : frame.Vertices) points.push_back(v.Position);
    std::vector<int32_t> data;
    // Seven values per triangle, the count 3 and three (point, normal) pairs, plus the closing
    // zero.
    data.reserve(file.Triangles.size() * 7 + 1);
    for (const NOFTriangle& t : file.Triangles) {
        data.push_back(3);
        for (int c = 0; c < 3; ++c) {
            data.push_back(t.Vertex[c]);
            data.push_back(t.Normal[c]);
        }
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(file.VertexCount, points, file.NormalCount, file.Normals, data, faces);
    // Set per point, not per corner; ReadNOF has made sure that there are at least as many
    // coordinates as vertices.
    for (int32_t v = 0; v < file.VertexCount; ++v)
        mesh->SetTextureCoordinates(v, file.TextureCoordinates[size_t(v)].U,
                                    file.TextureCoordinates[size_t(v)].V);
    const int32_t made = faces ? faces->GetSize() : 0;
    for (int32_t t = 0; t < made && size_t(t) < file.Triangles.size(); ++t) {
        // Face t is taken to come from triangle t, whose material index was checked while reading.
        const NOFMaterial& m = file.Materials[size_t(file.Triangles[size_t(t)].MaterialIndex)];
        auto face = faces->GetElement(t);
        face->SetColor(int32_t(rm::CreateColorRGBA(m.Red, m.Green, m.Blue, m.Alpha)));
        // Every face a material of its own.
        face->SetMaterial(graph.CreateMaterial(m.Power));
        // The index -1 leaves the face with its colour and material only, as does a texture entry
        // that is null.
        if (m.TextureIndex >= 0)
            if (const auto& texture = textures[size_t(m.TextureIndex)]) face->SetTexture(texture);
    }
    mesh->SetPerspective(1);
    if (!target.group) MakeImportGroup(target);
    AddModelMesh(target, mesh, fileName);
    return 1;
}

}  // namespace formats::modImportNOF
