// The modeller's two error handlers: the general one that classifies an error
// and shows its message, and the one of the windows that also decides whether
// the program can go on. InstallErrorHandlers plugs both into the utilities'
// trap patterns (util/ErrorTrap.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace modZintraGeneralErrorHandler {

// The disk-full numbers: the program's (61) and the database's (3026).
inline constexpr int32_t kDiskFull = 61, kDatabaseDiskFull = 3026;
// What follows a full disk's own words in its box.
inline constexpr const char* kLeftOff =
    "What was being done was left off: make room on the disk, then save the scene.";

// Resume (0) for the errors a retry may cure, exit (2) for a cancelled
// dialog and for a full disk (after a warning box when `show` is set, the
// disk's words and kLeftOff), otherwise unrecoverable (3) after the error box
// when `show` is set, followed by the debug box when the setting
// Application/Debug is "1". Never fails.
int32_t HandleError(int32_t number, const std::string& location, const std::string& description,
                    bool show);

// The error box's text: T + " (#" + number + ")".
std::string MessageText(int32_t number, const std::string& description);

}  // namespace modZintraGeneralErrorHandler

namespace modZintraApplicationErrorHandler {

// The modeller's own error numbers.
inline constexpr int32_t kFailure = static_cast<int32_t>(0x80040001u);  // cannot go on
inline constexpr int32_t kRefusal = static_cast<int32_t>(0x80040002u);  // for the user to read

// Asks the general handler, then ends the program when the error is fatal,
// unrecoverable (a refusal excepted) or unrecognised; otherwise returns the
// general handler's answer. Should the end-program hook return (tests), the
// answer is unrecoverable, so that the caller leaves its procedure.
int32_t HandleError(int32_t number, const std::string& location, const std::string& description,
                    bool fatal, bool show);

// Ending the program: at once, without unload handlers, destructors or a
// save. Tests replace it; an empty function restores the default.
void SetEndProgramHook(std::function<void()> hook);

}  // namespace modZintraApplicationErrorHandler

namespace document {

// Makes the two handlers above the ones that util's trap patterns ask.
void InstallErrorHandlers();

}  // namespace document
