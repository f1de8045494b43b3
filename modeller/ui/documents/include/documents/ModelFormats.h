// Writing the open scene in other programs' model formats and reading theirs
// into it: the File menu's Export and Import items, the registry through
// which the format writers and readers plug in, and the shared export
// command.
//
// A format whose writer (or reader) is not registered answers its menu item
// with "Export to <caption> is not available." ("Import from ...") before any
// dialog, and writes nothing.
#pragma once

#include <ZintraGroup2.h>
#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class frmMain;
namespace zscene {
class clsSceneDataBase;
}

namespace zdocuments {

class ModelConverter;

// What the export commands hand a writer; each writer reads the fields its
// format takes.
struct ExportCall {
    std::string path;
    zscene::clsSceneDataBase* scene = nullptr;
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
// What makes the converter for a converted export; empty: the program's own.
void SetConverterFactory(std::function<std::unique_ptr<ModelConverter>()> factory);
std::unique_ptr<ModelConverter> MakeConverter();

}  // namespace ModelFormats

inline constexpr const char* kUnknownExportFormat = "Unknown export format.";
inline constexpr const char* kExportFailed = "Export failed.";
inline constexpr const char* kShockwaveModelling =
    "Shockwave 3D must be exported from Modelling Mode";
inline constexpr const char* kBonesQuestion =
    "Your scene contains bones. Export bone information?\rNote that this may cause "
    "incompatibility problems with older software.";
inline constexpr const char* kAutoCADTip =
    "AutoCAD files must be 3D polygonal models. Models made up of lines or solid body entities "
    "(ACIS and AME) will not be imported.";

// One item of the Export or Import menu.
struct FormatItem {
    const char* name;     // the item's control name
    const char* caption;  // its menu text
    const char* word;     // export: the format word; import: ""
    int32_t type;         // import: the file type; export: the converter's output code or -1
};
// In menu order.
const std::vector<FormatItem>& ExportItems();
const std::vector<FormatItem>& ImportItems();

// The shared export command: the save dialog of the format, then its writer,
// or the OBJ writer and the converter. Errors reach the caller.
void ExportSceneToFormat(frmMain& w, const std::string& format);
// The items with their own handling.
void ExportDirectX(frmMain& w);
void ExportPOVRay(frmMain& w);
void ExportRenderMan(frmMain& w);
void ExportShockwave(frmMain& w);
// An Import item by its control name.
void ImportItem(frmMain& w, const std::string& name);

// Fills the File menu's Export and Import submenus and connects their items.
void ConnectFormatCommands(frmMain& w);

}  // namespace zdocuments
