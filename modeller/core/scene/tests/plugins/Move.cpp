// Moves every point by DataSingles[0] along x, and rewrites the values it
// was given: Version 7 and DataSingles {x, 42}.
#include "TestOperation.h"

namespace {

class Move : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        const float dx = a.DataSingles.empty() ? 1.0f : a.DataSingles[0];
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) p.x += dx;
        a.Object->SetPoints(0, count, points);
        a.Version = 7;
        a.DataSingles = {dx, 42.0f};
    }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    int32_t GetVersion() override { return 7; }
};

}  // namespace

TEST_OPERATION_ENTRY(Move, "Move")
