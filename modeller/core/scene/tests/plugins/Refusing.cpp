// Loads, but cannot be applied to an object.
#include <scene/testing/TestOperation.h>

namespace {

class Refusing : public testop::TestOperation {
public:
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationMaterial; }
    bool SupportOperation(int32_t operation, int32_t selectionType) override {
        return !(operation == ZintraSG::ZGXModifyCreate &&
                 selectionType == ZintraSG::ZGXSelectObject);
    }
};

}  // namespace

TEST_OPERATION_ENTRY(Refusing, "Refusing")
