// Between .x file meshes and mesh builders: Load, Save and the frame split.
#include "rm/Errors.h"
#include "rm/XFile.h"

#include <com/MessageText.h>

#include <filesystem>
#include <map>
#include <tuple>

namespace rm::xfile {

// Faces are flattened into one count per face and a single run of vertex indexes: a triangle and a
// quad give counts 3, 4 and seven indexes. `flags` chooses whether normals, texture coordinates
// and materials go along; vertex colours need no flag and are copied whenever the mesh has them.
XMesh FromMeshBuilder(const MeshBuilder& mesh, int32_t flags) {
    XMesh m;
    m.name = mesh.GetFullName();
    m.positions = mesh.Vertices();
    const FaceArray& faces = mesh.GetFaces();
    m.faces.counts.reserve(faces.size());
    for (const auto& f : faces) {
        m.faces.counts.push_back(uint32_t(f->GetVertexCount()));
        for (const auto& c : f->GetCorners()) m.faces.indices.push_back(uint32_t(c.vertex));
    }
    if ((flags & save::Normals) && mesh.GetNormalCount() > 0) {
        m.normals = mesh.Normals();
        // Normal indexes come from the same corners as the vertex indexes, so both lists share
        // their counts and one running position serves both.
        m.normalFaces.counts = m.faces.counts;
        m.normalFaces.indices.reserve(m.faces.indices.size());
        for (const auto& f : faces)
            for (const auto& c : f->GetCorners())
                m.normalFaces.indices.push_back(uint32_t(c.normal));
    }
    if (flags & save::TextureCoordinates) m.texcoords = mesh.TextureCoordinates();
    if (mesh.HasVertexColors()) {
        const auto& colors = mesh.VertexColors();
        m.vertexColors.resize(colors.size());
        for (size_t i = 0; i < colors.size(); ++i)
            m.vertexColors[i] = {uint32_t(i),
                                 {ColorGetRed(colors[i]), ColorGetGreen(colors[i]),
                                  ColorGetBlue(colors[i]), ColorGetAlpha(colors[i])}};
    }
    if (flags & save::Materials) {
        // One file material per distinct (material, colour, texture) of the faces.
        using Key = std::tuple<const Material*, Color, const Texture*>;
        // Maps each key to its place in m.materials. Materials and textures compare by pointer, so
        // two separate objects with equal values stay two entries.
        std::map<Key, uint32_t> index;
        // Stays true while the faces seen so far have no material, no texture and the colour
        // 0xFFFFFFFF.
        bool plain = true;
        for (const auto& f : faces) {
            Key k{f->GetMaterial().Get(), f->GetColor(), f->GetTexture().Get()};
            plain = plain && !std::get<0>(k) && !std::get<2>(k) && std::get<1>(k) == 0xFFFFFFFF;
            // emplace changes nothing when the key is known, so the size passed in is used only
            // for a new entry, which is then pushed at that index. Faces with keys A, B, A give
            // two materials and the face list 0, 1, 0.
            auto [it, added] = index.emplace(k, uint32_t(m.materials.size()));
            if (added) {
                XMaterial x;
                const Color c = f->GetColor();
                x.faceColor[0] = ColorGetRed(c), x.faceColor[1] = ColorGetGreen(c);
                x.faceColor[2] = ColorGetBlue(c), x.faceColor[3] = ColorGetAlpha(c);
                if (const Material* mat = f->GetMaterial().Get()) {
                    x.name = mat->GetFullName();
                    x.power = mat->GetPower();
                    ColorRGB s = mat->GetSpecular(), e = mat->GetEmissive();
                    x.specular[0] = s.r, x.specular[1] = s.g, x.specular[2] = s.b;
                    x.emissive[0] = e.r, x.emissive[1] = e.g, x.emissive[2] = e.b;
                }
                if (const Texture* t = f->GetTexture().Get()) x.textureFileName = t->GetFullName();
                m.materials.push_back(std::move(x));
            }
            m.faceMaterials.push_back(it->second);
        }
        // Both lists go together, since ToMeshBuilder takes a mesh with either one empty as having
        // no materials.
        if (plain) m.materials.clear(), m.faceMaterials.clear();
    }
    return m;
}

// Replaces the contents of `mesh`. The indexes are used unchecked: `m` must have normal faces with
// the same corners as its faces if it has normals, and, if it has materials, a valid material
// index for each face, as the parser ensures. `loaded` may be null; otherwise it carries textures
// from one call to the next.
void ToMeshBuilder(const XMesh& m, MeshBuilder& mesh, const std::vector<std::string>& searchPaths,
                   TextureSet* loaded) {
    const bool withNormals = !m.normals.empty();
    const int stride = withNormals ? 2 : 1;
    std::vector<int32_t> data;
    // One count per face, one or two numbers per corner and the closing zero: a single triangle
    // with normals takes 1 + 3 * 2 + 1 = 8.
    data.reserve(m.faces.counts.size() + m.faces.indices.size() * stride + 1);
    std::vector<uint32_t> kept;  // file face of each builder face (faces without corners drop out)
    kept.reserve(m.faces.counts.size());
    // Where the current face starts in the flat index lists; counts 3, 0, 4 start at 0, 3 and 3.
    size_t k = 0;
    for (size_t f = 0; f < m.faces.counts.size(); ++f) {
        uint32_t n = m.faces.counts[f];
        if (n > 0) {
            // The list ends with a 0 where the next count would stand, so a face without corners
            // must not be written: its count would look like that end.
            data.push_back(int32_t(n));
            for (uint32_t c = 0; c < n; ++c) {
                data.push_back(int32_t(m.faces.indices[k + c]));
                if (withNormals) data.push_back(int32_t(m.normalFaces.indices[k + c]));
            }
            kept.push_back(uint32_t(f));
        }
        k += n;
    }
    data.push_back(0);

    mesh.Empty();
    mesh.SetName(m.name);
    FaceArray faces = mesh.AddFaces(m.positions, m.normals, data);
    // Coordinates beyond the last vertex are ignored.
    for (size_t i = 0; i < m.texcoords.size() && i < m.positions.size(); ++i)
        mesh.SetTextureCoordinates(int32_t(i), m.texcoords[i].u, m.texcoords[i].v);
    for (const auto& c : m.vertexColors)
        mesh.SetVertexColor(int32_t(c.vertex),
                            CreateColorRGBA(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]));

