// Extrude: extrudes the selected faces along the normals they carry, or the
// selected edges, with its options stored under its own name.
#include <plugextrude/ExtrudeOperation.h>

namespace {

constexpr plugframe::OperationRow kRow = plugextrude::ExtrudeRow(
    "Extrude", plugframe::Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}), 200);

class Extrude : public plugextrude::ExtrudeOperation {
public:
    Extrude() : ExtrudeOperation(kRow, {false, false}) {}
    static const plugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Extrude)
