/*
 * Raytraces the first enabled perspective view and shows the finished picture in that view. A
 * hook, when set, replaces the whole run. Otherwise the renderer chosen in the settings must be
 * found, with the user's help if needed, before a view is picked and the undo stacks are cleared.
 * While the raytrace runs, the clock is marked as recording, and a guard object takes the mark
 * back and closes the progress display however the run ends.
 */
#include "shell/ViewRaytrace.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <animation/Clock.h>
#include <animation/RaytraceScene.h>
#include <com/Error.h>
#include <documents/DocumentWindow.h>
#include <editviews/frmViewMulti.h>
#include <program/ApplicationSettings.h>
#include <program/OutsidePrograms.h>
#include <program/SettingValues.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {

constexpr const char* kPovRaySite = "https://www.povray.org/download/";
constexpr const char* kRenderManSite = "https://www.renderman.pixar.com/";

}  // namespace

ViewRaytrace::ViewRaytrace(documents::DocumentWindow& window, animation::Clock& clock,
                           std::function<frmViewMulti*()> views,
                           std::function<const std::function<void()>&()> hook)
    : window_(window), clock_(clock), views_(std::move(views)), hook_(std::move(hook)) {}

// Returns true only when a renderer is ready to use. Setting 0 looks for POVRay; any other value
// takes the RenderMan path, where the user may pick a program by hand. Declining a question or
// cancelling the file dialog returns false, and so does agreeing to visit a web site, since
// nothing is installed yet at that point.
bool ViewRaytrace::CheckRaytracerAvailable() {
    auto& settings = program::ApplicationSettings();
    if (settings.RaytraceRenderer == 0) {
        if (!program::modMain::GetPOVRayPath().empty()) {
            modWarn::ShowTip(
                "Please ensure that you have POVRay 3.5 or higher installed. Also ensure that the "
                "'Script I/O Restrictions' on POVRay's 'Options' menu is set to 'No Restrictions'",
                "POVRayConfiguration", &window_);
            return true;
        }
        if (win::MsgBox("POVRay was not found. Zintra requires POVRay version 3.5 or higher. "
                        "Would you like to visit the POVRay web site for this free download?",
                        win::vbYesNo) == win::vbYes)
            QDesktopServices::openUrl(QUrl(kPovRaySite));
        return false;
    }
    std::string location;
    try {
        // A location that can't be resolved raises an error. It is swallowed so that the location
        // stays empty and the questions below follow.
        location = modFile::ResolveApplicationPath(settings.RenderManLocation);
    } catch (const com::Error&) {
    }
    if (!location.empty()) return true;
    if (win::MsgBox("A RenderMan compatible renderer was not found. Is there one currently "
                    "installed on your system?",
                    win::vbYesNo) == win::vbNo) {
        if (win::MsgBox("Would you like to visit the Exluna web site to download their free "
                        "Renderman compatible Blue Moon Rendering tools?",
                        win::vbYesNo) == win::vbYes)
            QDesktopServices::openUrl(QUrl(kRenderManSite));
        return false;
    }
    if (win::MsgBox("Would you like to select your RenderMan compatible renderer?", win::vbYesNo) ==
        win::vbNo)
        return false;
    // Opens in /usr/bin without changing the process folder; any executable
    // file is a program here.
    win::FileDialogRequest request;
    request.filter = "RenderMan Compatible Renderer (*)|*";
    request.initialFolder = "/usr/bin";
    request.flags = 0x1004;
    // Asks again until the user picks an executable file or cancels. The choice is stored both in
    // the live settings and in the saved ones, so this run and later ones find it.
    for (;;) {
        const std::string chosen = win::ShowOpen(request);
        if (chosen.empty()) return false;
        const QFileInfo file(QString::fromStdString(chosen));
        if (file.isFile() && file.isExecutable()) {
            settings.RenderManLocation = chosen;
            program::SaveAppSetting("RenderManLocation", chosen);
            return true;
        }
        win::MsgBox("File Type not Correct.", win::vbExclamation);
        // The dialog opens again with the refused file filled in.
        request.fileName = chosen;
    }
}

void ViewRaytrace::RaytraceView() {
    // The hook is tested before the renderer check, so a hooked run asks the user nothing.
    if (const std::function<void()>& hook = hook_()) {
        hook();
        return;
    }
    if (!CheckRaytracerAvailable()) return;
    ZintraEditport::Editport* view = nullptr;
    int32_t index = 0;
    // Takes the first match in view order: if view 0 isn't perspective, view 1 is perspective but
    // disabled and view 2 is an enabled perspective view, index becomes 2.
    for (size_t i = 0; i < window_.plexeView.size(); ++i)
        if (window_.plexeView[i]->Enabled() && window_.plexeView[i]->ProjectionType() == 0) {
            view = window_.plexeView[i];
            index = static_cast<int32_t>(i);
            break;
        }
    if (!view) {
        win::MsgBox(
            "No perspective view was found. Please select a perspective view of your scene.",
            win::vbExclamation);
        return;
    }
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    window_.ClearUndoStacks();
    clock_.Record().blnRecording = true;
    // Set up right after the recording mark, so each later way out of the method, by return or by
    // error, clears it. The destructor catches errors from the progress calls, because one leaving
    // a destructor during unwinding would end the program, and the mark is cleared even then.
    struct Done {
        animation::Clock& clock;
        ~Done() {
            try {
                modProgress::StepProgress(false);
                modProgress::EndProgress();
            } catch (const com::Error&) {
            }
            clock.Record().blnRecording = false;
        }
    } done{clock_};
    const QSize size = views_()->ViewWidget(index).size();
    // Focal blur applies only when the view looks through the animation camera. The count is
    // tested before Item(1), so a scene without cameras is never asked for one.
    const bool focalBlur = view->UseAnimationCamera() && scene->colCameras().Count() > 0 &&
                           scene->colCameras().Item(1)->blnRaytraceFocalBlur;
    modProgress::StartProgress("Raytrace", 1, false);
    animation::RaytracePicture raytraced;
    try {
        raytraced = animation::RaytraceScene(scene->rmfScene(), view->Camera(), view->FieldOfView(),
                                             focalBlur, size.width(), size.height(), 0, true, index,
                                             nullptr, false, nullptr);
    } catch (const com::Error&) {
        // The raytrace ends; the program goes on.
        win::MsgBox(
            "An error occurred while raytracing. Restarting your system may resolve this problem.",
            win::vbCritical);
        return;
    }
    // A raytrace that reports failure without an error leaves the view's present image alone.
    if (!raytraced.failed) view->DisplayPreRenderedImage(raytraced.picture);
}

}  // namespace shell
