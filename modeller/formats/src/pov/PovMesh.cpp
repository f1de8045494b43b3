// One mesh as a POV-Ray mesh2 object: its faces fanned into triangles,
// each triangle with its face's look from the mesh's texture list.
#include "PovWriter.h"

#include <ZintraSG/ZintraFace2.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

#include <algorithm>
#include <cmath>

namespace formats::modExportPOV {

namespace {

struct Triangle {
    // `p` and `n` index the mesh's points and normals; `look` is a position in the mesh's own
    // texture list, not a row of `w.looks`.
    int32_t p[3], n[3], look;
};

// A comment line holds the name whole: control characters become blanks.
std::string CommentText(std::string text) {
    // The cast matters where char is signed: bytes from 0x80 up would count as negative and be
    // blanked, spoiling names with non-ASCII letters. A line break left in would end the comment
    // and put the rest of the name into the scene as code.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

// Writes one counted block of a mesh2. `head` must bring the opening brace, as the closing one is
// written here, and `item` writes its entry without comma or line end, because the last entry
// takes no comma.
template <class Item>
void List(PovWriter& w, const char* head, size_t count, const Item& item) {
    w.out.Line(" ");
    w.out.Line(head);
    w.out << "      " << int32_t(count) << ", ";
    w.out.EndLine();
    for (size_t i = 0; i < count; ++i) {
        w.out << "      ";
        item(i);
        if (i + 1 < count) w.out << ",";
        w.out.EndLine();
    }
    w.out.Line("   }");
}

}  // namespace

// Writes declarations first, then the mesh2 block with its lists of vectors and textures ahead of
// the index lists that refer to them. Without `w.scene` the name comment and the refraction are
// left out.
void ExportMesh(PovWriter& w, int32_t meshID, ZintraSG::ZintraObject2& mesh) {
    const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(mesh);
    const size_t stride = size_t(g.Stride());

    // The looks first: their declarations stand before the object.
    std::vector<int32_t> meshLooks, faceLook;
    bool hasTexture = false;
    const int32_t faceCount = mesh.GetFaceCount();
    if (faceCount > 0) {
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh.GetFaces(faces);
        faceLook.reserve(size_t(faceCount));
        for (int32_t i = 0; i < faceCount; ++i) {
            const FaceLook look = DeclareFaceTexture(w, *faces->GetElement(i));
            // A single textured face is enough to have coordinates written for the whole mesh.
            hasTexture = hasTexture || look.hasTexture;
            // Collects each row once, in order of first use: faces with rows 7, 4, 7 give
            // `meshLooks` {7, 4} and `faceLook` {0, 1, 0}.
            auto at = std::find(meshLooks.begin(), meshLooks.end(), look.row);
            if (at == meshLooks.end()) at = meshLooks.insert(meshLooks.end(), look.row);
            faceLook.push_back(int32_t(at - meshLooks.begin()));
        }
    }
    std::vector<Triangle> triangles;
    size_t face = 0;
    // The data is a run of faces, each a corner count followed by `stride` numbers per corner; a
    // count of 0 or a face cut short ends the walk. `face` advances even for a face too small to
    // give a triangle, which keeps it in step with `faceLook`.
    for (size_t at = 0; at + 1 < g.data.size() && g.data[at] > 0; ++face) {
        const int32_t k = g.data[at];
        const size_t first = at + 1;
        if (first + size_t(k) * stride > g.data.size()) break;
        const auto point = [&](int32_t j) { return g.data[first + size_t(j) * stride]; };
        const auto normal = [&](int32_t j) {
            return stride == 2 ? g.data[first + size_t(j) * stride + 1] : 0;
        };
        const int32_t look = face < faceLook.size() ? faceLook[face] : 0;
        // A face of k corners gives k - 2 triangles around its first corner: five corners become
        // 0-1-2, 0-2-3 and 0-3-4.
        for (int32_t j = 0; j + 2 < k; ++j)
            triangles.push_back({{point(0), point(j + 1), point(j + 2)},
                                 {normal(0), normal(j + 1), normal(j + 2)},
                                 look});
        at = first + size_t(k) * stride;
    }

    w.out.Line(" ");
    if (w.scene) {
        const scene::HierarchyTree::Node* node =
            w.tree ? w.tree->Find(scene::NodeKey(scene::MeshCode(meshID))) : nullptr;
        w.out << "// " << (node ? CommentText(node->text) : "mesh" + std::to_string(meshID));
        w.out.EndLine();
    }
    w.out.Line("mesh2 {");
    const auto vectors = [&](const std::vector<ZintraSG::ZGXVector>& list) {
        // The returned function refers to the list instead of copying it, so it may be used only
        // while `g` lives.
        return [&](size_t i) { w.Vector(list[i]); };
    };
    List(w, "   vertex_vectors { ", size_t(g.pointCount), vectors(g.points));
    // A mesh without normals is shaded by POV-Ray's own.
    const bool normals = g.normalCount > 0;
    if (normals) List(w, "   normal_vectors { ", size_t(g.normalCount), vectors(g.normals));
    if (hasTexture)
        List(w, "   uv_vectors { ", size_t(g.pointCount), [&](size_t i) {
            // A point beyond the end of the coordinates gets 0, so the list still has one entry
            // per point, as its count promises.
            const float u = 2 * i < g.uv.size() ? g.uv[2 * i] : 0;
            const float v = 2 * i + 1 < g.uv.size() ? g.uv[2 * i + 1] : 0;
            w.out << "<" << w.number(u) << ", " << w.number(-v) << ">";
        });
    List(w, "   texture_list { ", meshLooks.size(), [&](size_t i) {
        const Look& look = w.looks[size_t(meshLooks[i])];
        // A look with a predefined texture is written by that name. Others, and those whose name
        // comes back empty, use "Tex" and the row in `w.looks`: {7, 4} lists Tex7 and Tex4, which
        // triangles pick as 0 and 1.
        const std::string name =
            std::lround(look.values[18]) == 1
                ? GetPredefinedTextureName(int32_t(std::lround(look.values[19])),
                                           int32_t(std::lround(look.values[20])))
                : std::string();
        if (!name.empty())
            w.out << "texture {" << name << "}";
        else
            w.out << "texture {Tex" << meshLooks[i] << "}";
    });
    const auto indices = [&](const int32_t* v) {
        w.out << "<" << v[0] << ", " << v[1] << ", " << v[2] << ">";
    };
    // The number after the corners picks the triangle's texture from the list above, counted from
    // 0, as in "<0, 1, 2>, 1".
    List(w, "   face_indices { ", triangles.size(), [&](size_t i) {
        indices(triangles[i].p);
        w.out << ", " << triangles[i].look;
    });
    if (normals)
        List(w, "   normal_indices { ", triangles.size(),
             [&](size_t i) { indices(triangles[i].n); });
    if (hasTexture) {
        // Coordinates are stored per point, so the point indices serve here unchanged.
        List(w, "   uv_indices { ", triangles.size(), [&](size_t i) { indices(triangles[i].p); });
        w.out.Line("   uv_mapping");
    }
    if (w.scene) {
        const auto builder = w.scene->colMeshBuilders().Item(scene::MeshKey(meshID));
        // An index of 0 stands for none set, and no interior is written.
        if (builder->sngRaytraceIndexofRefraction != 0) {
            w.out << "   interior{ior " << w.number(builder->sngRaytraceIndexofRefraction) << "}";
            w.out.EndLine();
        }
    }
    w.out.Line("}");
}

}  // namespace formats::modExportPOV
