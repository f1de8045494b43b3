// One plug-in source built under several names for the panel's tests:
// TOOL_NAME and TOOL_CLASS name it, TOOL_KIND says what it does.
//   0 moves every point along x by DataSingles[0] (1 without it)
//   1 refuses to create layers
//   2 moves the points, then fails
//   3 gives faces 2 and 0 the new-face marker
//   4 has two parameters (UserDefault 2.5 and 1) and moves the points
//   5 cannot be created
//   6 has no picture
#include <ZintraOperation6/Operation.h>

#include <ZintraSG/ZintraFace2.h>
#include <com/Error.h>

namespace {

class Tool : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        if (TOOL_KIND == 3) {
            for (int32_t f : {2, 0}) {
                com::Ref<ZintraSG::ZintraFace2> face;
                a.Object->GetFace(f, face);
                face->SetColor(int32_t(0xFDFFFFFFu));
            }
            return;
        }
        const float dx = a.DataSingles.empty() ? 1.0f : a.DataSingles[0];
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) p.x += dx;
        a.Object->SetPoints(0, count, points);
        if (TOOL_KIND == 2) com::Raise(5, TOOL_NAME, "failed half-way");
    }
    std::string GetToolTipText() override { return TOOL_NAME " tip"; }
    std::string GetDescription() override { return TOOL_NAME " description"; }
    QImage GetButtonPicture() override {
        if (TOOL_KIND == 6) com::Raise(481, TOOL_NAME, "Invalid picture");
        QImage picture(15, 15, QImage::Format_RGB32);
        picture.fill(0xff000000u | uint32_t(TOOL_CLASS * 40) << 16);
        return picture;
    }
    int32_t GetOperationClass() override { return TOOL_CLASS; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t operation, int32_t) override {
        if (TOOL_KIND == 1) return false;
        return operation == ZintraSG::ZGXModifyCreate || operation == ZintraSG::ZGXModifyReapply;
    }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
        if (TOOL_KIND != 4) return;
        ZintraSG::ZGXParameter amount;
        amount.Title = "Amount";
        amount.Type = ZintraSG::ZGXNumber;
        amount.NumberMaximum = 10;
        amount.NumberDecimalPlaces = 1;
        amount.Default = 2;
        amount.UserDefault = 2.5f;
        amount.DataSinglesEntry = 0;
        ZintraSG::ZGXParameter count = amount;
        count.Title = "Count";
        count.Default = 0;
        count.UserDefault = 1;
        count.DataSinglesEntry = 1;
        parameters = {amount, count};
    }
    int32_t GetVersion() override { return 7; }
    std::string GetAuthor() override { return "tests"; }
    bool IsStandardFeature() override { return false; }
};

}  // namespace

ZINTRA_OPERATION_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(ZintraOperation6::ProgIdOf(TOOL_NAME), []() -> com::Ref<com::Object> {
        if (TOOL_KIND == 5) com::Raise(429, TOOL_NAME, "ActiveX component can't create object");
        return com::Ref<com::Object>(new Tool);
    });
}
