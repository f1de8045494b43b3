// One mesh resource of the SDF text: its materials (one texture unit at
// most), its triangles, positions, normals, texture coordinates and, for a
// skin, its base vertices and vertex weights.
#include "SdfWriter.h"
#include "formats/ExportMeshes.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <geometry/modRMGeometry.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

#include <cctype>
#include <cmath>

namespace formats::modExportW3D {

namespace {

using Row = std::array<float, 15>;

// The materials of one mesh, collected by AddFaceMaterial and printed by MaterialArray. The two
// agree on a Row by position alone: 0 to 2 diffuse, 3 opacity, 4 power, 5 to 7 specular, 8 to 10
// emissive, 11 to 13 ambient, 14 the texture key, where 0 means no texture. A slot moved in one
// must be moved in the other.
struct Materials {
    std::vector<Row> rows;
    // Indexed by face number; holds the face's index in rows, counted from 0.
    std::vector<int32_t> ofFace;
    // One textured face is enough to set this, and the whole mesh then gets texture coordinates.
    bool textured = false;
};

// An unknown key gives an empty name, which IsTarga then turns down.
std::string TextureFile(SdfWriter& w, int32_t key) {
    const auto& textures = w.scene->colTextures();
    const std::string k = std::to_string(key);
    return textures.Contains(k) ? textures.Item(k)->strTexture : std::string();
}

bool IsTarga(const std::string& file) {
    const size_t slash = file.find_last_of("/\\");
    const size_t dot = file.rfind('.');
    // A dot before the last slash belongs to a folder: "maps.old/skin" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = file.substr(dot + 1);
    // toupper is defined for unsigned char values and EOF, so a negative char has to be cast
    // first.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "TGA";
}

// The face's row in the table, added when no row within 0.0001 is there.
// A face without material reads as power 0 and black; none is made for it.
int32_t AddFaceMaterial(SdfWriter& w, ZintraSG::ZintraFace2& face, Materials& m) {
    Row v{};
    if (const auto texture = face.GetTexture()) {
        m.textured = true;
        v[14] = float(texture->GetAppData());
        // Counted per face, not per texture: twelve faces with the same non-Targa file add twelve.
        if (!IsTarga(TextureFile(w, texture->GetAppData()))) ++w.checks.nonTarga;
    }
    const uint32_t c = uint32_t(face.GetColor());
    // The colour is packed with opacity in the top byte, then red, green, blue: 0xFF336699 gives
    // opacity 1 and 0.2, 0.4, 0.6.
    v[0] = float((c >> 16) & 0xFF) / 255.0f;
    v[1] = float((c >> 8) & 0xFF) / 255.0f;
    v[2] = float(c & 0xFF) / 255.0f;
    v[3] = float((c >> 24) & 0xFF) / 255.0f;
    if (const auto material = face.PeekMaterial()) {
        v[4] = material->GetPower();
        material->GetSpecular(v[5], v[6], v[7]);
        material->GetEmissive(v[8], v[9], v[10]);
        material->GetAmbient(v[11], v[12], v[13]);
    }
    // The first row that agrees in all 15 slots wins. The texture key is one of them, so faces
    // that differ just in their texture get separate rows.
    for (size_t r = 0; r < m.rows.size(); ++r) {
        bool same = true;
        for (size_t k = 0; k < v.size() && same; ++k)
            same = std::fabs(m.rows[r][k] - v[k]) < 0.0001f;
        if (same) return int32_t(r);
    }
    m.rows.push_back(v);
    return int32_t(m.rows.size() - 1);
}

void MaterialArray(SdfWriter& w, int32_t meshData, const Materials& m) {
    w.out << "            MaterialArray [" << int32_t(m.rows.size());
    w.out.Line("]");
    w.Line(12, "{");
    // Prints three neighbouring slots of the row, starting at the given one. The gap before the
    // third number is a parameter because the specular line has two blanks there.
    const auto colour = [&](const Row& v, size_t at, const char* closing, const char* gap = " ") {
        w.Line(20, "Color");
        w.Line(20, "{");
        w.Line(24, w.fixed(v[at]) + " " + w.fixed(v[at + 1]) + gap + w.fixed(v[at + 2]));
        w.Line(20, closing);
    };
    for (size_t j = 0; j < m.rows.size(); ++j) {
        const Row& v = m.rows[j];
        w.Line(16, "Material");
        w.Line(16, "{");
        // The row number follows the mesh's app data without a separator: app data 1200 and row 1
        // give "Material12001".
        w.out << "                    \"Material" << meshData << int32_t(j);
        w.out.Line("\"");
        colour(v, 11, "}/* Ambient */");
        w.Line(20, "1.000000");
        colour(v, 0, "}/* Diffuse */");
        w.Line(20, "1.000000");
        colour(v, 5, "}/* Specular */", "  ");
        w.Line(20, "1.000000");
        w.Line(20, w.fixed(v[4]) + " /* Power */");
        w.Line(20, w.fixed(v[3]) + " /* Opacity */");
        w.Line(20, "1.000000");
        w.Line(20, "1.000000 /* Shinniness Pct */");
        colour(v, 8, "}/* Emmisive */");
        if (v[14] != 0) {
            w.Line(20, "TextureUnits [1]");
            w.Line(20, "{");
            w.Line(24, "Texmap");
            w.Line(24, "{");
            w.Line(28, "\"Diffuse\" /* TexType */");
            w.Line(28, "1.000000 /* Tex Pct */");
            w.Line(28, "Texture");
            w.Line(28, "{");
            // The key was stored as a float among the colours; rounding turns it back into the
            // whole number that TextureFile looks up.
            w.Line(32, "\"" + TextureFile(w, int32_t(std::lround(v[14]))) + "\"");
            w.Line(28, "}");
            w.Line(24, "}");
            w.Line(20, "}/* End of TexUnits */");
        }
        w.Line(16, "}");
    }
    w.Line(12, "}");
}

// Points and normals are indexed separately, since a corner's normal can have another number than
// its point. Texture coordinates go by the point index and need no list here.
struct Triangle {
    std::array<int32_t, 3> points, normals;
    int32_t material = 0;
};

// Each face in data is a corner count n followed by n pairs of point and normal index. The last
// entry never starts a face. For 4, 0,0, 1,1, 2,2, 3,3, 0 the face at 0 yields points (0, 1, 2)
// and (0, 2, 3); p then moves to 9, which is last, and the loop ends.
std::vector<Triangle> Triangles(const std::vector<int32_t>& data,
                                const std::vector<int32_t>& ofFace,
                                const std::vector<ZintraSG::ZGXVector>& points) {
    std::vector<Triangle> out;
    const size_t last = data.empty() ? 0 : data.size() - 1;
    int32_t ordinal = 0;
    for (size_t p = 0; p < last; ++ordinal) {
        const int32_t n = data[p];
        // The face's final index sits at p + 2n. A negative count, or one that reaches past the
        // end, stops the reading; triangles found so far are kept.
        if (n < 0 || p + 2 * size_t(n) >= data.size()) break;
        // The ordinal rises for each face, also for one that yields no triangle, so it stays in
        // step with ofFace. A face beyond that list takes row 0.
        const int32_t material = size_t(ordinal) < ofFace.size() ? ofFace[size_t(ordinal)] : 0;
        const auto at = [&](int32_t corner, int32_t which) {
            return data[p + 1 + 2 * size_t(corner) + size_t(which)];
        };
        // A fan around corner 0: n corners give up to n - 2 triangles in the face's own corner
        // order, and fewer than three give none. Triangles that DistinctCorners turns down are
        // left out, so counts must be taken from the result and not from the face count.
        for (int32_t k = 0; k + 2 < n; ++k)
            if (ExportMeshes::DistinctCorners(points, at(0, 0), at(k + 1, 0), at(k + 2, 0)))
                out.push_back({{at(0, 0), at(k + 1, 0), at(k + 2, 0)},
                               {at(0, 1), at(k + 1, 1), at(k + 2, 1)},
                               material});
        p += 1 + 2 * size_t(n);
    }
    return out;
}

// A bone group's mesh goes out in a frame at the group's origin with its
// parent's axes: the group's rotation and scale on the points, not its
// position. The points are turned in a copy; the mesh stays as it is.
void ToParentAxes(SdfWriter& w, ZintraSG::ZintraObject2& mesh,
                  std::vector<ZintraSG::ZGXVector>& points,
                  std::vector<ZintraSG::ZGXVector>& normals) {
    const auto builder = w.scene->colMeshBuilders().Item(std::to_string(mesh.GetAppData()));
    const auto group = w.scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    const auto parent = group->GetParent();
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The matrix is stored by rows and points multiply from the left, so the position sits in
    // elements 12 to 14. The 3 by 3 copy below leaves these out.
    group->GetTransform(parent ? parent : w.Root(), m);
    const auto linear = [&](const ZintraSG::ZGXVector& p, const float(&l)[3][3]) {
        return ZintraSG::ZGXVector{p.x * l[0][0] + p.Y * l[1][0] + p.Z * l[2][0],
                                   p.x * l[0][1] + p.Y * l[1][1] + p.Z * l[2][1],
                                   p.x * l[0][2] + p.Y * l[1][2] + p.Z * l[2][2]};
    };
    float l[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) l[r][c] = m[size_t(4 * r + c)];
    for (auto& p : points) p = linear(p, l);
    // Normals through the inverse transpose, unit length again.
    const double det = double(l[0][0]) * (double(l[1][1]) * l[2][2] - double(l[1][2]) * l[2][1]) -
                       double(l[0][1]) * (double(l[1][0]) * l[2][2] - double(l[1][2]) * l[2][0]) +
                       double(l[0][2]) * (double(l[1][0]) * l[2][1] - double(l[1][1]) * l[2][0]);
    // A group scaled flat along an axis has no inverse. The points are already turned by then; the
    // normals stay as they were.
    if (det == 0) return;
    float n[3][3];  // the cofactors: (L^-1)^T times det
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two indices in a circle gives each cofactor its sign without a
            // separate factor. For a scale of 2 along x, det is 2 and n has 0.5, 1, 1 on its
            // diagonal.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            n[r][c] = float((double(l[r1][c1]) * l[r2][c2] - double(l[r1][c2]) * l[r2][c1]) / det);
        }
    for (auto& v : normals) {
        v = linear(v, n);
        const float len = std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z);
        // A normal of length zero stays zero; dividing it would give NaN.
        if (len > 0) v = {v.x / len, v.Y / len, v.Z / len};
    }
}

