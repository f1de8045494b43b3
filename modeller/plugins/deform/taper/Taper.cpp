// Operations/Taper.so: the deform operation that tapers a selection.
#include "DeformOperation.h"

namespace {

const zplugframe::PixelArt kPicture{
    {"................", "..#.............", "..###...........", "..#..##.........",
     "..#....##.......", "..#......###....", "..#.........#...", "..#.........#...",
     "..#.........#...", "..#.........#...", "..#......###....", "..#....##.......",
     "..#..##.........", "..###...........", "..#.............", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Taper Selection";

const zplugframe::OperationRow kRow = deform::DeformRow("Taper", kToolTip);

class Taper : public deform::DeformOperation {
public:
    Taper() : DeformOperation(kRow, kPicture, 1) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Taper)
