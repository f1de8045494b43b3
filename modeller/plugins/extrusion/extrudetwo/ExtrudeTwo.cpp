// ExtrudeTwo: Extrude with face normals taken from the faces' corner positions
// and options stored under its own name.
#include <ExtrudeOperation.h>

namespace {

constexpr zplugframe::OperationRow kRow = extrusion::ExtrudeRow(
    "ExtrudeTwo", zplugframe::Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}), 200);

class ExtrudeTwo : public extrusion::ExtrudeOperation {
public:
    ExtrudeTwo() : ExtrudeOperation(kRow, {true, false}) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ExtrudeTwo)
