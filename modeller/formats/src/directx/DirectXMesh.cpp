// Mesh blocks with their material list, normals, face wraps and texture
// coordinates; the top-level Material blocks of the distinct face looks;
// the skin weights of the bones that move a mesh.
#include "DirectXWriter.h"
#include "formats/ExportMeshes.h"
#include "formats/TextureFileName.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/GeometryTrap.h>
#include <scene/KeyedCollection.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

#include <algorithm>
#include <cmath>

namespace formats::modExportDirectX {

namespace {

// Texture keys must be equal, while numbers may differ by less than 0.0001. One step of a colour
// channel is 1/255, about 0.0039, so neighbouring colours stay separate looks.
bool Matches(const Appearance& a, const Appearance& b) {
    if (a.textureKey != b.textureKey) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!(std::fabs(a.values[i] - b.values[i]) < 0.0001f)) return false;
    return true;
}

// A texture file name the quotes of its line can hold.
bool Quotable(const std::string& name) {
    // The characters are taken as unsigned, so bytes above 0x7F do not turn negative and fall
    // under the 0x20 test; names with such bytes pass.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) {
        return c == '"' || c == '\\' || c < 0x20 || c == 0x7F;
    });
}

// index must be the look's place in w.materials, because meshes refer to the block by the name
// mat_index.
void MaterialBlock(DirectXWriter& w, int32_t index, const Appearance& a,
                   const std::string& textureFile) {
    const auto& v = a.values;
    // Each number gets its own ";" and the group one more, so three values come out as "a;b;c;;".
    const auto values = [&](size_t from, size_t count) {
        w.out << "    ";
        for (size_t i = 0; i < count; ++i) w.out << w.number(v[from + i]) << ";";
        w.out << ";";
        w.out.EndLine();
    };
    w.out.Line(" ");
    w.out << "Material mat_" << index << " {";
    w.out.EndLine();
    // The order is fixed by the format's Material block: colour with alpha (0 to 3), power (4),
    // specular (5 to 7), emissive (8 to 10). MaterialIndex fills the array in the same order.
    values(0, 4);
    w.out << "    " << w.number(v[4]) << ";";
    w.out.EndLine();
    values(5, 3);
    values(8, 3);
    if (!textureFile.empty()) {
        w.out.Line("    TextureFileName {");
        w.out.Line("        \"" + textureFile + "\";");
        w.out.Line("    }");
    }
    w.out.Line("}");
}

// The face data's corners one face a line: n;i,j,k; and "," or, for the
// last face, ";". member 0 gives the points, 1 the normals.
void FaceLines(DirectXWriter& w, const meshedit::MeshGeometry& g, const std::string& indent,
               size_t member) {
    const size_t stride = size_t(g.Stride());
    // The data is a run of faces, each a corner count followed by count x stride numbers; a count
    // of zero or less, or the end of the data, stops the loop. With stride 2 a triangle at 0 takes
    // seven numbers and the next face starts at 7.
    for (size_t at = 0; at + 1 < g.data.size() && g.data[at] > 0;) {
        const int32_t n = g.data[at];
        const size_t next = at + 1 + size_t(n) * stride;
        // A face whose count reaches past the end of the data is not written, which keeps the
        // corner loop inside the vector.
        if (next > g.data.size()) break;
        w.out << indent << n << ";";
        for (int32_t k = 0; k < n; ++k)
            w.out << (k ? "," : "") << g.data[at + 1 + size_t(k) * stride + member];
        // This is the loop's own condition turned round and applied to the next face, so the
        // closing ";" lands where the loop is about to end.
        w.out << ";" << (next + 1 >= g.data.size() || g.data[next] <= 0 ? ";" : ",");
        w.out.EndLine();
        at = next;
    }
}

// count must not exceed the length of the list; it is not checked here.
void Vectors(DirectXWriter& w, const std::vector<ZintraSG::ZGXVector>& list, int32_t count,
             const std::string& indent) {
    for (int32_t i = 0; i < count; ++i) {
        const auto& p = list[size_t(i)];
        w.out << indent << w.number(p.x) << "; " << w.number(p.Y) << "; " << w.number(p.Z) << ";"
              << (i + 1 < count ? "," : ";");
        w.out.EndLine();
    }
}

}  // namespace

