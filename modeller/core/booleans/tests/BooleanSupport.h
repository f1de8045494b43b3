// Fixtures of the boolean tests: closed shapes as meshes, the volume a
// closed mesh encloses, and the check that every edge of a mesh is used by
// exactly two faces in opposite directions.
#pragma once

#include "plugmesh/testing/PlugMeshSupport.h"

#include <booleans/modCSG.h>

#include <string>
#include <vector>

namespace booltest {

using meshedit::ZGXVector;

struct Shape {
    std::vector<ZGXVector> points;
    std::vector<std::vector<int32_t>> faces;
};

// An axis-aligned box of quads, wound outwards.
Shape Box(ZGXVector lo, ZGXVector hi);
// A prism of n sides around the z axis between z0 and z1.
Shape Cylinder(float radius, float z0, float z1, int n);
// A latitude-longitude sphere of triangles: rings x segments, 2 x segments
// x (rings - 1) faces.
Shape Sphere(ZGXVector centre, float radius, int rings, int segments);
// An L: a 2 x 2 x 1 box without its (1..2, 1..2) quarter, as quads.
Shape LShape();
// A one-sided band of n quads around the z axis: open, and no repair
// closes it without deleting every face.
Shape Band(int n);
// The faces wound the other way.
Shape Reversed(Shape s);
// Each face of more than `over` corners as a fan of triangles from its first.
Shape Fanned(Shape s, size_t over = 4);

// An indexed mesh of the given faces over the given points (coincident
// points merged), with its bounds.
modCSG::IndexedMesh Indexed(const std::vector<ZGXVector>& points,
                            const std::vector<std::vector<int32_t>>& faces, bool check);
int32_t LiveFaces(const modCSG::IndexedMesh& m);
// Each face's corners in order, none for a deleted face.
std::vector<std::vector<int32_t>> FaceCorners(const modCSG::IndexedMesh& m);
// The volume the live faces enclose.
double IndexedVolume(const modCSG::IndexedMesh& m);
// The least height of a live triangle.
double Thinnest(const modCSG::IndexedMesh& m);
// Whether every directed edge of a live face is held once and its reverse
// once too.
bool EdgesPaired(const modCSG::IndexedMesh& m);

com::Ref<meshedit::Mesh> ToMesh(meshedit::SceneGraph& sg, const Shape& s);

// The volume the faces enclose (fans from corner 0).
double Volume(meshedit::Mesh& mesh);
// Empty when every directed edge is held once and its reverse once; else
// what is wrong.
std::string EdgeUseFault(meshedit::Mesh& mesh);

class BooleanTest : public plugtest::MeshLibraryTest {
protected:
    com::Ref<meshedit::Mesh> Apply(const Shape& target, const Shape& tool, int32_t code,
                                   float range = 0) {
        return modCSG::ApplyObjectOperation(nullptr, ToMesh(*sg, target), nullptr,
                                            ToMesh(*sg, tool), code, range, false);
    }
};

}  // namespace booltest
