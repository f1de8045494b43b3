/*
 * Stores a layer's numbers as animation keys so that they can be read back at times between the
 * keys. Every number has its own track, whose key carries the value as the x of a position;
 * reading sets the track's time, which moves a shared group, and takes the group's x. Load writes
 * one key time over three lists of tracks and GetDataAtTime reads them back. File names, selection
 * and texture are not keyed: held_ has the values of the latest Load, whatever time is asked for.
 */
#include "scene/clsState.h"

#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>

#include <cmath>

namespace scene {

namespace {

// Spline position keys, with the layer's open or closed style.
constexpr int32_t kTrackOptions = rm::animoptions::SplinePosition | rm::animoptions::Position;

bool HasKeyAt(const ZintraSG::ZintraAnimation& animation, float time) {
    for (const auto& key : animation.Keys())
        if (key.time == time) return true;
    return false;
}

// DeleteKey removes one key a call; a sub-path key is there twice.
void DeleteKeysAt(ZintraSG::ZintraAnimation& animation, float time) {
    // The limit of four calls ends the loop even if DeleteKey leaves the key in place.
    for (int guard = 0; guard < 4 && HasKeyAt(animation, time); ++guard) animation.DeleteKey(time);
}

}  // namespace

// Gives the index into the mark lists, or -1 for a negative, infinite or NaN time, which callers
// take as nothing to do. Marks go by slot, while track keys are matched by the exact float time.
int32_t KeySlot(float time) {
    if (!std::isfinite(time) || time < 0.0f) return -1;
    return vb::CLng(time);
}

clsState::clsState() = default;

clsState::~clsState() = default;

// Tracks are added but not removed when a later Load brings fewer values; upper_ then tells how
// many are current.
void clsState::EnsureTracks(int list, size_t count) {
    auto& tracks = tracks_[list];
    // The groups the tracks move come with the first track: most layers
    // have no numbers, and a scene has a layer for every object.
    if (tracks.size() < count && !rmfTrackGroup_) {
        auto& sceneGraph = meshedit::SharedSceneGraph();
        rmfTrackRoot_ = sceneGraph.CreateGroup(nullptr);
        rmfTrackGroup_ = sceneGraph.CreateGroup(rmfTrackRoot_);
    }
    while (tracks.size() < count) {
        Track track;
        track.animation = meshedit::SharedSceneGraph().CreateAnimation();
        track.animation->SetAppData(static_cast<int32_t>(tracks.size()));
        // The tracks of all three lists move the same group, so its position means something only
        // straight after SetTime on the wanted track.
        track.animation->SetGroup(rmfTrackGroup_);
        track.animation->SetOptions(animationStyle_ | kTrackOptions);
        tracks.push_back(std::move(track));
    }
}

// Gives 2 for a key loaded with subPath, since KeyTrack adds that key twice, and 0 for a list or
// index out of range.
int32_t clsState::KeysAt(int list, int32_t index, float time) const {
    if (list < 0 || list > 2 || index < 0 || index >= TrackCount(list)) return 0;
    int32_t n = 0;
    for (const auto& key : tracks_[list][size_t(index)].animation->Keys())
        if (key.time == time) ++n;
    return n;
}

void clsState::KeyTrack(Track& track, float time, double value, bool replace, bool subPath) {
    auto& animation = *track.animation;
    if (replace) DeleteKeysAt(animation, time);
    rm::AnimationKey key;
    key.size = 32;
    key.type = int32_t(rm::KeyType::Position);
    key.time = time;
    key.value[0] = static_cast<float>(value);
    animation.AddKey(key);
    if (subPath) animation.AddKey(key);
    animation.SetOptions(animationStyle_ | kTrackOptions);
    // A float key cannot hold every long: 16777217 would come back as 16777216. The double kept
    // here gives the loaded number back unchanged at the key's own time.
    track.exact[time] = value;
}

// At a loaded time the kept number wins; at other times the animation supplies the value, in float
// precision.
double clsState::ValueAt(Track& track, float time) {
    if (auto it = track.exact.find(time); it != track.exact.end()) return it->second;
    track.animation->SetTime(time);
    ZintraSG::ZGXVector position;
    rmfTrackGroup_->GetPosition(rmfTrackRoot_, position);
    return position.x;
}

// An unusable time returns before anything changes. Otherwise the key at this time is replaced in
// each current track, and the unkeyed values are overwritten for the whole layer.
void clsState::Load(clsSceneDataBase* scene, int32_t selectionType,
                    const std::vector<int32_t>& selectionData, int32_t selectionOriginalObjectFaces,
                    int32_t selectionOriginalObjectVertices, float time,
                    const std::vector<float>& dataSingles, const std::vector<int32_t>& dataLongs,
                    const std::string& textureFile, const std::string& overlayFile,
                    int32_t overlayTransparency, const std::string& bumpMapFile,
                    const std::string& alphaMapFile, int32_t animationStyle, bool subPath,
                    int32_t coordinateMode, const std::vector<float>& coordinateData) {
    util::Trapped(kStateSource, [&] {
        const int32_t slot = KeySlot(time);
        if (slot < 0) return;
        // Highest indices, so an empty list gives -1.
        upper_[0] = static_cast<int32_t>(dataSingles.size()) - 1;
        upper_[1] = static_cast<int32_t>(dataLongs.size()) - 1;
        upper_[2] = static_cast<int32_t>(coordinateData.size()) - 1;
        held_.SelectionType = selectionType;
        held_.SelectionOriginalObjectFaces = selectionOriginalObjectFaces;
        held_.SelectionOriginalObjectVertices = selectionOriginalObjectVertices;
        held_.CoordinateMode = coordinateMode;
        // Set before the lists are keyed, because EnsureTracks and KeyTrack build the animation
        // options from it.
        animationStyle_ = animationStyle;

        if (size_t(slot) >= keyMarks_.size()) {
            keyMarks_.resize(size_t(slot) + 1, false);
            subPathMarks_.resize(size_t(slot) + 1, false);
        }
        subPathMarks_[size_t(slot)] = subPath;

        auto keyList = [&](int list, auto const& values) {
            EnsureTracks(list, values.size());
            for (size_t i = 0; i < values.size(); ++i)
                KeyTrack(tracks_[list][i], time, static_cast<double>(values[i]), true, subPath);
        };
        keyList(0, dataSingles);
        keyList(1, dataLongs);
        keyList(2, coordinateData);

        held_.TextureFile = textureFile;
        held_.OverlayFile = overlayFile;
        held_.OverlayTransparency = overlayTransparency;
        held_.BumpMapFile = bumpMapFile;
        held_.AlphaMapFile = alphaMapFile;
        held_.Texture = nullptr;
        if (scene && !(textureFile.empty() && overlayFile.empty() && bumpMapFile.empty() &&
                       alphaMapFile.empty())) {
            // A texture that cannot be had does not stop the load: the file names stay and the
            // texture is null.
            try {
                held_.Texture = scene->GetTexture(textureFile, overlayFile, overlayTransparency,
                                                  bumpMapFile, alphaMapFile);
            } catch (const com::Error&) {
                held_.Texture = nullptr;
            }
        }
        held_.SelectionDataLongs = selectionData;
        // Marked last, so a Load that raises on the way does not newly mark its slot as a key.
        keyMarks_[size_t(slot)] = true;
    });
}

void clsState::GetDataAtTime(float time, LayerValues& values) {
    util::Trapped(kStateSource, [&] {
        auto readList = [&](int list, auto& out) {
            // A list that was empty in the latest Load leaves the caller's vector as it was,
            // rather than clearing it.
            if (upper_[list] < 0) return;
            using Element = typename std::decay_t<decltype(out)>::value_type;
            out.assign(size_t(upper_[list]) + 1, Element{});
            for (size_t i = 0; i < out.size() && i < tracks_[list].size(); ++i) {
                double v = ValueAt(tracks_[list][i], time);
                // Longs travel through the tracks as floating-point numbers, so a value between
                // two keys has to be turned back into a whole one.
                if constexpr (std::is_same_v<Element, int32_t>)
                    out[i] = vb::CLng(v);
                else
                    out[i] = static_cast<float>(v);
            }
        };
        readList(0, values.DataSingles);
        readList(1, values.DataLongs);
        readList(2, values.EditCoordinateData);
        values.TextureFile = held_.TextureFile;
        values.OverlayFile = held_.OverlayFile;
        values.OverlayTransparency = held_.OverlayTransparency;
        values.BumpMapFile = held_.BumpMapFile;
        values.AlphaMapFile = held_.AlphaMapFile;
        values.SelectionType = held_.SelectionType;
        values.SelectionOriginalObjectFaces = held_.SelectionOriginalObjectFaces;
        values.SelectionOriginalObjectVertices = held_.SelectionOriginalObjectVertices;
        values.CoordinateMode = held_.CoordinateMode;
        values.SelectionDataLongs = held_.SelectionDataLongs;
        values.Texture = held_.Texture;
    });
}

// Reports the sub-path mark: a time loaded with subPath false gives false although its tracks have
// keys.
bool clsState::KeyFrameAt(float time) const {
    const int32_t slot = KeySlot(time);
    if (slot < 0 || size_t(slot) >= subPathMarks_.size()) return false;
    return subPathMarks_[size_t(slot)];
}

// Goes through every track, also those beyond upper_, and drops the kept number with the key so
// that ValueAt cannot return it afterwards. The values in held_ stay.
void clsState::DeleteKeyAt(float time) {
    util::Trapped(kStateSource, [&] {
        const int32_t slot = KeySlot(time);
        if (slot < 0) return;
        for (auto& tracks : tracks_) {
            for (auto& track : tracks) {
                DeleteKeysAt(*track.animation, time);
                track.exact.erase(time);
            }
        }
        if (size_t(slot) < keyMarks_.size()) {
            keyMarks_[size_t(slot)] = false;
            subPathMarks_[size_t(slot)] = false;
        }
    });
}

}  // namespace scene
