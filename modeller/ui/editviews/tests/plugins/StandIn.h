// The stand-ins of the shift and scale plug-ins that the branch tests run:
// an operation of class deform that offers everything and changes the
// object's points through `Move`.
#pragma once

#include <ZintraOperation6/Operation.h>

#include <functional>

namespace editviews_testing {

class StandIn : public ZintraOperation6::Operation {
public:
    using Move = std::function<void(ZintraSG::ZGXVector&, const ZintraSG::ZGXVector& centre,
                                    const std::vector<float>& singles)>;
    explicit StandIn(Move move) : move_(std::move(move)) {}

    void Modify(ZintraOperation6::ModifyArgs& a) override {
        ZintraSG::ZGXBox box;
        a.Object->GetBox(box);
        const ZintraSG::ZGXVector centre{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                         (box.Min.Z + box.Max.Z) / 2};
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) move_(p, centre, a.DataSingles);
        a.Object->SetPoints(0, count, points);
    }
    std::string GetToolTipText() override { return {}; }
    std::string GetDescription() override { return {}; }
    QImage GetButtonPicture() override { return QImage(16, 16, QImage::Format_RGB32); }
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDeform; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
    }
    int32_t GetVersion() override { return 100; }
    std::string GetAuthor() override { return {}; }
    bool IsStandardFeature() override { return true; }

private:
    Move move_;
};

}  // namespace editviews_testing

#define STAND_IN_ENTRY(name, ...)                                                      \
    ZINTRA_OPERATION_PLUGIN();                                                         \
    extern "C" void zintra_register_classes(com::ClassRegistry& registry) {            \
        registry.Register(ZintraOperation6::ProgIdOf(name), [] {                       \
            return com::Ref<com::Object>(new editviews_testing::StandIn(__VA_ARGS__)); \
        });                                                                            \
    }
