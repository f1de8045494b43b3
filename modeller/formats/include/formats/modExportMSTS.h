// Train-simulator shape files: a group with everything below it as one
// shape of hierarchy nodes, with one, two or six distance levels (the lower
// levels of six from reduced meshes), its shared points, texture
// coordinates and normals, its images, shaders and light materials, and the
// groups' live position and rotation keys as an animation. The text (TAB
// indents, CR LF) is stored as UTF-16LE with a byte-order mark, the form the
// simulator's own tools leave; the file replaces what stood at its path only
// when it is complete. Errors leave with the source "modExportMSTS".
#pragma once

#include "formats/ShapeModel.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportMSTS {

inline constexpr const char* kSource = "modExportMSTS";

inline constexpr const char* kUntextured =
    "This export failed due to an object being partially or entirely untextured.";
inline constexpr const char* kMultipleMaterials =
    " object(s) used multiple materials. Optimized levels of detail require a single material "
    "for each object.\rThis will result in the last material applied to an object taking "
    "precedence over the other materials and could result in visual issues with the model when "
    "viewed at distances greater than 100 meters. In some cases it may result in the model not "
    "loading into Microsoft Train Simulator.";

// What an export reads besides its arguments: the open scene, the names of
// the hierarchy panel, the key slots a second of the timeline, and the
// reduction of the lower levels (modReduce::ReduceMesh unless a test says
// otherwise).
struct ShapeSource {
    scene::clsSceneDataBase* scene = nullptr;
    const scene::HierarchyTree* tree = nullptr;
    int32_t keySlotsPerSecond = 30;
    std::function<bool(ZintraSG::ZintraObject2&, int32_t percentage)> reduce;
};

// What one export keeps between its steps; RootGroup is null outside an
// export.
struct ExportState {
    int32_t DistanceLevelCount = 1;
    bool AllTextured = true;
    bool TranslucencyFound = false;
    int32_t MultiMaterialCount = 0;
    com::Ref<ZintraSG::ZintraGroup2> RootGroup;
};
const ExportState& State();

// Exports `group` (the scene's root group when null) with `DistanceLevels`
// levels (1 to 6, else error 5 before anything is touched), leaving out the
// groups and meshes whose names begin with IgnoreObjects (any case; empty:
// none). An untextured face is told to the user and no file is written; a
// six-level export of an object with several materials ends with a warning.
// The scene's meshes show their render geometry during the export and their
// standard geometry afterwards, however it ends.
void ExportShape(const std::string& FileName, const com::Ref<ZintraSG::ZintraGroup2>& group,
                 int32_t DistanceLevels, const std::string& IgnoreObjects,
                 const ShapeSource& source);

// ---- the steps, for the tests ----

// The percentage of points a reduced level keeps: 80, 66, 54, 43, 33 for
// levels 1 to 5.
int32_t LevelPercentage(int32_t level);

// The frame of a key slot at `slotsPerSecond` in a shape that plays 30
// frames a second, rounded half to even.
int32_t KeyFrame(float time, int32_t slotsPerSecond);

// The shape's text (what the file holds, before its Unicode form).
std::string ShapeText(const ShapeSource& source, const com::Ref<ZintraSG::ZintraGroup2>& group,
                      int32_t DistanceLevels, const std::string& IgnoreObjects, ShapeModel& model);

// UTF-8 text as UTF-16LE after the mark FF FE.
std::string UnicodeForm(const std::string& text);

// The vtx_state light material of a node's averages: -6 or -7 (specular)
// above 10 % specular, else -12, -5 or -8 by ambient; -12 without faces.
int32_t LightMaterial(double ambientSum, double specularSum, int32_t faceCount, bool& specular);

}  // namespace formats::modExportMSTS
