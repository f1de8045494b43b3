// Viewport picks and ray picks through frame hierarchies.
#include "SceneBuild.h"
#include "rm/Errors.h"
#include "rm/Viewport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace rm {

using namespace detail;

namespace {

// What picks keep of a mesh builder from call to call: its conversion, the
// box of its last placement and, once an exact ray pick needed it, the tree
// of its faces. Moved vertices or changed normals carry the conversion along
// and refit the tree at its next use; any other change of the builder or of
// a material it uses drops them. Where the renderer's copy of the builder is
// current and cut as a conversion would be, picks read that instead and
// keep no conversion of their own.
struct PickEntry {
    com::Ref<MeshBuilder> keep;
    uint64_t changes = 0, positions = 0, normals = 0;
    std::vector<com::Ref<Material>> materials;
    std::vector<uint64_t> materialChanges;
    bool converted = false;
    rr::Mesh mesh;
    ConvertRecord record;
    bool boxed = false;
    rr::Matrix4 world;
    rr::Box box;
    bool meshBoxed = false;  // meshBox: the conversion's box under world
    rr::Box meshBox;
    std::unique_ptr<rr::FaceTree> tree;
    bool treeMoved = false;  // the tree is of an earlier state of the vertices
    // The vertices of the conversion that moved since the tree's state, when
    // known: then only the faces around them are refit.
    std::vector<uint32_t> moved;
    bool movedKnown = false;
};

class PickCache {
public:
    std::mutex mutex;

    PickEntry& Entry(const MeshBuilder& builder) {
        PickEntry& e = entries_[&builder];
        if (!Current(e, builder) && !Follow(e, builder)) {
            e = PickEntry{};
            e.keep = const_cast<MeshBuilder*>(&builder);
            e.changes = builder.GetChangeCount();
            e.positions = builder.GetPositionChangeCount();
            e.normals = builder.GetNormalChangeCount();
        }
        return e;
    }
    // The caller holds the lock of the renderer's copies while it uses the
    // mesh.
    const rr::Mesh& Mesh(PickEntry& e) {
        if (const rr::Mesh* shared = Copies().converted.Exact(*e.keep)) {
            // The same renderer vertices as a conversion's: what the tree
            // knows of them holds for either.
            if (e.converted) {
                e.mesh = {};
                e.record = {};
                e.materials.clear();
                e.materialChanges.clear();
                e.converted = false;
            }
            return *shared;
        }
        if (!e.converted) {
            ConvertMesh(*e.keep, e.mesh, nullptr, false, nullptr, &e.record);
            for (const Material* m : e.record.materials) {
                e.materials.emplace_back(const_cast<Material*>(m));
                e.materialChanges.push_back(m->GetChangeCount());
            }
            e.converted = true;
        }
        return e.mesh;
    }
    const rr::Box& Box(PickEntry& e, const rr::Matrix4& world) {
        if (!e.boxed || std::memcmp(&world, &e.world, sizeof world) != 0) {
            e.box = MeshBounds(*e.keep, world);
            e.world = world;
            e.boxed = true;
            e.meshBoxed = false;
        }
        return e.box;
    }
    // The conversion's own box under the world of the last Box call.
    const rr::Box& MeshBox(PickEntry& e) {
        if (!e.meshBoxed) {
            e.meshBox = rr::Bounds(Mesh(e), e.world);
            e.meshBoxed = true;
        }
        return e.meshBox;
    }
    const rr::FaceTree& Tree(PickEntry& e) {
        if (e.tree && e.treeMoved) {
            const rr::Mesh& mesh = Mesh(e);
            if (!(e.movedKnown ? e.tree->Refit(mesh, e.moved) : e.tree->Refit(mesh)))
                e.tree.reset();
        }
        e.treeMoved = false;
        e.moved.clear();
        e.movedKnown = false;
        if (!e.tree) e.tree = std::make_unique<rr::FaceTree>(Mesh(e));
        return *e.tree;
    }
    // Now and then: entries of builders that only the cache still holds go.
    // The renderer's copies hold builders too: one that only they and the
    // cache hold is gone all the same.
    void Sweep(bool now = false) {
        if (++calls_ % 64 != 0 && !now) return;
        SharedCopies& copies = Copies();
        const std::lock_guard hold(copies.lock);
        std::erase_if(entries_, [&](const auto& kv) {
            return kv.second.keep->RefCount() <= 1 + copies.converted.Holds(kv.first);
        });
    }

private:
    // The same faces and materials as when the entry was made.
    static bool SameFaces(const PickEntry& e, const MeshBuilder& builder) {
        if (!e.keep.Is(&builder) || e.changes != builder.GetChangeCount()) return false;
        for (size_t i = 0; i < e.materials.size(); ++i)
            if (e.materials[i]->GetChangeCount() != e.materialChanges[i]) return false;
        return true;
    }
    static bool Current(const PickEntry& e, const MeshBuilder& builder) {
        return SameFaces(e, builder) && e.positions == builder.GetPositionChangeCount() &&
               e.normals == builder.GetNormalChangeCount();
    }
    // Only vertices moved or normals changed: the conversion follows them in
    // place where it can (a new one is made at the next need where it
    // cannot), the box is found again and the tree kept to be refit.
    static bool Follow(PickEntry& e, const MeshBuilder& builder) {
        if (!SameFaces(e, builder)) return false;
        const bool positions = e.positions != builder.GetPositionChangeCount();
        const bool normals = e.normals != builder.GetNormalChangeCount();
        // The moved vertices are known while every change since the tree's
        // state was followed in place.
        const bool known = e.tree && e.converted && (e.movedKnown || !e.treeMoved);
        if (e.converted && !FollowVertexChanges(builder, e.mesh, e.record, positions, normals, true,
                                                known ? &e.moved : nullptr)) {
            e.converted = false;
            e.materials.clear();
            e.materialChanges.clear();
        }
        e.movedKnown = known && e.converted;
        if (!e.movedKnown) e.moved.clear();
        e.positions = builder.GetPositionChangeCount();
        e.normals = builder.GetNormalChangeCount();
        e.boxed = e.meshBoxed = false;
        if (e.tree) e.treeMoved = e.treeMoved || positions || !e.converted;
        return true;
    }
    std::unordered_map<const MeshBuilder*, PickEntry> entries_;
    uint64_t calls_ = 0;
};

PickCache& Picks() {
    static PickCache cache;
    return cache;
}

}  // namespace

