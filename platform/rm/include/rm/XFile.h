// .x files ("xof" format): the templates a modelling program exchanges (Header,
// Frame, FrameTransformMatrix, Mesh, MeshNormals, MeshTextureCoords,
// MeshMaterialList, Material, TextureFilename, MeshVertexColors). Text and
// uncompressed binary files are read; text files are written. Template
// declarations (open, restricted or closed) and other data objects, nested
// as they may be, are skipped; references to objects are taken where a
// material may stand and passed over elsewhere.
//
// Every count and index read is checked against the data read so far and
// against the bytes left: a bad file raises err::BadFile, saying what and at
// which byte, never reads past its data and never allocates more than the
// file can fill. Numbers that are not finite or do not fit a float are
// refused, and only regular files are read.
#pragma once

#include "rm/Math.h"
#include "rm/MeshBuilder.h"
#include "rm/Texture.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rm::xfile {

struct XMaterial {
    std::string name;
    float faceColor[4] = {1, 1, 1, 1};  // r, g, b, a
    float power = 0;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    std::string textureFileName;
};

// Faces as a flat list: counts[f] corners each, their indexes one after the
// other in indices.
struct XFaceList {
    std::vector<uint32_t> counts;
    std::vector<uint32_t> indices;
};

struct XVertexColor {
    uint32_t vertex = 0;
    float rgba[4] = {1, 1, 1, 1};
};

struct XMesh {
    std::string name;
    int32_t frame = -1;  // index into XFileData::frames, -1 at the top level
    std::vector<Vector> positions;
    XFaceList faces;
    std::vector<Vector> normals;  // with normalFaces, when the file has normals
    XFaceList normalFaces;
    std::vector<TexCoord> texcoords;  // one per position, or none
    std::vector<XVertexColor> vertexColors;
    std::vector<XMaterial> materials;
    std::vector<uint32_t> faceMaterials;  // one per face when materials are given
};

struct XFrame {
    std::string name;
    int32_t parent = -1;  // earlier frame, -1 at the top level
    Matrix4 transform;    // relative to the parent
};

struct XFileData {
    std::vector<XFrame> frames;  // parents before children
    std::vector<XMesh> meshes;   // in file order
};

// Parses a whole file held in memory; source names it in error messages.
XFileData Parse(std::string_view bytes, const std::string& source = "data");
XFileData ReadFile(const std::string& fileName);

// A name as text files take it: every character outside A-Z, a-z, 0-9, "_"
// and "-" becomes "_", and a leading digit gets a "_" before it.
std::string Identifier(const std::string& name);

// Writes one mesh as a text file (flags as MeshBuilder::Save), as every file
// a user names is replaced: a failed write leaves the old file as it was.
std::string FormatText(const XMesh& mesh, int32_t flags);
void WriteTextFile(const std::string& fileName, const XMesh& mesh, int32_t flags);

// A mesh builder's content as a file mesh, and back.
XMesh FromMeshBuilder(const MeshBuilder& mesh, int32_t flags);
// Textures read during one load, by the name the file gives.
using TextureSet = std::map<std::string, com::Ref<Texture>>;

// Fills mesh (emptied first) from m. Texture files are looked for in
// searchPaths in order (never in the current folder unless a path names it)
// and, failing that, kept as named empty textures. With loaded, a texture
// already there is shared instead of read again, and new ones are added.
void ToMeshBuilder(const XMesh& m, MeshBuilder& mesh, const std::vector<std::string>& searchPaths,
                   TextureSet* loaded = nullptr);

// A file's frame hierarchy split into frames and per-mesh builders, in
// memory. Frame 0 stands for the file itself (identity); the file's frames
// follow with parents before children. Each frame's placement relative to
// its parent is given as the matrix and as position, direction (+Z) and up
// (+Y) vectors with the scale along the frame's own x, y and z axes (x
// negative for a mirroring transform). Meshes of one file share the
// textures they name alike; textures are looked for in the file's own
// folder, then in the search paths.
struct SplitFrame {
    std::string name;
    int32_t parent = -1;
    Matrix4 transform;
    Vector position, direction{0, 0, 1}, up{0, 1, 0}, scale{1, 1, 1};
};
struct SplitMesh {
    int32_t frame = 0;
    com::Ref<MeshBuilder> mesh;
};
struct Split {
    std::vector<SplitFrame> frames;
    std::vector<SplitMesh> meshes;
};
Split SplitFile(const std::string& fileName, const std::vector<std::string>& searchPaths = {});

}  // namespace rm::xfile
