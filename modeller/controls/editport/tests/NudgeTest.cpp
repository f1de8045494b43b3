// The arrow-key nudge of the active frame.
#include "MouseEditFixture.h"

#include <rm/Math.h>

using namespace eptest;

namespace {

class NudgeTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        // The parent is turned a quarter about Y, so its X is the scene's -Z.
        parent = e.csZGX()->CreateGroup(e.Scene());
        parent->SetOrientation(e.Scene(), 1, 0, 0, 0, 1, 0);
        cube = MakeItem(11, {0, 0, 0}, parent);
        MakeActive(cube);
        e.SetSnapToInterval(1);
        e.SetSnapToMode(ZintraSG::ZGXSnapToNever);
        QObject::connect(&e, &Editport::evtActiveFrameMoved,
                         [this] { events.push_back("evtActiveFrameMoved"); });
    }
    ZGXVector InParent() {
        ZGXVector p;
        cube.frame->GetPosition(parent, p);
        return p;
    }
    ZGXVector DirInParent() {
        ZGXVector d, u;
        cube.frame->GetOrientation(parent, d, u);
        return d;
    }
    GroupRef parent;
    Item cube;
};

}  // namespace

TEST_F(NudgeTest, ArrowKeysStepByTheSnapInterval) {
    struct Row {
        int16_t key, shift;
        ZGXVector pos, dir;
        int moved;
    };
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    const Row rows[] = {
        {39, 0, {0.1f, 0, 0}, {0, 0, 1}, 1},   // Right: along the parent's X
        {40, 0, {0, 0, -0.1f}, {0, 0, 1}, 1},  // Down: back along Z
        {38, 2, {0, 0.1f, 0}, {0, 0, 1}, 1},   // Ctrl+Up: up
        {38, 1, {0, 0, 0}, {0, -s, c}, 1},     // Shift+Up: 0.2 rad about the own X
        {37, 2, {0, 0, 0}, {0, 0, 1}, 1},      // Ctrl+Left: no step, still reported
        {37, 4, {0, 0, 0}, {0, 0, 1}, 1},      // Alt: no step
        {65, 0, {0, 0, 0}, {0, 0, 1}, 0},      // a letter
    };
    for (const Row& r : rows) {
        cube.frame->SetPosition(parent, 0, 0, 0);
        cube.frame->SetOrientation(parent, 0, 0, 1, 0, 1, 0);
        events.clear();
        Internals(e).HandleKeyDown(r.key, r.shift);
        EXPECT_TRUE(Near(InParent(), r.pos, 1e-4f)) << r.key << "/" << r.shift;
        EXPECT_TRUE(Near(DirInParent(), r.dir, 1e-4f))
            << r.key << "/" << r.shift << ": " << DirInParent().Y << " " << DirInParent().Z;
        EXPECT_EQ(Count("evtActiveFrameMoved"), r.moved) << r.key << "/" << r.shift;
    }
}

TEST_F(NudgeTest, OnlyObjectEditingWithAnActiveFrameNudges) {
    e.SetEditMode(ztrFaceEditing);
    Internals(e).HandleKeyDown(39, 0);
    e.SetEditMode(ztrMeshEditing);
    e.ReleaseActive();
    Internals(e).HandleKeyDown(39, 0);
    EXPECT_TRUE(Near(InParent(), {0, 0, 0}));
    EXPECT_EQ(Count("evtActiveFrameMoved"), 0);
}

TEST_F(NudgeTest, ZeroIntervalWithSnappingMovesNothingAndDoesNotFail) {
    e.SetSnapToMode(ZintraSG::ZGXSnapToEdges);
    e.SetSnapToInterval(0);
    EXPECT_NO_THROW(Internals(e).HandleKeyDown(38, 1));
    EXPECT_EQ(Count("evtActiveFrameMoved"), 1);
}