void detail::SweepPicks() {
    PickCache& cache = Picks();
    std::lock_guard lock(cache.mutex);
    cache.Sweep(true);
}

std::vector<PickHit> Viewport::Pick(int32_t x, int32_t y) const {
    std::vector<PickHit> out;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return out;
    const rr::View view = ViewOf(*this);
    if (!view.IsValid()) return out;
    SceneWalk walk;
    walk.Walk(camera_->GetScene(), enable::Pick, false);
    const rr::Cull cull = device_->GetCullMode() == CullMode::None ? rr::Cull::None
                          : device_->GetCullMode() == CullMode::Clockwise
                              ? rr::Cull::Clockwise
                              : rr::Cull::CounterClockwise;
    // Only visuals whose boxes the pixel's ray crosses are converted.
    const rr::Ray ray = view.ScreenRay(float(x), float(y));
    PickCache& cache = Picks();
    std::lock_guard lock(cache.mutex);
    cache.Sweep();
    const std::lock_guard copies(Copies().lock);
    std::vector<rr::DrawItem> items;
    std::vector<size_t> instanceOf;
    for (size_t i = 0; i < walk.visuals.size(); ++i) {
        const auto* mesh = static_cast<const MeshBuilder*>(walk.visuals[i].visual);
        rr::DrawItem item;
        item.world = ToRaster(walk.visuals[i].world);
        PickEntry& entry = cache.Entry(*mesh);
        if (!rr::RayBox(ray, cache.Box(entry, item.world), nullptr)) continue;
        item.mesh = &cache.Mesh(entry);
        item.faces = &cache.Tree(entry);
        item.bounds = &cache.MeshBox(entry);
        item.state.cull = cull;
        items.push_back(item);
        instanceOf.push_back(i);
    }
    rr::Scene scene;
    scene.items = items.data();
    scene.itemCount = items.size();
    std::vector<char> seen(items.size(), 0);
    // Hits come nearest first: the first of each visual is its nearest face.
    for (const rr::ViewportHit& h : rr::PickAt(view, scene, float(x), float(y))) {
        if (seen[h.item]) continue;
        seen[h.item] = 1;
        const VisualInstance& inst = walk.visuals[instanceOf[h.item]];
        PickHit hit;
        hit.visual = inst.visual;
        hit.frames = walk.Path(inst.node);
        hit.description.faceIndex = int32_t(h.hit.face);
        hit.description.position = FromRaster(h.screen);
        out.push_back(std::move(hit));
    }
    return out;
}

