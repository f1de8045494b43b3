// The modeller's start-up and shutdown, its program-wide state, the program
// folders and outside-program look-ups, and the desktop registration of its
// document types.
//
// Procedures trap their errors the module way (zutil::Trapped with the
// source "modMain"): a resumable error re-runs its step once, anything else
// is raised again to the caller.
#pragma once

#include <ZintraSceneGraph.h>
#include <com/Ref.h>
#include <win/Registry.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class frmMain;

namespace modMain {

inline constexpr const char* kSource = "modMain";
inline constexpr int kMajor = 6, kMinor = 0, kRevision = 1;

inline constexpr const char* kAlreadyRunning =
    "Zintra is already running. Only one copy of Zintra can be run at a time.";
inline constexpr int32_t kFatalStartError = static_cast<int32_t>(0x80040001);
inline constexpr const char* kFatalStartText =
    "Unable to Configure DirectX. Please ensure that the most recent version of DirectX is "
    "installed, and that your Video Card drivers are up to date.";

// ---- program-wide state ----
extern int32_t lngVersionNumber;
extern std::string strVersion;
extern int32_t lngCompatibilityMode;
extern std::string strCommandLineFile;
extern bool blnViewsReady;
extern bool blnMainWindowReady;
extern bool FirstRegistrationFlag;
extern std::string strHelpFile;
extern std::string strWorkingCopyFile;                 // the open scene's working copy
extern std::string strClipboardDocument;               // the clipboard document's file
com::Ref<ZintraSG::ZintraSceneGraph>& csSceneGraph();  // made on first use
void ReleaseSceneGraph();

// The one main window while it exists.
frmMain* MainWindow();
void SetMainWindow(frmMain* window);

// major * 100 + minor * 10 + revision in 16-bit arithmetic.
int32_t VersionNumber(int major, int minor, int revision);
// The key of the per-version validation flag ("601ValidSystem"). The system
// validation and the compatibility question both write it through here.
std::string ValidationKey();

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
void ShutDown();
void DeleteTempFiles();
// Renders every edit view once the views are ready (nothing before).
void RenderViews(bool correctTranslucency);
// Reads the settings record and brings the main window in line with it.
void LoadApplicationSettings();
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
// name (wildcards allowed); the folder alone when none does.
std::string ResolveCommandLineFile(const std::string& commandLine,
                                   const std::string& currentFolder);
// The clipboard document: an empty scene document in the temp folder.
void CreateClipboardDocument();
void CloseClipboardDocument();

// ---- program folders and outside programs ----
void AddApplicationSearchPaths();
// The text between the first two double quotes when it has three characters
// or more; else "".
std::string FirstQuotedText(std::string_view value);
// The POV-Ray program from its registered open command.
std::string PovRayPathFromCommand(std::string_view value);
std::string GetPOVRayPath();
std::string GetTrainSimulatorPath();
// The default (empty name) or named value of a key as text; false and ""
// when the key or value cannot be read or is longer than 1024 bytes.
bool QueryValue(win::Hive root, const std::string& key, const std::string& valueName,
                std::string& text);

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
void RegisterFileTypes();
// The data folder the registration writes under.
std::string DataHome();

}  // namespace modMain
