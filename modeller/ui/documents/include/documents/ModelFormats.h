// Writing the open scene in other programs' model formats and reading theirs
// into it: the File menu's Export and Import items, the converter for the
// formats written through it, and the shared export command. The writers
// and readers plug in through program/FormatRegistry.h.
//
// A format whose writer (or reader) is not registered answers its menu item
// with "Export to <caption> is not available." ("Import from ...") before any
// dialog, and writes nothing.
#pragma once

#include <program/FormatRegistry.h>
#include <program/WriteFailure.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
}

namespace documents {

class DocumentWindow;

class ModelConverter;

// The registry's names, as the commands here use them.
using program::ExportCall;
using program::Exporter;
using program::Importer;
using program::kBonesQuestion;

namespace ModelFormats {

using program::ModelFormats::FindExporter;
using program::ModelFormats::FindImporter;
using program::ModelFormats::RegisterExporter;
using program::ModelFormats::RegisterImporter;
// What makes the converter for a converted export; empty: the program's own.
void SetConverterFactory(std::function<std::unique_ptr<ModelConverter>()> factory);
std::unique_ptr<ModelConverter> MakeConverter();

}  // namespace ModelFormats

inline constexpr const char* kUnknownExportFormat = "Unknown export format.";
using program::kExportFailed;
inline constexpr const char* kShockwaveModelling =
    "Shockwave 3D must be exported from Modelling Mode";
inline constexpr const char* kAutoCADTip =
    "AutoCAD files must be 3D polygonal models. Models made up of lines or solid body entities "
    "(ACIS and AME) will not be imported.";
// The status strip after an import that took the scene out of animation mode.
inline constexpr const char* kImportLeftAnimation =
    " Imported in modelling mode: the scene left animation mode. Tick Animate to go back.";

// One item of the Import menu.
struct FormatItem {
    const char* name;     // the item's control name
    const char* caption;  // its menu text
    int32_t type;         // the file type
};
// The export formats (the Export menu's in menu order) and the Import
// menu's items in menu order.
const std::deque<program::ExportFormat>& ExportItems();
const std::vector<FormatItem>& ImportItems();

// The shared export command: the save dialog of the format, then its writer,
// or the OBJ writer and the converter. A file that cannot be written is told
// in a box (program::WriteOrSay); other errors reach the caller.
void ExportSceneToFormat(DocumentWindow& w, const std::string& format);
// The items with their own handling.
void ExportDirectX(DocumentWindow& w);
void ExportPOVRay(DocumentWindow& w);
void ExportRenderMan(DocumentWindow& w);
void ExportShockwave(DocumentWindow& w);
// An Import item by its control name. An import reads into the modelling
// geometry, so it leaves animation mode; the status strip then says so.
void ImportItem(DocumentWindow& w, const std::string& name);

// Fills the File menu's Export and Import submenus and connects their items.
void ConnectFormatCommands(DocumentWindow& w);

}  // namespace documents