void Point3List(SdfWriter& w, const char* head, const std::vector<ZintraSG::ZGXVector>& list,
                bool asInches) {
    w.out << "            " << head << "[" << int32_t(list.size());
    w.out.Line("]");
    w.Line(12, "{");
    for (const auto& p : list) {
        w.Line(15, "Point3");
        w.Line(15, "{");
        w.Line(18, w.Vector(p, asInches));
        w.Line(15, "}");
    }
    w.Line(12, "}");
}

// The head must bring its own opening bracket, because just the count and the closing one are
// added. With normals false the same point indices serve for positions and for texture
// coordinates.
void IndexList(SdfWriter& w, const std::string& head, int32_t indent,
               const std::vector<Triangle>& triangles, bool normals) {
    w.out << "            " << head << int32_t(triangles.size());
    w.out.Line("]");
    w.Line(12, "{");
    const std::string in(size_t(indent), ' ');
    for (const auto& t : triangles) {
        const auto& i = normals ? t.normals : t.points;
        w.out << in << i[0] << " " << i[1] << " " << i[2];
        w.out.EndLine();
    }
    w.Line(12, "}");
}

void SkinLists(SdfWriter& w, ZintraSG::ZintraObject2& mesh, int32_t points) {
    w.out << "            BaseVerts[" << points;
    w.out.Line("]");
    w.Line(12, "{");
    // The base vertices are the mesh's own points in order, so each entry is its own index.
    for (int32_t i = 0; i < points; ++i) {
        w.out << "                  " << i;
        w.out.EndLine();
    }
    w.Line(12, "}");
    w.out << "            VertexWeights[" << points;
    w.out.Line("]");
    w.Line(12, "{");
    // A mesh that BuildVertexWeights did not register gets -1, and all its vertices then take the
    // fallback below.
    const int32_t position = [&] {
        const auto it = w.meshPosition.find(&mesh);
        return it == w.meshPosition.end() ? -1 : it->second;
    }();
    const auto builder = w.scene->colMeshBuilders().Item(std::to_string(mesh.GetAppData()));
    for (int32_t i = 0; i < points; ++i) {
        const VertexWeight* r = nullptr;
        if (position >= 0 && size_t(i) < w.VertexWeights[size_t(position)].size())
            r = &w.VertexWeights[size_t(position)][size_t(i)];
        const auto weight = [&](const std::string& bone, const std::string& value) {
            w.Line(20, "Weight");
            w.Line(20, "{");
            w.Line(24, "\"Bone" + bone + "\"");
            w.Line(24, value);
            w.Line(20, "}");
        };
        // A vertex that no bone pulls hangs with full weight on the bone named after the mesh's
        // own group.
        if (!r || r->Count == 0) {
            w.Line(16, "Weights [1]");
            w.Line(16, "{");
            weight(w.Name(builder->lngFrameID), "1.0");
        } else {
            w.out << "                Weights [" << r->Count;
            w.out.Line("]");
            w.Line(16, "{");
            // Dividing by the total makes the weights of a vertex add up to 1: stored weights 1
            // and 3 go out as 0.25 and 0.75.
            for (int32_t k = 0; k < r->Count; ++k)
                weight(w.Name(r->BoneIDs[size_t(k)]),
                       w.fixed(float(r->Weights[size_t(k)] / r->TotalWeight)));
        }
        w.Line(16, "}");
    }
    w.Line(12, "}");
}

}  // namespace

