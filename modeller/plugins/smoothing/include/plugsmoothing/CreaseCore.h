// The crease both Crease plug-ins run: the faces and points a selection
// names, and the normals generated again over them with a crease angle.
#pragma once

#include <plugmesh/PlugMesh.h>

#include <cstdint>
#include <vector>

namespace crease {

inline constexpr float kPi = 3.141593f;
// 0.3 x pi: the angle of a new layer.
inline constexpr float kDefaultAngle = 0.9424779f;

struct Lists {
    std::vector<int32_t> Faces;
    std::vector<int32_t> Points;  // empty: every point
};

// Object and point selections: every face; faces: the listed ones (any
// type other than 0, 2 and 3 is taken as faces); edges: every face at the
// points of the selected edges. Points: the listed points of a point
// selection, the edges' points, else none. An empty list of a face or edge
// selection, or an edge list of odd length, raises error 9.
Lists SelectionLists(meshedit::Mesh& Mesh, int32_t SelectionType,
                     const std::vector<int32_t>& Selection);

enum class Method { ByVersion, Normals };

// Creases Mesh in place. A mesh without faces stays as it is. Version 1
// (with Method::ByVersion) creases by the mesh's approximate method, when
// it has two faces or more; otherwise the normals of the listed faces are
// generated again at the listed points. Errors are raised with the source
// "modMain".
void ApplyCrease(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float CreaseAngle,
                 int32_t Version, const Lists& lists, Method method = Method::ByVersion);

// The crease angle of a Crease Factor (percent), not clamped.
inline float FactorAngle(float factor) {
    return (100 - factor) / 100 * kPi;
}

// The slider of the crease dialog, 0 to 20, and its angle.
float SliderAngle(int32_t position);
int32_t SliderPosition(float angle);

}  // namespace crease
