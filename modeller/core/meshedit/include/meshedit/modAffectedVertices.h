// The points of a mesh that a face, point or edge selection moves: every
// point at the place of a selected point, face corner or edge end, so that
// coincident points of neighbouring faces go along. The one routine of the
// program, the Editport's and the tool plug-ins'. Errors are raised with the
// source "modAffectedVertices".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <vector>

namespace modAffectedVertices {

// Fills AffectedPoints and AffectedPointsCount; nothing else changes. A
// point selection lists its first point first, then every other point at
// the place of an active point in ascending order; face and edge selections
// list theirs in ascending order; an object or empty selection none. A
// selected point, corner or edge end that is already marked starts no
// search of its own. Two places are the same when each coordinate differs
// by less than 0.0001.
void DetermineAffectedVertices(meshedit::Mesh& Mesh, ZintraSG::ZGXSelection& Selection);
// Marks every unmarked point of Mesh at the place of Position (Marked holds
// one entry a point).
void MarkCoincidentPoints(meshedit::Mesh& Mesh, const meshedit::ZGXVector& Position,
                          std::vector<char>& Marked);

}  // namespace modAffectedVertices
