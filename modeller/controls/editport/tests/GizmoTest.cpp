// The gizmos: which handles a view gets, their size on the screen, and
// where and how they are turned.
#include "EditportFixture.h"

#include <cmath>
#include <memory>
#include <set>

using namespace eptest;

namespace {

class GizmoTest : public EditportTestBase {
protected:
    // A fresh control over a view of w x h pixels, its camera looking along
    // dir with up.
    void Open(int w, int h, int32_t projection, int32_t orientation, float fov = 0.5f,
              ZGXVector dir = {0, 0, 1}, ZGXVector up = {0, 1, 0}) {
        control = std::make_unique<Editport>();
        Editport& e = *control;
        Start(e, host);
        e.SetClientSize(w, h);
        e.Resize();
        e.SetProjectionType(projection);
        e.SetOrientation(orientation);
        e.SetFieldOfView(fov);
        e.SetCameraPosition(-dir.x * 10, -dir.Y * 10, -dir.Z * 10);
        e.SetCameraOrientation(dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        Internals(e).UpdateEditControls();
    }
    static void Codes(const GroupRef& g, std::set<int32_t>& codes) {
        auto objects = g->GetObjects();
        for (int32_t i = 0; i < objects->GetSize(); ++i)
            codes.insert(objects->GetElement(i)->GetAppData());
        auto children = g->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) Codes(children->GetElement(i), codes);
    }
    static std::set<int32_t> Codes(const GroupRef& g) {
        std::set<int32_t> codes;
        Codes(g, codes);
        return codes;
    }
    // The handle mesh of axis k (0 X, 1 Y, 2 Z) and its extent along the
    // rod and across it.
    void Handle(int k, float& length, float& thickness) {
        ObjectRef rod = Internals(*control)
                            .EditControlObjectGroup()
                            ->GetChildren()
                            ->GetElement(k)
                            ->GetObjects()
                            ->GetElement(0);
        ZintraSG::ZGXBox box;
        rod->GetBox(box);
        length = box.Max.Y - box.Min.Y;
        thickness = box.Max.x - box.Min.x;
    }

    TestHost host;
    std::unique_ptr<Editport> control = std::make_unique<Editport>();
};

TEST_F(GizmoTest, EachViewGetsItsHandlesAtItsSize) {
    struct Case {
        const char* name;
        int w, h;
        int32_t projection, orientation;
        float fov;
        std::set<int32_t> first, second;
        float s;
        int thickAxis;  // -1: none
    } cases[] = {
        {"perspective", 600, 400, 0, 0, 0.5f, {0, 20, 22, 62}, {10, 11, 12, 30, 32}, 1, -1},
        {"perspective tall", 300, 600, 0, 0, 0.5f, {0, 20, 22, 62}, {10, 11, 12, 30, 32}, 1, -1},
        {"top", 600, 400, 1, ztrTopView, 4, {0, 20, 21, 22}, {10, 11, 12, 30, 31, 32}, 5, 1},
        {"rear", 600, 600, 1, ztrRearView, 4, {0, 20, 21, 22}, {10, 11, 12, 30, 31, 32}, 5, 2},
        {"right", 600, 400, 1, ztrRightView, 2, {0, 20, 21, 22}, {10, 11, 12, 30, 31, 32}, 2.5f, 0},
    };
    for (const Case& c : cases) {
        Open(c.w, c.h, c.projection, c.orientation, c.fov);
        Editport& e = *control;
        EXPECT_EQ(Codes(Internals(e).EditControlGroup()), c.first) << c.name;
        EXPECT_EQ(Codes(Internals(e).EditControlObjectGroup()), c.second) << c.name;
        for (int k = 0; k < 3; ++k) {
            float length, thickness;
            Handle(k, length, thickness);
            EXPECT_NEAR(length, 0.1f * c.s, 1e-4) << c.name << " axis " << k;
            EXPECT_NEAR(thickness, 0.0125f * c.s * (k == c.thickAxis ? 1.6f : 1), 1e-4)
                << c.name << " axis " << k;
        }
    }
}

TEST_F(GizmoTest, OnlyTheSwitchedOnPartsAreBuilt) {
    Editport& e = *control;
    Start(e, host);
    e.SetClientSize(600, 400);
    e.SetEditControlRotate(false);
    e.SetEditControlScale(false);
    Internals(e).UpdateEditControls();
    EXPECT_EQ(Codes(Internals(e).EditControlGroup()), (std::set<int32_t>{20, 22}));
    EXPECT_TRUE(Codes(Internals(e).EditControlObjectGroup()).empty());
}

TEST_F(GizmoTest, AWideViewTiltsThePerspectiveFrames) {
    Open(600, 400, 0, 0);
    Editport& e = *control;
    ZGXVector dir, plainUp;
    Internals(e).EditControlGroup()->GetOrientation(Internals(e).rmfOverlayFrame(), dir, plainUp);
    e.SetClientSize(640, 400);
    e.Resize();
    Internals(e).UpdateEditControls();
    ZGXVector up;
    Internals(e).EditControlGroup()->GetOrientation(Internals(e).rmfOverlayFrame(), dir, up);
    const float cosine = plainUp.x * up.x + plainUp.Y * up.Y + plainUp.Z * up.Z;
    EXPECT_NEAR(std::acos(std::min(cosine, 1.0f)), 0.01256637f, 2e-4);
}

TEST_F(GizmoTest, OrthographicAnchorsSitOnTheFarPlaneInTheCorner) {
    struct Case {
        int32_t orientation;
        ZGXVector dir, up;
        int fromRight;
        int axis;  // the world coordinate set to 90
        float at;
    } cases[] = {{ztrTopView, {0, -1, 0}, {0, 0, 1}, 8, 1, 90},
                 {ztrRearView, {0, 0, -1}, {0, 1, 0}, 47, 2, 90},
                 {ztrFrontView, {0, 0, 1}, {0, 1, 0}, 8, 2, -90}};
    for (const Case& c : cases) {
        Open(600, 400, 1, c.orientation, 4, c.dir, c.up);
        Editport& e = *control;
        ZGXVector p;
        Internals(e).EditControlGroup()->GetPosition(Internals(e).rmfOverlayFrame(), p);
        const float coords[3] = {p.x, p.Y, p.Z};
        EXPECT_EQ(coords[c.axis], c.at) << c.orientation;
        float w, x, y, z;
        e.HostedViewport().ViewportTransform(p.x, p.Y, p.Z, w, x, y, z);
        EXPECT_NEAR(x, 600 - c.fromRight, 0.5f) << c.orientation;
        EXPECT_NEAR(y, 400 - 8, 0.5f) << c.orientation;
    }
}

TEST_F(GizmoTest, AViewOfNoSizeBuildsAndPlacesNothing) {
    Editport& e = *control;
    Start(e, host);
    e.SetClientSize(0, 400);
    Internals(e).UpdateEditControls();
    EXPECT_TRUE(Codes(Internals(e).EditControlGroup()).empty());
    ZGXVector p;
    Internals(e).EditControlGroup()->GetPosition(Internals(e).rmfOverlayFrame(), p);
    EXPECT_EQ(p.x, 2);
}

}  // namespace