    if (m.materials.empty() || m.faceMaterials.empty()) return;
    TextureSet own;
    // Without a caller's set, textures are still shared among the materials of this one mesh.
    TextureSet& textures = loaded ? *loaded : own;
    // This list and the two after it run parallel, indexed by the material's place in the file.
    std::vector<com::Ref<Material>> materials;
    std::vector<Color> colors;
    std::vector<com::Ref<Texture>> materialTextures;
    for (const auto& x : m.materials) {
        auto mat = com::New<Material>(x.power);
        mat->SetName(x.name);
        mat->SetSpecular(x.specular[0], x.specular[1], x.specular[2]);
        mat->SetEmissive(x.emissive[0], x.emissive[1], x.emissive[2]);
        materials.push_back(mat);
        colors.push_back(
            CreateColorRGBA(x.faceColor[0], x.faceColor[1], x.faceColor[2], x.faceColor[3]));
        com::Ref<Texture> tex;
        if (!x.textureFileName.empty()) {
            // The slot is a reference into the set, so a placeholder made after a failed load is
            // stored too, and the same name is not searched for again.
            auto& slot = textures[x.textureFileName];
            if (!slot) {
                // A texture that cannot be read keeps its name, so the mesh
                // still says which texture it wants.
                try {
                    slot = Texture::LoadFromFolders(x.textureFileName, searchPaths);
                } catch (const com::Error&) {
                    slot = com::New<Texture>();
                    slot->SetName(x.textureFileName);
                }
            }
            tex = slot;
        }
        materialTextures.push_back(tex);
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        // Builder faces and file faces can differ in number. With counts 3, 0, 4 `kept` is 0, 2,
        // so builder face 1 takes the material of file face 2.
        uint32_t mi = m.faceMaterials[kept[i]];
        faces[i]->SetMaterial(materials[mi].Get());
        faces[i]->SetColor(colors[mi]);
        faces[i]->SetTexture(materialTextures[mi].Get());
    }
}

