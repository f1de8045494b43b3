// A plug-in for the enabling tests and the benchmark, built once per name:
// it supports the selection types whose bits OP_TYPES sets (bit 0 objects,
// 1 faces, 2 points, 3 edges), and its Modify shifts every point along x by
// DataSingles[0] (1 without it).
#include <scene/testing/TestOperation.h>

#ifndef OP_NAME
#error "OP_NAME names the plug-in"
#endif
#ifndef OP_TYPES
#define OP_TYPES 1
#endif

namespace {

class Selective : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override { testop::MovePointsAlongX(a); }
    bool SupportSelectionType(int32_t type) override {
        return type >= 0 && type < 4 && ((OP_TYPES >> type) & 1) != 0;
    }
};

}  // namespace

TEST_OPERATION_ENTRY(Selective, OP_NAME)
