// Stand-in of the scale plug-in for the branch tests: type 0 scales every
// point about the object's box centre by DataSingles 1 to 3.
#include "TestOperation.h"

namespace {

class ScaleSix : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        ZintraSG::ZGXBox box;
        a.Object->GetBox(box);
        const ZintraSG::ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                    (box.Min.Z + box.Max.Z) / 2};
        int32_t count = a.Object->GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        a.Object->GetPoints(0, count, points);
        for (auto& p : points) {
            p.x = (p.x - c.x) * a.DataSingles.at(1) + c.x;
            p.Y = (p.Y - c.Y) * a.DataSingles.at(2) + c.Y;
            p.Z = (p.Z - c.Z) * a.DataSingles.at(3) + c.Z;
        }
        a.Object->SetPoints(0, count, points);
    }
    bool SupportOperation(int32_t, int32_t) override { return true; }
    int32_t GetVersion() override { return 100; }
};

}  // namespace

TEST_OPERATION_ENTRY(ScaleSix, "ScaleSix")
