/*
 * Decides at start-up whether the program can draw on this system, and asks the user what to do
 * when it cannot. ValidateSystem runs the tests only while the stored validation key is zero;
 * RunCompatibilityTests first probes the renderer, then drives a Pass over one shared TestScene, a
 * second time with compatibility forms if the first throws. Results reach the rest of the program
 * as stored settings and as the returned bool. The status window is shared through validateWindow,
 * so DetectDirectX must come before a Pass and UnloadWindow after it.
 */
#include "shell/modValidateSystem.h"

#include <program/SettingValues.h>
#include "shell/Version.h"
#include "shell/frmValidate.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/modLight.h>
#include <rm/Engine.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <cmath>
#include <memory>
#include <vector>

namespace modValidateSystem {

namespace {

// Twips in a pixel at 96 dots an inch: 1440 / 96 = 15.
constexpr double kTwips = 15.0;

constexpr const char* kValidationDue =
    "Zintra must run some compatibility tests to ensure proper configuration.";
constexpr const char* kRetry =
    "Some Compatibility tests failed. Retrying tests using compatibility mode.";
constexpr const char* kSoftwareQuestion =
    "Some Compatibility tests failed. Updating the drivers for your display adapter (video card) "
    "may resolve this problem. Would you like to run Zintra in software-only mode?";
constexpr const char* kAllPassed = "All compatibility tests completed successfully.";
constexpr const char* kCompatibilityPassed =
    "Zintra will run in compatibility mode. Installation of an updated display adapter (video "
    "card) driver may resolve this. Click the \"Compatibility Mode\" button on the Primary "
    "Toolbar once you have updated your display adapter driver.\r\rThe following features will "
    "be either restricted or disabled:\r\rBackground Image\rSnapshot\rRecord\rUnWrap";
constexpr const char* kNotAccelerated =
    "Zintra is not being accelerated by your display adapter (video card). Installation of an "
    "updated display adapter driver may resolve this. If you have a display adapter based on a "
    "NVIDIA graphics chip you may be able to enable 3D Acceleration by changing your desktop "
    "color depth to True Color (32 bit color).";
constexpr const char* kRevalidate =
    "Zintra compatibility will be re-detected the next time Zintra starts.";

Hooks hooks;
// The validation window lives from DetectDirectX to the end of the run.
std::unique_ptr<frmValidate> validateWindow;
// What the last DetectDirectX found.
RendererProbe probed;

// The renderer verdict's message; empty for a usable renderer.
std::string VerdictMessage(int32_t verdict) {
    const std::string tail = " which is available at \"" + DirectXDownloadAddress() +
                             "\". DirectX 8 is not available for Windows NT 4.0.";
    // This test must come before the one for less than 600, which -1 would also meet.
    if (verdict == -1)
        return "DirectX does not apear to be configured properly. Please reinstall DirectX. "
               "DirectX is available at \"" +
               DirectXDownloadAddress() + "\". DirectX 8 is not available for Windows NT 4.0.";
    if (verdict == 600)
        return "DirectX 6 is installed on this system. Zintra requires DirectX 8 or higher" + tail;
    if (verdict < 600) return "Zintra requires DirectX 8 or higher" + tail;
    return {};
}

// The scene every test view shows: the standard lights and the turning
// test model.
struct TestScene {
    com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph;
    com::Ref<ZintraSG::ZintraGroup2> root, model;
    com::Ref<ZintraSG::ZintraObject2> object;

