#include "shell/modMain.h"

#include <com/MessageText.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include "shell/frmTip.h"

#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include <program/ShellContext.h>
#include "FirstFrame.h"
#include "FullHome.h"
#include "documents/NewDocuments.h"
#include "shell/InstanceLock.h"
#include "shell/ModuleServices.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/modValidateSystem.h"

#include <ZintraViewport/Viewport.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Registry.h>
#include <win/Settings.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace modMain {

namespace {

frmMain* mainWindow = nullptr;
shell::ModuleServices* services = nullptr;
StartupHooks hooks;
std::unique_ptr<shell::InstanceLock> instanceLock;

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(program::modMain::kSource, std::forward<F>(step));
}

struct CrashFlag {
    const char* key;
    const char* question;
    int32_t mode;
};

constexpr const char* kDriverQuestion =
    " This may indicate a display adapter (video card) driver issue. Would you like to run "
    "Zintra in compatibility mode? Performance of some operations will be somewhat slower.";

const std::string kCompatibilityWarning =
    "Zintra will use compatibility mode. Installation of an updated display adapter (video card) "
    "driver may resolve this. Click the \"Compatibility Mode\" button on the Primary Toolbar once "
    "you have updated your display adapter driver.";

// Once, for the start's writes when it is up, else after the first write
// refused later: the box waits for the event loop, out of whatever step (on
// whichever thread) made the write.
void TellUnsavedSettings(const std::string& why) {
    const std::string text = kUnsavedSettings + why + ".";
    std::fprintf(stderr, "zintra: %s\n", text.c_str());
    QMetaObject::invokeMethod(
        qApp, [text] { win::MsgBox(text, win::vbExclamation); }, Qt::QueuedConnection);
}

// A write on the way out of a failed start: a refusal changes nothing then.
template <class F>
void ResumeOrIgnore(F&& write) {
    try {
        write();
    } catch (const std::exception&) {
    }
}

// Once for each settings file found not written whole, as the store sets
// it aside: like the refusal, the box waits for the event loop.
void TellDamagedSettings(const std::string& words) {
    std::fprintf(stderr, "zintra: %s\n", words.c_str());
    QMetaObject::invokeMethod(
        qApp, [words] { win::MsgBox(words, win::vbExclamation); }, Qt::QueuedConnection);
}

}  // namespace

frmMain* MainWindow() {
    return mainWindow;
}
void SetMainWindow(frmMain* window) {
    mainWindow = window;
    documents::SetProgramSession(window ? &window->Documents() : nullptr);
}

shell::ModuleServices* Services() {
    return services;
}
void SetServices(shell::ModuleServices* s) {
    services = s;
}

void SetStartupHooks(StartupHooks h) {
    hooks = std::move(h);
}

namespace {

QString CacheFolder() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QDir::homePath() + "/.cache" : cache;
}

std::string TempFolderPath() {
    return (CacheFolder() + "/zintra-" + QString::number(getuid())).toStdString();
}

bool startFailed = false;

// The start refused for want of room in the working folder: said in a box
// and on the error output, the program to end with a failure.
void EndForWantOfRoom(const std::string& folder) {
    const std::string words = shell::FullHomeWords(folder, shell::FreeRoom(folder));
    std::fprintf(stderr, "zintra: %s\n", words.c_str());
    win::MsgBox(words, win::vbCritical);
    startFailed = true;
}

}  // namespace

bool StartFailed() {
    return startFailed;
}

std::string PrepareTempFolder(std::string* error) {
    const QString cache = CacheFolder();
    std::string folder = TempFolderPath();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    if (!win::MakeFolder(cache.toStdString()))
        return fail("The cache folder " + com::DisplayPath(cache.toStdString()) +
                    " cannot be made.");
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("The temporary folder " + com::DisplayPath(folder) +
                    " cannot be made: " + std::strerror(errno) + ".");
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return fail("The temporary folder cannot be read.");
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return fail("The temporary folder " + com::DisplayPath(folder) +
                    " is not a folder of its own.");
    if (st.st_uid != getuid())
        return fail("The temporary folder " + com::DisplayPath(folder) +
                    " belongs to another user.");
    if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return fail("The temporary folder's permissions cannot be set.");
    return folder;
}

void ReleaseInstanceLock() {
    instanceLock.reset();
}

