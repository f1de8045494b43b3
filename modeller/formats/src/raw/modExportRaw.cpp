/*
 * Writes the meshes of a scene as plain text: a line with the mesh's name, then a line of corner
 * coordinates for each face. ExportScene collects the text of all meshes through WriteMesh and
 * writes the file once at the end.
 */
#include "formats/modExportRaw.h"

#include "formats/ExportMeshes.h"
#include "formats/ExportText.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modTessellate.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>

namespace formats::modExportRaw {

namespace {

using Numbers = NumberTexts<modGenerallyUseful::FormatScientific>;

void WriteMesh(ExportText& out, Numbers& number, const std::string& name,
               ZintraSG::ZintraObject2& copy, bool swap) {
    out.Line(name);
    // Nothing to split or write without points.
    if (copy.GetPointCount() == 0) return;
    // Must come before the geometry is read, so that the faces read are the split ones.
    modTessellate::TessellateMesh(copy);
    const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(copy);
    const size_t stride = size_t(g.Stride());
    // Each face is its corner count followed by stride values per corner, the first being the
    // point index; a count of 0 ends the list.
    for (size_t at = 0; at < g.data.size() && g.data[at] > 0;) {
        const int32_t n = g.data[at++];
        for (int32_t k = 0; k < n; ++k, at += stride) {
            const auto& p = g.points.at(size_t(g.data.at(at)));
            if (k > 0) out << " ";
            // With swap, the point (1, 2, 3) is written as 1 3 2.
            out << number(p.x) << " " << number(swap ? p.Z : p.Y) << " "
                << number(swap ? p.Y : p.Z);
        }
        out.EndLine();
    }
}

}  // namespace

void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool swap) {
    util::Trapped(kSource, [&] {
        const auto names = ExportMeshes::MeshNameTable(scene, tree);
        ExportText out;
        Numbers number;
        const int32_t leftOut =
            ExportMeshes::ForEachMesh(scene, [&](int32_t id, ZintraSG::ZintraObject2& copy) {
                WriteMesh(out, number, names.at(size_t(id)), copy, swap);
            });
        WriteExportFiles({{path, &out}}, kSource);
        ExportMeshes::SayFacesLeftOut(leftOut);
    });
}

}  // namespace formats::modExportRaw
