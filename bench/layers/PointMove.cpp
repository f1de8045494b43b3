// Moves every point along x by DataSingles[0]. "PointMoveKeep" answers that
// its result cannot be computed again, so its layers store their snapshots.
#include <scene/testing/TestOperation.h>

#include <cstring>

namespace {

class PointMove : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override { testop::MovePointsAlongX(a); }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    bool IsDestructive() override {
        return std::strcmp(BENCH_OPERATION_NAME, "PointMoveKeep") == 0;
    }
};

}  // namespace

TEST_OPERATION_ENTRY(PointMove, BENCH_OPERATION_NAME)
