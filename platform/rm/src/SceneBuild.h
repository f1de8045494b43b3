// What the device, the viewport and the pick code share: the walk over a
// frame hierarchy and the conversion of engine objects into the software
// renderer's plain data.
#pragma once

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/MeshBuilder.h"
#include "rm/Texture.h"
#include "rm/raster/Gl.h"
#include "rm/raster/Pick.h"
#include "rm/raster/Render.h"
#include "rm/raster/Target.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace rm {
class Viewport;
}

namespace rm::detail {

namespace rr = rm::raster;

// The renderer's view of a viewport and its camera.
rr::View ViewOf(const Viewport& viewport);

rr::Matrix4 ToRaster(const Matrix4& m);
rr::Vec3 ToRaster(const Vector& v);
Vector FromRaster(rr::Vec3 v);
rr::Color ColorToRaster(Color c);
Color ColorFromRaster(const rr::Color& c);
rr::Light LightToRaster(const Light& light, const Matrix4& world);

// The renderer's copies of textures, made again when an image changes.
class TextureCache {
public:
    // Null for a texture without an image. With mips the copy has its
    // mip-map levels.
    const rr::Texture* Get(const Texture& texture, bool mips);
    // Drops the copies of textures that nothing but the cache holds.
    void Sweep();

private:
    struct Entry {
        com::Ref<Texture> keep;
        qint64 key = 0;
        bool mips = false;
        rr::Texture copy;
    };
    // One copy for each texture with and one without mip-map levels: views
    // of either quality share the cache without copying again.
    std::unordered_map<const Texture*, Entry> entries_[2];
};

// What a conversion read besides the builder: the builder vertex and normal
// of each renderer vertex (the normal as ~index where the builder's was zero
// and the face's own was taken), the materials and textures of the faces,
// and whether some corner took its face's normal (which moves with the
// positions).
struct ConvertRecord {
    std::vector<uint32_t> source;
    std::vector<int32_t> normals;
    std::vector<const Material*> materials;
    std::vector<const Texture*> textures;
    bool faceNormals = false;
};

// Converts a mesh builder into the renderer's mesh (out is emptied first and
// its memory reused). Face i of the builder is face i of out; faces with bad
// indexes and, when keep is given, faces it marks 0 get no corners. Without
// textures the faces are left untextured.
void ConvertMesh(const MeshBuilder& mesh, rr::Mesh& out, TextureCache* textures, bool mips,
                 const std::vector<char>* keep = nullptr, ConvertRecord* record = nullptr);

// Brings a conversion (made with record) to the builder's current vertex
// positions and normals after changes that kept its faces, in place. False
// when only a new conversion gives the right copy: faces that take their
// normal from their corners moved, a normal became or stopped being zero,
// or (with triangulation) a face's cut into its own triangles would change.
// `moved`, when given, gains the renderer vertices whose positions changed.
bool FollowVertexChanges(const MeshBuilder& mesh, rr::Mesh& out, const ConvertRecord& record,
                         bool positions, bool normals, bool triangulation,
                         std::vector<uint32_t>* moved = nullptr);

// The renderer's copies of mesh builders, kept from render to render: a copy
// is made again when its builder, a face or a material changed or a texture
// copy moved; a change of positions or normal values alone rewrites them in
// place.
class MeshCache {
public:
    const rr::Mesh& Get(const MeshBuilder& mesh, TextureCache& textures, bool mips);
    // Drops the copies of builders that nothing but the cache holds, every
    // few calls, or now.
    void Sweep(bool now = false);
    // How many copies of the builder the cache keeps (one for each of with
    // and without mips), each holding it.
    uint32_t Holds(const MeshBuilder* mesh) const {
        return uint32_t(entries_[0].count(mesh) + entries_[1].count(mesh));
    }
    // A copy of the builder's current state whose faces are cut into their
    // triangles as a new conversion would cut them, or null (none, one of an
    // earlier state, or one whose cuts no longer fit the moved vertices).
    // Picks take it in place of a conversion of their own: they read no
    // textures, the only thing the copies add. Valid while the lock is held.
    const rr::Mesh* Exact(const MeshBuilder& mesh);

private:
    unsigned renders_ = 0;
    size_t sizeAfterSweep_ = 0;
    struct Entry {
        com::Ref<MeshBuilder> keep;
        uint64_t changes = 0, positions = 0, normals = 0;
        bool mips = false;
        ConvertRecord record;
        std::vector<com::Ref<Material>> materials;
        std::vector<uint64_t> materialChanges;
        std::vector<com::Ref<Texture>> textures;
        std::vector<const rr::Texture*> textureCopies;
        rr::Mesh mesh;
        // The copy follows moved vertices keeping its cuts: whether they
        // still hold, known for the positions of change count cutsChecked.
        uint64_t cutsChecked = 0;
        bool cutsHold = false;
    };
    bool Current(Entry& e, const MeshBuilder& mesh, TextureCache& textures, bool mips) const;
    std::unordered_map<const MeshBuilder*, Entry> entries_[2];  // without, with mips
};

// The world-space box of a builder's vertices placed by world.
rr::Box MeshBounds(const MeshBuilder& mesh, const rr::Matrix4& world);

struct FrameNode {
    Frame* frame = nullptr;
    int32_t parent = -1;
};

struct VisualInstance {
    Visual* visual = nullptr;
    int32_t node = 0;  // the frame that holds it
    Matrix4 world;
    bool zbuffer = true;
};

struct LightInstance {
    Light* light = nullptr;
    Matrix4 world;
};

// The frames, visuals and lights below a frame, each visual once per frame
// that holds it, in the hierarchy's order. The nodes start with the frame's
// ancestors, so paths run from the topmost frame.
struct SceneWalk {
    std::vector<FrameNode> nodes;
    std::vector<VisualInstance> visuals;
    std::vector<LightInstance> lights;

