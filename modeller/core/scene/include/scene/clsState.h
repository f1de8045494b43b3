// One operation layer of a mesh held in memory: the values of its State row
// that do not change over time, and for each number of its keys (DataSingles,
// DataLongs, CoordinateData) a track through the key times, so that the
// layer's parameters can be read at any animation time.
//
// A track is a scene-graph position animation whose X is the number; values
// between keys follow its spline. At a key's own time the stored number is
// handed out as it was given (a Long above 2^24 would lose digits on the way
// through a Single track).
//
// Times are in key slots; the slot of a time is its nearest whole number,
// halves to even. Negative or non-finite times name no slot: Load ignores
// them, KeyFrameAt answers False and DeleteKeyAt does nothing.
//
// Errors are raised with the source "clsState".
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraAnimation.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;

inline constexpr const char* kStateSource = "clsState";

// What a layer holds at one time.
struct LayerValues {
    int32_t SelectionType = 0;
    std::vector<int32_t> SelectionDataLongs;
    int32_t SelectionOriginalObjectFaces = 0;
    int32_t SelectionOriginalObjectVertices = 0;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    std::string TextureFile, OverlayFile;
    int32_t OverlayTransparency = 0;
    std::string BumpMapFile, AlphaMapFile;
    com::Ref<ZintraSG::ZintraTexture2> Texture;
    int32_t CoordinateMode = 0;
    std::vector<float> EditCoordinateData;
};

class clsState : public com::Object {
public:
    clsState();
    ~clsState() override;

    // Adds or replaces the layer's key at `time`. A value list longer than
    // the tracks made so far gets tracks for its new values. The texture is
    // none when all four names are empty, else the scene's texture of the
    // five values (a failed look-up leaves none). A null scene skips the
    // texture look-up.
    void Load(clsSceneDataBase* scene, int32_t selectionType,
              const std::vector<int32_t>& selectionData, int32_t selectionOriginalObjectFaces,
              int32_t selectionOriginalObjectVertices, float time,
              const std::vector<float>& dataSingles, const std::vector<int32_t>& dataLongs,
              const std::string& textureFile, const std::string& overlayFile,
              int32_t overlayTransparency, const std::string& bumpMapFile,
              const std::string& alphaMapFile, int32_t animationStyle, bool subPath,
              int32_t coordinateMode, const std::vector<float>& coordinateData);

    // The layer's values at `time`. A value list the layer never received
    // (DataSingles, DataLongs or coordinate data) is left as the caller
    // passed it; the selection is erased when the layer has none.
    void GetDataAtTime(float time, LayerValues& values);

    // The sub-path mark of the time's slot: False for a slot never loaded.
    bool KeyFrameAt(float time) const;
    // Removes the layer's keys at exactly `time` and clears the slot's marks.
    void DeleteKeyAt(float time);

    // Number of tracks per list (0 DataSingles, 1 DataLongs, 2 coordinates).
    int32_t TrackCount(int list) const { return static_cast<int32_t>(tracks_[list].size()); }
    // Keys a track holds at exactly `time` (tests and checks).
    int32_t KeysAt(int list, int32_t index, float time) const;

    int32_t lngStateID = 0;

private:
    struct Track {
        com::Ref<ZintraSG::ZintraAnimation> animation;
        // The numbers as given, by key time: handed out exactly at a key.
        std::map<float, double> exact;
    };
    void EnsureTracks(int list, size_t count);
    void KeyTrack(Track& track, float time, double value, bool replace, bool subPath);
    double ValueAt(Track& track, float time);

    com::Ref<ZintraSG::ZintraGroup2> rmfTrackRoot_, rmfTrackGroup_;
    std::vector<Track> tracks_[3];
    int32_t upper_[3] = {-1, -1, -1};
    std::vector<bool> keyMarks_, subPathMarks_;
    int32_t animationStyle_ = 1;

    LayerValues held_;  // the values that do not change over time
};

// The key slot of a time, or -1 when it names none.
int32_t KeySlot(float time);

}  // namespace scene
