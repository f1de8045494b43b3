/*
 * Exports one object as a NOF file. ExportObject asks for options, samples the object's geometry
 * frame by frame, has BuildFile assemble the tables and hands the bytes of WriteNOF to
 * PutExportFile. BuildFile first gives each face a material through GetFaceMaterialIndex, which
 * collects textures and materials without repeats in a shared MaterialTables, then copies the
 * frames, and last cuts the faces into triangles that refer to those materials.
 */
#include "formats/modExportNOF.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Error.h>
#include <program/SettingValues.h>
#include <rm/Math.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <win/Prompt.h>

#include <cmath>

namespace formats::modExportNOF {

namespace {

// Largest difference, exclusive, at which two material values still count as equal.
constexpr float kSame = 0.0001f;
constexpr const char* kListKey = "IntegralNOFExport";

}  // namespace

// Returns the index of the face's material in `tables`, adding the material and its texture when
// they are new. `textured` is set to whether the face has a texture.
int32_t GetFaceMaterialIndex(scene::clsSceneDataBase& scene, ZintraSG::ZintraFace2& face,
                             MaterialTables& tables, bool& textured) {
    int32_t textureIndex = -1;
    textured = false;
    if (const auto texture = face.GetTexture()) {
        const auto entry = scene.colTextures().Item(scene::KeyOf(texture->GetAppData()));
        if (!entry)
            com::Raise(com::err::InvalidProcedureCall, kSource,
                       "The face's texture is not in the scene.");
        const std::string name = scene::TextureExportName(entry->strTexture);
        auto& names = tables.textureNames;
        // Textures are matched by export name, so two scene textures with the same export name
        // share one entry.
        size_t i = 0;
        while (i < names.size() && names[i] != name) ++i;
        if (i == names.size()) names.push_back(name);
        textureIndex = int32_t(i);
        textured = true;
    }
    const uint32_t colour = uint32_t(face.GetColor());
    // Slots 0 to 3 hold the colour, 4 the power, 5 to 7 the specular and 8 to 10 the emissive
    // colour, 11 the texture index. Slots not set here start at zero.
    std::array<float, 12> m{rm::ColorGetRed(colour), rm::ColorGetGreen(colour),
                            rm::ColorGetBlue(colour), rm::ColorGetAlpha(colour)};
    // A face without material reads as power 0, black highlights.
    if (const auto material = face.PeekMaterial()) {
        m[4] = material->GetPower();
        material->GetSpecular(m[5], m[6], m[7]);
        material->GetEmissive(m[8], m[9], m[10]);
    }
    // Stored as a float so that the comparison below covers it: two different indices are at least
    // 1 apart, far beyond kSame.
    m[11] = float(textureIndex);
    auto& materials = tables.materials;
    for (size_t e = 0; e < materials.size(); ++e) {
        bool same = true;
        // Specular and emissive values take part here although BuildFile does not write them, so
        // the file can hold materials that look alike.
        for (size_t c = 0; c < 12 && same; ++c) same = std::fabs(materials[e][c] - m[c]) < kSame;
        if (same) return int32_t(e);
    }
    materials.push_back(m);
    return int32_t(materials.size() - 1);
}

// Finds the animation that frame k belongs to: the first slot that starts at or before k and whose
// successor starts later or has start 0. With starts 0, 10, 25, 0, frame 12 falls in slot 1 and
// frame 30 in slot 2.
int32_t KeyFrameSlot(int32_t k, const AnimationList& list) {
    if (k == 0) return 0;
    for (int32_t a = 0; a <= 18; ++a)
        if (list.Start(a) <= k && (k < list.Start(a + 1) || list.Start(a + 1) == 0)) return a;
    return 19;
}

NOFFile BuildFile(scene::clsSceneDataBase& scene, ZintraSG::ZintraObject2& object,
                  const SampledGeometry& g, int32_t framesPerSecond, const AnimationList& list) {
    NOFFile file;
    file.FramesPerSecond = framesPerSecond;
    MaterialTables tables;
    const int32_t faces = object.GetFaceCount();
    std::vector<int32_t> faceMaterial(size_t(std::max(faces, 0)));
    for (int32_t i = 0; i < faces; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        object.GetFace(i, face);
        bool textured = false;
        faceMaterial[size_t(i)] = GetFaceMaterialIndex(scene, *face, tables, textured);
    }
    // Copied only after the face loop, which is what fills the tables.
    file.Textures = tables.textureNames;
    for (const auto& m : tables.materials)
        file.Materials.push_back({m[0], m[1], m[2], m[3], m[4], int32_t(m[11])});

    for (int32_t k = 0; k < g.frameCount; ++k) {
        NOFKeyFrame frame;
        frame.Name = list.Name(KeyFrameSlot(k, list));
        if (frame.Name.empty()) frame.Name = "animation";
        const auto& p = g.positions[size_t(k)];
        const auto& n = g.normals[size_t(k)];
        frame.Vertices.resize(p.size());
        for (size_t v = 0; v < p.size(); ++v) frame.Vertices[v] = {p[v], n[v]};
        file.KeyFrames.push_back(std::move(frame));
    }
    // Only the first normalCount entries are taken, so the list may be longer than that but not
    // shorter.
    file.Normals.assign(g.normalList.begin(), g.normalList.begin() + std::max(g.normalCount, 0));
    // The coordinates lie flat as u, v, u, v; a last value without a partner is left out.
    for (int32_t i = 0; i + 1 < g.textureCoordinateCount; i += 2)
        file.TextureCoordinates.push_back(
            {g.textureCoordinates[size_t(i)], g.textureCoordinates[size_t(i + 1)]});

    // The face data: per face its corner count, then (point, normal) pairs.
    size_t at = 0;
    for (int32_t f = 0; at < g.faceData.size() && f < faces; ++f) {
        const int32_t n = g.faceData[at++];
        // A count of zero or less ends the list, and a face whose pairs would run past the end is
        // not read.
        if (n <= 0 || at + 2 * size_t(n) > g.faceData.size()) break;
        const int32_t* c = &g.faceData[at];
        // Cuts the face into a fan around its first corner: five corners give (0,1,2), (0,2,3) and
        // (0,3,4). Faces of fewer than three corners give nothing.
        for (int32_t t = 0; t + 2 < n; ++t) {
            if (FlatInEveryFrame(g, c[0], c[2 * (t + 1)], c[2 * (t + 2)])) continue;
            NOFTriangle tri;
            const int32_t corners[3] = {0, t + 1, t + 2};
            for (int i = 0; i < 3; ++i) {
                tri.Vertex[i] = c[2 * corners[i]];
                tri.Normal[i] = c[2 * corners[i] + 1];
                // Texture coordinates are kept per point, so the point's index serves for both
                // tables.
                tri.TextureCoordinate[i] = tri.Vertex[i];
            }
            tri.MaterialIndex = faceMaterial[size_t(f)];
            file.Triangles.push_back(tri);
        }
        at += 2 * size_t(n);
    }
    return file;
}

void ExportObject(const std::string& fileName, scene::clsSceneDataBase& scene,
                  ZintraSG::ZintraObject2& object, GameExportHost& host) {
    // Being a named local, it lasts until the function is left, whether by a return or by an
    // error.
    const RenderModeScope render;
    if (!host.ShowOptions(frmGameExportOptions::Kind::NOF)) return;
    const AnimationList list =
        scene.dbsScene() ? ReadAnimationList(*scene.dbsScene(), kListKey) : AnimationList{};
    SampleOptions options;
    options.exportMode = program::GetAppLong("NOFExportMode", 0);
    options.animation = program::GetAppBool("NOFExportAnimation", true);
    options.framesPerSecond = program::GetAppBoxLong("NOFAnimationFPS", 15);
    // A stored rate of zero or less is raised to 1 before sampling and writing use it.
    if (options.framesPerSecond < 1) options.framesPerSecond = 1;
    SampledGeometry geometry;
    if (!SampleAnimatedGeometry(object, geometry, options, host)) {
        win::MsgBox(kNotStatic, win::vbCritical);
        return;
    }
    // ReadNOF refuses a file in which one of these counts is below 1.
    if (geometry.frameCount < 1 || geometry.pointCount < 1 || geometry.normalCount < 1)
        com::Raise(5, kSource, "The selected object has no points to export.");
    const NOFFile file = BuildFile(scene, object, geometry, options.framesPerSecond, list);
    // Can only be known after BuildFile, which drops flat triangles and faces with too few
    // corners.
    if (file.Triangles.empty())
        com::Raise(5, kSource, "The selected object has no faces of three or more points.");
    PutExportFile(fileName, WriteNOF(file));
}

}  // namespace formats::modExportNOF
