// Viewport picks and ray picks through frame hierarchies.
#include "SceneBuild.h"
#include "rm/Errors.h"
#include "rm/Viewport.h"

#include <algorithm>
#include <unordered_map>

namespace rm {

using namespace detail;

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
    std::vector<rr::Mesh> meshes(walk.visuals.size());
    std::unordered_map<const MeshBuilder*, size_t> converted;
    std::vector<rr::DrawItem> items;
    std::vector<size_t> instanceOf;
    for (size_t i = 0; i < walk.visuals.size(); ++i) {
        const auto* mesh = static_cast<const MeshBuilder*>(walk.visuals[i].visual);
        rr::DrawItem item;
        item.world = ToRaster(walk.visuals[i].world);
        if (!rr::RayBox(ray, MeshBounds(*mesh, item.world), nullptr)) continue;
        auto [it, added] = converted.try_emplace(mesh, i);
        if (added) ConvertMesh(*mesh, meshes[i], nullptr, false);
        item.mesh = &meshes[it->second];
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
    rr::Mesh mesh;
    for (size_t i = 0; i < walk.visuals.size(); ++i) {
        const auto& builder = *static_cast<const MeshBuilder*>(walk.visuals[i].visual);
        const rr::Matrix4 world = ToRaster(walk.visuals[i].world);
        float entry = 0;
        if (!rr::RayBox(wray, MeshBounds(builder, world), &entry)) continue;
        if (flags & raypick::OnlyBoundingBoxes) {
            RayPickDescription d;
            d.position = TransformPoint(FromRaster(wray.origin + wray.direction * entry), toRef);
            found.push_back({entry, i, d});
            continue;
        }
        ConvertMesh(builder, mesh, nullptr, false);
        for (const rr::RayHit& h : rr::RayPick(mesh, world, wray)) {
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
