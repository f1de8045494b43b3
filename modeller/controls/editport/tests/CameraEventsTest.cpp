// The view's navigation events: gizmos that follow the camera, and the
// animation camera that follows the view.
#include "MouseEditFixture.h"

using namespace eptest;

namespace {

class CameraEventsTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        // All four handlers append to the one events list, as does the undo handler below, so a
        // test can compare the order in which different signals arrive and not just how often.
        for (auto [signal, name] : {std::pair{&Editport::evtBeginNavigating, "begin"},
                                    std::pair{&Editport::evtEndNavigating, "end"},
                                    std::pair{&Editport::evtAnimationCameraMoving, "moving"},
                                    std::pair{&Editport::evtAnimationCameraMoved, "moved"}})
            QObject::connect(&e, signal,
                             [this, name = std::string(name)] { events.push_back(name); });
        QObject::connect(&e, &Editport::evtreqAddToUndoStack,
                         [this](int32_t, const ObjectRef&, const GroupRef&, int32_t id) {
                             events.push_back("undo");
                             undoIDs.push_back(id);
                         });
    }
    // Reads the camera back from the control and emits it as the viewport's own report. A test
    // therefore places the camera with SetCameraPosition first; calling this again without a move
    // reports an unchanged place.
    void Moved() {
        float x, y, z, dx, dy, dz, ux, uy, uz;
        e.GetCameraPosition(x, y, z);
        e.GetCameraOrientation(dx, dy, dz, ux, uy, uz);
        emit e.HostedViewport().CameraMoved(x, y, z, dx, dy, dz, ux, uy, uz);
    }
    void Begin(int32_t control = 0) { emit e.HostedViewport().BeginNavigating(control); }
    void End() { emit e.HostedViewport().EndNavigating(); }
    std::vector<int32_t> undoIDs;
};

}  // namespace

// Three moves are reported in each gesture, yet a single "moving" and "moved" pair is expected,
// because the second and third find the animation camera in place. The undo step must come before
// "begin", so that it precedes any change to the camera.
TEST_F(CameraEventsTest, OneGestureIsOneUndoStepOfTheAnimationCamera) {
    GroupRef camera = e.csZGX()->CreateGroup(e.Scene());
    host.animationCamera = camera;
    e.SetUseAnimationCamera(true);
    e.SetProjectionType(0);
    for (int gesture = 0; gesture < 2; ++gesture) {
        events.clear();
        Begin();
        // Z is -5 in the first gesture and -4 in the second. With the same place in both, the
        // second gesture would have nothing to set and its "moving" and "moved" would be missing.
        e.SetCameraPosition(1, 2, float(gesture) - 5);
        Moved();
        Moved();  // already in place: nothing set, nothing raised
        e.SetCameraPosition(1, 2.00005f, float(gesture) - 5);
        Moved();  // within 0.0001: still in place
        End();
        EXPECT_EQ(events, (std::vector<std::string>{"undo", "begin", "moving", "moved", "end"}));
        ZGXVector p;
        camera->GetPosition(e.Scene(), p);
        EXPECT_TRUE(Near(p, {1, 2, float(gesture) - 5}, 1e-3f));
    }
    ASSERT_EQ(undoIDs.size(), 2u);
    EXPECT_NE(undoIDs[0], undoIDs[1]) << "the clock did not move between the gestures";
}

TEST_F(CameraEventsTest, WithoutTheAnimationCameraOnlyTheGestureIsReported) {
    // Each row takes away one condition: the setting, projection 0, or the camera itself.
    for (auto [use, projection, hasCamera] :
         {std::tuple{false, 0, true}, std::tuple{true, 1, true}, std::tuple{true, 0, false}}) {
        host.animationCamera =
            hasCamera ? std::optional<GroupRef>(e.csZGX()->CreateGroup(e.Scene())) : std::nullopt;
        e.SetUseAnimationCamera(use);
        e.SetProjectionType(projection);
        events.clear();
        Begin();
        Moved();
        End();
        const bool followed = use && projection == 0;
        // In the third row the view is followed but the host has no camera, so no undo step is
        // expected while "moved" still comes once.
        EXPECT_EQ(Count("undo"), 0 + (followed && hasCamera ? 1 : 0));
        EXPECT_EQ(Count("moved"), followed ? 1 : 0) << "moved comes even without a camera";
        EXPECT_EQ(Count("begin"), 1);
        EXPECT_EQ(Count("end"), 1);
    }
}

TEST_F(CameraEventsTest, OrthographicZoomRebuildsGizmosEachStep) {
    Item cube = MakeItem(11);
    MakeActive(cube);
    e.SetProjectionType(1);
    Moved();  // the first step builds them
    ASSERT_TRUE(Internals(e).EditControlGroup());
    // Each rebuild puts new groups in place.
    int rebuilds = 0;
    GroupRef last = Internals(e).EditControlGroup();
    auto step = [&](auto action) {
        action();
        // A rebuild is recognised by a different edit control group, so last has to be refreshed
        // after each step.
        if (Internals(e).EditControlGroup() != last) ++rebuilds;
        last = Internals(e).EditControlGroup();
    };
    step([&] { Moved(); });
    EXPECT_EQ(rebuilds, 0) << "a plain step only turns them";
    // Two rebuilds are expected over the next three steps: one for each move, none for the start
    // of the zoom.
    step([&] { Begin(ztrZoom); });
    step([&] { Moved(); });
    step([&] { Moved(); });
    EXPECT_EQ(rebuilds, 2);
    // Ending the zoom rebuilds once more, and the move after it is a plain step again, which
    // leaves the count at 3.
    step([&] { End(); });
    EXPECT_EQ(rebuilds, 3);
    step([&] { Moved(); });
    EXPECT_EQ(rebuilds, 3);
}
