// The system validation run at the first start of each program version:
// a renderer probe, then a small test scene rendered in eight edit views one
// after the other and then all together. The outcome goes to the settings:
// the compatibility mode level, or the end of the program.
//
// The probe answers with the old version codes: 800 when a device and an
// offscreen surface can be made, 500 when not. 600 (an old runtime) and -1
// (no cooperative level) keep their messages but cannot occur here.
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

// What tests and the benchmark put in place of the real pieces.
struct Hooks {
    // The platform check: true when a device and an offscreen surface can
    // be made (default: DeviceProbe).
    std::function<bool()> probe;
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
// The software renderer's check: a device and an offscreen surface.
bool DeviceProbe();

// The page the renderer messages send the user to (setting
// "DirectXDownloadAddress", an https address of the maker's site by default).
std::string DirectXDownloadAddress();

// The "Compatibility" button of the main toolbar: validate again at the
// next start. The running program keeps its level.
void RequestRevalidation();

}  // namespace modValidateSystem
