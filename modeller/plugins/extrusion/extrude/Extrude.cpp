// Extrude: extrudes the selected faces along the normals they carry, or the
// selected edges, with its options stored under its own name.
#include <ExtrudeOperation.h>

namespace {

constexpr zplugframe::OperationRow kRow = extrusion::ExtrudeRow(
    "Extrude", zplugframe::Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}), 200);

class Extrude : public extrusion::ExtrudeOperation {
public:
    Extrude() : ExtrudeOperation(kRow, {false, false}) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Extrude)
