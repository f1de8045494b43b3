// The play and record loop as the main window runs it: the scene put at
// each pass's time, the edit views or the off-screen animation window
// rendered, and in record mode each picture handed to the frame output.
// Also the Record command around it.
#include "WindowInternals.h"
#include "modes/ModeHooks.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <animation/AnimationTime.h>
#include <animation/FrameOutput.h>
#include <animation/PlayLoop.h>
#include <animation/RaytraceScene.h>
#include <animation/frmAnimate.h>
#include <animation/frmRecordOptions.h>
#include <animation/modFilters.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <media/AviWriter.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <program/ApplicationSettings.h>
#include <rm/Math.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modWarn.h>
#include <win/Modal.h>
#include <win/Prompt.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <memory>

namespace {

using animation::PlayMode;

constexpr const char* kOpenFailed = "Unable to configure compressor.";

// Disabled while the loop runs, enabled again after it.
const char* const kTransport[] = {"cmdPlay",
                                  "cmdPlayGhost",
                                  "cmdPlayFullScreen",
                                  "cmdRecord",
                                  "cmdEnd",
                                  "cmdStepBack",
                                  "cmdStepForward",
                                  "cmdStart",
                                  "chkAutoRepeat",
                                  "cmdResetAll",
                                  "cmdReset",
                                  "chkAnimationTimeline",
                                  "cmdAnimationProperties"};

uint32_t SystemClock() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<uint32_t>(timer.elapsed());
}

struct SavedCamera {
    float px = 0, py = 0, pz = 0, dx = 0, dy = 0, dz = 0, ux = 0, uy = 0, uz = 0;
};

class ShellLoop final : public animation::PlayLoopHost {
public:
    ShellLoop(frmMain& w, QImage* picture) : w_(w), picture_(picture) {}

    uint32_t Now() override {
        return w_.Interactive().LoopClock ? w_.Interactive().LoopClock() : SystemClock();
    }
    int32_t SlotsPerSecond() override {
        return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
    }
    int32_t SliderValue() override { return documents::modMain::TimeSlider().Value; }
    animation::Selection SliderSelection() override {
        const auto& s = documents::modMain::TimeSlider();
        return {s.SelStart, s.SelLength};
    }
    void SetSliderValue(int32_t slot) override {
        if (w_.FrameSlider() && w_.FrameSlider()->value() != slot) {
            w_.FrameSlider()->setValue(slot);
        } else if (documents::modMain::TimeSlider().Value != slot) {
            documents::modMain::TimeSlider().Value = slot;
            shell::Inside(w_).MoveToSliderTime(true, true);
        }
    }
    void SetSliderTime(int32_t slot) override { w_.SetSliderTime(slot); }
    bool AutoRepeat() override {
        QAction* repeat = Control("chkAutoRepeat");
        return repeat && repeat->isChecked();
    }