// Builds the face's look and searches the list for it. Without add, an unknown look yields the
// number one past the end and no block, so WriteMesh relies on WriteMeshMaterials having passed
// over the same faces first.
int32_t MaterialIndex(DirectXWriter& w, ZintraSG::ZintraFace2& face, bool add) {
    Appearance a;
    std::string textureFile;
    if (const auto texture = face.GetTexture()) {
        a.textureKey = texture->GetAppData();
        textureFile = TextureFileName(*w.scene, a.textureKey);
    }
    // The colour is packed with alpha in the top byte, then red, green and blue. It is made
    // unsigned so the shift for alpha does not drag the sign along: 0x80FF0000 gives 1, 0, 0 and
    // an alpha of 128/255, about 0.502.
    const uint32_t c = uint32_t(face.GetColor());
    auto& v = a.values;
    v[0] = float((c >> 16) & 255u) / 255.0f;
    v[1] = float((c >> 8) & 255u) / 255.0f;
    v[2] = float(c & 255u) / 255.0f;
    v[3] = float(c >> 24) / 255.0f;
    // Read without giving the face a material: one without shows as a new
    // material would (power 0, black specular and emissive).
    if (face.RMFace()->GetMaterial()) {
        const auto material = face.GetMaterial();
        v[4] = material->GetPower();
        material->GetSpecular(v[5], v[6], v[7]);
        material->GetEmissive(v[8], v[9], v[10]);
    }
    // The first match wins and looks are only appended, so a face gets the same number in the mesh
    // pass as it got when the blocks were written.
    for (size_t i = 0; i < w.materials.size(); ++i)
        if (Matches(w.materials[i], a)) return int32_t(i);
    const int32_t index = int32_t(w.materials.size());
    if (!add) return index;
    w.materials.push_back(a);
    // A texture name that cannot stand in quotes is dropped from the block. The look still keeps
    // its texture key, so it does not merge with an untextured one.
    MaterialBlock(w, index, a, Quotable(textureFile) ? textureFile : std::string());
    return index;
}

void WriteMeshMaterials(DirectXWriter& w, ZintraSG::ZintraObject2& whole) {
    // Degenerate faces are taken out here just as in WriteMesh, so a look that only such faces
    // have gets no block, and both passes see the same faces.
    const auto solid = ExportMeshes::WithoutDegenerateFaces(whole);
    ZintraSG::ZintraObject2& mesh = solid ? *solid : whole;
    const int32_t count = mesh.GetFaceCount();
    if (count <= 0) return;
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh.GetFaces(faces);
    for (int32_t i = 0; i < count; ++i) MaterialIndex(w, *faces->GetElement(i), true);
}

void WriteMesh(DirectXWriter& w, ZintraSG::ZintraObject2& whole, int32_t depth) {
    // Its points stay as they are: the skin weights name them by index.
    const auto solid = ExportMeshes::WithoutDegenerateFaces(whole);
    // solid holds the reduced mesh for as long as this reference to it is used; when it is null
    // the mesh given is used directly.
    ZintraSG::ZintraObject2& mesh = solid ? *solid : whole;
    const int32_t faceCount = mesh.GetFaceCount();
    // The faces are counted here and not in the material pass, which drops the same ones and would
    // double the total.
    if (solid) w.facesLeftOut += whole.GetFaceCount() - faceCount;
    // A mesh left with no faces writes no block at all, though its dropped faces have been
    // counted.
    if (faceCount <= 0) return;
    meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(mesh);
    const std::string outer = DirectXWriter::Indent(depth);
    const std::string in = DirectXWriter::Indent(depth + 1);
    const std::string inner = in + "    ";
    w.out.Line(" ");
    w.out.Line(outer + "Mesh " + w.MeshName(mesh.GetAppData() / 100) + " {");

    w.out << in << g.pointCount << ";";
    w.out.EndLine();
    Vectors(w, g.points, g.pointCount, in);
    w.out << in << faceCount << ";";
    w.out.EndLine();
    FaceLines(w, g, in, 0);

    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh.GetFaces(faces);
    // used lists the material numbers of this mesh in order of first use, and position gives each
    // face's place in that list. Faces with materials 5, 2, 5 give used 5, 2 and positions 0, 1,
    // 0.
    std::vector<int32_t> used, position;
    position.reserve(size_t(faceCount));
    for (int32_t f = 0; f < faceCount; ++f) {
        const int32_t n = MaterialIndex(w, *faces->GetElement(f), false);
        auto at = std::find(used.begin(), used.end(), n);
        // insert returns an iterator into the grown vector; the old one may be invalid once the
        // storage has moved.
        if (at == used.end()) at = used.insert(used.end(), n);
        position.push_back(int32_t(at - used.begin()));
    }
    w.out.Line(in + "MeshMaterialList {");
    w.out << inner << int32_t(used.size()) << ";";
    w.out.EndLine();
    // With a single look, one index stands for all faces instead of a line of "0" for each.
    if (used.size() == 1) {
        w.out.Line(inner + "1;");
        w.out.Line(inner + "0;;");
    } else {
        w.out << inner << faceCount << ";";
        w.out.EndLine();
        for (int32_t f = 0; f < faceCount; ++f) {
            w.out << inner << position[size_t(f)] << (f + 1 < faceCount ? "," : ";;");
            w.out.EndLine();
        }
    }
    // The references must follow the order of used, since the face indices above count into this
    // list.
    for (int32_t n : used) {
        w.out << inner << "{mat_" << n << "}";
        w.out.EndLine();
    }
    w.out.Line(in + "}");

    if (g.normalCount > 0) {
        w.out.Line(in + "MeshNormals {");
        w.out << inner << g.normalCount << ";";
        w.out.EndLine();
        for (auto& n : g.normals) {
            // Normals are scaled to length one in g before they are written: (3, 0, 4) becomes
            // (0.6, 0, 0.8). A zero normal is left as it is, which avoids a division by zero.
            const float length = std::sqrt(n.x * n.x + n.Y * n.Y + n.Z * n.Z);
            if (length > 0) n = {n.x / length, n.Y / length, n.Z / length};
        }
        Vectors(w, g.normals, g.normalCount, inner);
        w.out << inner << faceCount << ";";
        w.out.EndLine();
        // The faces are walked again in the same order, this time for their normal indices, so
        // each line pairs with the face line of the same place above.
        FaceLines(w, g, inner, 1);
        w.out.Line(in + "}");
    }

    w.out.Line(in + "MeshFaceWraps {");
    w.out << inner << faceCount << ";";
    w.out.EndLine();
    for (int32_t f = 0; f < faceCount; ++f) {
        int32_t u = 0, v = 0;
        faces->GetElement(f)->GetTextureTopology(u, v);
        w.out << inner << u << ";; " << v << ";;" << (f + 1 < faceCount ? "," : ";");
        w.out.EndLine();
    }
    w.out.Line(in + "}");

    w.out.Line(in + "MeshTextureCoords {");
    w.out << inner << g.pointCount << ";";
    w.out.EndLine();
    for (int32_t i = 0; i < g.pointCount; ++i) {
        // The list holds u and v in turn, so point 3 reads entries 6 and 7. Points beyond its end
        // get 0, which keeps the number of lines equal to the count just written.
        const float u = 2 * size_t(i) < g.uv.size() ? g.uv[2 * size_t(i)] : 0;
        const float v = 2 * size_t(i) + 1 < g.uv.size() ? g.uv[2 * size_t(i) + 1] : 0;
        w.out << inner << w.number(u) << "; " << w.number(v) << ";"
              << (i + 1 < g.pointCount ? "," : ";");
        w.out.EndLine();
    }
    w.out.Line(in + "}");

    // The weights are nested in the Mesh block, so they must come before its closing brace.
    if (w.skin) WriteSkinWeights(w, mesh, depth + 1);
    w.out.Line(outer + "}");
}

