// A mesh under construction and on show: vertex and normal lists, per-vertex
// texture coordinates (and colours when set), and faces of any corner count.
//
// Every corner of every face has a normal index: faces added without normals
// get their face normal as a new normal per face. Renderers read the lists
// directly through the const accessors.
#pragma once

#include "rm/Face.h"
#include "rm/Math.h"
#include "rm/Object.h"

#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace rm {

namespace xfile {
struct XFileData;
}

struct TexCoord {
    float u = 0, v = 0;
};

// Render quality word: shade | light | fill.
namespace quality {
inline constexpr int32_t ShadeFlat = 0, ShadeGouraud = 1, ShadePhong = 2, ShadeMask = 7;
inline constexpr int32_t LightOff = 0, LightOn = 8, LightMask = 0x18;
inline constexpr int32_t FillPoints = 0, FillWireframe = 64, FillSolid = 128, FillMask = 0xC0;
inline constexpr int32_t Default = ShadeGouraud | LightOn | FillSolid;  // 137
}  // namespace quality

// Enable flags: drawn and pickable; "pickable but not drawn" is Pick alone.
namespace enable {
inline constexpr int32_t Render = 1, Pick = 2, All = 3;
}

// AddMeshBuilder flags.
inline constexpr int32_t kAddMeshDontCopyAppData = 1;
// AddFacesIndexed flags: the index list holds vertex indexes only.
inline constexpr int32_t kAddFacesVerticesOnly = 1;
// GenerateNormals flags: only faces whose normals lie within the crease
// angle of each other share a vertex normal.
inline constexpr int32_t kGenerateNormalsUseCreaseAngle = 2;

// File formats and save flags of Save.
enum class XFileFormat : int32_t { Binary = 0, Compressed = 1, Text = 2 };
namespace save {
inline constexpr int32_t Normals = 1, TextureCoordinates = 2, Materials = 4, TextureNames = 8;
inline constexpr int32_t Templates = 16, TextureTopology = 32;
inline constexpr int32_t All = Normals | TextureCoordinates | Materials | TextureNames;
}  // namespace save

class MeshBuilder : public Visual {
public:
    MeshBuilder() = default;
    ~MeshBuilder() override;

    // ---- vertices and normals ----
    int32_t AddVertex(float x, float y, float z);
    int32_t AddNormal(float x, float y, float z);
    int32_t GetVertexCount() const { return int32_t(vertices_.size()); }
    int32_t GetNormalCount() const { return int32_t(normals_.size()); }
    Vector GetVertex(int32_t index) const;
    void SetVertex(int32_t index, float x, float y, float z);
    Vector GetNormal(int32_t index) const;
    void SetNormal(int32_t index, float x, float y, float z);
    // Read up to count entries from first; return the number read.
    int32_t GetVertices(int32_t first, int32_t count, Vector* out) const;
    int32_t GetNormals(int32_t first, int32_t count, Vector* out) const;
    // The entries those calls read, in place: for callers that convert them
    // on the way out instead of copying twice.
    std::span<const Vector> VertexRange(int32_t first, int32_t count) const;
    std::span<const Vector> NormalRange(int32_t first, int32_t count) const;
    // Write count entries from first; all must exist.
    void SetVertices(int32_t first, int32_t count, const Vector* in);
    void SetNormals(int32_t first, int32_t count, const Vector* in);
    // Cuts the normal list to count entries or extends it with (0, 0, 0);
    // refused while a face corner uses a normal at or past count.
    void SetNormalCount(int32_t count);
    const std::vector<Vector>& Vertices() const { return vertices_; }
    const std::vector<Vector>& Normals() const { return normals_; }

    void SetTextureCoordinates(int32_t vertex, float u, float v);
    void GetTextureCoordinates(int32_t vertex, float& u, float& v) const;
    const std::vector<TexCoord>& TextureCoordinates() const { return texcoords_; }

    // Vertex colours exist once one is set (all others then read opaque white).
    bool HasVertexColors() const { return !vertexColors_.empty(); }
    void SetVertexColor(int32_t vertex, Color c);
    Color GetVertexColor(int32_t vertex) const;
    const std::vector<Color>& VertexColors() const { return vertexColors_; }

