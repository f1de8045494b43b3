// LightWave's projected textures: a LightWave file stores a planar,
// cylindrical or spherical map as the surface's texture axis, centre, size,
// rotation and repeats, not as coordinates per point. The model library
// reads the map's kind and picture but neither its centre nor its size, so
// the surfaces' maps are read from the file here and the coordinates
// computed as LightWave computes them.
#pragma once

#include "convert/Model.h"

#include <map>
#include <string>

struct aiScene;

namespace convert {

struct LwoProjection {
    enum class Kind { Planar, Cylindrical, Spherical };
    Kind kind = Kind::Planar;
    int axis = 2;  // 0 x, 1 y, 2 z: the picture's normal, the cylinder's or sphere's axis
    Vec3 centre{0, 0, 0};
    Vec3 size{1, 1, 1};
    Vec3 rotation{0, 0, 0};  // heading, pitch and bank in radians
    // How often the picture goes round a cylinder or sphere, and up a sphere.
    double wrapWidth = 1, wrapHeight = 1;
};

// The projected colour map of each surface of a LightWave file (LWOB or
// LWO2) by the surface's name: the first colour map in the surface's order,
// else the first diffuse map, when it is planar, cylindrical or spherical.
// Surfaces without one, and a file that is no LightWave file, give none.
std::map<std::string, LwoProjection> ReadLwoProjections(const std::string& bytes);

// The texture coordinate of a point in the file's coordinates: LightWave's
// (s, t), with t counted up from the picture's foot as the model's are.
Vec2 ProjectLwoPoint(const LwoProjection& projection, const Vec3& point);

// Gives each mesh of the library's scene of the LightWave file at `path`
// whose surface has a projected map, and that has no coordinates of its
// own, its map's coordinates. A map that puts a point beyond single
// precision (a size next to nothing) leaves its mesh without coordinates.
void ProjectLwoTextures(const aiScene& scene, const std::string& path);

}  // namespace convert
