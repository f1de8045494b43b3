// Framing the grid and the orthographic preset.
#include "EditportFixture.h"

#include <cmath>
#include <cstring>

using namespace eptest;

namespace {

class LookAtTest : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        host.fill = true;
        Start(e, host,
              Bag({{"Enabled", true},
                   {"GridSize", 10},
                   {"GridOriginX", 1},
                   {"GridOriginY", 2},
                   {"GridOriginZ", 3},
                   {"GridBottomEnable", true},
                   {"GridEnable", true}}));
        e.SetScene(e.csZGX()->CreateGroup(com::Nothing));
    }
    ZGXVector Camera() {
        ZGXVector p;
        e.GetCameraPosition(p.x, p.Y, p.Z);
        return p;
    }

    TestHost host;
    Editport e;
};

TEST_F(LookAtTest, OrthographicViewsSitOutAlongTheirAxis) {
    struct Case {
        int32_t orientation;
        bool gridOn;
        ZGXVector camera;
    } cases[] = {{ztrFrontView, false, {7, 8, 9}},  {ztrFrontView, true, {6, 7, -1000}},
                 {ztrTopView, false, {6, 1000, 8}}, {ztrBottomView, false, {6, -1000, 8}},
                 {ztrRightView, false, {7, 8, 9}},  {ztrRearView, true, {6, 7, 1000}}};
    for (const Case& c : cases) {
        e.SetProjectionType(1);
        e.SetOrientation(c.orientation);
        e.SetGridEnable(c.gridOn);
        e.SetFieldOfView(3);
        e.SetCameraPosition(7, 8, 9);
        e.LookAtScene();
        const ZGXVector p = Camera();
        EXPECT_EQ(p.x, c.camera.x) << c.orientation;
        EXPECT_EQ(p.Y, c.camera.Y) << c.orientation;
        EXPECT_EQ(p.Z, c.camera.Z) << c.orientation;
        EXPECT_EQ(e.FieldOfView(), 7.0f) << c.orientation;
    }
}

TEST_F(LookAtTest, PerspectiveLooksAtTheFloorsCentreAndTheGridStays) {
    e.SetProjectionType(0);
    e.Grid()->ApplyPendingScaleUpdate(e.csZGX());
    const GroupRef grid = e.Grid()->GridFrame();
    ZGXVector before, after;
    grid->GetPosition(e.Scene(), before);
    const int32_t children = e.Scene()->ChildCount();
    e.LookAtScene();
    grid->GetPosition(e.Scene(), after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(e.Grid()->GridFrame(), grid);
    const ZGXVector p = Camera();
    EXPECT_NEAR(p.x, 8.5f, 1e-4);
    EXPECT_NEAR(p.Y, 4.5f, 1e-4);
    EXPECT_NEAR(p.Z, 3, 1e-4);
    // Towards the floor's centre (6, 2, 8).
    ZGXVector dir, up;
    e.GetCameraOrientation(dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
    ZGXVector to{6 - p.x, 2 - p.Y, 8 - p.Z};
    e.csZGX()->VectorNormalize(to);
    e.csZGX()->VectorNormalize(dir);
    EXPECT_NEAR(dir.x, to.x, 1e-3);
    EXPECT_NEAR(dir.Y, to.Y, 1e-3);
    EXPECT_NEAR(dir.Z, to.Z, 1e-3);
    EXPECT_EQ(e.Scene()->ChildCount(), children) << "the aiming group is gone";
}

TEST_F(LookAtTest, ThePresetWritesItsStepsInOrder) {
    e.SetProjectionType(1);
    e.SetOrientation(ztrTopView);
    std::vector<std::string> steps;
    QObject::connect(&e, &Editport::evtreqUpdateGridImages,
                     [&] { steps.push_back("evtreqUpdateGridImages"); });
    QObject::connect(&e, &Editport::PropertyChanged,
                     [&](const QString& n) { steps.push_back(n.toStdString()); });
    Internals(e).ApplyEditModeSettings();
    EXPECT_EQ(steps,
              (std::vector<std::string>{
                  "NavControlPrimary", "NavControlGlide", "NavControlAdvance",
                  "MouseNavigationMethod", "NavMouseX", "NavMouseY", "NavMouseShiftX",
                  "NavMouseShiftY", "NavMouseCtrlX", "NavMouseCtrlY", "NavMouseShiftCtrlX",
                  "NavMouseShiftCtrlY", "BackClippingPlane", "FrontClippingPlane", "FieldOfView",
                  "GridEnable", "FieldOfView", "Shadows", "evtreqUpdateGridImages"}));
    EXPECT_EQ(e.NavMouseShiftY(), ztrZoom);
    EXPECT_EQ(e.BackClippingPlane(), 10000.0f);
    EXPECT_FALSE(e.Shadows());
    EXPECT_EQ(Camera().Y, 1000);
}

TEST_F(LookAtTest, AHaltedControlRefuses) {
    Internals(e).ResetEditState(0, "");
    std::string source;
    EXPECT_EQ(com::testing::ErrorOf([&] { e.LookAtScene(); }, &source), kHaltError);
    EXPECT_EQ(source, kHaltSource);
}

}  // namespace