    // ---- faces ----
    int32_t GetFaceCount() const { return int32_t(faces_.size()); }
    const com::Ref<Face>& GetFace(int32_t index) const;
    const FaceArray& GetFaces() const { return faces_; }
    // A new face without corners, appended to the builder.
    com::Ref<Face> CreateFace();
    // Appends the vertices and normals, then the faces of data (per face a
    // corner count n, then n (vertex, normal) index pairs into the given
    // arrays, ended by a count of 0). With no normals, data holds n vertex
    // indexes per face. Everything is checked before anything is added.
    FaceArray AddFaces(std::span<const Vector> vertices, std::span<const Vector> normals,
                       std::span<const int32_t> data);
    // As AddFaces, without the list of new faces (one reference each) that
    // large meshes' callers do not want.
    void AppendFaces(std::span<const Vector> vertices, std::span<const Vector> normals,
                     std::span<const int32_t> data);
    // Faces over the builder's existing vertices (and normals unless flags
    // has kAddFacesVerticesOnly); reports the first new face and the count.
    void AddFacesIndexed(int32_t flags, std::span<const int32_t> data, int32_t& firstFace,
                         int32_t& count);
    // Appends a copy of other's vertices, normals and faces (faces share
    // their materials and textures with other's).
    void AddMeshBuilder(const MeshBuilder& other, int32_t flags = 0);
    // Vertices, normals and the face data ((vertex, normal) pairs per corner).
    void GetGeometry(std::vector<Vector>& vertices, std::vector<Vector>& normals,
                     std::vector<int32_t>& data) const;
    void ReserveSpace(int32_t vertices, int32_t normals, int32_t faces);
    // Removes all vertices, normals and faces; settings and name stay.
    void Empty(int32_t flags = 0);

    // ---- whole-mesh operations ----
    // Bounding box of the vertices; (0, 0, 0) twice for an empty builder.
    // Kept until the vertices change: an edit view asks for it several
    // times per click.
    void GetBox(Vector& min, Vector& max) const;
    void Scale(float sx, float sy, float sz);  // vertices only
    void Translate(float tx, float ty, float tz);
    // Replaces the normals by vertex normals averaged over the faces at each
    // position; with kGenerateNormalsUseCreaseAngle only over faces whose
    // normals are within creaseAngle (radians) of the corner's face.
    void GenerateNormals(float creaseAngle, int32_t flags);

    // ---- appearance: the setters apply to every face ----
    void SetColor(Color c);
    void SetColorRGB(float r, float g, float b);
    void SetMaterial(Material* m);
    void SetTexture(Texture* t);
    void SetTextureTopology(bool wrapU, bool wrapV);
    // Setting the value a builder has already is no change: highlights set
    // them again at every step of a drag.
    bool GetPerspective() const { return perspective_; }
    void SetPerspective(bool on);
    int32_t GetQuality() const { return quality_; }
    void SetQuality(int32_t q);
    int32_t GetEnable() const { return enable_; }
    void Enable(int32_t flags);

    // ---- change counters, for renderers that keep converted copies ----
    // Every change but a vertex position's or a normal's value (its faces'
    // included) adds to the first; position changes add to the second
    // alone and normal values to the third alone, so that a copy can follow
    // them in place.
    uint64_t GetChangeCount() const { return changes_; }
    uint64_t GetPositionChangeCount() const { return positionChanges_; }
    uint64_t GetNormalChangeCount() const { return normalChanges_; }

    // ---- files (.x) ----
    // Replaces the content with the first mesh of the file; textures named
    // by the file are looked for along searchPaths.
    void Load(const std::string& fileName, const std::vector<std::string>& searchPaths = {});
    // The same from the file as already read, for a caller that reads it
    // for more than the mesh.
    void Load(const xfile::XFileData& read, const std::string& fileName,
              const std::vector<std::string>& searchPaths);
    // Writes the mesh as a text file; other formats raise err::NotSupported.
    void Save(const std::string& fileName, XFileFormat format = XFileFormat::Text,
              int32_t flags = save::All) const;

private:
    friend class Face;
    void AddFacesTo(std::span<const Vector> vertices, std::span<const Vector> normals,
                    std::span<const int32_t> data, FaceArray* added);
    // A face of n corners whose index groups (stride per corner) start at
    // idx, over vertices from vbase and normals from nbase.
    com::Ref<Face> FaceOfData(const int32_t* idx, int32_t n, int stride, int32_t vbase,
                              int32_t nbase);
    void CheckVertex(int32_t index) const;
    void CheckNormal(int32_t index) const;

    std::vector<Vector> vertices_;
    std::vector<Vector> normals_;
    std::vector<TexCoord> texcoords_;
    std::vector<Color> vertexColors_;
    FaceArray faces_;
    int32_t quality_ = quality::Default;
    int32_t enable_ = enable::All;
    bool perspective_ = false;
    uint64_t changes_ = 0, positionChanges_ = 0, normalChanges_ = 0;
    // GetBox's last answer and the state of the vertices it was found for.
    struct BoxState {
        uint64_t changes = 0, positions = 0;
        size_t count = 0;
        Vector min, max;
        bool known = false;
    };
    mutable BoxState box_;
    mutable std::mutex boxLock_;
};

}  // namespace rm
