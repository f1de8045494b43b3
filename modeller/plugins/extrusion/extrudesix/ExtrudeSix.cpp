// ExtrudeSix: the extrusion offered on the palette, its three values described
// by a parameter table and handed over in DataSingles.
#include <plugextrude/ExtrudeOperation.h>

namespace {

constexpr plugframe::OperationRow kRow = plugextrude::ExtrudeRow(
    "ExtrudeSix", plugframe::Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}), 100);

class ExtrudeSix : public plugextrude::ExtrudeOperation {
public:
    ExtrudeSix() : ExtrudeOperation(kRow, {true, true}) {}
    static const plugframe::OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ExtrudeSix)
