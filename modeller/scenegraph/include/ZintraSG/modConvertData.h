// Conversions between the library's records and the engine's, and the
// lookups that map a pick's engine objects back to the library's groups and
// mesh objects by searching the hierarchy below a scene group.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/ZGXTypes.h>

#include <com/Ref.h>
#include <rm/Frame.h>
#include <rm/Math.h>
#include <rm/MeshBuilder.h>

#include <span>
#include <vector>

namespace ZintraSG::modConvertData {

// Both raise error 9 for an empty source (it has no element 0).
void VectorsToRM(std::span<const ZGXVector> source, std::vector<rm::Vector>& destination);
void RMToVectors(std::span<const rm::Vector> source, std::vector<ZGXVector>& destination);

// The first mesh object below and including Group (its own objects before
// its children, depth first) whose current mesh builder is Visual.
com::Ref<ZintraObject2> RMToObject(const rm::MeshBuilder* Visual,
                                   const com::Ref<ZintraGroup2>& Group);
// Sets Result to the first group below and including Group whose frame is
// Frame; leaves it unchanged when there is none.
void RMToGroup(const com::Ref<ZintraGroup2>& Group, com::Ref<ZintraGroup2>& Result,
               const rm::Frame* Frame);
// One entry per frame, in order: its group below Scene, or Nothing.
com::Ref<ZintraGroupArray> RMToGroups(const com::Ref<ZintraGroup2>& Scene,
                                      const std::vector<com::Ref<rm::Frame>>& Frames);

}  // namespace ZintraSG::modConvertData
