// Every member that may fail does.
#include <scene/testing/TestOperation.h>

namespace {

// Being noreturn, it can stand as the whole body of members that must return a value.
[[noreturn]] void Fail() {
    com::Raise(com::err::ObjectErrorBase + 1, "Broken", "broken on purpose");
}

class Broken : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs&) override { Fail(); }
    QImage GetButtonPicture() override { Fail(); }
    // Answers normally, unlike its neighbours; members not overridden here keep the plain answers
    // of TestOperation.
    int32_t GetOperationClass() override { return ZintraSG::ZGXOperationEffect; }
    bool IsDestructive() override { Fail(); }
    void ShowOptions(int32_t) override { Fail(); }
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>&) override { Fail(); }
    int32_t GetVersion() override { Fail(); }
};

}  // namespace

TEST_OPERATION_ENTRY(Broken, "Broken")
