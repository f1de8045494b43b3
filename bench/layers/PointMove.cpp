// Moves every point along x by DataSingles[0]. "PointMoveKeep" answers that
// its result cannot be computed again, so its layers store their snapshots.
#include <ZintraOperation6/Operation.h>

#include <cstring>

namespace {

class PointMove : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        const float dx = a.DataSingles.empty() ? 1.0f : a.DataSingles[0];
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) p.x += dx;
        a.Object->SetPoints(0, count, points);
    }
    std::string GetToolTipText() override { return "Move points"; }
    std::string GetDescription() override { return "Move points"; }
    QImage GetButtonPicture() override { return QImage(16, 16, QImage::Format_RGB32); }
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDeform; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    bool IsDestructive() override {
        return std::strcmp(BENCH_OPERATION_NAME, "PointMoveKeep") == 0;
    }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& p) override { p.clear(); }
    int32_t GetVersion() override { return 1; }
    std::string GetAuthor() override { return "bench"; }
    bool IsStandardFeature() override { return true; }
};

}  // namespace

ZINTRA_OPERATION_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(ZintraOperation6::ProgIdOf(BENCH_OPERATION_NAME),
                      [] { return com::Ref<com::Object>(new PointMove); });
}
