// Operations/Bend.so: the deform operation that bends a selection.
#include "plugdeform/DeformOperation.h"

namespace {

// Sixteen rows of sixteen characters, one character per pixel; the palette after the rows gives
// the colour for each character used.
const plugframe::PixelArt kPicture{
    {"................", "................", ".....######.....", "....#......#....",
     "...#........#...", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Bend Selection";

const plugframe::OperationRow kRow = plugdeform::DeformRow("Bend", kToolTip);

class Bend : public plugdeform::DeformOperation {
public:
    Bend() : DeformOperation(kRow, kPicture, 0) {}
    // Static, so the row can be read without creating a Bend. The reference stays valid for as
    // long as the library is loaded.
    static const plugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Bend)
