// Shockwave 3D files through an outside converter: the scene, or one group
// with everything below it, written as SDF scene text (header, models with
// their meshes, materials, skeletons and key lists, lights, camera), which
// the configured converter turns into the .w3d file. Lines end CR LF.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportW3D {

inline constexpr const char* kSource = "modExportW3D";

inline constexpr const char* kSkinMismatch =
    "A skin was not in the same group as its skeleton. Export failed.";
inline constexpr const char* kNonTarga =
    "A non-Targa texture has been applied to an object. Export failed.";
inline constexpr const char* kMultipleMaterials =
    "Multiple materials have been applied to an object. Export failed.";
inline constexpr const char* kDefaultNames =
    "Default names were used for some groups. Group names should be unique.";

// The setting that names the converter, and its file in the System folder
// when the setting is not there.
inline constexpr const char* kConverterSetting = "SDFConverterLocation";
inline constexpr const char* kConverterFile = "SDFConverter.exe";

// The program's animation clock. Key lists pose the scene at every slot;
// afterwards the clock is set back and the scene posed at it again.
struct Timeline {
    int32_t keySlots = 0;  // the last key slot
    int32_t slotsPerSecond = 10;
    std::function<float()> time;
    std::function<void(float)> setTime;
    std::function<void()> apply;  // poses the scene at the clock's time
};

struct Options {
    Timeline timeline;
    int32_t background = 0;  // the scene's background colour, red in the low byte
    bool quiet = false;      // no notice about default group names
    std::string converter;   // "" : the program the settings name
};

// What the scene text found: the reasons the converter cannot take it, and
// the number of groups that got a default name.
struct Checks {
    bool skinMismatch = false;
    int32_t nonTarga = 0, multipleMaterials = 0, defaultNames = 0;
};

// The SDF text of root's hierarchy (the scene root when null). The scene is
// left as it was found: meshes, light directions, the clock and the poses.
// Errors leave with the source "modExportW3D".
std::string SceneText(scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree,
                      const com::Ref<ZintraSG::ZintraGroup2>& root, const Options& options,
                      Checks& checks);

// What a missing converter (or one that cannot run) says: its path and the
// setting that names it.
std::string MissingConverterMessage(const std::string& converter);

// Writes the scene text in a private folder, refuses a scene the converter
// cannot take (its message; nothing run, the target untouched), runs the
// converter there and puts its temp.w3d in place of target. A missing
// converter says so, and one that does not start or leaves no result says
// "Export failed." with why; the old target stays, and no notice follows.
void ExportScene(const std::string& target, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraGroup2>& root,
                 const Options& options);

}  // namespace formats::modExportW3D
