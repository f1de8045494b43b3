// A plug-in for the adjustment tests: a move adds the operation data to
// DataSingles 0 to 2 and shifts the object by it, as the shift plug-ins do;
// it offers move and rotate adjustments, not scale.
#include <ZintraOperation6/Operation.h>

#include <com/Error.h>

namespace {

class Nudge : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        if (a.EditCoordinateData.size() < 34) com::Raise(5, "Nudge", "No edit frame.");
        if (a.Operation != ZintraSG::ZGXModifyMove) return;
        a.DataSingles.resize(8, 0.0f);
        for (size_t k = 0; k < 3; ++k) a.DataSingles[k] += a.OperationData.at(k);
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) p.x += a.OperationData[0];
        a.Object->SetPoints(0, count, points);
    }
    std::string GetToolTipText() override { return "Nudge"; }
    std::string GetDescription() override { return "Nudge"; }
    QImage GetButtonPicture() override { return QImage(16, 16, QImage::Format_RGB32); }
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDeform; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t operation, int32_t) override {
        return operation == ZintraSG::ZGXModifyCreate || operation == ZintraSG::ZGXModifyReapply ||
               operation == ZintraSG::ZGXModifyMove || operation == ZintraSG::ZGXModifyRotate;
    }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
    }
    int32_t GetVersion() override { return 100; }
    std::string GetAuthor() override { return "tests"; }
    bool IsStandardFeature() override { return true; }
};

}  // namespace

ZINTRA_OPERATION_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(ZintraOperation6::ProgIdOf("Nudge"),
                      [] { return com::Ref<com::Object>(new Nudge); });
}
