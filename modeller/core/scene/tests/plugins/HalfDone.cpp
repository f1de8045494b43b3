// Moves every point, then fails.
#include <scene/testing/TestOperation.h>

namespace {

class HalfDone : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) p.x += 5.0f;
        // The moved points are stored before the error is raised, so the caller gets the failure
        // together with an object already shifted by 5 along x.
        a.Object->SetPoints(0, count, points);
        com::Raise(com::err::ObjectErrorBase + 1, "HalfDone", "failed half-way");
    }
};

}  // namespace

TEST_OPERATION_ENTRY(HalfDone, "HalfDone")
