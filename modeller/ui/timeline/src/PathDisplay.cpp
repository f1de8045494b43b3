#include "timeline/PathDisplay.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSweep.h>
#include <scene/KeyedCollection.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <filesystem>

namespace timeline {
namespace {

constexpr float kCreaseAngle = 1.8849556f;  // 108 degrees

void Append(PathPoints& p, float x, float y, float z, float t) {
    p.x.push_back(x);
    p.y.push_back(y);
    p.z.push_back(z);
    p.t.push_back(t);
}

}  // namespace

PathPoints BuildPathPoints(const std::vector<PathKey>& keys, int32_t slot, int32_t max, bool live,
                           const ZintraSG::ZGXVector& present) {
    PathPoints p;
    const float s = static_cast<float>(slot);
    bool atNow = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const PathKey& k = keys[i];
        if (k.time > static_cast<float>(max)) continue;
        if (s == k.time) atNow = true;
        if (live && !atNow && s < k.time) {
            Append(p, present.x, present.Y, present.Z, s);
            atNow = true;
        }
        if (live && s == k.time)
            Append(p, present.x, present.Y, present.Z, s);
        else
            Append(p, k.x, k.y, k.z, k.time);
        if (k.subPath && i > 0) Append(p, p.x.back(), p.y.back(), p.z.back(), p.t.back());
    }
    if (live && !atNow) Append(p, present.x, present.Y, present.Z, s);
    // One marker a point; the first of a doubled pair carries it.
    bool skip = false;
    for (size_t k = 0; k < p.t.size(); ++k) {
        if (skip) {
            skip = false;
            continue;
        }
        const bool pairStart = k + 1 < p.t.size() && p.t[k] == p.t[k + 1];
        p.markers.push_back({k, k == 0 || pairStart});
        skip = pairStart;
    }
    return p;
}

void PathDisplay::LoadMarkers(const std::string& systemFolder) {
    auto& graph = meshedit::SharedSceneGraph();
    const std::string file = (std::filesystem::path(systemFolder) / "LightAmbient.x").string();
    auto make = [&](float r, float g, float b, float extra) {
        com::Ref<ZintraSG::ZintraObject2> mesh = graph.CreateObject();
        mesh->Load(file);
        mesh->Resize(0.48f, 0.48f, 0.48f);
        mesh->CreaseApproximate();
        mesh->SetColorRGB(r, g, b);
        if (extra != 1.0f) mesh->Resize(extra, extra, extra);
        return mesh;
    };
    startMarker_ = make(1, 0, 0, 1.0f);
    keyMarker_ = make(0, 0, 1, 0.95f);
}

void PathDisplay::Clear(scene::clsSceneDataBase* scene) {
    // A display of a scene since closed went with it.
    if (frame_ && scene && scene->rmfScene() && frame_->GetParent() == scene->rmfScene())
        scene->rmfScene()->DeleteChild(frame_);
    frame_ = nullptr;
}

void PathDisplay::Show(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t slot, int32_t max,
                       bool live, bool visible) {
    Clear(&scene);
    if (!group) return;
    auto& graph = meshedit::SharedSceneGraph();
    const com::Ref<ZintraSG::ZintraGroup2>& root = scene.rmfScene();
    com::Ref<ZintraSG::ZintraGroup2> parent = group->GetParent();
    ZintraSG::ZGXVector position{0, 0, 0}, dir{0, 0, 1}, up{0, 1, 0};
    if (parent && parent != root) {
        parent->GetPosition(root, position);
        parent->GetOrientation(root, dir, up);
    }
    frame_ = graph.CreateGroup(root);
    frame_->SetPosition(root, position.x, position.Y, position.Z);
    frame_->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);

    auto record = scene.colFrames().Item(scene::KeyOf(group->GetAppData()));
    std::vector<float> times, x, y, z;
    std::vector<bool> subPaths;
    std::vector<PathKey> keys;
    if (record->KeyFrameCount() > 0) {
        record->GetKeyFrames(times, x, y, z, subPaths);
        for (size_t i = 0; i < times.size(); ++i)
            keys.push_back({times[i], x[i], y[i], z[i], i < subPaths.size() && subPaths[i]});
    }
    const bool closed = record->GetAnimationStyle() == 2;
    ZintraSG::ZGXVector present{0, 0, 0};
    group->GetPosition(parent, present);
    const PathPoints points = BuildPathPoints(keys, slot, max, live, present);

    for (const PathPoints::Marker& m : points.markers) {
        com::Ref<ZintraSG::ZintraGroup2> marker = graph.CreateGroup(frame_);
        marker->SetPosition(frame_, points.x[m.point], points.y[m.point], points.z[m.point]);
        const auto& mesh = m.start ? startMarker_ : keyMarker_;
        if (visible && mesh) marker->AddObject(mesh);
    }
    if (!visible || points.t.empty()) return;

    const int32_t segments = 10 * static_cast<int32_t>(keys.size());
    const bool same = tube_ && tubeX_ == points.x && tubeY_ == points.y && tubeZ_ == points.z &&
                      tubeT_ == points.t && tubeClosed_ == closed && tubeSegments_ == segments;
    if (!same) {
        modSweep::SweepArguments a;
        a.ProfileX = {-0.01f, -0.01f, 0.01f, 0.01f, -0.01f};
        a.ProfileY = {-0.01f, 0.01f, 0.01f, -0.01f, -0.01f};
        a.ProfileZ = {0, 0, 0, 0, 0};
        a.Turns = 0;
        a.TwistAxisX = 0, a.TwistAxisY = 1, a.TwistAxisZ = 0;
        a.PathX = points.x, a.PathY = points.y, a.PathZ = points.z;
        a.Segments = segments;
        a.EndScale = 1.0f;
        a.CurveType = 1;
        a.Closed = closed;
        a.Linear = false;
        a.Timed = true;
        a.KeyTimes = points.t;
        tube_ = modSweep::CreateSweepObject(graph, a);
        tube_->SetColorRGB(0, 1, 0);
        if (tube_->GetFaceCount() > 1) tube_->CreaseApproximate2(kCreaseAngle);
        tubeX_ = points.x, tubeY_ = points.y, tubeZ_ = points.z, tubeT_ = points.t;
        tubeClosed_ = closed;
        tubeSegments_ = segments;
        ++sweeps_;
    }
    frame_->AddObject(tube_);
}

}  // namespace timeline