    void Build() {
        const std::string system = win::JoinPath(win::ProgramFolder(), "System");
        const std::string file = win::JoinPath(system, "zintra.x");
        sceneGraph = com::New<ZintraSG::ZintraSceneGraph>();
        modGenerallyUseful::AddTextureSearchPath(*sceneGraph, file);
        root = sceneGraph->CreateGroup(com::Nothing);
        modLight::AddStandardLights(root, *sceneGraph, 1.0f, false);
        model = sceneGraph->CreateGroup(root);
        model->SetPosition(root, 5.0f, 0.5f, 5.0f);
        model->SetRotation(root, 0.0f, 1.0f, 0.0f, 0.0628f);
        object = sceneGraph->CreateObject();
        object->Load(file);
        model->AddObject(object);
    }
    // Lets go in the reverse order of Build, the scene graph that made the others last.
    void Release() {
        object = nullptr;
        model = nullptr;
        root = nullptr;
        sceneGraph = nullptr;
    }
};

// One pass of the view tests over the same scene and form array.
class Pass {
public:
    // device: the test views' device string, empty for the views' default.
    Pass(frmValidate& window, TestScene& scene, uint32_t start, std::string device)
        : window_(window), scene_(scene), start_(start), device_(std::move(device)) {}

    // MarkFailed reads this after an exception to know where the failures begin, so it must be set
    // before the work on a view starts.
    int32_t current = 0;  // the view under test, or being rendered
    bool timedOut = false;

    // Adds the views one at a time, redrawing the earlier ones with each, then draws all of them
    // in turn. It reports failure only by throwing; running out of time is a normal return with
    // timedOut set. The forms are indexed by view number, so none may be left from an earlier
    // pass.
    void Run(bool compatibility) {
        current = 0;
        timedOut = false;
        win::Randomize(win::TickCount());
        for (int32_t i = 0; i < kViewCount; ++i) {
            current = i;
            window_.ShowStatus(window_.lblViewportStatus[i], "Testing");
            AddForm(compatibility, i);
            // Newest form first, six times over: with i = 2 this makes 18 renders. current stays
            // at i, so a failure in an older form is charged to the view just added.
            for (int round = 0; round < 6; ++round)
                for (int32_t b = i; b >= 0; --b) {
                    scene_.root->Move(0.5f);
                    forms_[b]->plexeEditport().RenderScene();
                }
            window_.ShowStatus(window_.lblViewportStatus[i], "Passed");
            // The clock started before the renderer probe and is not restarted for a retry, so the
            // limit covers the whole run. It is checked only between views; one slow view is not
            // cut short.
            if (win::TickCount() - start_ > kTimeLimitMs) {
                timedOut = true;
                break;
            }
        }
        if (timedOut) return;
        window_.ShowStatus(window_.lblRenderStatus, "Testing");
        for (int round = 0; round < 50; ++round)
            for (int32_t i = 0; i < kViewCount; ++i) {
                // From here on a failure marks views that had already passed: one at view 3 turns
                // view 3 and those after it to Failed and leaves 0 to 2 as Passed.
                current = i;
                if (hooks.viewTest) hooks.viewTest(window_, i);
                scene_.root->Move(0.5f);
                forms_[i]->plexeEditport().RenderScene();
                forms_[i]->repaint();
            }
        window_.ShowStatus(window_.lblRenderStatus, "Passed");
    }

    // Uses the status window, so it must run before UnloadWindow destroys that window.
    void UnloadForms() {
        forms_.clear();
        window_.activateWindow();
        window_.repaint();
    }

