// DirectX .x text files (format 3.2, 32-bit floats): a group with
// everything below it as nested Frames with their placement, the Mesh
// blocks of their plain meshes (vertices, faces, materials, normals, face
// wraps, texture coordinates, skin weights), the top-level Material blocks
// of every distinct face look, and the groups' position and rotation keys
// as one AnimationSet; or one mesh object alone. Lines end CR LF; every
// real is written "0.00#######E+00".
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportDirectX {

inline constexpr const char* kSource = "modExportDirectX";

inline constexpr const char* kNamesNotUnique =
    "Default names were used for some groups and/or objects. Group and object names should be "
    "unique.";
inline constexpr const char* kReservedNames =
    "Default names were used for some groups and/or objects. A reserved word was used. Reserved "
    "words include: FRAME, MESH, STRING, TEMPLATE, BINARY, ARRAY, DOUBLE, MESH, FLOAT, UNICODE, "
    "WORD, CHAR, ANIMATION, ANIMATIONKEY, MATERIAL and SWORD.";

struct HierarchyOptions {
    bool includeAnimation = true;
    bool includeRootAnimation = false;
    bool includeSkeleton = false;
    bool silent = false;  // no message about replaced names
};

// Writes `root` (the scene root when null) and everything below it. Names
// come from `tree`; a name that is a reserved word or not unique gets
// "Group_"/"Object_" and the ID (with a message afterwards unless silent),
// and every character outside A-Z, a-z, 0-9 and "_" becomes "_". Groups
// without meshes, bones or child groups are left out. The file replaces
// what stood at `path` only when it is complete; the scene's meshes show
// their standard geometry afterwards however the export ends. Errors leave
// with the source "modExportDirectX".
void ExportFrameHierarchy(const std::string& path, scene::clsSceneDataBase& scene,
                          const scene::HierarchyTree* tree,
                          const com::Ref<ZintraSG::ZintraGroup2>& root,
                          const HierarchyOptions& options);

// One mesh object alone: its materials and its Mesh block, without a frame.
void ExportObject(const std::string& path, scene::clsSceneDataBase& scene,
                  const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraObject2>& mesh);

}  // namespace formats::modExportDirectX
