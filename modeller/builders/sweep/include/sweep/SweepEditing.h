// Changes of one control-point list as the mouse makes them, and the status
// texts that describe them. Coordinates are held within the working cube
// -50..50 wherever a change ends.
#pragma once

#include "sweep/SweepState.h"

#include <string>

namespace sweep {

inline constexpr float kCubeMin = -50.0f, kCubeMax = 50.0f;
inline constexpr float kPointSnap = 0.05f;

float Limit(float v);

struct Position {
    float x = 0, y = 0, z = 0;
};
// Appends the point snapped to `interval` and held in the cube; returns the
// snapped point before the limit (what the status bar shows).
Position AppendControlPoint(PointList& list, const Position& p, float interval);
// A midpoint after point n (after the one before the last, for the last);
// nothing with fewer than two points or n outside the list.
void InsertPointAfter(PointList& list, int32_t n);
// Nothing for n outside the list.
void DeletePoint(PointList& list, int32_t n);

// L(v): the length text of v / 10.
std::string LengthText(float v);
// The "Position" panel: x, y for the profile (and z after an append in an
// extrude); z, y, x for the path in an extrude, z, y in a lathe.
std::string PositionText(int32_t sweepType, bool path, const Position& p, bool withZ = false);
// The "Change" panel while a handle moves.
std::string MovingText(int32_t sweepType, bool path, const Position& p, const Position& start);

}  // namespace sweep
