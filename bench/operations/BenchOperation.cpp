// The operation the benchmark's 40 libraries carry.
#include <ZintraOperation6/Operation.h>

ZINTRA_OPERATION_PLUGIN();

namespace {

class BenchOperation : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs&) override {}
    std::string GetToolTipText() override { return "Bench"; }
    std::string GetDescription() override { return "Bench"; }
    QImage GetButtonPicture() override { return QImage(32, 32, QImage::Format_RGB32); }
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDeform; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
    }
    int32_t GetVersion() override { return 1; }
    std::string GetAuthor() override { return "Bench"; }
    bool IsStandardFeature() override { return true; }
};

}  // namespace

com::Ref<com::Object> MakeBenchOperation() {
    return com::Ref<com::Object>(new BenchOperation);
}
