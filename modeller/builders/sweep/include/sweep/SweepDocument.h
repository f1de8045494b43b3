// The sweep builder's source fields of a Mesh row: read from the builder
// document into the window's state, and written into the scene's row when
// the object is saved.
#pragma once

#include "sweep/SweepState.h"

#include <buildercommon/BuilderDocument.h>
#include <dao/Dao.h>

#include <optional>
#include <string>

namespace sweep {

struct LoadedDocument {
    bool valid = false;
    // The row named a side-view picture (possibly ""); none: keep the
    // window's side view as it is.
    std::optional<std::string> sideView;
};

// Reads the first Mesh row of the builder document into `state`, whose lists
// the caller has emptied. A row of the other sweep type or with malformed
// control points: not valid, and `state` is untouched. A Null parameter
// keeps the state's value.
LoadedDocument LoadSweepDocument(const std::string& path, SweepState& state);
LoadedDocument ReadSweepRow(const dao::Recordset& row, SweepState& state);

// Writes every source field of the state into a row in Edit.
void WriteSweepFields(const SweepState& state, dao::Recordset& row);

// The profile's points (type 0, with their sub-path marks) and the path's
// (type 1) as a row stores them, and the stored points back into the lists.
buildercommon::ControlPoints StoredPoints(const PointList& source, const PointList& path);
void TakeStoredPoints(const buildercommon::ControlPoints& points, PointList& source,
                      PointList& path);

// Source code of the sweep type: 2 lathe, 3 extrude.
inline int32_t SourceOf(int32_t sweepType) {
    return sweepType == kExtrude ? 3 : 2;
}

}  // namespace sweep
