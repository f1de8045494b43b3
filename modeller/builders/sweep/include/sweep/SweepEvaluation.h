// The solid of the sweep builder: the profile evaluated run by run into one
// polyline, turned about the Y axis (lathe) or carried along the sampled
// path (extrude) by the geometry kernel, partial lathes closed by two caps,
// and the result scaled from tenths to scene units.
#pragma once

#include "sweep/SweepState.h"

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

namespace sweep {

// Rings of the path or the turn: the path's own sample count (× 1.5 for the
// spline types), raised to the quality's table entry when the rotation is
// not 0; without a path the table entry.
int32_t PathSampleCount(const SweepState& state);

// Empties `object` and builds it again; nothing more for a profile of fewer
// than two points. forSave welds coincident points. Application data 11,
// wireframe quality with the Wireframe button.
void BuildSweepObject(const SweepState& state, ZintraSG::ZintraObject2& object, bool forSave);

// The rotation and the scale as the sweep reads them (0 and 1 for a text
// that is no number).
float RotationOf(const SweepState& state);
float ScaleOf(const SweepState& state);

}  // namespace sweep
