// Material: the palette's material buttons' layers; the whole object or the
// selected faces get the layer's colour, material and texture mapping.
#include "plugmaterial/MaterialApply.h"

namespace {

using namespace plugframe;

const OperationRow kRow{
    "Material",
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

class Material : public plugmaterial::MaterialOperation {
public:
    Material() : MaterialOperation(kRow, false) {}
    static const OperationRow& Row() { return kRow; }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Material)
