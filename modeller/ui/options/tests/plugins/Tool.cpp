// One tool plug-in source built under several names for the options list:
// TOOL_NAME and TOOL_CLASS name it, TOOL_KIND says what it does.
//   0 plain, a standard feature
//   1 refuses to create layers on an object
//   2 has no picture
//   3 is no standard feature
#include <ZintraOperation6/Operation.h>

#include <com/Error.h>

namespace {

class Tool : public ZintraOperation6::Operation {
public:
    void Modify(ZintraOperation6::ModifyArgs&) override {}
    std::string GetToolTipText() override { return TOOL_NAME " tip"; }
    std::string GetDescription() override { return TOOL_NAME " description"; }
    QImage GetButtonPicture() override {
        if (TOOL_KIND == 2) com::Raise(481, TOOL_NAME, "Invalid picture");
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(0xff000000u | uint32_t(TOOL_CLASS * 40) << 16);
        return picture;
    }
    int32_t GetOperationClass() override { return TOOL_CLASS; }
    bool SupportSelectionType(int32_t) override { return true; }
    bool SupportOperation(int32_t operation, int32_t) override {
        return TOOL_KIND != 1 || operation != ZintraSG::ZGXModifyCreate;
    }
    bool IsDestructive() override { return false; }
    void ShowOptions(int32_t) override {}
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
    }
    int32_t GetVersion() override { return 1; }
    std::string GetAuthor() override { return TOOL_NAME " author"; }
    bool IsStandardFeature() override { return TOOL_KIND != 3; }
};

}  // namespace

ZINTRA_OPERATION_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(ZintraOperation6::ProgIdOf(TOOL_NAME),
                      [] { return com::Ref<com::Object>(new Tool); });
}
