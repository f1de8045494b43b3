// Stand-in of the shift plug-in for the branch tests: every point moves by
// DataSingles 0 to 2.
#include "TestOperation.h"

namespace {

class ShiftSix : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) {
            p.x += a.DataSingles.at(0);
            p.Y += a.DataSingles.at(1);
            p.Z += a.DataSingles.at(2);
        }
        a.Object->SetPoints(0, count, points);
    }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    int32_t GetVersion() override { return 100; }
};

}  // namespace

TEST_OPERATION_ENTRY(ShiftSix, "ShiftSix")
