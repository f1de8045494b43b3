// Every point of a mesh at the place of a selected point, face corner or
// edge end: the selection's affected points. Errors are raised with the
// source "modAffectedVertices".
#pragma once

#include "PlugMesh.h"

#include <vector>

namespace modAffectedVertices {

// Fills AffectedPoints and AffectedPointsCount; nothing else changes. A
// point selection lists its first point first, then the others in index
// order; face and edge selections in index order; an object selection none.
void DetermineAffectedVertices(geometry::Mesh& Mesh, ZintraSG::ZGXSelection& Selection);
// Marks every unmarked point of Mesh at the place of Position.
void MarkCoincidentPoints(geometry::Mesh& Mesh, const geometry::ZGXVector& Position,
                          std::vector<char>& Marked);

}  // namespace modAffectedVertices
