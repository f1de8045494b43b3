// Where the object library view puts its previews and its camera, how a
// preview mesh is made from an item's joined mesh, and what a drag of a
// preview carries.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>

namespace components {

// The k-th preview (from 0): three columns at x -1, 0, 1, row r at y -r.
ZintraSG::ZGXVector LibraryCell(int32_t k);
// The camera's y for the top visible row `scroll` and `rows` visible rows.
double LibraryCameraY(int32_t scroll, int32_t rows);
// 1.5 beside the scroll bar, 1.6 without; a view taller than wide widens it
// so the three columns still fill the width.
float LibraryFieldOfView(bool scrollBar, float width, float height);
// The drag data of the item with record `id`: the button, "1", "1", the id.
std::string LibraryDragTag(int32_t button, int32_t id);
// A press arms a drag: the left button alone, a preview selected.
bool ArmsLibraryDrag(int32_t button, int32_t shift, bool selected);
// A move starts the armed drag once it leaves the press by more than 100
// twips in x or y.
bool StartsLibraryDrag(float downX, float downY, float x, float y);

// Turns the item's joined mesh into its preview in `group`: centred, scaled
// so its farthest point lies 0.45 from the centre (not when all lie at it),
// with an invisible box over it, tilted 18 degrees about x and y.
void BuildLibraryPreview(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                         const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t appData);

// The joined mesh of a library item's hierarchy, made anew for the caller.
using CollectItemMeshes = std::function<com::Ref<ZintraSG::ZintraObject2>(
    const com::Ref<ZintraSG::ZintraGroup2>& libraryItem)>;

// Brings the view's display groups in line with the library root's child
// groups: a display group whose item is gone goes, an item without one gets
// one when its mesh has faces; the others stay as they are, in their order.
// Then every display group takes its cell. Returns the previews built.
int32_t SyncLibraryPreviews(const com::Ref<ZintraSG::ZintraGroup2>& viewRoot,
                            const com::Ref<ZintraSG::ZintraGroup2>& libraryRoot,
                            const CollectItemMeshes& collect);
// Puts the display groups (application data not 0) in their cells in the
// order they were added; the others stay where they are.
void ArrangeLibraryPreviews(const com::Ref<ZintraSG::ZintraGroup2>& viewRoot);
// Only the previews of the rows in view, and of one row above and below it,
// are drawn and picked, so a large library renders what the view shows.
void ShowLibraryRows(const com::Ref<ZintraSG::ZintraGroup2>& viewRoot, int32_t topRow,
                     int32_t rows);

}  // namespace components
