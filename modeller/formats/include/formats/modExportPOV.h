// POV-Ray 3.5 scene files: the header with its includes, the background,
// fog and scattering media, the camera, then the group tree from the scene
// root depth first (each group's lights, then its plain meshes as mesh2
// objects, each after the declarations of the looks it is the first to
// use, then its child groups). Lines end CR LF; every real is written
// "0.00#######E+00". The same writer makes the one-object scene of a
// material preview.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportPOV {

inline constexpr const char* kSource = "modExportPOV";

// The scene's properties the file shows: packed colours (red in the low
// byte); media colour 0 means no media, radiosity limit 0 no radiosity.
// renderFog is the program's fog switch.
struct Atmosphere {
    int32_t BackgroundColor = 0;
    bool RenderFog = false;
    int32_t FogMode = 0;  // 3: raytraced particles only, no fog line
    float FogLinearmaximum = 0;
    int32_t FogColor = 0;
    int32_t RaytraceMediaScatterColor = 0;
    float RaytraceMediaScatterExtinction = 0.11f;
    int32_t RaytraceRadiosityRecursionLimit = 0;
};

// The camera to look through: its group, its field value (the tangent of
// half the view angle across the picture's longer side), focal blur (read
// from the scene's first camera) and the picture's width / height.
struct Camera {
    com::Ref<ZintraSG::ZintraGroup2> frame;
    float fieldOfView = 0.5f;
    bool focalBlur = false;
    float aspect = 4.0f / 3.0f;
};

// A material preview: the one object written in place of the scene's
// meshes and the texture files its faces show.
struct Preview {
    com::Ref<ZintraSG::ZintraObject2> object;
    std::string textureFile, overlayFile;
    int32_t overlayTranslucency = 0;  // percent
    std::string bumpMapFile;
};

// Writes `path` whole or not at all (the old file stays on failure). With a
// scene, its meshes, lights and properties; without one (preview set), the
// preview object under the lights of `sceneFrame`'s tree. Every mesh of the
// scene shows its render geometry while the file is made and its standard
// geometry afterwards, also when the export fails. Object names come from
// `tree` ("mesh" and the ID without a node). incompatibleTextures is left
// as it is given: POV-Ray reads every image type the program writes.
// Errors leave with the source "modExportPOV". How many faces were left out
// (of fewer than three distinct corners in the scene's coordinates).
int32_t ExportScene(const std::string& path, scene::clsSceneDataBase* scene,
                    const scene::HierarchyTree* tree, const Atmosphere& atmosphere,
                    const com::Ref<ZintraSG::ZintraGroup2>& sceneFrame, const Camera& camera,
                    int32_t& incompatibleTextures, const Preview* preview = nullptr);

// The camera's view angle in degrees: 2 atan(F) across the width when the
// picture is at least as wide as high, else 2 atan(F * aspect).
float CameraAngle(float fieldOfView, float aspect);

// The standard include files' texture for a predefined look: group (0
// glass, 1 metal, 2 stone, 3 wood, other: miscellaneous) and index; "" for
// an index the group does not have.
std::string GetPredefinedTextureName(int32_t group, int32_t index);

}  // namespace formats::modExportPOV
