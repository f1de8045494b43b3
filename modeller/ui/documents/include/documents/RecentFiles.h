// The four recently used scene files, kept in the settings ("MRUFile" and
// "MRUDate" followed by the slot 0 to 3) so that they outlive the run.
#pragma once

#include <QDateTime>

#include <array>
#include <string>

namespace documents {

inline constexpr int kRecentSlots = 4;

// A stored date: ISO 8601 as written now, or an older text in the system
// locale's formats; anything else (and a missing date) is 1 January 1990.
QDateTime ReadRecentDate(const std::string& text);
std::string RecentDateText(const QDateTime& when);

// Records the file as used at `now`: a listed file (in any letter case) only
// gets the new date; otherwise the free or oldest slot takes it (the lowest
// slot among equal dates; slot 0 when every date lies after now).
void AddRecentFile(const std::string& file, const QDateTime& now);
// Sorts the slots newest first in the settings and answers the menu
// captions, "&1 " + path and so on ("" for a free slot).
std::array<std::string, kRecentSlots> SortRecentFiles();
// The file of a slot ("" when free).
std::string RecentFile(int slot);

}  // namespace documents
