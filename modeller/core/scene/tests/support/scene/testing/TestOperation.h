// A plug-in for the host's tests: every member answers plainly; each test
// plug-in overrides what it is for.
#pragma once

#include <ZintraOperation6/Operation.h>

#include <com/Error.h>

namespace testop {

class TestOperation : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs&) override {}
    std::string GetToolTipText() override { return "tip"; }
    std::string GetDescription() override { return "description"; }
    QImage GetButtonPicture() override {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(0xff00ff00u);
        return picture;
    }
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationDeform; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t operation, int32_t) override {
        return operation == ZintraSG::ZGXModifyCreate || operation == ZintraSG::ZGXModifyReapply;
    }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
    }
    int32_t GetVersion() override { return 1; }
    std::string GetAuthor() override { return "author"; }
    bool IsStandardFeature() override { return true; }
};

// Moves every point of the object along x by DataSingles[0] (1 without it);
// returns the distance.
inline float MovePointsAlongX(ZintraOperation6::ModifyArgs& a) {
    const float dx = a.DataSingles.empty() ? 1.0f : a.DataSingles[0];
    int32_t count = a.Object->GetPointCount();
    std::vector<ZintraSG::ZGXVector> points;
    a.Object->GetPoints(0, count, points);
    for (auto& p : points) p.x += dx;
    a.Object->SetPoints(0, count, points);
    return dx;
}

}  // namespace testop

// The entry point registering class T as "ZintraOperation6.<name>".
#define TEST_OPERATION_ENTRY(T, name)                                       \
    ZINTRA_OPERATION_PLUGIN();                                              \
    extern "C" void zintra_register_classes(com::ClassRegistry& registry) { \
        registry.Register(ZintraOperation6::ProgIdOf(name),                 \
                          [] { return com::Ref<com::Object>(new T); });     \
    }
