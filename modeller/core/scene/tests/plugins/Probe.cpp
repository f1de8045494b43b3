// Reports what it was handed in DataSingles: the path's length, its first
// time and position, the closed flag and the texture count; leaves the
// creasing factor at 99 and appends a new face in the new-face colour.
#include <scene/testing/TestOperation.h>

#include <ZintraSG/ZintraFace2.h>

namespace {

class Probe : public testop::TestOperation {
public:
    void Modify(ZintraOperation6::ModifyArgs& a) override {
        const bool any = !a.ObjectFrameAnimationTime.empty();
        a.DataSingles = {float(a.ObjectFrameAnimationTime.size()),
                         any ? a.ObjectFrameAnimationTime[0] : -1.0f,
                         any ? a.ObjectFrameAnimationPositionX[0] : -1.0f,
                         any ? a.ObjectFrameAnimationPositionY[0] : -1.0f,
                         any ? a.ObjectFrameAnimationPositionZ[0] : -1.0f,
                         a.ObjectFrameAnimationClosed ? 1.0f : 0.0f,
                         float(a.TexturesAvailableCount)};
        a.Object->SetCreasingFactor(99.0f);
        if (a.DataLongs.empty()) return;
        std::vector<ZintraSG::ZGXVector> points = {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}};
        std::vector<ZintraSG::ZGXVector> normals;
        std::vector<int32_t> data = {3, 0, 1, 2, 0};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        a.Object->AddFaces(3, points, 0, normals, data, faces);
        faces->GetElement(0)->SetColor(static_cast<int32_t>(0xFDFFFFFFu));
    }
};

}  // namespace

TEST_OPERATION_ENTRY(Probe, "Probe")
