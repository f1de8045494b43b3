/*
 * Turns the meshes of a scene into OBJ text and, in the same pass, into the material text that
 * goes with it. For each mesh the exporter writes points, texture coordinates and normals first,
 * then the faces grouped by material, since the face lines refer back to those lists by number.
 * OBJ numbers run through the whole file, so running offsets carry the totals from one mesh to the
 * next. Both texts are built in memory and handed over together once the last mesh is done,
 * because the OBJ's "mtllib" line depends on the path really written.
 */
#include "formats/modExportOBJ.h"

#include "formats/ExportMeshes.h"
#include "formats/ExportText.h"
#include "formats/TextureFileName.h"

#include <com/MessageText.h>
#include <meshedit/modMaterialSort.h>
#include <rm/Math.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

#include <algorithm>

namespace formats::modExportOBJ {

namespace {

using Numbers = NumberTexts<modGenerallyUseful::FormatExport>;
using modMaterialSort::MaterialGroup;

void Triple(ExportText& out, Numbers& number, const char* tag, float a, float b, float c) {
    out << tag << number(a) << " " << number(b) << " " << number(c);
    out.EndLine();
}

// The name is built from the mesh and group numbers and must match the "usemtl" line that
// ExportScene writes for the same pair. The closing empty line parts one entry from the next.
void MaterialEntry(ExportText& mtl, Numbers& number, scene::clsSceneDataBase& scene,
                   const MaterialGroup& g, int32_t mesh, int32_t j) {
    mtl << "newmtl mat_" << mesh << "_" << j;
    mtl.EndLine();
    Triple(mtl, number, "Ka ", g.EmissiveRed, g.EmissiveGreen, g.EmissiveBlue);
    const auto colour = rm::Color(g.Color);
    Triple(mtl, number, "Kd ", rm::ColorGetRed(colour), rm::ColorGetGreen(colour),
           rm::ColorGetBlue(colour));
    Triple(mtl, number, "Ks ", g.SpecularRed, g.SpecularGreen, g.SpecularBlue);
    mtl.Line("illum 2");
    // A Power of 50 is written as "Ns 11": 50 / 5 + 1.
    mtl << "Ns " << number(g.Power / 5.0f + 1.0f);
    mtl.EndLine();
    if (g.TextureKey != 0) mtl.Line("map_Kd " + TextureFileName(scene, g.TextureKey));
    mtl.EndLine();
}

// Lines of each kind written before the current mesh.
struct Offsets {
    // Coordinates are counted apart from vertices because a mesh without textures writes points
    // but no "vt" lines.
    int32_t vertices = 0, coordinates = 0, normals = 0;
};

// Writes one face with indices made file-wide and 1-based. With 8 vertices, 8 coordinates and 6
// normals before this mesh, its point 0 with normal 0 becomes "9/9/7", or "9//7" when the mesh is
// untextured. With `reverse` a four-cornered face is walked 3, 2, 1, 0, each corner keeping its
// own normal.
void FaceLine(ExportText& obj, const modMaterialSort::MaterialGroupFace& face, const Offsets& at,
              bool textured, bool reverse) {
    obj << "f";
    const int32_t n = int32_t(face.PointIndices.size());
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = size_t(reverse ? n - 1 - i : i);
        const int32_t p = face.PointIndices[k];
        obj << " " << at.vertices + p + 1;
        // The point's index serves for the coordinate too, since ExportScene writes one "vt" line
        // per point, in the same order.
        if (textured) obj << "/" << at.coordinates + p + 1;
        // A mesh without normals has no normal to name.
        if (face.NormalIndices[k] >= 0) {
            if (!textured) obj << "/";
            obj << "/" << at.normals + face.NormalIndices[k] + 1;
        }
    }
    obj.EndLine();
}

}  // namespace

std::string PipeNoteText(const std::string& path) {
    return com::DisplayPath(path) +
           " is a pipe or a device, which has no folder to hold a material file: the OBJ "
           "was written without its material file and without the \"mtllib\" line that "
           "names it.";
}

