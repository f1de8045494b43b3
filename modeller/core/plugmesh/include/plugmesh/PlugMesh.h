// What the modules of the plug-in mesh library share: the scene-graph types
// and the two ways a module traps a step.
#pragma once

#include <meshedit/GeometryTrap.h>
#include <rm/MeshBuilder.h>

#include <vector>

namespace plugmesh {

using meshedit::Face;
using meshedit::Mesh;
using meshedit::SceneGraph;
using meshedit::ZGXVector;

// A step that reads or builds aside: one retry on "resume".
template <class F>
decltype(auto) Step(const std::string& location, F&& step) {
    return meshedit::Step(location, std::forward<F>(step));
}

// A step that has begun to change a caller's mesh: running it again would
// apply part of it twice, so its error is reported and raised, never retried.
template <class F>
decltype(auto) Changing(const std::string& location, F&& step) {
    try {
        return com::WithSource(location, step);
    } catch (const com::Error& e) {
        util::AskGeneralHandler(e, location, false);
        throw;
    }
}

// The colour that marks the faces an operation has just made.
inline constexpr int32_t kNewFaceColor = int32_t(0xFDFFFFFFu);

inline ZGXVector Scale(const ZGXVector& v, float s) {
    return {v.x * s, v.Y * s, v.Z * s};
}
inline ZGXVector Middle(const ZGXVector& a, const ZGXVector& b) {
    return {(a.x + b.x) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
}

// The colour of face f, read without wrapping the face.
inline int32_t FaceColor(Mesh& mesh, int32_t f) {
    return int32_t(mesh.CurrentMeshBuilder()->GetFace(f)->GetColor());
}

// Colours faces first, first + 1, ... of a mesh, marking its model out of
// date once rather than once a face.
inline void SetFaceColors(Mesh& mesh, int32_t first, const std::vector<int32_t>& colors) {
    const auto& builder = mesh.CurrentMeshBuilder();
    for (size_t k = 0; k < colors.size(); ++k)
        builder->GetFace(first + int32_t(k))->SetColor(rm::Color(colors[k]));
    mesh.ResetBuildFlags();
}

// Reads and keeps a mesh's creasing factor across an in-place rebuild
// (Clear and AddObject give it the factor of the mesh added).
void ReplaceContent(Mesh& mesh, const com::Ref<Mesh>& content);

}  // namespace plugmesh
