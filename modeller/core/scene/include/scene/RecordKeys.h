// The codes and keys of the scene's group and mesh records: the record's ID
// times 100 plus its kind, as a number (the scene-graph object's application
// data and the hierarchy node's code) and as the collections' text key.
#pragma once

#include "scene/LayerRecord.h"

#include <cstdint>
#include <string>

namespace scene {

constexpr int32_t FrameCode(int32_t frameID) {
    return frameID * 100 + LayerRecord::kKindGroup;
}
constexpr int32_t MeshCode(int32_t meshID) {
    return meshID * 100 + LayerRecord::kKindMesh;
}
inline std::string FrameKey(int32_t frameID) {
    return std::to_string(FrameCode(frameID));
}
inline std::string MeshKey(int32_t meshID) {
    return std::to_string(MeshCode(meshID));
}

}  // namespace scene