// `mirror` and `reverse` work independently: mirroring z alone turns the winding of the faces as
// seen from outside, and only `reverse` changes the order of corners.
void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool mirror, bool reverse) {
    util::Trapped(kSource, [&] {
        const auto names = ExportMeshes::MeshNameTable(scene, tree);
        ExportText obj, mtl;
        Numbers number;

        // 0 - v, not -v: a mirrored 0 stays "0".
        const auto z = [mirror](float v) { return mirror ? 0.0f - v : v; };
        Offsets at;
        int32_t meshNumber = 0;
        const int32_t leftOut =
            ExportMeshes::ForEachMesh(scene, [&](int32_t id, ZintraSG::ZintraObject2& copy) {
                std::vector<MaterialGroup> groups;
                int32_t groupCount = 0, pointCount = 0, normalCount = 0, uvCount = 0;
                std::vector<ZintraSG::ZGXVector> points, normals;
                std::vector<float> uv;
                modMaterialSort::SortFacesByMaterial(copy, groups, groupCount, points, pointCount,
                                                     normals, normalCount, uv, uvCount, false);
                for (int32_t i = 0; i < pointCount; ++i) {
                    const auto& p = points[size_t(i)];
                    Triple(obj, number, "v ", p.x, p.Y, z(p.Z));
                }
                // Texture coordinates as soon as any face is textured, so that
                // every textured face can name its own.
                const bool textured =
                    std::any_of(groups.begin(), groups.end(),
                                [](const MaterialGroup& g) { return g.TextureKey; });
                if (textured)
                    for (int32_t i = 0; i < pointCount; ++i) {
                        // `uv` holds two floats per point, so point 3 has its pair at 6 and 7. The
                        // second is written negated, and the OBJ import negates it again.
                        obj << "vt  " << number(uv[2 * size_t(i)]) << " "
                            << number(0.0f - uv[2 * size_t(i) + 1]);
                        obj.EndLine();
                    }
                for (int32_t i = 0; i < normalCount; ++i) {
                    const auto& n = normals[size_t(i)];
                    Triple(obj, number, "vn ", n.x, n.Y, z(n.Z));
                }
                obj.Line("g " + names.at(size_t(id)));
                for (int32_t j = 0; j < groupCount; ++j) {
                    const MaterialGroup& g = groups[size_t(j)];
                    // The group's entry goes to the material text while its faces go to the OBJ
                    // text; the shared numbers `meshNumber` and `j` tie the two together.
                    MaterialEntry(mtl, number, scene, g, meshNumber, j);
                    obj << "usemtl mat_" << meshNumber << "_" << j;
                    obj.EndLine();
                    for (const auto& face : g.Faces) FaceLine(obj, face, at, textured, reverse);
                }
                ++meshNumber;
                // Raised only after the mesh's faces are written, as FaceLine needs the totals
                // from before this mesh. After a first mesh of 8 points, the next mesh's point 0
                // is vertex 9.
                at.vertices += pointCount;
                at.coordinates += textured ? pointCount : 0;
                at.normals += normalCount;
            });
        // The material file beside the file written, named after it: through
        // a link, where the link leads, so the OBJ finds it from its own folder.
        const bool beside = WriteExportFiles(
            path, obj,
            [&](const std::string& written) {
                std::string folder, base, extension;
                modFile::SplitPath(written, folder, base, extension);
                ExportText head;
                // Only the file's name is given, without its folder, so the pair can be moved
                // together.
                head.Line("mtllib " + base + ".mtl");
                return SideFiles{head.Text(), {{folder + base + ".mtl", &mtl}}};
            },
            kSource);
        if (!beside) win::MsgBox(PipeNoteText(path), win::vbInformation);
        ExportMeshes::SayFacesLeftOut(leftOut);
    });
}

}  // namespace formats::modExportOBJ
