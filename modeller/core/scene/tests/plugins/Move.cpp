// Moves every point by DataSingles[0] along x, and rewrites the values it
// was given: Version 7 and DataSingles {x, 42}.
#include <scene/testing/TestOperation.h>

namespace {

class Move : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        const float dx = testop::MovePointsAlongX(a);
        a.Version = 7;
        a.DataSingles = {dx, 42.0f};
    }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    int32_t GetVersion() override { return 7; }
};

}  // namespace

TEST_OPERATION_ENTRY(Move, "Move")