    void BeginRun(int32_t mode) override {
        mode_ = mode;
        scene::clsSceneDataBase* scene = w_.Scene();
        shell::Inside(w_).SetAllMeshesVisualMode(1);
        if (scene)
            for (const auto& [key, frame] : scene->colFrames()) frame->LoadKeyFrames(*scene);
        w_.ReleaseSelection(true, true);
        shell::Inside(w_).SetZintraStatus(false, false);
        for (const char* name : kTransport)
            if (QAction* a = Control(name)) a->setEnabled(false);
        if (QAction* snapshot = w_.Button("tbMiscellaneous", "Snapshot"))
            snapshot->setEnabled(false);
        if (QAction* stop = Control("cmdStop")) stop->setEnabled(true);
        const auto& settings = program::ApplicationSettings();
        if (scene && mode != animation::kPlay && mode != animation::kGhost) {
            for (const auto& [key, light] : scene->colLights())
                if (light->rmmbMeshBuilder) light->rmmbMeshBuilder->Enable(0);
            for (const auto& [key, bone] : scene->colSkeletal())
                if (bone->rmmbMeshBuilder) bone->rmmbMeshBuilder->Enable(0);
        }
        cameras_.clear();
        for (ZintraEditport::Editport* v : w_.plexeView) {
            if (mode != animation::kFullScreen) {
                if (mode != animation::kGhost) {
                    v->SetNavControlAdvance(false);
                    v->SetNavControlGlide(false);
                    v->SetNavControlPrimary(false);
                }
                if (settings.VisibleAxis) v->SetAxisEnable(false);
                if ((mode == animation::kRecord || mode == animation::kOnePicture) &&
                    settings.VisibleGrid)
                    v->SetGridEnable(false);
            }
            SavedCamera c;
            v->GetCameraPosition(c.px, c.py, c.pz);
            v->GetCameraOrientation(c.dx, c.dy, c.dz, c.ux, c.uy, c.uz);
            cameras_.push_back(c);
        }
        if (UsesAnimationWindow()) {
            w_.UseSoftwareDevice();
            animate_ = std::make_unique<animation::frmAnimate>(
                picture_, [this] { return w_.Record().blnRecording; },
                [this] { shell::Inside(w_).StopAnimation(); });
            animation::AnimateSettings look;
            look.backColor = documents::modMain::SceneProperties().BackgroundColor;
            if (settings.RenderImage)
                look.backgroundImage = documents::modMain::SceneProperties().BackgroundImage;
            look.twoSidedFaces = settings.TwoSidedFaces != 0;
            look.antiAlias = w_.Record().lngRecordAntiAlias;
            look.exposeSurface = program::modMain::lngCompatibilityMode != 2;
            if (mode == animation::kFullScreen)
                animate_->PrepareFullScreen(look);
            else
                animate_->PrepareOffScreen(w_.Record().lngRecordWidth, w_.Record().lngRecordHeight,
                                           look);
            if (scene) animate_->plexvViewport().SetScene(scene->rmfScene());
            if (mode == animation::kFullScreen) animate_->setCursor(Qt::BlankCursor);
        }
    }

