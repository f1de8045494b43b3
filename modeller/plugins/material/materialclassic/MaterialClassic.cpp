// MaterialClassic: Material for the material layers of older documents,
// which re-apply as they were made: a rebuilt face selection keeps every
// former point, whatever the mode.
#include "plugmaterial/MaterialApply.h"

namespace {

using namespace plugframe;

const OperationRow kRow{
    "MaterialClassic",
    "Apply Material",
    "Apply Material To Selection",
    ZintraSG::ZGXOperationMaterial,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace}),
    Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate, ZintraSG::ZGXModifyMove,
          ZintraSG::ZGXModifyScale, ZintraSG::ZGXModifyRotate}),
    true,
    100,
    true,
    kAuthor};

class MaterialClassic : public plugmaterial::MaterialOperation {
public:
    MaterialClassic() : MaterialOperation(kRow, true) {}
    static const OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(MaterialClassic)
