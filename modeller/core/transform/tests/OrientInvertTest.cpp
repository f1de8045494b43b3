// The operation's orientation frame and face inversion.
#include "XformSupport.h"

#include <transform/modInvert.h>
#include <transform/modOperationOrient.h>

#include <cmath>

namespace {

using plugtest::Corners;
using plugtest::Near;
using xformtest::ZGXVector;

// The frame hangs under a parent, scene, and its position and orientation are read and set
// relative to it. After TurnAboutY its direction is (1, 0, 0) and up is still (0, 1, 0), which
// tells the turned frame from the starting one.
class OrientTest : public xformtest::FrameTest {
protected:
    // Turns the frame a quarter turn about Y: its Z axis then points along +X.
    void TurnAboutY() { frame->SetOrientation(scene, 1, 0, 0, 0, 1, 0); }
};

// The last argument is the index where the record starts. With 1, entry 0 keeps its 9, the
// direction (0, 0, 1) goes to entries 1 to 3 and up (0, 1, 0) to entries 4 to 6.
TEST_F(OrientTest, FormARecordsOnCreateAndTurnsForReapply) {
    frame->SetPosition(scene, 1, 2, 3);
    std::vector<float> data(7, 9);
    ZGXVector dir, up;
    modOperationOrient::OrientSelection(*frame, ZintraSG::ZGXModifyCreate, data, dir, up, 1);
    EXPECT_EQ(data, (std::vector<float>{9, 0, 0, 1, 0, 1, 0}));
    modOperationOrient::RestoreOrientation(*frame, ZintraSG::ZGXModifyCreate, dir, up);

    TurnAboutY();
    {
        // Reapply reads the record instead of writing it: the frame, now facing +X, must face the
        // recorded +Z until Restore brings back the direction set by TurnAboutY.
        modOperationOrient::OrientedFrame oriented(*frame, ZintraSG::ZGXModifyReapply, data, 1);
        Orientation(dir, up);
        EXPECT_TRUE(Near(dir, {0, 0, 1}));
        oriented.Restore();
    }
    Orientation(dir, up);
    EXPECT_TRUE(Near(dir, {1, 0, 0}));
    EXPECT_TRUE(Near(up, {0, 1, 0}));
    ZGXVector at;
    frame->GetPosition(scene, at);
    EXPECT_TRUE(Near(at, {1, 2, 3}, 0));
}

TEST_F(OrientTest, AnErrorBetweenOrientAndRestoreLeavesTheFrameAsItWas) {
    for (bool formA : {true, false}) {
        TurnAboutY();
        frame->SetPosition(scene, 1, 2, 3);
        std::vector<float> data{0, 0, 1, 0, 1, 0};
        std::vector<float> edit = EditData();
        edit[0] = 0, edit[1] = 1, edit[2] = 0, edit[3] = 0, edit[4] = 0, edit[5] = 1;
        EXPECT_EQ(sgtest::ErrorOf([&] {
                      // Restore is not called on this path. The exception unwinds the lambda, and
                      // the destructor run by the unique_ptr puts the frame back. The pointer lets
                      // one variable hold the object from either constructor.
                      auto oriented =
                          formA ? std::make_unique<modOperationOrient::OrientedFrame>(
                                      *frame, ZintraSG::ZGXModifyReapply, data, 0)
                                : std::make_unique<modOperationOrient::OrientedFrame>(*frame, edit);
                      // Moved while the frame is oriented, so the checks below also show that the
                      // position held at construction, (1, 2, 3), comes back with the direction.
                      frame->SetPosition(scene, 7, 7, 7);
                      com::Raise(com::err::Overflow, "test");
                  }),
                  com::err::Overflow);
        ZGXVector dir, up, at;
        Orientation(dir, up);
        frame->GetPosition(scene, at);
        EXPECT_TRUE(Near(dir, {1, 0, 0})) << formA;
        EXPECT_TRUE(Near(up, {0, 1, 0})) << formA;
        EXPECT_TRUE(Near(at, {1, 2, 3}, 0)) << formA;
    }
    // Too few recorded values: error 9, frame untouched.
    std::vector<float> shortData(5, 0);
    // A record starting at 0 needs entries 0 to 5. With five values the last up component is
    // missing and the constructor itself raises, so there is no object whose destructor could run.
    EXPECT_EQ(sgtest::ErrorOf([&] {
                  modOperationOrient::OrientedFrame o(*frame, ZintraSG::ZGXModifyReapply, shortData,
                                                      0);
              }),
              com::err::SubscriptOutOfRange);
}

TEST_F(OrientTest, ApplyOrientationTurnsIntoTheRecordedFrame) {
    frame->SetPosition(scene, 4, 5, 6);
    const std::vector<float> recorded{0, 0, 1, 0, 1, 0};
    ZGXVector v{1, 0, 0};
    modOperationOrient::ApplyOrientation(*frame, recorded, v);
    EXPECT_TRUE(Near(v, {1, 0, 0}, 1e-5f));
    // Turned since recording: the present X axis (0, 0, -1) goes back to (1, 0, 0).
    TurnAboutY();
    v = {0, 0, -1};
    modOperationOrient::ApplyOrientation(*frame, recorded, v);
    EXPECT_TRUE(Near(v, {1, 0, 0}, 1e-5f));
    ZGXVector dir, up, at;
    Orientation(dir, up);
    frame->GetPosition(scene, at);
    EXPECT_TRUE(Near(dir, {1, 0, 0}));
    EXPECT_TRUE(Near(at, {4, 5, 6}, 0));
}

class InvertTest : public plugtest::MeshLibraryTest {
protected:
    // Two triangles with texture coordinates (u = point index, v = 0).
    com::Ref<meshedit::Mesh> Pair() {
        auto mesh = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}},
                                       {{0, 1, 2}, {1, 3, 2}});
        for (int32_t i = 0; i < 5; ++i) mesh->SetTextureCoordinates(i, float(i), 0);
        mesh->SetCreasingFactor(33);
        return mesh;
    }
    // Since u holds the point's index, the result names the point whose coordinates corner k of
    // face f carries.
    static float U(meshedit::Mesh& mesh, int32_t f, int32_t k) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(f, face);
        float u = 0, v = 0;
        face->GetTextureCoordinates(k, u, v);
        return u;
    }
};