// The order matters: materials come first because Triangles needs the row of each face, and the
// points are turned before the triangles are tested on them. MeshFormat states the counts ahead of
// the lists, so geometry and triangles must be complete before it is written.
void WriteMeshResource(SdfWriter& w, ZintraSG::ZintraObject2& mesh, bool boneGroup) {
    w.Line(8, "Mesh");
    w.Line(8, "{");
    Materials m;
    const int32_t faces = mesh.GetFaceCount();
    m.ofFace.resize(size_t(std::max(faces, 0)));
    for (int32_t i = 0; i < faces; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh.GetFace(i, face);
        m.ofFace[size_t(i)] = AddFaceMaterial(w, *face, m);
    }
    if (m.rows.size() > 1) ++w.checks.multipleMaterials;
    MaterialArray(w, mesh.GetAppData(), m);

    std::vector<ZintraSG::ZGXVector> points, normals;
    std::vector<float> uv;
    std::vector<int32_t> data;
    int32_t pointCount = 0, normalCount = 0, uvCount = 0, dataCount = 0;
    modRMGeometry::GetMeshGeometry(mesh, points, pointCount, normals, normalCount, uv, uvCount,
                                   data, dataCount);
    // The lists are brought to the reported counts, with a negative count taken as 0, because
    // their sizes are what the text states.
    points.resize(size_t(std::max(pointCount, 0)));
    normals.resize(size_t(std::max(normalCount, 0)));
    if (boneGroup) ToParentAxes(w, mesh, points, normals);
    const auto triangles = Triangles(data, m.ofFace, points);
    const auto builder = w.scene->colMeshBuilders().Item(std::to_string(mesh.GetAppData()));
    const bool skinned = builder->udtSubType() == 1;

    w.Line(12, "MeshFormat");
    w.Line(12, "{");
    w.out << "                " << int32_t(triangles.size());
    w.out.Line(" /* Num Faces */");
    w.Line(16, "1 /* Face Positions */");
    w.Line(16, "1 /* Face Normals */");
    w.Line(16, m.textured ? "1 /* Face TexCoords */" : "0 /* Face TexCoords */");
    w.Line(16, "1 /* Face Materials */");
    w.out << "                " << int32_t(points.size());
    w.out.Line(" /* Num Positions */");
    w.out << "                " << int32_t(normals.size());
    w.out.Line(" /* Num Normals */");
    // There is one texture coordinate per point, so the count is that of the points, not the size
    // of uv.
    if (m.textured) {
        w.out << "                " << int32_t(points.size());
        w.out.Line(" /* Num TexCoords */");
    } else {
        w.Line(16, "0 /* Num TexCoords */");
    }
    w.Line(16, skinned ? "1 /* Num BaseVertices */" : "0 /* Num BaseVertices */");
    w.Line(16, skinned ? "1 /* Has VertexWeights */" : "0 /* Has VertexWeights */");
    w.Line(12, "}");
    w.out.Line(" ");

    IndexList(w, "FacePositions[", 15, triangles, false);
    w.out.Line(" ");
    IndexList(w, "FaceNormals[", 15, triangles, true);
    if (m.textured) IndexList(w, "FaceTexCoords [", 16, triangles, false);
    w.out.Line(" ");
    w.out << "            FaceMaterials[" << int32_t(triangles.size());
    w.out.Line("]");
    w.Line(12, "{");
    for (const auto& t : triangles) {
        // Materials are numbered from 1 in this list: row 0 goes out as 1.
        w.out << "               " << t.material + 1;
        w.out.EndLine();
    }
    w.Line(12, "}");
    w.out.Line(" ");
    Point3List(w, "Positions", points, true);
    w.out.Line(" ");
    Point3List(w, "Normals", normals, false);
    if (m.textured) {
        w.out.Line(" ");
        w.out << "            TexCoords[" << int32_t(points.size());
        w.out.Line("]");
        w.Line(12, "{");
        for (size_t i = 0; i < points.size(); ++i) {
            // uv holds pairs, so point 3 reads entries 6 and 7; a point beyond its end gets 0. The
            // second value is negated on output: 0.25 becomes -0.25.
            const float u = 2 * i < uv.size() ? uv[2 * i] : 0.0f;
            const float v = 2 * i + 1 < uv.size() ? uv[2 * i + 1] : 0.0f;
            w.Line(15, "Point2");
            w.Line(15, "{");
            w.Line(18, w.fixed(u) + " " + w.fixed(-v));
            w.Line(15, "}");
        }
        w.Line(12, "}");
    }
    if (skinned) {
        SkinLists(w, mesh, int32_t(points.size()));
        // The skin is written either way; this just records that its group is no bone group.
        if (!w.boneGroups.count(builder->lngFrameID)) w.checks.skinMismatch = true;
    }
    w.Line(8, "}");
}

}  // namespace formats::modExportW3D
