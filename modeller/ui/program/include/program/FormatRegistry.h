// The registry through which the model format writers and readers plug in,
// and what an export command hands a writer. The File menu's Export and
// Import items and the edit views' exports of a selection look formats up
// here; a format without a registered writer (or reader) is not available.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
}

namespace program {

// What the export commands hand a writer; each writer reads the fields its
// format takes.
struct ExportCall {
    std::string path;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<ZintraSG::ZintraGroup2> root;
    // The writer's switches in the order the command passes them.
    std::vector<bool> flags;
    // Camera formats: the scene camera's group and lens, the picture shape.
    com::Ref<ZintraSG::ZintraGroup2> camera;
    float fieldOfView = 0.0f;
    bool focalBlur = false;
    float aspect = 4.0f / 3.0f;
    int32_t antiAlias = 0;
    int32_t sides = 1;
    // The views' exports of one item: the object a single-object writer
    // takes, and the train simulator's levels of detail (1 one level, 2 by
    // distance, 6 by distance and optimised).
    com::Ref<ZintraSG::ZintraObject2> object;
    int32_t levels = 1;
    // The train simulator's groups left out: a name prefix, compared
    // without regard to case; empty leaves nothing out.
    std::string ignorePrefix;
    // A render's scene: the picture the renderer is to write, and where the
    // writer counts the textures the renderer cannot read.
    std::string picturePath;
    int32_t* incompatibleTextures = nullptr;
};
using Exporter = std::function<void(const ExportCall&)>;
// Shows the import dialog of the type and reads the chosen file into the
// open scene; a cancelled dialog returns quietly.
using Importer = std::function<void(int32_t type)>;

namespace ModelFormats {

// Writers by lower-case format word ("obj", "raw", "nff", "w3d", "x", "pov",
// "rib"); an empty function takes the writer away.
void RegisterExporter(const std::string& word, Exporter exporter);
const Exporter* FindExporter(const std::string& word);
// Readers by import file type (1 to 14).
void RegisterImporter(int32_t type, Importer importer);
const Importer* FindImporter(int32_t type);

}  // namespace ModelFormats

inline constexpr const char* kBonesQuestion =
    "Your scene contains bones. Export bone information?\rNote that this may cause "
    "incompatibility problems with older software.";

}  // namespace program