TEST_F(InvertTest, ReversesCornersKeepsTheirCoordinatesAndTheMesh) {
    struct Case {
        std::vector<int32_t> selected;  // empty: the whole object
        std::vector<int32_t> first, second;
    };
    // The second case lists face 0 twice and expects it turned once; turning it for each entry
    // would give {0, 1, 2} again.
    for (const Case& c : std::vector<Case>{{{}, {2, 1, 0}, {2, 3, 1}},
                                           {{0, 0}, {2, 1, 0}, {1, 3, 2}},
                                           {{1}, {0, 1, 2}, {2, 3, 1}}}) {
        auto mesh = Pair();
        auto invert = [&] {
            // InvertFaces raises an error for an empty list, so the whole object needs its own
            // call.
            if (c.selected.empty())
                modInvert::InvertObject(*sg, *mesh, 0.9424779f);
            else
                modInvert::InvertFaces(*sg, *mesh, c.selected, 0.9424779f);
        };
        invert();
        EXPECT_EQ(Corners(*mesh, 0), c.first);
        EXPECT_EQ(Corners(*mesh, 1), c.second);
        // Coordinates must travel with their corners: face 0 turned to {2, 1, 0} has to read u as
        // 2, 1, 0. Had only the point indices been reversed, it would read 0, 1, 2.
        for (int32_t f = 0; f < 2; ++f)
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(U(*mesh, f, k), float(Corners(*mesh, f)[size_t(k)]));
        // The unused point stays; the creasing factor is kept.
        EXPECT_EQ(mesh->GetPointCount(), 5);
        EXPECT_EQ(mesh->CreasingFactor(), 33);
        invert();
        EXPECT_EQ(Corners(*mesh, 0), (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(Corners(*mesh, 1), (std::vector<int32_t>{1, 3, 2}));
    }
}

TEST_F(InvertTest, BadSelectionFailsAndEmptyMeshesAreLeftAlone) {
    // The mesh has faces 0 and 1, so 2 is the first index past the end.
    for (std::vector<int32_t> selected : {std::vector<int32_t>{}, {2}, {-1}}) {
        auto mesh = Pair();
        std::string source;
        EXPECT_EQ(
            sgtest::ErrorOf([&] { modInvert::InvertFaces(*sg, *mesh, selected, 1); }, &source),
            com::err::SubscriptOutOfRange);
        EXPECT_EQ(source, "modInvert");
        EXPECT_EQ(Corners(*mesh, 0), (std::vector<int32_t>{0, 1, 2}));
    }
    auto empty = sg->CreateObject();
    modInvert::InvertObject(*sg, *empty, 1);
    EXPECT_EQ(empty->GetPointCount(), 0);
    // One face: inverted, its normals not regenerated.
    auto one = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    modInvert::InvertObject(*sg, *one, 1);
    EXPECT_EQ(Corners(*one, 0), (std::vector<int32_t>{2, 1, 0}));
}

}  // namespace