    // If building the scene threw, current is still 0 and the whole list of views is marked.
    void MarkFailed() {
        for (int32_t v = current; v < kViewCount; ++v)
            window_.ShowStatus(window_.lblViewportStatus[v], "Failed");
        UnloadForms();
        window_.ShowStatus(window_.lblRenderStatus, "Failed");
    }

private:
    void AddForm(bool compatibility, int32_t i) {
        if (compatibility)
            forms_.push_back(std::make_unique<frmValidateEditportCompatibility>());
        else
            forms_.push_back(std::make_unique<frmValidateEditport>());
        frmValidateEditport& form = *forms_.back();
        ZintraEditport::Editport& view = form.plexeEditport();
        // The device is set before the scene is attached, so that the first render already uses
        // it.
        if (!device_.empty()) view.SetDirect3DDeviceGUID(device_);
        // Called inside the guarded part of the run, so a standard exception thrown by the hook
        // counts as a failure of view i.
        if (hooks.viewTest) hooks.viewTest(window_, i);
        view.SetScene(scene_.root);
        view.RenderScene();
        // A client area of 4000 x 3000 twips, filled by the view.
        form.resize(static_cast<int>(std::lround(4000 / kTwips)),
                    static_cast<int>(std::lround(3000 / kTwips)));
        form.EditportView().setGeometry(0, 0, form.width(), form.height());
        switch (i) {
            case 2:  // front
                view.SetProjectionType(1);
                view.SetOrientation(0);
                break;
            case 3:  // top
                view.SetProjectionType(1);
                view.SetOrientation(2);
                break;
            case 4:  // right
                view.SetProjectionType(1);
                view.SetOrientation(4);
                break;
            default:
                view.SetProjectionType(0);
                break;
        }
        view.LookAtScene();
        ZintraEditport::GroupRef model = scene_.model;
        view.LookAt(model, 0);
        view.SetNavControlAdvance(false);
        view.SetNavControlGlide(false);
        view.SetNavControlPrimary(false);
        Place(form);
        form.show();
        // Showing the form may take the focus and cover the status window; it is brought back and
        // both are painted now, since no event loop runs between the steps.
        window_.activateWindow();
        window_.repaint();
        form.repaint();
    }

    // Somewhere random in the middle of the screen, so that the forms show
    // the adapter's work in different places.
    static void Place(QWidget& form) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        const double sw = s.width() * kTwips, sh = s.height() * kTwips;
        const double fw = form.frameGeometry().width() * kTwips;
        const double fh = form.frameGeometry().height() * kTwips;
        const double r1 = win::Rnd(), r2 = win::Rnd();
        // On a 1920 x 1080 screen, with a 267 x 200 form and no frame, left runs from 2880 to
        // about 23917 twips, or pixels 192 to 1594, so the form's right edge stays within 1861.
        const double left = std::floor((sw * 0.8 - fw / 2) * r1 + sw * 0.1);
        const double top = std::floor((sh * 0.6 - fh / 2) * r2 + sh * 0.1);
        form.move(s.left() + static_cast<int>(left / kTwips),
                  s.top() + static_cast<int>(top / kTwips));
    }

    frmValidate& window_;
    TestScene& scene_;
    uint32_t start_;
    std::string device_;
    std::vector<std::unique_ptr<frmValidateEditport>> forms_;
};

// Does nothing without a window, as when DetectDirectX could not make one. The hook runs first,
// while the window still exists.
void UnloadWindow() {
    if (!validateWindow) return;
    if (hooks.windowClosing) hooks.windowClosing(*validateWindow);
    validateWindow.reset();
}

}  // namespace

void SetHooks(Hooks h) {
    hooks = std::move(h);
}

std::string DirectXDownloadAddress() {
    return program::GetAppSetting("DirectXDownloadAddress",
                                  modGenerallyUseful::MakerPageUrl("directx.htm"));
}

RendererProbe GlProbe() {
    const rm::GlDeviceProbe p = rm::Engine::ProbeGlDevice();
    RendererProbe r;
    // Display and context are kept apart: a state that is neither NoDisplay nor Ready gives a
    // display without a context, which Verdict turns into -1.
    r.display = p.state != rm::GlDeviceProbe::State::NoDisplay;
    r.context = p.state == rm::GlDeviceProbe::State::Ready;
    r.renderer = p.renderer;
    r.vendor = p.vendor;
    return r;
}

// 800 is the lowest value RunCompatibilityTests accepts; 500 and -1 choose between the messages of
// VerdictMessage.
int32_t Verdict(const RendererProbe& probe) {
    if (!probe.display) return 500;
    return probe.context ? 800 : -1;
}

