// The active group's path in the edit views: a green tube through its
// position keys in time order with a marker at every key (red where the
// path or a sub-path begins, blue elsewhere), hung under the scene root in a
// group that stands in the frame of the active group's parent. Each Show
// throws the last display away; the tube itself is kept while its points
// and style stay, so a time change costs no new sweep.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <vector>

namespace scene {
class clsSceneDataBase;
}

namespace timeline {

struct PathKey {
    float time = 0;
    float x = 0, y = 0, z = 0;
    bool subPath = false;
};

// The points the tube runs through, with their times, and the marker of
// each key point (a doubled sub-path start has one).
struct PathPoints {
    std::vector<float> x, y, z, t;
    struct Marker {
        size_t point = 0;
        bool start = false;
        bool operator==(const Marker&) const = default;
    };
    std::vector<Marker> markers;
};

// keys in ascending time; keys past max are left out. Live: the group's
// present position stands in at the current slot (inserted where no key
// lies there).
PathPoints BuildPathPoints(const std::vector<PathKey>& keys, int32_t slot, int32_t max, bool live,
                           const ZintraSG::ZGXVector& present);

class PathDisplay {
public:
    // The two shared marker meshes, made from the System folder's
    // "LightAmbient.x".
    void LoadMarkers(const std::string& systemFolder);
    // visible: the VisiblePath setting; without it the marker groups stay
    // empty and no tube is made.
    void Show(scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
              int32_t slot, int32_t max, bool live, bool visible);
    // Removes the display (no active group).
    void Clear(scene::clsSceneDataBase* scene);

    const com::Ref<ZintraSG::ZintraGroup2>& rmfPathFrame() const { return frame_; }
    const com::Ref<ZintraSG::ZintraObject2>& Tube() const { return tube_; }
    int32_t Sweeps() const { return sweeps_; }

private:
    com::Ref<ZintraSG::ZintraGroup2> frame_;
    com::Ref<ZintraSG::ZintraObject2> startMarker_, keyMarker_, tube_;
    // What the kept tube was swept from.
    std::vector<float> tubeX_, tubeY_, tubeZ_, tubeT_;
    bool tubeClosed_ = false;
    int32_t tubeSegments_ = 0, sweeps_ = 0;
};

}  // namespace timeline
