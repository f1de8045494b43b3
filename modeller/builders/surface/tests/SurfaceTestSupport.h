// The surface model on a fake window over a scene document, with a fixed
// clock and a handle shape that has a face to colour.
#pragma once

#include "FakeSurfaceWindow.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modGenerateSurfaceFaces.h>
#include <program/SettingValues.h>
#include <scene/testing/SceneFixture.h>
#include <surface/SurfaceModel.h>
#include <win/Clock.h>
#include <win/Settings.h>
#include <win/testing/FakeClock.h>

#include <memory>

namespace surface::testing {

// Gives each test its own model, window and clock. Tests act as the user by setting buttons and
// active items on the window, then call the model directly.
class SurfaceTest : public scene::testing::SceneTest {
protected:
    // The base class comes first because dir is used for the settings root. Settings and clock are
    // in place before Make creates the model.
    void SetUp() override {
        SceneTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
        previousClock = win::SetClock(clock);
        Make();
    }
    // Undoes SetUp in reverse, so the model is destroyed while its settings and clock are still
    // the test ones.
    void TearDown() override {
        model.reset();
        win::SetClock(previousClock);
        win::SetSettingsRoot({});
        SceneTest::TearDown();
    }
    void Make() {
        model = std::make_unique<SurfaceModel>(window);
        // A grid of two by two points gives the template a face, which FaceColour needs, as it
        // reads face 0.
        auto shape = meshedit::SharedSceneGraph().CreateObject();
        modGenerateSurfaceFaces::GenerateGridFaces(
            *shape, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 2, 2, 0, false, false);
        model->rmmbHandleTemplate = shape;
        model->CreatePreviewScene();
        model->CreateSurfaceFrame();
    }
    ZGXVector At(int32_t s, int32_t n) const {
        const auto& p = model->Point(s, n);
        return {p.sngPositionX, p.sngPositionY, p.sngPositionZ};
    }
    // A square of the surface size with its lower-left corner at (x, y).
    int32_t Square(float x, float y) {
        // Read before the call, since the new surface takes the slot equal to the current count.
        const int32_t s = model->lngSurfaceCount;
        model->CreateSquareSurface(x, y, 0);
        return s;
    }
    // A surface is active through the frame shared by the surfaces plus its own mesh; a control
    // point has a frame and a handle mesh of its own.
    void Activate(int32_t s) {
        window.activeFrame = model->rmfSurfaceFrame;
        window.activeMesh = model->colSurfaceMeshes.at(s);
    }
    void ActivatePoint(int32_t s, int32_t n) {
        window.activeFrame = model->Point(s, n).rmfFrame;
        window.activeMesh = model->Point(s, n).rmmbHandleMeshbuilder;
    }
    static int32_t FaceColour(ZintraSG::ZintraObject2& mesh) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh.GetFace(0, face);
        return face->GetColor();
    }

    std::shared_ptr<win::testing::FakeClock> clock =
        std::make_shared<win::testing::FakeClock>(100000);
    std::shared_ptr<win::Clock> previousClock;
    // Declared before model and therefore destroyed after it.
    FakeSurfaceWindow window;
    std::unique_ptr<SurfaceModel> model;
};

// Compares exactly, without tolerance, for points that must be true copies of each other.
inline bool Same(const ZGXVector& a, const ZGXVector& b) {
    return a.x == b.x && a.Y == b.Y && a.Z == b.Z;
}

}  // namespace surface::testing
