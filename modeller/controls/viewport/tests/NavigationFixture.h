// What the camera, picking and navigation tests share: the engine's
// renderer, a started control with a scene, flat meshes to pick and bump
// into, a cursor that records what navigation does with it, and the camera
// pose read back through the interface.
#pragma once

#include "ViewportFixture.h"

#include <win/Clock.h>
#include <win/testing/FakeClock.h>
#include <ztrcommon/CursorService.h>

#include <cmath>

namespace vptest {

using ZintraSG::ZGXVector;
using ZintraViewport::GroupRef;
using ZintraViewport::ObjectRef;
using ZintraViewport::Viewport;

struct Pose {
    ZGXVector p, d, u;
};

inline Pose PoseOf(Viewport& v) {
    Pose s;
    v.GetCameraPosition(s.p.x, s.p.Y, s.p.Z);
    v.GetCameraOrientation(s.d.x, s.d.Y, s.d.Z, s.u.x, s.u.Y, s.u.Z);
    return s;
}

inline ::testing::AssertionResult Near(const ZGXVector& a, const ZGXVector& b,
                                       float tolerance = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance &&
        std::fabs(a.Z - b.Z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.Y << ", " << a.Z << ") vs ("
                                         << b.x << ", " << b.Y << ", " << b.Z << ")";
}

// A cursor on a 1000 x 800 screen that may refuse to warp.
class FakeCursor : public ztrcommon::CursorService {
public:
    QPoint pos{300, 200};
    bool canWarp = true;
    int shows = 0, hides = 0;
    std::vector<QPoint> warps;

    QPoint Pos() override { return pos; }
    bool Warp(const QPoint& p) override {
        if (!canWarp) return false;
        warps.push_back(p);
        pos = p;
        return true;
    }
    void Show(bool show) override { (show ? shows : hides)++; }
    QSize ScreenSize() override { return {1000, 800}; }
    bool Visible() const { return shows >= hides; }
};

class NavigationTestBase : public ViewportTestBase {
protected:
    void SetUp() override {
        ViewportTestBase::SetUp();
        ZintraSG::SetRenderBackend(ZintraSG::EngineRenderBackend());
        clock = std::make_shared<win::testing::FakeClock>(100000);
        previousClock = win::SetClock(clock);
    }
    void TearDown() override {
        win::SetClock(previousClock);
        ViewportTestBase::TearDown();
    }

    // A running control of w x h pixels whose camera stands at the origin
    // looking along +Z.
    void Open(Viewport& v, int w = 100, int h = 100,
              std::initializer_list<std::pair<const char*, QJsonValue>> props = {}) {
        Start(v, Bag(props), w, h);
        ASSERT_EQ(v.ViewportState(), ZintraViewport::ztrRunning);
        v.SetCameraPosition(0, 0, 0);
        v.SetCameraOrientation(0, 0, 1, 0, 1, 0);
    }

    // A flat rectangle in a new group under parent: x0..x1 by y0..y1 at
    // depth z, or with onX, the plane x = z spanning y0..y1 and x0..x1 in Z.
    static ObjectRef Plate(Viewport& v, const GroupRef& parent, float x0, float x1, float y0,
                           float y1, float z, int32_t appData = 101,
                           int32_t quality = rm::quality::Default, bool onX = false,
                           GroupRef* frame = nullptr) {
        auto& sg = *Internals(v).SceneGraph;
        GroupRef g = sg.CreateGroup(parent);
        ObjectRef mesh = sg.CreateObject();
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        auto add = [&](float a, float b) {
            if (onX)
                face->AddPoint(z, b, a);
            else
                face->AddPoint(a, b, z);
        };
        add(x0, y0);
        add(x0, y1);
        add(x1, y1);
        add(x1, y0);
        mesh->SetAppData(appData);
        mesh->SetQuality(quality);
        g->AddObject(mesh);
        if (frame) *frame = g;
        return mesh;
    }

    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
};

}  // namespace vptest