    // Mesh builders count only when their enable flags have a bit of
    // enableMask; shadows count when withShadows is set.
    void Walk(Frame* root, int32_t enableMask, bool withShadows);
    std::vector<com::Ref<Frame>> Path(int32_t node) const;

private:
    void Visit(Frame* frame, int32_t parentNode, const Matrix4& parentWorld, bool zbuffer,
               int32_t enableMask, bool withShadows);
};

// A pool of renderer meshes whose memory lasts from render to render.
class MeshPool {
public:
    void Reset() { used_ = 0; }
    rr::Mesh& Next();

private:
    std::vector<std::unique_ptr<rr::Mesh>> meshes_;
    size_t used_ = 0;
};

// Renderers by the frame they draw: each keeps the geometry of the items
// that did not change since it last drew its frame, so the frames a view
// draws in turn (scene, overlay, navigation aids) each keep theirs. The
// least recently used goes when a new frame needs one.
class RendererSet {
public:
    rr::Renderer& For(const Frame* root);

private:
    static constexpr size_t kKept = 4;
    struct Entry {
        const Frame* root = nullptr;
        uint64_t used = 0;
        std::unique_ptr<rr::Renderer> renderer;
    };
    std::vector<Entry> entries_;
    uint64_t clock_ = 0;
};

struct DeviceState {
    rr::Target target;
    RendererSet renderers;
    std::unique_ptr<rr::gl::GlRenderer> gl;  // a GL device draws with this alone
    MeshPool meshes;
};

// The renderer's copies of builders and textures, shared by every device:
// the edit views draw the same builders, which are then converted once
// rather than once a view. A render holds the lock while it reads them.
struct SharedCopies {
    std::recursive_mutex lock;
    TextureCache textures;
    MeshCache converted;
};
SharedCopies& Copies();

// Drops what picks keep of builders that nothing but the picks hold.
void SweepPicks();

}  // namespace rm::detail
