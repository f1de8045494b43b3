// Operations/Bend.so: the deform operation that bends a selection.
#include "DeformOperation.h"

namespace {

const zplugframe::PixelArt kPicture{
    {"................", "................", ".....######.....", "....#......#....",
     "...#........#...", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Bend Selection";

const zplugframe::OperationRow kRow = deform::DeformRow("Bend", kToolTip);

class Bend : public deform::DeformOperation {
public:
    Bend() : DeformOperation(kRow, kPicture, 0) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Bend)
