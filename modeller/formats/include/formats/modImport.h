// File > Import: the open dialog of one file type, then the dispatcher,
// which brings the file into the open scene by one of three roads: a reader
// of ours (raw, NFF, OBJ into a new import group; BVH builds its own), the converter
// (3D Studio, trueSpace, DXF, LightWave) through a temporary OBJ file, or
// the DirectX split into groups and meshes.
//
// A reader reads and checks the whole file before the scene is touched, so
// a damaged file changes nothing: whatever a reader raises is a refusal,
// shown with its reason, and the program goes on. A valid raw or NFF file
// without objects leaves its empty import group; an OBJ file (or converted
// model) without faces is refused. Temporary files live in a private folder of the
// import that is gone when it ends. The progress ends on every path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modImport {

inline constexpr const char* kFailureMessage =
    "This file did not import properly. It may be that it is not saved in Windows text format. "
    "Open the file in a text editor such as Wordpad and resave it to convert it to Windows text "
    "format.";
inline constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";
inline constexpr const char* kFileFormatInvalid = "File Format Invalid.";
inline constexpr const char* kOptimizeQuestion =
    "Optimize the imported object? In some circumstances this can result in incorrect texture "
    "mapping.";

// What the dispatcher asks of the program around the readers.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    virtual scene::clsSceneDataBase* Scene() = 0;
    virtual scene::HierarchyTree* Tree() = 0;
    virtual void SetSceneChanged() = 0;
    // Before the dialog's file is read: the Select tool.
    virtual void SelectEditTool() = 0;
    // Modelling mode (the Animate box unticked).
    virtual void EnterModellingMode() = 0;
    // The closing steps: snap mode to the views, the slider at the start,
    // the display mode to every mesh. `changed` false: nothing came in, and
    // the slider stays where the undo steps were taken.
    virtual void FinishImport(bool changed) = 0;
    // After the import: no undo or redo, the views drawn again.
    virtual void ClearUndoAndRender() = 0;

    // What the motion import asks of the program beside the scene. The
    // scene's key rate and length and the time slider are the program's
    // (documents::modMain::SceneProperties, documents::modMain::TimeSlider); the host shows them.
    virtual void RenderViews() = 0;
    // Lets waiting window messages run, so that a Cancel can take effect.
    virtual void HandleMessages() = 0;
    // The key rate and length into the scene's Properties row.
    virtual void SaveSceneProperties() = 0;
    // The scene shown at the slider's time after its Value changed.
    virtual void MoveToSliderTime() = 0;
    // 0 modelling, 1 animation mode.
    virtual int32_t ProgramMode() = 0;
    virtual void SetProgramMode(int32_t mode) = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    // The owner of the motion import's windows.
    virtual QWidget* Window() = 0;
};

// The file types of the Import menu (1 to 14, 7 unused) this program reads.
bool Reads(int32_t type);

// The open dialog filtered to the type until a file of its extension is
// chosen (Cancel: nothing happens), then ImportFile; the undo stacks are
// emptied unless nothing came in. The RecoveryFile setting is empty
// only while the file is read.
void ShowImportDialog(int32_t type, ImportHost& host);

// Brings the file into the open scene by its extension (one of the types').
// False when the file was refused (its reason shown) or its key-frame
// question cancelled: the scene and its document are as they were.
bool ImportFile(const std::string& fileName, ImportHost& host);

}  // namespace formats::modImport
