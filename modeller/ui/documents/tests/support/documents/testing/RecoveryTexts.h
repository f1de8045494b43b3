// The recovery's words as the user reads them, written out here rather than
// taken from the program's constants, so that a changed text shows.
#pragma once

namespace documents::testing {

inline constexpr const char* kRecoverQuestion =
    "Zintra abnormally terminated the last time it was used. Would you like to attempt recovery "
    "of your unsaved document?";
inline constexpr const char* kUnableToRecover =
    "Zintra was unable to recover your unsaved document.";

}  // namespace documents::testing
