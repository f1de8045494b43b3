// Running a mesh's stored layers again, position by position: plug-in layers
// through modOperationApply with the re-apply request, two-object layers
// with their operand rebuilt from its own history, compaction layers from
// their stored result; fixed layers are written back switched off.
#pragma once

#include "scene/LayerStore.h"

#include <set>
#include <string>

namespace modOperationReapply {

inline constexpr const char* kBooleanFailed = "An Error occured re-applying a boolean operation";

// What one range re-application carries from position to position.
struct RangeState {
    int32_t disabledCount = 0;
    bool firstUpdate = true;
    // Boolean failures are shown once per range, never while playing.
    bool booleanReported = false;
    // Plug-ins that could not be created, reported once by the range.
    std::set<std::string> missingOperations;
};

// Positions `from` to `to` of the mesh's loaded layers, ascending.
void ReapplyOperations(scene::modDataBase::clsSceneDataBase& scene,
                       const scene::modDataBase::RunContext& run, int32_t mode, float time,
                       scene::modDataBase::Mesh& mesh, int32_t from, int32_t to, bool store,
                       bool showProgress, bool lastLayer, bool disable, RangeState& state);

// Combines the mesh again with the operand rebuilt from its own layers,
// placed relative to the mesh's group. Code 0 to 4 the boolean operations,
// 5 merge (transform and append). False when the operation failed (the mesh
// keeps its geometry).
bool ReapplyBooleanLayer(scene::modDataBase::clsSceneDataBase& scene,
                         const scene::modDataBase::RunContext& run, scene::modDataBase::Mesh& mesh,
                         int32_t operandMeshID, const ZintraSG::ZGXVector& position,
                         const ZintraSG::ZGXVector& direction, const ZintraSG::ZGXVector& up,
                         int32_t code);

// A new mesh holding the operand as its own active modelling layer leaves
// it, run in `operandGroup` with the scene camera.
com::Ref<scene::modDataBase::Mesh> BuildOperandMesh(
    scene::modDataBase::clsSceneDataBase& scene, const scene::modDataBase::RunContext& run,
    int32_t mode, int32_t operandMeshID, const com::Ref<scene::modDataBase::Group>& operandGroup);

}  // namespace modOperationReapply
