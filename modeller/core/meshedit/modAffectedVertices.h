// The points of a mesh that a face, point or edge selection moves: every
// point at the place of a selected corner, so that coincident points of
// neighbouring faces go along.
#pragma once

#include "GeometryTrap.h"

namespace modAffectedVertices {

// Replaces Selection's affected points by the mesh points it affects, in
// ascending index order. Other selection types, or an empty selection, give
// none. Positions are compared in the mesh's own coordinates.
void FillAffectedPoints(geometry::Mesh& Mesh, ZintraSG::ZGXSelection& Selection);

}  // namespace modAffectedVertices