void CheckCrashFlags() {
    static const CrashFlag flags[] = {
        {"LoadComplete",
         "Zintra failed to run on its last attempt. Would you like to run Zintra in "
         "compatibility mode?",
         2},
        {"OperationComplete", "Zintra failed to complete an operation.", 1},
        {"TextureSelectionComplete", "Zintra failed to complete a texture selection.", 1},
        {"ObjectPropertiesComplete", "Zintra failed to complete an object properties request.", 1},
        {"SkeletalComplete", "Zintra failed to complete a skin attach request.", 1},
    };
    for (const CrashFlag& f : flags) {
        // A flag that is no number reads as its default: a damaged store
        // must not keep the program from starting.
        if (program::GetAppNumber(f.key, 1.0) != 0.0) continue;
        std::string question = f.question;
        if (f.mode == 1) question += kDriverQuestion;
        if (win::MsgBox(question, win::vbYesNo) == win::vbYes) {
            std::string text = kCompatibilityWarning;
            if (f.mode == 2)
                text +=
                    "\r\rWhile in compatibility mode the following features will be either "
                    "restricted or disabled:\r\rBackground Image\rSnapshot\rRecord\rUnWrap";
            win::MsgBox(text, win::vbExclamation);
            // The section goes back to its defaults, but the pointer to the
            // crashed run's recovery file is kept.
            std::string recovery = program::GetAppSetting("RecoveryFile");
            try {
                win::DeleteSetting(util::kSettingsApp, util::kSectionApplication);
            } catch (const com::Error&) {
            }
            if (!recovery.empty()) program::SaveAppSetting("RecoveryFile", recovery);
            program::SaveAppSetting(ValidationKey(), "1");
            program::SaveAppSetting("CompatibilityMode", f.mode == 2 ? "2" : "1");
        }
        return;
    }
}

bool ValidateSystem() {
    return modValidateSystem::ValidateSystem();
}

std::string ResolveCommandLineFile(const std::string& commandLine,
                                   const std::string& currentFolder) {
    // By the line's own bytes: a name that is no UTF-8 (Latin-1 from an older
    // system, or handed over by a file manager) names that file, not another.
    const size_t first = commandLine.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return {};
    std::string path =
        commandLine.substr(first, commandLine.find_last_not_of(" \t\n\v\f\r") + 1 - first);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (path.empty()) return {};
    if (path.front() != '/') path = currentFolder + "/" + path;
    path = std::filesystem::path(path).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1);
    const std::string pattern = path.substr(slash + 1);
    for (const std::string& name : win::ListFiles(folder, pattern))
        if (name.empty() || name[0] != '.') return folder + name;
    // A plain name that is missing stays named, so that opening it says the
    // file was not found instead of quietly starting a new scene.
    if (!pattern.empty() && pattern.find_first_of("*?") == std::string::npos)
        return folder + pattern;
    return folder;
}

void UseChosenDevice() {
    ZintraViewport::SetProgramDevice(
        program::GetAppSetting("Direct3DDeviceGUID", "IID_IDirect3DHALDevice"));
}

