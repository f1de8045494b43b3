// One parameter for an object selection, none for others; no Update
// support; destructive.
#include <scene/testing/TestOperation.h>

namespace {

class Params : public testop::TestOperation {
public:
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDetail; }
    bool IsDestructive() override { return true; }
    void GetParameters(int32_t selectionType,
                       std::vector<ZintraSG::ZGXParameter>& parameters) override {
        // Cleared before the selection test, so a vector the caller reuses comes back empty for
        // other selection types instead of keeping old entries.
        parameters.clear();
        if (selectionType != ZintraSG::ZGXSelectObject) return;
        ZintraSG::ZGXParameter p;
        p.Title = "Amount";
        p.Type = ZintraSG::ZGXSlider;
        p.NumberMaximum = 10;
        // Both defaults are 5, half of the maximum of 10.
        p.Default = p.UserDefault = 5;
        parameters.push_back(p);
    }
    int32_t GetVersion() override { return 3; }
};

}  // namespace

TEST_OPERATION_ENTRY(Params, "Params")
