// The play and record loop as the animation bands start it: the animation
// feature's host over the window's services, with the recording's picture
// and frame output. Also the Record and Snapshot commands around it.
#include "shell/AnimationBands.h"

#include <animation/Clock.h>
#include <animation/FrameOutput.h>
#include <animation/PlayLoop.h>
#include <animation/RaytraceScene.h>
#include <animation/SceneLoop.h>
#include <animation/frmAnimate.h>
#include <animation/frmRecordOptions.h>
#include <animation/modFilters.h>
#include <com/MessageText.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <media/AviWriter.h>
#include <program/ApplicationSettings.h>
#include <program/OutsidePrograms.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Modal.h>
#include <win/Prompt.h>

#include <QAction>

#include <filesystem>
#include <memory>

namespace shell {

namespace {

// Shown when a recording fails without an error description of its own.
constexpr const char* kOpenFailed = "Unable to configure compressor.";

}  // namespace

// Plain playback: no picture to draw into and an empty frame writer.
bool AnimationBands::Play(int32_t mode) {
    return Play(mode, nullptr, {});
}

// Turns the record settings into a loop host and runs the clock under an error trap. The result is
// false when the run ended in an error, which callers treat as already reported. Size, raytrace
// flag and look are read once here, so changing them during the loop has no effect on this run.
bool AnimationBands::Play(int32_t mode, QImage* picture,
                          std::function<void(int32_t, int32_t)> writeFrame) {
    const auto& settings = program::ApplicationSettings();
    animation::LoopPicture out;
    out.picture = picture;
    out.width = clock_.Record().lngRecordWidth;
    out.height = clock_.Record().lngRecordHeight;
    out.raytrace = clock_.Record().blnRecordRaytrace;
    out.look.backColor = documents::modMain::SceneProperties().BackgroundColor;
    if (settings.RenderImage)
        out.look.backgroundImage = documents::modMain::SceneProperties().BackgroundImage;
    out.look.twoSidedFaces = settings.TwoSidedFaces != 0;
    out.look.antiAlias = clock_.Record().lngRecordAntiAlias;
    out.look.exposeSurface = steps_.compatibilityMode() != 2;
    // Unlike the values above, this is asked for live, so the loop sees the flag being cleared
    // while it runs.
    out.recording = [this] { return clock_.Record().blnRecording; };
    animation::SceneLoop host(
        clock_, *this, views_, window_.Documents(), commands_, settings,
        [this] { return Caption(); }, std::move(out), steps_.loopClock());
    host.writeFrame = std::move(writeFrame);
    animation::LoopOptions options;
    // A rate of zero or less falls back to 15 frames per second.
    options.fps = clock_.Record().lngRecordFPS > 0 ? clock_.Record().lngRecordFPS : 15;
    // Motion blur runs the loop at eight times the frame rate while options.fps keeps the plain
    // one: at 15 fps the rate is 120. It applies to kRecord only, so previews and snapshots keep
    // the plain rate.
    options.rate = mode == animation::kRecord && clock_.Record().blnRecordMotionBlur
                       ? options.fps * 8
                       : options.fps;
    return util::TrappedEvent(Caption(), [&] { clock_.Run(mode, host, options); });
}

namespace {
// Declared ahead because RecordAnimation uses it before its definition further down.
std::string AskTarget(win::FileDialogRequest request);

// The stored filter layers over a recorded picture, without a progress window.
std::function<void(QImage&)> RecordFilter() {
    // The filter path is looked up once, when the function is made, so one recording uses the same
    // path for each of its frames.
    return [path = modFilters::StoredFilterPath()](QImage& picture) {
        modFilters::ApplyFilterLayers(picture, path, false);
    };
}

constexpr const char* kRaytraceFailed =
    "An error occurred while raytracing. Restarting your system may resolve this problem.";

// The animation camera's view raytraced into the recording picture; false
// when the raytrace failed (nothing is then taken from it).
bool RaytraceFrame(scene::clsSceneDataBase* scene, const animation::RecordSettings& settings,
                   animation::frmRecord& record) {
    // Without a scene or a camera there is nothing to raytrace, and the caller reports this like a
    // failed raytrace. The camera taken is item 1 of the collection.
    if (!scene || scene->colCameras().Count() == 0) return false;
    try {
        auto camera = scene->colCameras().Item(1);
        const animation::RaytracePicture raytraced = animation::RaytraceScene(
            scene->rmfScene(), scene->SceneCameraGroup(), camera->sngFieldOfView,
            camera->blnRaytraceFocalBlur, settings.lngRecordWidth, settings.lngRecordHeight,
            settings.lngRecordAntiAlias, false, 0, &record, false, nullptr);
        if (raytraced.failed || raytraced.picture.isNull()) return false;
        // Assigns into the window's existing picture object, so the pointer given to Play and the
        // reference held by FrameOutput stay valid.
        record.picRecord() = raytraced.picture.convertToFormat(QImage::Format_RGB32);
        return true;
    } catch (const com::Error&) {
        // Only com::Error becomes a plain false here; other exceptions pass on to the caller.
        return false;
    }
}
}  // namespace

// Asks for options and a target, opens the output, then lets Play drive the loop while the
// callback writes each frame. Errors inside the callback are kept in local flags and reported
// after the loop has ended and the window is hidden.
void AnimationBands::RecordAnimation() {
    modWarn::ShowTip(
        "Videos are recorded using the animation camera. To adjust the animation camera's view, "
        "right-click on the grid and select \"Camera->Animation\"",
        "Record", nullptr);
    // Information only: the command carries on whatever the mode.
    if (steps_.compatibilityMode() == 2)
        win::MsgBox(
            "This feature is restricted because Zintra is running in compatibility mode. You may "
            "still record using raytracing.",
            win::vbInformation);
    window_.ClearUndoStacks();
    // Cleared before the dialog, so that a cancel left over from an earlier command does not end
    // this one.
    clock_.Record().blnRecordCancel = false;
    // A supplied function can stand in for the options dialog; it reports a cancel through the
    // same blnRecordCancel flag.
    if (const auto show = steps_.showRecordOptions())
        show();
    else
        ShowRecordOptions(false);
    if (clock_.Record().blnRecordCancel) return;
    // Sizes and rate must be positive before a window or video file is made from them; otherwise
    // the command ends without a message.
    if (clock_.Record().lngRecordWidth <= 0 || clock_.Record().lngRecordHeight <= 0 ||
        clock_.Record().lngRecordFPS <= 0)
        return;

    win::FileDialogRequest request;
    // The default extension is in capitals because AskTarget compares it with the upper-cased
    // extension of the chosen name.
    request.filter = clock_.Record().blnRecordSaveAsImages ? "Windows Bitmap (*.BMP)|*.BMP"
                                                           : "AVI Animation (*.AVI)|*.AVI";
    request.defaultExt = clock_.Record().blnRecordSaveAsImages ? "BMP" : "AVI";
    request.flags = 34822;
    const std::string target = AskTarget(request);
    if (target.empty()) return;  // cancelled

    animation::frmRecord record([this] { window_.StopAnimation(); });
    record.SizeTo(clock_.Record().lngRecordWidth, clock_.Record().lngRecordHeight);
    std::unique_ptr<media::AviWriter> avi;
    if (!clock_.Record().blnRecordSaveAsImages) {
        std::string error;
        // Opened before the record window is shown, so a failure here needs only its message and
        // no tidying up.
        avi = media::AviWriter::open(target, clock_.Record().lngRecordWidth,
                                     clock_.Record().lngRecordHeight, clock_.Record().lngRecordFPS,
                                     error);
        if (!avi) {
            win::MsgBox(error);
            return;
        }
    }
    // Whatever way the recording ends, the window goes; a file that is not
    // complete is dropped, and what stood under the name stays.
    struct Finish {
        // Declared after record and avi, so it is destroyed before them and its references are
        // still valid. It also runs after a successful close(), so the code counts on discard()
        // leaving a closed file in place.
        animation::RecordSettings& settings;
        animation::frmRecord& record;
        std::unique_ptr<media::AviWriter>& avi;
        ~Finish() {
            record.hide();
            settings.blnRecording = false;
            if (avi) avi->discard();
        }
    } finish{clock_.Record(), record, avi};
    // Must be set before Play, since the loop asks for this flag through out.recording.
    clock_.Record().blnRecording = true;
    record.ShowCentred();
    animation::RecordTarget out;
    // A borrowed pointer, null when saving as images. The writer is declared earlier than frames
    // and so outlives it.
    out.avi = avi.get();
    out.imageFile = target;
    out.motionBlur = clock_.Record().blnRecordMotionBlur;
    out.autoRepeat = AutoRepeat();
    animation::FrameOutput frames(record.picRecord(), out, RecordFilter());
    bool failed = false, raytraceFailed = false;
    std::string problem;
    // Called by the loop with the frame number and the total. With raytracing on, the raytraced
    // picture replaces the drawn one before WriteFrame takes it.
    const bool ran = Play(animation::kRecord, &record.picRecord(), [&](int32_t n, int32_t N) {
        if (clock_.Record().blnRecordRaytrace &&
            !RaytraceFrame(window_.Scene(), clock_.Record(), record)) {
            // No frame of a failed raytrace is written.
            raytraceFailed = true;
            // Stopping the loop does not make Play return false, so raytraceFailed carries the
            // reason out to the check below.
            window_.StopAnimation();
            return;
        }
        try {
            record.setWindowTitle(QString::fromStdString(frames.WriteFrame(n, N)));
            record.Refresh();
        } catch (const com::Error& e) {
            // Caught here so that the error does not reach the trap in Play: the text is kept and
            // shown once, after the loop.
            failed = true;
            window_.StopAnimation();
            problem = e.Description();
        }
    });
    // Done before the messages below, so that the record window is gone while they are open;
    // Finish repeats it on the early ways out.
    record.hide();
    clock_.Record().blnRecording = false;
    // The loop's own error has been reported: no word of completion.
    if (!ran) return;
    // Returns without closing the video, which leaves it for Finish to discard.
    if (raytraceFailed) {
        win::MsgBox(kRaytraceFailed, win::vbCritical);
        return;
    }
    // A recording the user stopped is complete with the frames it has.
    if (!failed && avi && !avi->close(problem)) failed = true;
    // Covers both a frame that could not be written and a video that could not be closed. After a
    // write error close() is not tried, so Finish drops the file.
    if (failed) {
        win::MsgBox(problem.empty() ? kOpenFailed : problem, win::vbExclamation);
        return;
    }
    win::MsgBox("Animation Recording Complete.");
    modFile::SaveFavouriteTextureFolder(target);
}

// The dialog edits a copy of the settings. This matters because the preview it can ask for puts
// its own size and flags into the shared settings; accepted choices are written over them
// afterwards.
void AnimationBands::ShowRecordOptions(bool snapshot) {
    animation::RecordSettings& r = clock_.Record();
    animation::RecordOptions o;
    o.width = r.lngRecordWidth;
    o.height = r.lngRecordHeight;
    o.antiAlias = r.lngRecordAntiAlias;
    o.fps = r.lngRecordFPS;
    o.raytrace = r.blnRecordRaytrace;
    o.saveAsImages = r.blnRecordSaveAsImages;
    o.motionBlur = r.blnRecordMotionBlur;
    // Raytracing counts as available when either of the two renderer locations is set.
    const bool raytracer = !program::modMain::GetPOVRayPath().empty() ||
                           !program::ApplicationSettings().RenderManLocation.empty();
    animation::frmRecordOptions dialog(
        snapshot, o, [this] { return CreateRecordPreview(); }, raytracer, &window_);
    win::RunModal(dialog);
    // Written on both outcomes, because callers learn of a cancel from this flag and not from a
    // return value.
    r.blnRecordCancel = o.cancel;
    if (o.cancel) return;
    r.lngRecordWidth = o.width;
    r.lngRecordHeight = o.height;
    r.lngRecordAntiAlias = o.antiAlias;
    r.lngRecordFPS = o.fps;
    r.blnRecordRaytrace = o.raytrace;
    // A snapshot has no say in the output kind or motion blur, so the dialog's values for these
    // are not taken over.
    if (!snapshot) {
        r.blnRecordSaveAsImages = o.saveAsImages;
        r.blnRecordMotionBlur = o.motionBlur;
    }
}

namespace {

// A save dialog until the name has `ext` (any letter case); "" on cancel.
// It starts where the user last put or took a picture, else in the user's
// documents folder. The folder becomes the last one only once the picture is
// written there: a folder that refused it is not offered again.
std::string AskTarget(win::FileDialogRequest request) {
    // The request is this function's own copy, so the folder and file name set here do not reach
    // the caller.
    request.initialFolder = modFile::GetFavouriteTextureFolder();
    for (;;) {
        std::string target = win::ShowSave(request);
        if (target.empty()) return target;
        std::string ext = std::filesystem::path(target).extension().string();
        // extension() includes the dot, which is removed to match defaultExt. With "AVI" asked
        // for, "walk.avi" is accepted as typed, "walk" becomes "walk.AVI", and "walk.mp4" brings
        // the message and another round.
        if (!ext.empty()) ext.erase(0, 1);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which non-ASCII bytes can give.
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext.empty()) return target + "." + request.defaultExt;
        if (ext == request.defaultExt) return target;
        win::MsgBox("File Type not Correct.", win::vbExclamation);
        // The next dialog opens with the refused name, so the user can correct it.
        request.fileName = target;
    }
}

}  // namespace