bool Main(const std::string& commandLine) {
    win::TellRegStoreDamage(TellDamagedSettings);
    startFailed = false;
    // First: a start that cannot hold its scene makes no folder, takes no
    // lock, writes no flag and asks nothing, a crashed run's copy included.
    if (const intmax_t free = shell::FreeRoom(TempFolderPath());
        free >= 0 && uintmax_t(free) < shell::kStartRoom) {
        EndForWantOfRoom(TempFolderPath());
        return false;
    }
    // Everything the program writes for itself goes to a folder that only
    // this user can reach.
    std::string why;
    std::string temp = PrepareTempFolder(&why);
    if (temp.empty()) {
        win::MsgBox(why, win::vbCritical);
        return false;
    }
    win::SetTempFolder(temp);

    const std::string lockFile = temp + "/zintra.lock";
    // This process holds it already: a second descriptor on the file, once
    // closed, would drop its lock.
    bool held = instanceLock && instanceLock->File() == lockFile;
    std::unique_ptr<shell::InstanceLock> lock;
    if (!held) lock = shell::InstanceLock::Take(lockFile, &held, &why);
    if (held) {
        // On top: the other start's main window may map after it.
        win::MsgBox(kAlreadyRunning, win::vbCritical | win::vbSystemModal);
        return false;
    }
    // A folder that takes no lock keeps no start out: the box would be
    // untrue. The user is told, since nothing guards this start.
    if (!lock) {
        std::fprintf(stderr, "zintra: the lock %s cannot be taken (%s); starting without it\n",
                     lockFile.c_str(), why.c_str());
        win::MsgBox(
            kNoInstanceLock + com::DisplayPath(lockFile) + ": " + why + ". " + kNoInstanceGuard,
            win::vbExclamation);
    }
    instanceLock = std::move(lock);

    // A settings folder that takes no write keeps the program's writes in
    // memory (the settings store does): it works on what it read and wrote,
    // and says so once it is up.
    Trapped([] { CheckCrashFlags(); });
    Trapped([] { program::SaveAppSetting("LoadComplete", "0"); });
    bool valid =
        Trapped([] { return hooks.validateSystem ? hooks.validateSystem() : ValidateSystem(); });
    if (!valid) {
        ReleaseInstanceLock();
        return false;
    }
    shell::StartupFacts startup;
    Trapped([&] { startup.compatibilityMode = program::GetAppLong("CompatibilityMode", 0); });
    // Every view the program makes from here on draws with the chosen device.
    Trapped([] { UseChosenDevice(); });
    // The current folder never changes: the path is made absolute first.
    Trapped([&] {
        std::error_code ignored;
        startup.commandLineFile =
            ResolveCommandLineFile(commandLine, std::filesystem::current_path(ignored).string());
    });
    startup.firstRegistration = Trapped([] { return RegisterFileTypes(); });

    auto splash = std::make_unique<frmSplash>();
    splash->show();
    splash->repaint();
    auto sceneGraph = com::New<ZintraSG::ZintraSceneGraph>();
    Trapped([&] { AddApplicationSearchPaths(*sceneGraph); });

    auto* window = new frmMain(splash.get(), std::move(startup), std::move(sceneGraph));
    // What the window installed for the module's procedures, its start-up
    // steps with them.
    shell::ModuleServices& installed = *Services();
    // The views are drawn once, below, with the settings applied: each
    // setting the window applies on its way there would draw them all again
    // before the window first paints.
    try {
        installed.start();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const com::Error*>(&e);
        // The disk filled meanwhile: no display adapter failed, and this start
        // leaves neither its copy nor the flag of a failed one behind.
        if (error && shell::IsFullDisk(*error)) {
            // A recovered document lives in the working copy alone: it stays,
            // to be offered again at the next start.
            documents::DocumentSession& session = window->Documents();
            if (!session.Changed()) {
                session.DeleteWorkingCopy();
                ResumeOrIgnore([] { program::SaveAppSetting("RecoveryFile", ""); });
            }
            DeleteTempFiles();
            ResumeOrIgnore([] { program::SaveAppSetting("LoadComplete", "1"); });
            ReleaseInstanceLock();
            splash.reset();
            EndForWantOfRoom(temp);
            return false;
        }
        // What failed follows (a file that could not be written, and why).
        com::Raise(kFatalStartError, program::modMain::kSource,
                   std::string(kFatalStartText) + " " + (error ? error->Description() : e.what()));
    }
    splash.reset();
    installed.ready(
        [window] { Trapped([window] { window->Documents().LoadApplicationSettings(); }); });
    Trapped([] { RenderViews(true); });
    if (hooks.firstRendered) hooks.firstRendered();
    // The window is drawn now; what follows shows nothing in it and is done
    // before the user's first input reaches it.
    shell::ShowFirstFrame(*window, std::chrono::milliseconds(500));
    // Like the new scene, the clipboard document is a copy of a kept one.
    Trapped([&installed] {
        installed.clipboard().Document().Create([](const std::string& path, int32_t type) {
            documents::MakeNewDocument(path, type, documents::KeptDocumentsFolder());
        });
    });
    if (program::GetAppNumber("TipOfTheDay", 1.0) == 1.0) {
        if (hooks.showTip)
            hooks.showTip();
        else
            Trapped([&] { shell::frmTip(window).exec(); });
    }
    Trapped([] { program::SaveAppSetting("LoadComplete", "1"); });
    win::TellSettingsRefusal(TellUnsavedSettings);
    if (hooks.mainWindowShown) hooks.mainWindowShown(*window);
    return true;
}

void ShutDown(documents::DocumentSession& session) {
    Trapped([] {
        if (mainWindow && services) services->closeScene();
    });
    session.DeleteWorkingCopy();
    Trapped([] {
        if (mainWindow && services) services->clipboard().Document().Close();
        modGenerallyUseful::CloseHelp();
    });
    DeleteTempFiles();
    ReleaseInstanceLock();
}

void DeleteTempFiles() {
    // Only the program's own temp folder, and only names with its prefix.
    std::string folder = win::TempFolder();
    for (const std::string& name : win::ListFiles(folder, "~ZTR*"))
        win::DeleteFile(win::JoinPath(folder, name));
}

}  // namespace modMain