    void ShowTime(int32_t mode, float time, const std::string& seconds) override {
        w_.ReleaseSelection(true, false);
        scene::clsSceneDataBase* scene = w_.Scene();
        if (w_.AnimationTimeBox()) w_.AnimationTimeBox()->setText(QString::fromStdString(seconds));
        if (!scene || !scene->rmfScene()) return;
        for (const auto& [key, a] : scene->colAnimations())
            if (a->rmaAnimation) a->rmaAnimation->SetTime(time);
        scene->rmfScene()->Move(time);
        shell::Inside(w_).sngCurrentTime = time;
        for (const auto& [key, frame] : scene->colFrames())
            frame->RunAnimationScript(*scene, w_.HierarchyTree());
        w_.ApplyAnimationAtTime(false, false);
        ZintraSG::ZGXVector pos{}, dir{}, up{};
        float fov = 0;
        bool haveCamera = false;
        if (scene->colCameras().Count() > 0) {
            auto camera = scene->colCameras().Item(1);
            if (auto group = scene->SceneCameraGroup()) {
                group->GetPosition(scene->rmfScene(), pos);
                group->GetOrientation(scene->rmfScene(), dir, up);
                fov = camera->sngFieldOfView;
                haveCamera = true;
            }
        }
        if (haveCamera && mode != animation::kPlay && mode != animation::kGhost)
            for (ZintraEditport::Editport* v : w_.plexeView)
                if (v->ProjectionType() == 0) {
                    v->SetCameraPosition(pos.x, pos.Y, pos.Z);
                    v->SetCameraOrientation(dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
                }
        if (mode == animation::kGhost) {
            // Set first: a failure halfway still gets every look back.
            ghostShown_ = true;
            shell::Inside(w_).ApplyGhostColours(time, ghost_);
        }
        if (mode != animation::kFullScreen) w_.ViewMulti()->UpdateCameraPositions(-1, false);
        if (animate_) {
            auto& view = animate_->plexvViewport();
            if (haveCamera) {
                view.SetCameraPosition(pos.x, pos.Y, pos.Z);
                view.SetCameraOrientation(dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
                view.SetFieldOfView(fov);
            }
            view.RenderSceneCorrectTranslucency();
            if (onRendered) onRendered();
        }
    }

    void Status(const std::string& text) override {
        if (auto* misc = w_.findChild<QLabel*>("lblMisc"))
            misc->setText(QString::fromStdString(text));
    }
    void Yield() override { QCoreApplication::processEvents(); }
    void RestoreGhostColours() override {
        if (!ghostShown_) return;
        ghostShown_ = false;
        shell::Inside(w_).RestoreGhostColours();
    }
    void StartAccumulation() override {
        for (ZintraEditport::Editport* v : w_.plexeView) v->SetAccumulate(true);
    }
    void WriteFrame(int32_t n, int32_t framesPerPass) override {
        if (writeFrame) writeFrame(n, framesPerPass);
    }

    void EndRun(int32_t mode, bool stoppedAtEnd, int32_t start) override {
        scene::clsSceneDataBase* scene = w_.Scene();
        util::EventSteps step(w_.windowTitle().toStdString());
        if (scene)
            for (const auto& [key, frame] : scene->colFrames())
                step([&] { frame->RunAnimationScript(*scene, w_.HierarchyTree()); });
        const auto& settings = program::ApplicationSettings();
        for (size_t i = 0; i < w_.plexeView.size() && i < cameras_.size(); ++i) {
            try {
                ZintraEditport::Editport* v = w_.plexeView[i];
                if (v->ProjectionType() != 0) continue;
                const SavedCamera& c = cameras_[i];
                v->SetCameraPosition(c.px, c.py, c.pz);
                v->SetCameraOrientation(c.dx, c.dy, c.dz, c.ux, c.uy, c.uz);
            } catch (const std::exception&) {
            }
        }
        if (scene) {
            for (const auto& [key, light] : scene->colLights())
                if (light->rmmbMeshBuilder)
                    light->rmmbMeshBuilder->Enable(light->blnHidden ? 0 : 3);
            for (const auto& [key, bone] : scene->colSkeletal())
                if (bone->rmmbMeshBuilder) bone->rmmbMeshBuilder->Enable(bone->blnHidden ? 0 : 3);
        }
        if (mode != animation::kFullScreen) {
            for (ZintraEditport::Editport* v : w_.plexeView) {
                if (settings.VisibleAxis) v->SetAxisEnable(true);
                v->SetNavControlAdvance(true);
                v->SetNavControlGlide(true);
                v->SetNavControlPrimary(true);
                v->SetAccumulate(false);
                if (settings.VisibleGrid) v->SetGridEnable(true);
            }
            if (mode != animation::kGhost) modMain::RenderViews(true);
        }
        if (animate_) {
            animate_.reset();
            w_.RestoreViewDevices();
        }
        if (scene) {
            if (stoppedAtEnd) w_.SetSliderTime(start);
            shell::Inside(w_).MoveToSliderTime(false, true);
            if (mode != animation::kGhost) modMain::RenderViews(true);
            for (const char* name : kTransport)
                if (QAction* a = Control(name)) a->setEnabled(true);
            if (QAction* snapshot = w_.Button("tbMiscellaneous", "Snapshot"))
                snapshot->setEnabled(true);
            if (QAction* stop = Control("cmdStop")) stop->setEnabled(false);
        }
        Status("");
        shell::Inside(w_).SetZintraStatus(true, false);
        shell::Inside(w_).SetAllMeshesVisualMode(0);
    }

    std::function<void(int32_t, int32_t)> writeFrame;
    std::function<void()> onRendered;

private:
    bool UsesAnimationWindow() const {
        return mode_ == animation::kFullScreen ||
               ((mode_ == animation::kRecord || mode_ == animation::kOnePicture) &&
                !w_.Record().blnRecordRaytrace);
    }
    QAction* Control(const char* name) const { return w_.findChild<QAction*>(name); }

    frmMain& w_;
    QImage* picture_;
    int32_t mode_ = 0;
    const uint32_t ghost_ = rm::CreateColorRGBA(1.0f, 1.0f, 1.0f, 0.5f);
    // The ghost look is on the scene and not yet taken back.
    bool ghostShown_ = false;
    std::vector<SavedCamera> cameras_;
    std::unique_ptr<animation::frmAnimate> animate_;
};

}  // namespace

bool frmMain::PlayAnimation(int32_t mode) {
    return PlayAnimation(mode, nullptr, {});
}

bool frmMain::PlayAnimation(int32_t mode, QImage* picture,
                            std::function<void(int32_t, int32_t)> writeFrame) {
    ShellLoop host(*this, picture);
    host.writeFrame = std::move(writeFrame);
    animation::LoopOptions options;
    options.fps = record_.lngRecordFPS > 0 ? record_.lngRecordFPS : 15;
    options.rate =
        mode == animation::kRecord && record_.blnRecordMotionBlur ? options.fps * 8 : options.fps;
    return util::TrappedEvent(windowTitle().toStdString(), [&] {
        animation::PlayAnimation(mode, host, blnAnimationRunning, options);
    });
}

namespace {
void ShowOptions(frmMain& w, bool snapshot);
std::string AskTarget(win::FileDialogRequest request);

// The stored filter layers over a recorded picture, without a progress window.
std::function<void(QImage&)> RecordFilter() {
    return [path = modFilters::StoredFilterPath()](QImage& picture) {
        modFilters::ApplyFilterLayers(picture, path, false);
    };
}

constexpr const char* kRaytraceFailed =
    "An error occurred while raytracing. Restarting your system may resolve this problem.";

// The animation camera's view raytraced into the recording picture; false
// when the raytrace failed (nothing is then taken from it).
bool RaytraceFrame(frmMain& w, animation::frmRecord& record) {
    scene::clsSceneDataBase* scene = w.Scene();
    if (!scene || scene->colCameras().Count() == 0) return false;
    animation::blnRaytraceError = false;
    try {
        auto camera = scene->colCameras().Item(1);
        QImage picture = animation::RaytraceScene(
            scene->rmfScene(), scene->SceneCameraGroup(), camera->sngFieldOfView,
            camera->blnRaytraceFocalBlur, w.Record().lngRecordWidth, w.Record().lngRecordHeight,
            w.Record().lngRecordAntiAlias, false, 0, &record, false, nullptr);
        if (animation::blnRaytraceError || picture.isNull()) return false;
        record.picRecord() = picture.convertToFormat(QImage::Format_RGB32);
        return true;
    } catch (const com::Error&) {
        return false;
    }
}
}  // namespace

void frmMain::cmdRecord_Click() {
    modWarn::ShowTip(
        "Videos are recorded using the animation camera. To adjust the animation camera's view, "
        "right-click on the grid and select \"Camera->Animation\"",
        "Record", nullptr);
    if (program::modMain::lngCompatibilityMode == 2)
        win::MsgBox(
            "This feature is restricted because Zintra is running in compatibility mode. You may "
            "still record using raytracing.",
            win::vbInformation);
    ClearUndoStacks();
    record_.blnRecordCancel = false;
    if (interactive_.ShowRecordOptions)
        interactive_.ShowRecordOptions();
    else
        ShowOptions(*this, false);
    if (record_.blnRecordCancel) return;
    if (record_.lngRecordWidth <= 0 || record_.lngRecordHeight <= 0 || record_.lngRecordFPS <= 0)
        return;

    win::FileDialogRequest request;
    request.filter = record_.blnRecordSaveAsImages ? "Windows Bitmap (*.BMP)|*.BMP"
                                                   : "AVI Animation (*.AVI)|*.AVI";
    request.defaultExt = record_.blnRecordSaveAsImages ? "BMP" : "AVI";
    request.flags = 34822;
    const std::string target = AskTarget(request);
    if (target.empty()) return;  // cancelled

    animation::frmRecord record([this] { StopAnimation(); });
    record.SizeTo(record_.lngRecordWidth, record_.lngRecordHeight);
    std::unique_ptr<media::AviWriter> avi;
    if (!record_.blnRecordSaveAsImages) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        std::string error;
        avi = media::AviWriter::open(target, record_.lngRecordWidth, record_.lngRecordHeight,
                                     record_.lngRecordFPS, error);
        if (!avi) {
            win::MsgBox(kOpenFailed);
            return;
        }
    }
    // Whatever way the recording ends, the window goes and the file is closed.
    struct Finish {
        frmMain& w;
        animation::frmRecord& record;
        std::unique_ptr<media::AviWriter>& avi;
        ~Finish() {
            record.hide();
            w.Record().blnRecording = false;
            if (avi) avi->close();
        }
    } finish{*this, record, avi};
    record_.blnRecording = true;
    record.ShowCentred();
    animation::RecordTarget out;
    out.avi = avi.get();
    out.imageFile = target;
    out.motionBlur = record_.blnRecordMotionBlur;
    if (QAction* repeat = findChild<QAction*>("chkAutoRepeat"))
        out.autoRepeat = repeat->isChecked();
    animation::FrameOutput frames(record.picRecord(), out, RecordFilter());
    bool failed = false, raytraceFailed = false;
    std::string problem;
    const bool ran =
        PlayAnimation(animation::kRecord, &record.picRecord(), [&](int32_t n, int32_t N) {
            if (record_.blnRecordRaytrace && !RaytraceFrame(*this, record)) {
                // No frame of a failed raytrace is written.
                raytraceFailed = true;
                StopAnimation();
                return;
            }
            try {
                record.setWindowTitle(QString::fromStdString(frames.WriteFrame(n, N)));
                record.Refresh();
            } catch (const com::Error& e) {
                failed = true;
                StopAnimation();
                problem = e.Description();
            }
        });
    record.hide();
    record_.blnRecording = false;
    if (avi && !avi->close()) failed = true;
    // The loop's own error has been reported: no word of completion.
    if (!ran) return;
    if (raytraceFailed) {
        if (avi && frames.FramesWritten() == 0) {
            std::error_code ignored;
            std::filesystem::remove(target, ignored);
        }
        win::MsgBox(kRaytraceFailed, win::vbCritical);
        return;
    }
    if (failed) {
        win::MsgBox(problem.empty() ? kOpenFailed : problem, win::vbExclamation);
        return;
    }
    win::MsgBox("Animation Recording Complete.");
}