// Draws a single picture with small, fixed settings written into the shared record settings.
// ShowRecordOptions hands this to its dialog as the preview source.
QImage AnimationBands::CreateRecordPreview() {
    clock_.Record().lngRecordWidth = 320;
    clock_.Record().lngRecordHeight = 240;
    clock_.Record().lngRecordAntiAlias = 0;
    clock_.Record().blnRecordSaveAsImages = false;
    clock_.Record().blnRecordRaytrace = false;
    animation::frmRecord record([this] { window_.StopAnimation(); }, &window_);
    record.SizeTo(clock_.Record().lngRecordWidth, clock_.Record().lngRecordHeight);
    record.setWindowTitle("Creating Preview");
    clock_.Record().blnRecording = true;
    record.ShowCentred();
    // The result is not looked at: after an error the caller gets the picture as it stands.
    Play(animation::kOnePicture, &record.picRecord(), {});
    clock_.Record().blnRecording = false;
    // A deep copy, independent of the record window that is destroyed on return.
    return record.picRecord().copy();
}

void AnimationBands::CreateSnapshot() {
    // A supplied hook replaces the whole command, including the disabling of controls at the end.
    if (const auto hook = steps_.snapshotHook()) {
        hook();
        return;
    }
    modWarn::ShowTip(
        "Snapshots are created using the animation camera. To adjust the animation camera's view, "
        "right-click on the grid and select \"Camera->Animation\"",
        "Snapshot", nullptr);
    if (steps_.compatibilityMode() == 2)
        win::MsgBox(
            "This feature is restricted because Zintra is running in compatibility mode. You may "
            "still create snapshots using raytracing.",
            win::vbInformation);
    window_.ClearUndoStacks();
    clock_.Record().blnRecordCancel = false;
    ShowRecordOptions(true);
    if (!clock_.Record().blnRecordCancel) {
        win::FileDialogRequest request;
        request.filter = "Windows Bitmap (*.BMP)|*.BMP";
        request.defaultExt = "BMP";
        request.flags = 0x8806;
        const std::string target = AskTarget(request);
        if (target.empty()) return;
        animation::frmRecord record([this] { window_.StopAnimation(); }, &window_);
        record.SizeTo(clock_.Record().lngRecordWidth, clock_.Record().lngRecordHeight);
        clock_.Record().blnRecording = true;
        record.setWindowTitle("Recording Snapshot");
        record.ShowCentred();
        // Draws the scene once into the record picture; false means the error has been reported,
        // so there is only the window and flag to put back.
        if (!Play(animation::kOnePicture, &record.picRecord(), {})) {
            record.hide();
            clock_.Record().blnRecording = false;
            return;
        }
        // The raytraced picture replaces the one just drawn. The filter follows after this, so it
        // applies to either kind.
        if (clock_.Record().blnRecordRaytrace &&
            !RaytraceFrame(window_.Scene(), clock_.Record(), record)) {
            record.hide();
            clock_.Record().blnRecording = false;
            win::MsgBox(kRaytraceFailed, win::vbCritical);
            return;
        }
        // Play was given no frame writer here, so the filter layers are applied by hand, once,
        // before saving.
        RecordFilter()(record.picRecord());
        record.Refresh();
        std::string why;
        const bool saved = animation::SaveBitmap(record.picRecord(), target, &why);
        record.hide();
        clock_.Record().blnRecording = false;
        if (!saved) {
            win::MsgBox(
                "The snapshot could not be saved as " + com::DisplayPath(target) + ": " + why,
                win::vbExclamation);
            return;
        }
        win::MsgBox("Snapshot Recording Complete.");
        modFile::SaveFavouriteTextureFolder(target);
    }
    // Reached after a saved snapshot or cancelled options; the returns above skip it. Each name is
    // tried as an action first, then as a widget, and one that is neither is passed over.
    if (window_.lngMode == 0)
        for (const char* name :
             {"fraAnimationBand2", "fraAnimationBand3", "chkAnimationTimeline",
              "cmdAnimationProperties", "cmdResetAll", "cmdReset", "cmdStart", "cmdStepBack",
              "cmdPlay", "cmdPlayGhost", "cmdStepForward", "cmdEnd", "cmdPlayFullScreen",
              "chkAutoRepeat", "cmdRecord", "txtAnimationTime", "updAnimationTime", "sldFrame"}) {
            if (QAction* a = window_.findChild<QAction*>(name))
                a->setEnabled(false);
            else if (QWidget* c = window_.findChild<QWidget*>(name))
                c->setEnabled(false);
        }
}

}  // namespace shell
