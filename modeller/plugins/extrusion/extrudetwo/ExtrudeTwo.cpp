// ExtrudeTwo: Extrude with face normals taken from the faces' corner positions
// and options stored under its own name.
#include <plugextrude/ExtrudeOperation.h>

namespace {

constexpr plugframe::OperationRow kRow = plugextrude::ExtrudeRow(
    "ExtrudeTwo", plugframe::Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}), 200);

class ExtrudeTwo : public plugextrude::ExtrudeOperation {
public:
    ExtrudeTwo() : ExtrudeOperation(kRow, {true, false}) {}
    static const plugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ExtrudeTwo)
