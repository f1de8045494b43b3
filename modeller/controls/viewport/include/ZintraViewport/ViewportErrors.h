// The display control's error numbers, texts and sources, for code that
// reports or matches its errors without using the control itself.
#pragma once

#include <cstdint>
#include <string>

namespace ZintraViewport {

inline constexpr int32_t kHaltError = -2147221503;  // 0x80040001
inline constexpr const char* kHaltDescription =
    "Unable to Configure DirectX. Please ensure that the most recent version of DirectX is "
    "installed, and that your Video Card drivers are up to date.";
inline constexpr int32_t kDeviceCreateError = -2147221502;  // 0x80040002
inline constexpr const char* kLocation = "Viewport";
inline constexpr const char* kControlLocation = "vptPlexionViewport";

// "Internal Error" for 1, "Unable to create Direct3D Device" for 2, else "".
std::string GetErrorText(int32_t code);

}  // namespace ZintraViewport
