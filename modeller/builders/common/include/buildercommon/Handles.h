// Control-point handles of the builders: a frame per point (application data
// index × 100 + 10) holding a copy of the handle shape (index × 100 + 30),
// green for the start point, blue for a sub-path point, white otherwise.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <optional>
#include <span>

namespace buildercommon {

inline constexpr int32_t kHandleFrameCode = 10;
inline constexpr int32_t kHandleMeshCode = 30;
inline constexpr float kHandleSize = 0.387f;

void ColourHandle(ZintraSG::ZintraObject2& mesh, int32_t index, bool subPath);

void CreateHandle(const com::Ref<ZintraSG::ZintraGroup2>& group,
                  const com::Ref<ZintraSG::ZintraObject2>& shape, int32_t index, float x, float y,
                  float z, bool subPath, float size);

// A new handle group under `scene` (the old one taken out of it first) with
// one handle per point.
com::Ref<ZintraSG::ZintraGroup2> RebuildHandles(const com::Ref<ZintraSG::ZintraGroup2>& scene,
                                                const com::Ref<ZintraSG::ZintraGroup2>& old,
                                                const com::Ref<ZintraSG::ZintraObject2>& shape,
                                                std::span<const float> x, std::span<const float> y,
                                                std::span<const float> z,
                                                std::span<const uint8_t> subPath);

// The shape mesh of handle `index` in the group; null when there is none.
com::Ref<ZintraSG::ZintraObject2> HandleMesh(const com::Ref<ZintraSG::ZintraGroup2>& group,
                                             int32_t index);

// The point index of a picked item's application data: only handle frames
// and handle meshes name a point, and only one below `count`.
std::optional<int32_t> HandleIndex(int32_t appData, int32_t count);

}  // namespace buildercommon
