// What the subdivision plug-ins share: the division of the selection by
// Divide and DivideSix, their button pictures and the options dialogs of
// Divide and SmoothDivide with their stored options.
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

extern const plugframe::PixelArt kDividePicture;
extern const plugframe::PixelArt kSmoothPicture;

}  // namespace plugsubdivision