namespace {

// The options dialog over the main window's record values.
void ShowOptions(frmMain& w, bool snapshot) {
    animation::RecordOptions o;
    o.width = w.Record().lngRecordWidth;
    o.height = w.Record().lngRecordHeight;
    o.antiAlias = w.Record().lngRecordAntiAlias;
    o.fps = w.Record().lngRecordFPS;
    o.raytrace = w.Record().blnRecordRaytrace;
    o.saveAsImages = w.Record().blnRecordSaveAsImages;
    o.motionBlur = w.Record().blnRecordMotionBlur;
    const bool raytracer = !program::modMain::GetPOVRayPath().empty() ||
                           !program::ApplicationSettings().RenderManLocation.empty();
    animation::frmRecordOptions dialog(
        snapshot, o, [&w] { return w.CreateRecordPreview(); }, raytracer, &w);
    win::RunModal(dialog);
    w.Record().blnRecordCancel = o.cancel;
    if (o.cancel) return;
    w.Record().lngRecordWidth = o.width;
    w.Record().lngRecordHeight = o.height;
    w.Record().lngRecordAntiAlias = o.antiAlias;
    w.Record().lngRecordFPS = o.fps;
    w.Record().blnRecordRaytrace = o.raytrace;
    if (!snapshot) {
        w.Record().blnRecordSaveAsImages = o.saveAsImages;
        w.Record().blnRecordMotionBlur = o.motionBlur;
    }
}

// A save dialog until the name has `ext` (any letter case); "" on cancel.
std::string AskTarget(win::FileDialogRequest request) {
    for (;;) {
        std::string target = win::ShowSave(request);
        if (target.empty()) return target;
        std::string ext = std::filesystem::path(target).extension().string();
        if (!ext.empty()) ext.erase(0, 1);
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext.empty()) return target + "." + request.defaultExt;
        if (ext == request.defaultExt) return target;
        win::MsgBox("File Type not Correct.", win::vbExclamation);
        request.fileName = target;
    }
}

}  // namespace

