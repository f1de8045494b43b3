// A model between the converter's formats: objects of polygons over their
// own points and texture coordinates, and the materials they use.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace convert {

using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;

// Whether a point can stand in a model: a scene keeps its coordinates in
// single precision, where a larger number is infinite and a face through it
// has no area.
inline bool Representable(const Vec3& p) {
    return std::fabs(p[0]) <= FLT_MAX && std::fabs(p[1]) <= FLT_MAX && std::fabs(p[2]) <= FLT_MAX;
}

// Whether a file's transforms took a point it gives past the largest number
// a scene holds. A number the file itself gives past it is the import's to
// name, so such a point is judged by double precision alone.
inline bool PlacedPastTheLargest(const Vec3& given, const Vec3& placed) {
    if (Representable(given)) return !Representable(placed);
    return !std::isfinite(placed[0]) || !std::isfinite(placed[1]) || !std::isfinite(placed[2]);
}

struct Material {
    std::string name;
    Vec3 diffuse{0.8, 0.8, 0.8};
    Vec3 specular{0, 0, 0};
    double transparency = 0;  // 0 opaque, 1 clear
    std::string texture;      // a file name or path, "" for none
    double shininess = 0;     // 0 dull to 1 sharp: the highlight's exponent over 128
};

struct Face {
    std::vector<int32_t> points;   // into Object::points
    std::vector<int32_t> uvs;      // into Object::uvs, empty or one per point
    int32_t material = -1;         // into Model::materials, -1 for none
    std::vector<int32_t> normals;  // into Object::normals, empty or one per point
    bool twoSided = false;         // seen from both sides: its shape has no inside
};

struct Object {
    std::string name;
    std::vector<Vec3> points;
    std::vector<Vec2> uvs;
    std::vector<Face> faces;
    std::vector<Vec3> normals;  // unit length, as the model is shaded
};

struct Model {
    std::vector<Object> objects;
    std::vector<Material> materials;
    // The folder textures are found in when their names are relative.
    std::string textureFolder;
    // What the reader passed over that would have shown something, a line
    // for each kind: how many nodes of which type, and why.
    std::vector<std::string> leftOut;
};

// A file that cannot be read as its format: what() says why.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file that reads as its format and is not imported all the same: it
// holds no faces, or more than a reader's limit. No fault of its text.
struct Unimportable : BadFile {
    using BadFile::BadFile;
};
// A file that could not be read at all: not a regular file, too large, or
// not to be opened. what() names it.
struct Unreadable : BadFile {
    using BadFile::BadFile;
};

// The smallest and largest point of every object; false for no points.
bool Bounds(const Model& model, Vec3& low, Vec3& high);

}  // namespace convert
