// One plug-in file of the deform family; the build names the class
// (DEFORM_CLASS, Bend or Taper) and its deform type (DEFORM_TYPE).
#include "DeformOperation.h"

// Two steps are needed because # does not expand its argument: the outer macro first turns
// DEFORM_CLASS into, say, Bend, and the inner one then makes "Bend" of it. Used directly, the
// inner one would give "DEFORM_CLASS".
#define DEFORM_STRING2(x) #x
#define DEFORM_STRING(x) DEFORM_STRING2(x)

namespace {

const char* const kName = DEFORM_STRING(DEFORM_CLASS);

// 16 x 16, black lines on grey.
#if DEFORM_TYPE == 0
const zplugframe::PixelArt kPicture{
    {"................", "................", ".....######.....", "....#......#....",
     "...#........#...", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "..#..........#..",
     "..#..........#..", "..#..........#..", "..#..........#..", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Bend Selection";
#else
// Taken for any DEFORM_TYPE other than 0.
const zplugframe::PixelArt kPicture{
    {"................", "..#.............", "..###...........", "..#..##.........",
     "..#....##.......", "..#......###....", "..#.........#...", "..#.........#...",
     "..#.........#...", "..#.........#...", "..#......###....", "..#....##.......",
     "..#..##.........", "..###...........", "..#.............", "................"},
    {{'.', 0xc0c0c0}, {'#', 0x000000}}};
const char* const kToolTip = "Taper Selection";
#endif

// The constructor and Row() both use this one row, so the name and tool tip are the same through
// either.
const zplugframe::OperationRow kRow = deform::DeformRow(kName, kToolTip);

// The preprocessor puts the build's class name here and in the constructor.
class DEFORM_CLASS : public deform::DeformOperation {
public:
    DEFORM_CLASS() : DeformOperation(kRow, kPicture, DEFORM_TYPE) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(DEFORM_CLASS)
