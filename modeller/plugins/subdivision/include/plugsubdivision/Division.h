// What the subdivision plug-ins share: the division of the selection by
// Divide and DivideSix, the watched smoothing of SmoothDivide and
// SmoothDivideSix, their button pictures and the options dialogs of Divide
// and SmoothDivide with their stored options.
#pragma once

#include <plugframe/PluginOperation.h>
#include <plugsmoothing/SmoothingKit.h>

#include <functional>

namespace plugsubdivision {

inline constexpr const char* kRefusal = "Only one Edge may be divided at a time.";
inline constexpr int32_t kMaxDivisions = 10;

enum class WholeObject { MeshDivide, Library };

// Divides the selection of a (object, faces or one edge; points: nothing).
// An edge selection of other than two elements shows the refusal under
// title, sets Object to Nothing and answers false. The edge's divisions
// come from divisions(), read only for an edge: below 2 divide nothing,
// above 10 count as 10. A failing division raises with the mesh untouched.
bool DivideSelection(meshedit::SceneGraph& SceneGraph, ZintraOperation6::ModifyArgs& a,
                     const std::string& title, WholeObject whole,
                     const std::function<int32_t()>& divisions);

// Memory a smoothed result takes, per face it ends with: its levels, their
// points and edges, and the render data built from it.
inline constexpr uint64_t kBytesPerSmoothedFace = 2048;

// mesh.Smooth with the program's progress window: Cancel or Escape stop it
// with error 18 (the mesh's level 0 as it was). A result whose faces would
// need more memory than is free is refused before anything changes: the
// refusal is shown under title and raised as error 7. creased as for Smooth.
void SmoothWatched(meshedit::Mesh& mesh, int32_t level, ZintraSG::ZGXCondition condition,
                   float angle, float tension, const std::string& title, bool creased = true);

extern const plugframe::PixelArt kDividePicture;
extern const plugframe::PixelArt kSmoothPicture;

}  // namespace plugsubdivision
