// A scene with one object frame for the transform tests, and edit
// coordinate data for a given edit frame.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugmesh/testing/PlugMeshSupport.h>

#include <vector>

namespace xformtest {

using meshedit::ZGXVector;

class FrameTest : public plugtest::MeshLibraryTest {
protected:
    void SetUp() override {
        plugtest::MeshLibraryTest::SetUp();
        scene = sg->CreateGroup(com::Nothing);
        frame = sg->CreateGroup(scene);
    }
    void TearDown() override {
        frame = com::Nothing;
        scene = com::Nothing;
        plugtest::MeshLibraryTest::TearDown();
    }
    // 34 entries: the edit frame's direction at 15 to 17, its up at 18 to 20.
    static std::vector<float> EditData(ZGXVector dir = {0, 0, 1}, ZGXVector up = {0, 1, 0}) {
        std::vector<float> d(34, 0);
        d[15] = dir.x, d[16] = dir.Y, d[17] = dir.Z;
        d[18] = up.x, d[19] = up.Y, d[20] = up.Z;
        return d;
    }
    static std::vector<ZGXVector> Points(meshedit::Mesh& mesh) { return plugtest::AllPoints(mesh); }
    void Orientation(ZGXVector& dir, ZGXVector& up) { frame->GetOrientation(scene, dir, up); }

    com::Ref<ZintraSG::ZintraGroup2> scene, frame;
};

}  // namespace xformtest
