// A component dragged onto the scene: the dragged control's "Tag" property
// says what to add. A primitive is made with the user's defaults, a builder
// word opens an empty object in its builder window, a number is a group of
// the object library, anything else goes to the scene's AddComponent.
//
// Dragged controls: the component panel's pictures (QLabel, their picture
// index in the property "Index"), editing viewports and display viewports.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QObject;

namespace documents {

class DocumentWindow;

inline constexpr const char* kSwitchToModelling = "Switch to Modelling Mode and Continue?";
inline constexpr const char* kPrimitivesTip =
    "Primitives have options that can be adjusted using the Object Layers Panel.";

// Copies the object library's group (by its record ID) into the window's
// scene under the target group and sets it down at the position. Installed
// by the component panel; until then a library group adds nothing.
using LibraryGroupDrop =
    std::function<void(DocumentWindow& w, const com::Ref<ZintraSG::ZintraGroup2>& target,
                       int32_t libraryID, float x, float y, float z)>;
LibraryGroupDrop& ObjectLibraryDrop();

// Makes a dropped primitive (code 9 cube, 10 cylinder, 11 sphere, 12 torus,
// 13 cone, 17 patch) from its rounded parameters, by position; nothing when
// it cannot be made. Installed by the component panel, whose creators make
// every primitive; until then a primitive adds nothing.
using PrimitiveMaker = std::function<com::Ref<ZintraSG::ZintraObject2>(
    int32_t code, const std::array<int32_t, 3>& parameters)>;
PrimitiveMaker& PrimitiveCreators();

// What a drop left in the scene when the disk filled.
enum class DropLeft {
    Nothing,
    EmptyGroup,       // the group made for the item, without it
    Item,             // the item, as dropped
    ItemWithoutUndo,  // the item, its undo step not kept
};
// What a drop says when the disk of the scene's working copy `workingCopy`
// fills: which disk, that the scene's own folder is not the one, and what
// the drop left.
std::string DropDiskFullText(const std::string& workingCopy, DropLeft left);

// The drop of `source` under `target` (the root when the point lies in no
// group) at (x, y, z); `under` is the object under the drop point. A full
// disk is told in a warning (DropDiskFullText); an item added before the disk
// filled stays, and the scene counts as changed.
void AddDroppedComponent(DocumentWindow& w, QObject* source,
                         com::Ref<ZintraSG::ZintraGroup2> target,
                         const com::Ref<ZintraSG::ZintraObject2>& under, float x, float y, float z);

}  // namespace documents
