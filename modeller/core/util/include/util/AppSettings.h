// Where the modeller keeps its per-user settings.
#pragma once

namespace util {
inline constexpr const char* kSettingsApp = "Zintra";
inline constexpr const char* kSectionApplication = "Application";
inline constexpr const char* kSectionTips = "Tips";
}  // namespace util
