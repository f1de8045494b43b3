// Joins the points of a mesh that agree to four decimals in every coordinate
// and renumbers them in order of first use. Errors follow the module
// convention with the source "modOptimize".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <string>

namespace modOptimize {

// The 45-character key of a position: each coordinate as "0.0000",
// left-aligned in 15 characters.
std::string PositionKey(const meshedit::ZGXVector& Point);

// Rebuilds the mesh in place (it keeps its identity): merged points, the one
// normal (0, 1, 0), faces in their order by point indexes alone. CopyColors
// keeps each face's colour; DropRepeats leaves out a corner that repeats the
// face's previous kept corner or its first one. Texture coordinates,
// materials and textures are not carried over, except with CopyAttributes:
// then each face keeps its texture, material, colour and wrap flags, and its
// texture coordinates where it kept all its corners. A failed read or
// rebuild raises and leaves the mesh as it was.
void OptimizeObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, bool CopyColors,
                    bool DropRepeats, bool CopyAttributes = false);

}  // namespace modOptimize
