// The modeller's start-up and shutdown, its program-wide state, the program
// folders and outside-program look-ups, and the desktop registration of its
// document types.
//
// Procedures trap their errors the module way (util::Trapped with the
// source "modMain"): a resumable error re-runs its step once, anything else
// is raised again to the caller.
#pragma once

#include <program/OutsidePrograms.h>
#include <program/ProgramState.h>
#include "shell/Version.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Ref.h>
#include <win/Registry.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class frmMain;
namespace documents {
class DocumentSession;
}
namespace shell {
struct ModuleServices;
}

namespace modMain {

inline constexpr const char* kAlreadyRunning =
    "Zintra is already running. Only one copy of Zintra can be run at a time.";
// Said once when the settings folder takes no write (at start, or at the
// first write refused later), followed by the folder and the system's
// reason.
// Said at each start that cannot take the single-instance lock, followed by
// the lock's path, the system's reason and kNoInstanceGuard.
inline constexpr const char* kNoInstanceLock = "Zintra cannot take its single-instance lock ";
inline constexpr const char* kNoInstanceGuard =
    "Another copy of Zintra started meanwhile is not kept out: each copy keeps its own unsaved "
    "document, and a later start offers it for recovery only once that copy has ended.";
inline constexpr const char* kUnsavedSettings = "Zintra cannot save its settings in ";
inline constexpr int32_t kFatalStartError = static_cast<int32_t>(0x80040001);
inline constexpr const char* kFatalStartText =
    "Unable to Configure DirectX. Please ensure that the most recent version of DirectX is "
    "installed, and that your Video Card drivers are up to date.";

// The program-wide state is program/ProgramState.h's.

// The one main window while it exists.
frmMain* MainWindow();
void SetMainWindow(frmMain* window);
// The main window's services the module's procedures work on
// (shell/ModuleServices.h), installed by the window while it lives; null
// without.
shell::ModuleServices* Services();
void SetServices(shell::ModuleServices* services);

// The version and its validation key are shell/Version.h's.

// What tests and the benchmark put in place of the interactive pieces.
struct StartupHooks {
    std::function<bool()> validateSystem;           // default: ValidateSystem()
    std::function<void()> showTip;                  // default: the tip of the day dialog
    std::function<void()> firstRendered;            // the end of the first render
    std::function<void(frmMain&)> mainWindowShown;  // at the end of the start-up
};
void SetStartupHooks(StartupHooks hooks);

// Runs the start-up. True when the main window is up and the caller should
// run the event loop; false when the program ends here (another instance,
// a refused system). Raises the fatal start error when the window fails.
bool Main(const std::string& commandLine);
// Whether the last Main ended the program because the start failed (its
// working folder's disk full, said in a box): the program ends with a
// failure.
bool StartFailed();
// Closes the program's documents; the session's working copy is deleted.
void ShutDown(documents::DocumentSession& session);
void DeleteTempFiles();
// Renders every edit view once the views are ready (nothing before).
void RenderViews(bool correctTranslucency);
// Gives every view of the program, and every view made later, the device
// stored in the settings.
void UseChosenDevice();

// Ends this instance's claim on the single-instance lock (ShutDown does it).
void ReleaseInstanceLock();

// ---- pieces of the start-up ----
// The per-user temp folder (0700) in the user's cache folder, made if needed;
// empty with a reason when it is a link or another user's.
std::string PrepareTempFolder(std::string* error);
// The crash-flag check and its compatibility question.
void CheckCrashFlags();
// The system validation (modValidateSystem): a stored flag skips it.
bool ValidateSystem();
// The command line as one path, made absolute against `currentFolder`: its
// folder followed by the first regular, not hidden file that matches its
// name (wildcards allowed); a name without wildcards that matches nothing
// stays as given, and a pattern that matches nothing leaves the folder alone.
std::string ResolveCommandLineFile(const std::string& commandLine,
                                   const std::string& currentFolder);

// ---- program folders and outside programs ----
// The program's texture folders on the graph's search path.
void AddApplicationSearchPaths(ZintraSG::ZintraSceneGraph& sceneGraph);
// The outside programs are program/OutsidePrograms.h's.

// ---- document types on the desktop ----
struct DocumentType {
    const char* extension;  // ".ztr"
    const char* mimeType;   // "application/x-zintra-scene"
    const char* description;
    const char* icon;  // icon name, also the file name under the data folder's icons
};
const DocumentType* DocumentTypes();  // five, scene first
inline constexpr int kDocumentTypeCount = 5;
// The desktop entry and the shared-mime-info package under $XDG_DATA_HOME
// (~/.local/share): a missing entry, or one that runs another program,
// rewrites all five types; otherwise only a missing type is written back.
// True when the scene type was written.
bool RegisterFileTypes();
// The data folder the registration writes under.
std::string DataHome();

}  // namespace modMain

// The edit tools and the views' edit settings (shell::EditTools,
// frmMainViewSettings.cpp), over the installed services. They read and write
// the program mode (frmMain::lngMode), the current tool's tag
// (modes::ModesState::currentEditTool), the alternate-selection mode (the views'
// state's and the view handlers' copy), the mouse style and the snap mode
// (ApplicationSettings: MouseButtonMode, SnapToMode), whether the views
// exist (the view handlers' blnViewsInitialized) and whether rendering is on
// (frmMain::ViewsReady).
namespace modMain {

// Applies the current tool's tag to the edit band and every view, then renders.
// A missing or unreadable cursor file raises to the caller.
void ApplyEditTool();
// Brings the edit band and every view's lngLastModeAlternate into line
// with the alternate-selection mode.
void ApplyAlternateSelectionMode();
// Shows or hides the move, scale and rotate controls in every view; a call
// with the values given last does nothing.
void SetEditControls(bool move, bool scale, bool rotate);
// The view of the last state change rebuilds its highlight, or recomputes
// the active selection's coordinate data.
void RefreshBoundingBox(bool fast);
void UpdateEditCoordinateData();
void ApplyMouseButtonMode();
// Every view back to walking for mouse and navigation controls.
void StopNavigation();

}  // namespace modMain