// Works in three steps: gather the bones and their usable points, work out the header's maxima,
// then write one SkinWeights block for each bone that moves the mesh. Nothing goes into the file
// until all counts are known, because the header comes first.
void WriteSkinWeights(DirectXWriter& w, ZintraSG::ZintraObject2& mesh, int32_t depth) {
    auto& scene = *w.scene;
    const int32_t meshID = mesh.GetAppData() / 100;
    const int32_t pointCount = mesh.GetPointCount();
    const int32_t faceCount = mesh.GetFaceCount();
    const int32_t group =
        scene.colMeshBuilders().Item(std::to_string(mesh.GetAppData()))->lngFrameID;
    // Each bone's entries that name a point of the mesh; others cannot be
    // written and are passed over.
    struct Bone {
        const scene::clsSkeletal* bone;
        std::vector<int32_t> points;
        std::vector<float> weights;
        bool own;
    };
    std::vector<Bone> bones;
    // Bones of other meshes are collected too, with empty lists, because the mesh's own group may
    // be one of them and then has to take the points without weights.
    for (const auto& [key, bone] : scene.colSkeletal()) {
        Bone b{bone.Get(), {}, {}, bone->lngMeshID == meshID};
        if (b.own)
            for (size_t k = 0; k < bone->VertexIndexList().size(); ++k) {
                const int32_t p = bone->VertexIndexList()[k];
                // Later steps use these indices on vectors of pointCount entries without checking
                // again, so an index outside the mesh must be dropped here.
                if (p < 0 || p >= pointCount) continue;
                b.points.push_back(p);
                // The weight list may be shorter than the index list; a point without an entry
                // gets weight 0 but still counts as tied to the bone.
                b.weights.push_back(
                    k < bone->VertexWeightList().size() ? bone->VertexWeightList()[k] : 0);
            }
        bones.push_back(std::move(b));
    }
    std::vector<int32_t> pointBones(size_t(pointCount), 0);
    std::vector<float> weightSum(size_t(pointCount), 0);
    int32_t perPoint = 0, perFace = 0;
    for (const auto& b : bones)
        if (b.own)
            for (size_t k = 0; k < b.points.size(); ++k) {
                const size_t p = size_t(b.points[k]);
                // perPoint ends as the highest number of entries on one point: a point named by
                // three bones raises it to 3. weightSum gathers the total that the weights are
                // divided by when written.
                perPoint = std::max(perPoint, ++pointBones[p]);
                weightSum[p] += b.weights[k];
            }
    std::vector<int32_t> unweighted;
    // Points without a bone are collected only when some bone stands on the group that holds the
    // mesh; that bone then moves them at full weight.
    const bool groupIsBone = std::any_of(
        bones.begin(), bones.end(), [&](const Bone& b) { return b.bone->lngFrameID == group; });
    if (groupIsBone)
        for (int32_t p = 0; p < pointCount; ++p)
            if (pointBones[size_t(p)] == 0) unweighted.push_back(p);
    if (faceCount > 0) {
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh.GetFaces(faces);
        std::vector<char> onFace(static_cast<size_t>(pointCount), 0);
        for (int32_t f = 0; f < faceCount; ++f) {
            const auto face = faces->GetElement(f);
            // The marks are cleared for each face, so the count covers only bones that touch a
            // corner of this one.
            std::fill(onFace.begin(), onFace.end(), 0);
            for (int32_t c = 0; c < face->GetPointCount(); ++c) {
                const int32_t p = face->GetPointIndex(c);
                if (p >= 0 && p < pointCount) onFace[size_t(p)] = 1;
            }
            int32_t count = 0;
            for (const auto& b : bones)
                if (b.own && std::any_of(b.points.begin(), b.points.end(),
                                         [&](int32_t p) { return onFace[size_t(p)] != 0; }))
                    ++count;
            perFace = std::max(perFace, count);
        }
    }
    // The pointers lead into bones, which must not grow or be reordered from here on.
    std::vector<const Bone*> written;
    for (const auto& b : bones)
        if (b.own || (b.bone->lngFrameID == group && !unweighted.empty())) written.push_back(&b);
    if (written.empty()) return;

    const std::string indent = DirectXWriter::Indent(depth);
    const std::string inner = indent + "    ";
    w.out.Line(indent);
    w.out.Line(indent + "XSkinMeshHeader {");
    // The order is that of the XSkinMeshHeader template: most weights on a point, most bones on a
    // face, number of bones. The last must equal the number of SkinWeights blocks that follow.
    for (int32_t value : {perPoint, perFace, int32_t(written.size())}) {
        w.out << inner << value << ";";
        w.out.EndLine();
    }
    w.out.Line(indent + "}");
    const auto meshFrame = scene.colFrames().Item(scene::FrameKey(group))->rmfFrame;
    for (const Bone* b : written) {
        const bool takesUnweighted = b->bone->lngFrameID == group;
        const std::vector<int32_t> none;
        const auto& extra = takesUnweighted ? unweighted : none;
        const auto boneFrame =
            scene.colFrames().Item(scene::FrameKey(b->bone->lngFrameID))->rmfFrame;
        w.out.Line(indent);
        w.out.Line(indent + "SkinWeights {");
        // The name must be the one WriteFrame uses for the bone's group, since the format finds
        // the bone's Frame by it.
        w.out.Line(inner + "\"" + w.FrameName(boneFrame->GetAppData() / 100) + "\";");
        const size_t total = extra.size() + b->points.size();
        w.out << inner << int32_t(total) << ";";
        w.out.EndLine();
        size_t i = 0;
        // The counter runs on through both loops of a list, so only the last entry of the two
        // together ends in ";": a total of 3 gives ",", "," and ";".
        const auto end = [&] { return ++i < total ? "," : ";"; };
        for (int32_t p : extra) {
            w.out << inner << p << end();
            w.out.EndLine();
        }
        for (int32_t p : b->points) {
            w.out << inner << p << end();
            w.out.EndLine();
        }
        // The weights pair with the indices by place, so the counter starts again and the same
        // order is kept: first the points without a bone, then the bone's own.
        i = 0;
        for (size_t k = 0; k < extra.size(); ++k) {
            w.out << inner << w.number(1.0f) << end();
            w.out.EndLine();
        }
        for (size_t k = 0; k < b->points.size(); ++k) {
            // A point whose weights add up to nothing gets none.
            const float sum = weightSum[size_t(b->points[k])];
            // Dividing by the point's sum makes its weights add up to 1 over the bones: 2 and 6
            // are written as 0.25 and 0.75.
            w.out << inner << w.number(sum != 0 ? b->weights[k] / sum : 0.0f) << end();
            w.out.EndLine();
        }
        // The mesh's group relative to the bone's is the block's offset matrix, which carries mesh
        // points into the bone's space.
        WriteRelativeTransformMatrix(w, *meshFrame, boneFrame, depth + 1);
        w.out.Line(indent + "}");
    }
}

}  // namespace formats::modExportDirectX
