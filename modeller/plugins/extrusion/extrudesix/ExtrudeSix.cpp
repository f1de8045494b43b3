// ExtrudeSix: the extrusion offered on the palette, its three values described
// by a parameter table and handed over in DataSingles.
#include <ExtrudeOperation.h>

namespace {

constexpr zplugframe::OperationRow kRow = extrusion::ExtrudeRow(
    "ExtrudeSix", zplugframe::Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}), 100);

class ExtrudeSix : public extrusion::ExtrudeOperation {
public:
    ExtrudeSix() : ExtrudeOperation(kRow, {true, true}) {}
    static const zplugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ExtrudeSix)