std::vector<RayPickHit> Frame::RayPick(const Frame* ref, const Ray& ray, int32_t flags) {
    if (!(VectorModulus(ray.direction) > 0)) Fail(err::BadValue, "The ray's direction is zero.");
    const Matrix4 refWorld = ref ? ref->GetWorldTransform() : Matrix4{};
    const Matrix4 toRef = MatrixInverse(refWorld);
    const rr::Ray wray{ToRaster(TransformPoint(ray.position, refWorld)),
                       ToRaster(TransformDirection(ray.direction, refWorld))};
    // World normals into ref's coordinates: by the transpose of ref's linear
    // part, which keeps them perpendicular to surfaces under any scale.
    auto normalToRef = [&](rr::Vec3 n) {
        const auto& m = refWorld.m;
        return VectorNormalize({n.x * m[0][0] + n.y * m[0][1] + n.z * m[0][2],
                                n.x * m[1][0] + n.y * m[1][1] + n.z * m[1][2],
                                n.x * m[2][0] + n.y * m[2][1] + n.z * m[2][2]});
    };

    SceneWalk walk;
    walk.Walk(this, enable::Pick, false);
    struct Found {
        float distance;
        size_t instance;
        RayPickDescription description;
    };
    std::vector<Found> found;
    PickCache& cache = Picks();
    std::lock_guard lock(cache.mutex);
    cache.Sweep();
    const std::lock_guard copies(Copies().lock);
    for (size_t i = 0; i < walk.visuals.size(); ++i) {
        const auto& builder = *static_cast<const MeshBuilder*>(walk.visuals[i].visual);
        const rr::Matrix4 world = ToRaster(walk.visuals[i].world);
        PickEntry& cached = cache.Entry(builder);
        float entry = 0;
        if (!rr::RayBox(wray, cache.Box(cached, world), &entry)) continue;
        if (flags & raypick::OnlyBoundingBoxes) {
            RayPickDescription d;
            d.position = TransformPoint(FromRaster(wray.origin + wray.direction * entry), toRef);
            found.push_back({entry, i, d});
            continue;
        }
        const rr::Mesh& mesh = cache.Mesh(cached);
        for (const rr::RayHit& h : rr::RayPick(mesh, world, wray, cache.Tree(cached))) {
            RayPickDescription d;
            d.faceIndex = int32_t(h.face);
            d.position = TransformPoint(FromRaster(h.position), toRef);
            d.tu = h.u;
            d.tv = h.v;
            d.normal = normalToRef(h.normal);
            d.color = ColorFromRaster(h.color);
            found.push_back({h.distance, i, d});
            if (flags & raypick::IgnoreFurtherPrimitives) break;
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    std::vector<RayPickHit> out;
    out.reserve(found.size());
    for (const Found& f : found) {
        const VisualInstance& inst = walk.visuals[f.instance];
        out.push_back({inst.visual, walk.Path(inst.node), f.description});
    }
    return out;
}

}  // namespace rm
