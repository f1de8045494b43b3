// The working copies that runs which ended without closing their document
// left in the temp folder, offered back at a start. Where the
// single-instance lock cannot be taken several programs run side by side,
// so the copy the recovery setting names need not be the only one: each
// copy's owner record tells a dead owner's copy from a live one.
#pragma once

#include <string>
#include <vector>

namespace documents {

inline constexpr const char* kRecoverQuestion =
    "Zintra abnormally terminated the last time it was used. Would you like to attempt recovery "
    "of your unsaved document?";
inline constexpr const char* kRecoverFailed = "Zintra was unable to recover your unsaved document.";
// After kRecoverFailed, where a damaged copy was set aside.
inline constexpr const char* kRecoverKeptAside = "The damaged copy was kept as";
// After kRecoverFailed and the folder and cause, where the temp folder took
// no copy (a full disk): the crashed copy stays as it was.
inline constexpr const char* kRecoverKeptForLater =
    "Your unsaved document is kept as it was and offered again at the next start.";

// A working copy of ours: a name "~RecoverZTR*.tmp" directly in the temp
// folder, and when it exists a regular file. Anything else is never copied
// or deleted.
bool IsWorkingCopyPath(const std::string& path);

// The working copies in the temp folder whose owner has gone, newest first,
// without `own` (this process's, whose lock a look at its record would drop).
std::vector<std::string> AbandonedWorkingCopies(const std::string& own);

// Asks about each copy in turn, until one is taken up into `working`
// (true). A copy taken up or declined goes with its log and owner record, and
// an empty one without a question. One that is no document the engine reads,
// or whose pages taken up fail the engine's check, is damaged: it is set
// aside with its log, `working` is left without it, and the user is told
// where it was kept. One that could not be copied for another reason stays,
// to be offered again.
bool OfferRecovery(const std::vector<std::string>& copies, const std::string& working);

}  // namespace documents
