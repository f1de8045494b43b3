/*
 * Turns the meshes of a scene into one text: a two-line header, then for each mesh its name, point
 * count, points, face count and faces. ExportScene builds the name table and drives WriteMesh
 * through ForEachMesh; WriteMesh appends to the shared ExportText and asks PointNormals whether a
 * single normal per point can stand for the mesh. The text goes to disk only after the last mesh
 * has been added, so an error raised on the way comes before any writing.
 */
#include "formats/modExportNFF.h"

#include "formats/ExportMeshes.h"
#include "formats/ExportText.h"
#include "formats/TextureFileName.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modVector.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>

namespace formats::modExportNFF {

namespace {

using meshedit::ZGXVector;
using Numbers = NumberTexts<modGenerallyUseful::FormatScientific>;

// With swap the second and third numbers change places: (1, 2, 3) is written as "1 3 2".
void Triple(ExportText& out, Numbers& number, const ZGXVector& v, bool swap) {
    out << number(v.x) << " " << number(swap ? v.Z : v.Y) << " " << number(swap ? v.Y : v.Z);
}

// " 0xRRGGBB" of a packed colour; alpha is not written.
std::string ColourItem(int32_t colour) {
    // 0xFF102030 becomes " 0x102030"; the leading blank separates the item from the last point
    // index of the face.
    static const char* digits = "0123456789ABCDEF";
    std::string item = " 0x";
    for (int shift : {16, 8, 0}) {
        const unsigned byte = (uint32_t(colour) >> shift) & 0xFFu;
        item += digits[byte >> 4];
        item += digits[byte & 0xFu];
    }
    return item;
}

// The normal of each point's first corner; false when some point's corners
// disagree (a hard edge) or the mesh has no normals.
bool PointNormals(const meshedit::MeshGeometry& g, std::vector<ZGXVector>& table) {
    table.assign(size_t(g.pointCount), ZGXVector{});
    if (g.normalCount == 0) return false;
    std::vector<int32_t> uses(size_t(g.pointCount), 0);
    bool smooth = true;
    // The data holds a corner count per face, then a (point, normal) index pair per corner; a zero
    // count or the end of the data stops the walk.
    for (size_t at = 0; at < g.data.size() && g.data[at] > 0;) {
        const int32_t n = g.data[at++];
        for (int32_t k = 0; k < n; ++k, at += 2) {
            const size_t p = size_t(g.data.at(at));
            const ZGXVector& normal = g.normals.at(size_t(g.data.at(at + 1)));
            // Each later corner is compared with the normal its point got first. The walk goes on
            // after a mismatch, so the table is still filled.
            if (uses.at(p) > 0 && !modVector::VectorEquals(table[p], normal)) smooth = false;
            if (uses[p] == 0) table[p] = normal;
            ++uses[p];
        }
    }
    return smooth;
}

void WriteMesh(ExportText& out, Numbers& number, scene::clsSceneDataBase& scene,
               const std::string& name, ZintraSG::ZintraObject2& copy, bool swap, bool reverse,
               bool extras) {
    const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(copy);
    out.Line(name);
    std::vector<ZGXVector> normals;
    const bool smooth = PointNormals(g, normals);
    out << g.pointCount;
    out.EndLine();
    for (int32_t i = 0; i < g.pointCount; ++i) {
        Triple(out, number, g.points[size_t(i)], swap);
        if (extras) {
            // A normal is written per point, so a mesh with a hard edge gets none at all rather
            // than a wrong one at the edge.
            if (smooth) Triple(out << " norm ", number, normals[size_t(i)], swap);
            out << " uv " << number(g.uv[2 * size_t(i)]) << " " << number(g.uv[2 * size_t(i) + 1]);
        }
        out.EndLine();
    }
    const int32_t faceCount = g.pointCount > 0 ? copy.GetFaceCount() : 0;
    out << faceCount;
    out.EndLine();
    if (faceCount == 0) return;
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    copy.GetFaces(faces);
    // The stride is the number of data entries per corner. The point index comes first in each
    // corner, and only that is written.
    const size_t stride = size_t(g.Stride());
    size_t at = 0;
    for (int32_t f = 0; f < faceCount; ++f) {
        const int32_t n = g.data.at(at++);
        out << n;
        // With reverse, a face of four takes its corners in the order 3, 2, 1, 0, which turns its
        // winding round.
        for (int32_t i = 0; i < n; ++i)
            out << " " << g.data.at(at + size_t(reverse ? n - 1 - i : i) * stride);
        at += size_t(n) * stride;
        const auto face = faces->GetElement(f);
        out << ColourItem(face->GetColor());
        // The importer cuts three characters off a word that starts with an underscore, so the
        // "_s_" prefix has to keep that length.
        if (extras)
            if (const auto texture = face->GetTexture())
                out << " _s_" << TextureFileName(scene, texture->GetAppData());
        out.EndLine();
    }
}

}  // namespace

void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool swap, bool reverse, bool extras) {
    util::Trapped(kSource, [&] {
        const auto names = ExportMeshes::MeshNameTable(scene, tree);
        ExportText out;
        Numbers number;
        out.Line("nff");
        out.Line("version 2.1");
        const int32_t leftOut =
            ExportMeshes::ForEachMesh(scene, [&](int32_t id, ZintraSG::ZintraObject2& copy) {
                WriteMesh(out, number, scene, names.at(size_t(id)), copy, swap, reverse, extras);
            });
        WriteExportFiles({{path, &out}}, kSource);
        ExportMeshes::SayFacesLeftOut(leftOut);
    });
}

}  // namespace formats::modExportNFF
