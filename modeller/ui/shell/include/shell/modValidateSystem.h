// The system validation run at the first start of each program version:
// a renderer probe, then a small test scene rendered in eight edit views one
// after the other and then all together. The outcome goes to the settings:
// the compatibility mode level, or the end of the program.
//
// The probe judges the display the views draw on through the GL device
// and answers with the old version codes: 500 when there is no EGL display,
// -1 when the display initialises but no OpenGL context can be made current
// on it, 800 when one can. 600 (an old runtime) has no counterpart and
// keeps its message unused. The test views render with the GL device when
// it can be made, so a fault of it fails the pass; a renderer that runs on
// the processor counts as not accelerated, as a run past the time limit.
//
// Everything runs on the user-interface thread; the windows are repainted
// by hand after each status change, as the loops do not yield.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class frmValidate;

namespace modValidateSystem {

inline constexpr const char* kSource = "modValidateSystem";
// Past this much time after the start the remaining views are skipped.
inline constexpr uint32_t kTimeLimitMs = 100000;
inline constexpr int32_t kViewCount = 8;

// What the platform check found.
struct RendererProbe {
    bool display = false;  // an EGL display that initialises
    bool context = false;  // an OpenGL context made current on it
    std::string renderer;  // its GL_RENDERER and GL_VENDOR
    std::string vendor;
};

// The device string of the GL device, which the test views use when the
// probe found a context.
inline constexpr const char* kGlDevice = "IID_IDirect3DTnLHalDevice";

// What tests and the benchmark put in place of the real pieces.
struct Hooks {
    // The platform check (default: GlProbe).
    std::function<RendererProbe()> probe;
    // Runs as view `view` is tested and at each of its continuous renders;
    // an error it raises fails the pass there.
    std::function<void(frmValidate& window, int32_t view)> viewTest;
    // The validation window just before it is unloaded.
    std::function<void(frmValidate&)> windowClosing;
};
void SetHooks(Hooks hooks);

// Called once per start: true when the program may go on. A version whose
// key holds a number other than 0 skips the tests.
bool ValidateSystem();
// The test run; true when the program may go on.
bool RunCompatibilityTests();
// 800, 600, 500 or -1 (see above). Creates and shows the validation window.
int32_t DetectDirectX();
// The check of the GL device (its context is made here, once per process).
RendererProbe GlProbe();
// The version code of a probe's answer.
int32_t Verdict(const RendererProbe& probe);

// The page the renderer messages send the user to (setting
// "DirectXDownloadAddress", an https address of the maker's site by default).
std::string DirectXDownloadAddress();

// The "Compatibility" button of the main toolbar: validate again at the
// next start. The running program keeps its level.
void RequestRevalidation();

}  // namespace modValidateSystem