QImage frmMain::CreateRecordPreview() {
    record_.lngRecordWidth = 320;
    record_.lngRecordHeight = 240;
    record_.lngRecordAntiAlias = 0;
    record_.blnRecordSaveAsImages = false;
    record_.blnRecordRaytrace = false;
    animation::frmRecord record([this] { StopAnimation(); }, this);
    record.SizeTo(record_.lngRecordWidth, record_.lngRecordHeight);
    record.setWindowTitle("Creating Preview");
    record_.blnRecording = true;
    record.ShowCentred();
    PlayAnimation(animation::kOnePicture, &record.picRecord(), {});
    record_.blnRecording = false;
    return record.picRecord().copy();
}

void frmMain::CreateSnapshot() {
    if (interactive_.SnapshotHook) {
        interactive_.SnapshotHook();
        return;
    }
    modWarn::ShowTip(
        "Snapshots are created using the animation camera. To adjust the animation camera's view, "
        "right-click on the grid and select \"Camera->Animation\"",
        "Snapshot", nullptr);
    if (program::modMain::lngCompatibilityMode == 2)
        win::MsgBox(
            "This feature is restricted because Zintra is running in compatibility mode. You may "
            "still create snapshots using raytracing.",
            win::vbInformation);
    ClearUndoStacks();
    record_.blnRecordCancel = false;
    ShowOptions(*this, true);
    if (!record_.blnRecordCancel) {
        win::FileDialogRequest request;
        request.filter = "Windows Bitmap (*.BMP)|*.BMP";
        request.defaultExt = "BMP";
        request.flags = 0x8806;
        const std::string target = AskTarget(request);
        if (target.empty()) return;
        animation::frmRecord record([this] { StopAnimation(); }, this);
        record.SizeTo(record_.lngRecordWidth, record_.lngRecordHeight);
        record_.blnRecording = true;
        record.setWindowTitle("Recording Snapshot");
        record.ShowCentred();
        if (!PlayAnimation(animation::kOnePicture, &record.picRecord(), {})) {
            record.hide();
            record_.blnRecording = false;
            return;
        }
        if (record_.blnRecordRaytrace && !RaytraceFrame(*this, record)) {
            record.hide();
            record_.blnRecording = false;
            win::MsgBox(kRaytraceFailed, win::vbCritical);
            return;
        }
        RecordFilter()(record.picRecord());
        record.Refresh();
        const bool saved = animation::SaveBitmap(record.picRecord(), target);
        record.hide();
        record_.blnRecording = false;
        if (!saved) {
            win::MsgBox("The snapshot could not be saved as " + target + ".", win::vbExclamation);
            return;
        }
        win::MsgBox("Snapshot Recording Complete.");
    }
    if (lngMode == 0)
        for (const char* name :
             {"fraAnimationBand2", "fraAnimationBand3", "chkAnimationTimeline",
              "cmdAnimationProperties", "cmdResetAll", "cmdReset", "cmdStart", "cmdStepBack",
              "cmdPlay", "cmdPlayGhost", "cmdStepForward", "cmdEnd", "cmdPlayFullScreen",
              "chkAutoRepeat", "cmdRecord", "txtAnimationTime", "updAnimationTime", "sldFrame"}) {
            if (QAction* a = findChild<QAction*>(name))
                a->setEnabled(false);
            else if (QWidget* c = findChild<QWidget*>(name))
                c->setEnabled(false);
        }
}