namespace {
std::vector<std::string> PathsFor(const std::string& fileName,
                                  const std::vector<std::string>& searchPaths) {
    // The file's own folder by its bytes, so that a folder named in Latin-1
    // still finds the textures beside the file.
    std::error_code ignored;
    // The path is made absolute first because a bare name such as a.x has an empty parent path.
    // The error code overload keeps a failure here from throwing.
    std::vector<std::string> paths{
        std::filesystem::absolute(fileName, ignored).parent_path().string()};
    paths.insert(paths.end(), searchPaths.begin(), searchPaths.end());
    return paths;
}
}  // namespace

Split SplitFile(const std::string& fileName, const std::vector<std::string>& searchPaths) {
    XFileData data = ReadFile(fileName);
    auto paths = PathsFor(fileName, searchPaths);
    Split s;
    // Frame 0 is an added root. File frames follow it, so their indexes shift by one, and a parent
    // of -1, meaning top level, becomes 0.
    s.frames.push_back({});
    for (const auto& f : data.frames) {
        SplitFrame sf;
        sf.name = f.name;
        sf.parent = f.parent + 1;
        sf.transform = f.transform;
        // Rows 0 to 2 hold the x, y and z axes, and row 3 holds the position.
        const auto& r = f.transform.m;
        sf.position = {r[3][0], r[3][1], r[3][2]};
        const Vector x{r[0][0], r[0][1], r[0][2]}, y{r[1][0], r[1][1], r[1][2]},
            z{r[2][0], r[2][1], r[2][2]};
        sf.direction = VectorNormalize(z);
        sf.up = VectorNormalize(y);
        // A mirroring transform keeps its handedness in the x scale.
        const float handed =
            VectorDotProduct(x, VectorCrossProduct(sf.up, sf.direction)) < 0 ? -1.0f : 1.0f;
        // With x = (-2, 0, 0), y = (0, 1, 0) and z = (0, 0, 1), up cross direction is (1, 0, 0)
        // and its dot product with x is -2, so the x scale becomes -1 * 2 = -2.
        sf.scale = {handed * VectorModulus(x), VectorModulus(y), VectorModulus(z)};
        s.frames.push_back(std::move(sf));
    }
    TextureSet textures;  // one texture per file named, shared by the meshes
    for (const auto& m : data.meshes) {
        SplitMesh sm;
        sm.frame = m.frame + 1;
        sm.mesh = com::New<MeshBuilder>();
        ToMeshBuilder(m, *sm.mesh, paths, &textures);
        s.meshes.push_back(std::move(sm));
    }
    return s;
}

}  // namespace rm::xfile

namespace rm {

void MeshBuilder::Load(const std::string& fileName, const std::vector<std::string>& searchPaths) {
    Load(xfile::ReadFile(fileName), fileName, searchPaths);
}

void MeshBuilder::Load(const xfile::XFileData& read, const std::string& fileName,
                       const std::vector<std::string>& searchPaths) {
    // Tested before ToMeshBuilder empties the builder, so a file without meshes leaves the old
    // contents in place. Only the first mesh of the file is loaded; SplitFile takes them all.
    if (read.meshes.empty())
        Fail(err::BadFile, com::DisplayPath(fileName) + ": the file holds no mesh.");
    xfile::ToMeshBuilder(read.meshes.front(), *this, xfile::PathsFor(fileName, searchPaths));
}

void MeshBuilder::Save(const std::string& fileName, XFileFormat format, int32_t flags) const {
    // Refused before the mesh is converted or the file is touched.
    if (format != XFileFormat::Text) Fail(err::NotSupported, "Only text .x files are written.");
    xfile::WriteTextFile(fileName, xfile::FromMeshBuilder(*this, flags), flags);
}

}  // namespace rm
