// Equalizing the affected points of a selection along one scene axis: each
// takes the mean of their coordinates on that axis, the other two stay.
// Shared by Equalize and EqualizeSix, with the options dialog of Equalize.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugframe/PluginOperation.h>
#include <plugmesh/PlugMesh.h>

#include <string>
#include <vector>

namespace plugequalize {

// The button face of Equalize and EqualizeSix.
extern const plugframe::PixelArt kEqualizePicture;

// In the scene coordinates of the frame as it stands: Axis 0 gives every
// affected point the mean x, 1 the mean y, any other value the mean z. The
// affected points are all points for an object, the list as passed for
// points (a point listed twice weighs twice), and every point within 0.0001
// of a selected corner or edge end for faces and edges. Empty selection data
// (other than for the object), an odd edge list, an index beyond the mesh or
// a mesh without points raise error 9.
void EqualizeSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                       int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                       int32_t Axis);

// The "Equalize Options" dialog: the axis as the position in its list.
class frmOptionsEqualize {
public:
    // A value outside 0 to 2 shows as "Z Axis", the axis it acts on.
    int32_t lngOrientation = 0;
    bool blnOKClicked = false;
    // Modal and without an owner; returns when the window has closed.
    void Show();
};

// "Orientation" of section "Equalize", 0 when missing or no number.
int32_t LoadEqualizeOptions();

// Shows the dialog on axis; on OK writes its choice into axis and answers true.
bool AskAxis(frmOptionsEqualize& dialog, int32_t& axis);

}  // namespace plugequalize