// Leaves the status window open on return, for the caller to close with UnloadWindow. If the
// window cannot be made, nothing is probed and the result is the same 500 as for no display.
int32_t DetectDirectX() {
    probed = {};
    try {
        validateWindow = std::make_unique<frmValidate>();
        validateWindow->show();
    } catch (const std::exception&) {
        // No window: the old runtime's check cannot be made here.
        validateWindow.reset();
        return 500;
    }
    validateWindow->ShowStatus(validateWindow->lblDirectXStatus, "Testing");
    probed = hooks.probe ? hooks.probe() : GlProbe();
    return Verdict(probed);
}

bool RunCompatibilityTests() {
    const uint32_t start = win::TickCount();
    const int32_t verdict = DetectDirectX();
    if (verdict < 800) {
        // modMain::Main set this flag to 0 before the tests, and CheckCrashFlags takes a 0 for a
        // crashed run. It is set back here, before the box, so that a refused renderer is not
        // reported as a crash at the next start.
        program::SaveAppSetting("LoadComplete", "1");
        win::MsgBox(VerdictMessage(verdict), win::vbCritical);
        UnloadWindow();
        return false;
    }
    // The window exists here: the one path that leaves it null returns 500 and was handled above.
    frmValidate& window = *validateWindow;
    window.ShowStatus(window.lblDirectXStatus, "Passed");

    // Declared before the pass, which keeps a reference to it, so that it is destroyed after it.
    TestScene scene;
    Pass pass(window, scene, start, kGlDevice);
    const bool accelerated = !rm::Engine::IsSoftwareRenderer(probed.renderer);
    bool compatibility = false;
    bool answer = false;
    // At most two rounds: the first failure switches to compatibility forms and goes round again,
    // the second asks the user and returns.
    for (;;) {
        try {
            // Once root is set the scene is not built again, so the retry draws the same objects.
            if (!scene.root) scene.Build();
            pass.Run(compatibility);
            pass.UnloadForms();
            answer = true;
            program::SaveAppSetting("LoadComplete", "1");
            // A normal pass also clears a mode stored earlier. modMain::Main reads this setting
            // only after validation, so the value holds for this very start.
            program::SaveAppSetting("CompatibilityMode", compatibility ? "2" : "0");
            win::MsgBox(compatibility ? kCompatibilityPassed : kAllPassed, win::vbInformation);
            break;
        } catch (const std::exception&) {
            pass.MarkFailed();
            if (!compatibility) {
                win::MsgBox(kRetry, win::vbExclamation);
                compatibility = true;
                continue;
            }
            answer = win::MsgBox(kSoftwareQuestion, win::vbYesNo) == win::vbYes;
            // modMain::Main reads this setting through UseChosenDevice once validation has
            // returned true. Answering No returns false, which ends the start.
            if (answer) program::SaveAppSetting("Direct3DDeviceGUID", "IID_IDirect3DRGBDevice");
            UnloadWindow();
            scene.Release();
            return answer;
        }
    }
    UnloadWindow();
    // Running out of time still counts as passed; it only adds this notice, as a software renderer
    // does.
    if (pass.timedOut || !accelerated) win::MsgBox(kNotAccelerated, win::vbInformation);
    scene.Release();
    return answer;
}

bool ValidateSystem() {
    return util::Trapped(kSource, [] {
        // The key is also set by CheckCrashFlags when the user accepts compatibility mode, so the
        // tests are then skipped.
        if (program::GetAppNumber(modMain::ValidationKey(), 0.0) != 0.0) return true;
        win::MsgBox(kValidationDue, win::vbOKOnly);
        if (!RunCompatibilityTests()) return false;
        // Written only after success, so a refused start tests again next time.
        program::SaveAppSetting(modMain::ValidationKey(), "1");
        return true;
    });
}

// Only clears the key; no test runs until ValidateSystem is next called.
void RequestRevalidation() {
    program::SaveAppSetting(modMain::ValidationKey(), "0");
    win::MsgBox(kRevalidate, win::vbOKOnly);
}

}  // namespace modValidateSystem
