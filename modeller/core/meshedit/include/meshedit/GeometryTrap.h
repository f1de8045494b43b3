// What the geometry modules share: the record types of the scene graph, the
// module error convention, the program-wide scene-graph object, and the
// copying of face attributes between two faces.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Ref.h>
#include <util/ErrorTrap.h>

#include <span>
#include <string>
#include <vector>

namespace meshedit {

using ZintraSG::ZGXBox;
using ZintraSG::ZGXVector;
using SceneGraph = ZintraSG::ZintraSceneGraph;
using Mesh = ZintraSG::ZintraObject2;
using Face = ZintraSG::ZintraFace2;

// The module error convention: on an error the general handler is asked;
// "resume" runs the step once more, anything else raises the error again
// with the module's name as its source.
template <class F>
decltype(auto) Step(const std::string& module, F&& step) {
    return util::Trapped(module, std::forward<F>(step));
}

// A whole mesh read out (points, normals, two texture coordinates a point,
// face data with its ending 0).
struct MeshGeometry {
    std::vector<ZGXVector> points, normals;
    std::vector<float> uv;
    std::vector<int32_t> data;
    int32_t pointCount = 0, normalCount = 0, uvCount = 0, dataCount = 0;
    // Longs per corner entry of the face data.
    int32_t Stride() const { return normalCount > 0 ? 2 : 1; }
};
MeshGeometry ReadMeshGeometry(Mesh& mesh);

// The modeller's one scene-graph object, made on first use.
SceneGraph& SharedSceneGraph();

// Texture, material, colour and texture topology of one face onto another,
// and with copyTextureCoordinates also every corner's texture coordinates
// (corner by corner, as far as both faces have corners).
void CopyFaceAttributes(Face& source, Face& target, bool copyTextureCoordinates);
// The same for many faces: face sourceFaces[k] of source onto face k of
// targets (faces of target), without a face wrapper each.
void CopyFaceAttributes(Mesh& source, std::span<const int32_t> sourceFaces, Mesh& target,
                        const ZintraSG::ZintraFaceArray& targets, bool copyTextureCoordinates);
// The same between engine faces, leaving the owners' build flags to the
// caller. With uv (two a point of the source's builder) the corners'
// texture coordinates are read from it, as for a face of a builder since
// emptied.
void CopyFaceAttributes(const rm::Face& source, rm::Face& target, bool copyTextureCoordinates,
                        std::span<const float> uv = {});

inline ZGXVector Add(const ZGXVector& a, const ZGXVector& b) {
    return {a.x + b.x, a.Y + b.Y, a.Z + b.Z};
}
inline ZGXVector Sub(const ZGXVector& a, const ZGXVector& b) {
    return {a.x - b.x, a.Y - b.Y, a.Z - b.Z};
}

// The full turn and pi as the geometry code uses them: one step above the
// Singles nearest to the true values.
inline constexpr float kTwoPi = 6.283186f;
inline constexpr float kPi = 3.141593f;

}  // namespace meshedit
