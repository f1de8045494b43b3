// Operations/Taper.so: the deform operation that tapers a selection.
#include "plugdeform/DeformOperation.h"

namespace {

// Sixteen rows of sixteen characters, with the colours of '.' and '#' in the legend after them.
const plugframe::PixelArt kPicture{
    {"................", "..#.............", "..###...........", "..#..##.........",
     "..#....##.......", "..#......###....", "..#.........#...", "..#.........#...",
     "..#.........#...", "..#.........#...", "..#......###....", "..#....##.......",
     "..#..##.........", "..###...........", "..#.............", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Taper Selection";

// The constructor and Row() both use this one row, so the two cannot describe the operation
// differently.
const plugframe::OperationRow kRow = plugdeform::DeformRow("Taper", kToolTip);

// Supplies just the row and the picture; the deforming itself is inherited from DeformOperation.
class Taper : public plugdeform::DeformOperation {
public:
    Taper() : DeformOperation(kRow, kPicture, 1) {}
    static const plugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Taper)
