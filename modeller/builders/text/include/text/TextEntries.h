// The text builder's own box rules (the rotation and scale boxes follow the
// sweep builder's), the status texts of its two editing views and the
// splitter positions of its layout.
#pragma once

#include "text/TextState.h"

#include <sweep/SweepEditing.h>

#include <cstdint>
#include <optional>
#include <string>

namespace text {

// Empty, no number, beyond a Long or below 1: "1"; above 72: "72"; a value
// of 1 to 72 stays as typed ("12.4" too).
std::string PointSizeFocusLost(const std::string& text);

// ±0.1 written "0.0"; past 100 the box reads "100", below 0 "0". An
// empty or unreadable box takes the leave rule first.
std::string RotateUp(const std::string& text);
std::string RotateDown(const std::string& text);

// "Position: " and the length texts of the path's z and y − 20, or of the
// source's x and y.
std::string PositionText(bool path, const sweep::Position& p);
// "Moving: " and the same coordinates' changes from the drag start.
std::string MovingText(bool path, const sweep::Position& p, const sweep::Position& start);

// A splitter position from a stored percentage of the frame's extent,
// rounded half to even; none when the setting is no number.
std::optional<int32_t> SplitterPosition(const std::string& percent, int32_t extent);
// The percentage stored for a position.
std::string SplitterPercent(int32_t position, int32_t extent);

}  // namespace text
