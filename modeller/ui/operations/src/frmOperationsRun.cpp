// Running a palette operation: the sequence around it, one object, the
// material data of material operations.
#include "zoperations/frmOperations.h"

void frmOperations::RunOperation(int16_t) {}

bool frmOperations::ApplyOperationToSelection(int16_t, const ObjectRef&, const GroupRef&,
                                              MaterialData&, int32_t, bool, bool, int32_t,
                                              const std::vector<float>&) {
    return false;
}

void frmOperations::PrepareMaterialData(const std::string&, MaterialData&) {}

void frmOperations::RefreshUnwrappedTextures(const com::Ref<ZintraSG::ZintraTexture2>&) {}
