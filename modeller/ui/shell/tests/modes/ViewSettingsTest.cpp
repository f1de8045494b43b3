#include "ModesFixture.h"

#include <shell/testing/frmMainAccess.h>

namespace modestest {
namespace {

class ViewSettingsTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        StartOn(1);
    }
    void Press(const char* key) { W().Button("tbModelling", key)->trigger(); }
};

TEST_F(ViewSettingsTest, EditControlsAreSetAndRenderedOnlyWhenTheyChange) {
    const int32_t before = W().RenderCount();
    modMain::SetEditControls(true, false, true);
    modMain::SetEditControls(true, false, true);
    EXPECT_EQ(W().RenderCount(), before + 1);
    EXPECT_EQ(EachView([](auto& v) { return v.EditControlMove(); }), Five(true));
    EXPECT_EQ(EachView([](auto& v) { return v.EditControlScale(); }), Five(false));
    EXPECT_EQ(EachView([](auto& v) { return v.EditControlRotate(); }), Five(true));
}

TEST_F(ViewSettingsTest, MouseButtonsNavigationAndRenderingRules) {
    for (auto* v : Views()) v->SetMousePointer(99);
    Internals(W()).SetMouseButtonMode(2);
    EXPECT_EQ(EachView([](auto& v) { return v.EditMouseButton(); }), Five(1));
    EXPECT_EQ(EachView([](auto& v) { return v.NavMouseButton(); }), Five(4));
    EXPECT_EQ(EachView([](auto& v) { return v.MousePointer(); }), Five(0));

    for (auto* v : Views()) v->SetNavControlGlideMode(1);
    modMain::StopNavigation();
    EXPECT_EQ(EachView([](auto& v) {
                  return v.MouseNavigationMode() + v.NavControlGlideMode() +
                         v.NavControlAdvanceMode();
              }),
              Five(0));

    // Nothing is drawn without an open scene.
    const int32_t before = W().RenderCount();
    Internals(W()).CloseSceneDatabase();
    modMain::RenderViews(true);
    EXPECT_EQ(W().RenderCount(), before);
}

TEST_F(ViewSettingsTest, SnapToTogglesFromAStoredCentresMode) {
    program::ApplicationSettings().SnapToMode = 2;
    W().Button("tbModelling", "SnapTo")->setChecked(false);
    Press("SnapTo");
    EXPECT_EQ(Get("SnapToMode"), "0");
    EXPECT_FALSE(W().Button("tbModelling", "SnapTo")->isChecked());
    EXPECT_EQ(EachView([](auto& v) { return v.SnapToMode(); }), Five(0));
    Press("SnapTo");
    EXPECT_EQ(Get("SnapToMode"), "1");
    EXPECT_TRUE(W().Button("tbModelling", "SnapTo")->isChecked());
    EXPECT_EQ(EachView([](auto& v) { return v.SnapToMode(); }), Five(1));
}

TEST_F(ViewSettingsTest, ConstraintsFollowTheToolbarsOwnFlags) {
    Press("ConstrainX");
    EXPECT_TRUE(W().Button("tbModelling", "ConstrainX")->isChecked());
    EXPECT_EQ(EachView([](auto& v) { return v.ConstrainX(); }), Five(true));
    EXPECT_EQ(Events().lngConstrainX, 1);
    // A view's own request set Y; the next toolbar click takes it from the button.
    Events().lngConstrainY = 1;
    Press("ConstrainX");
    EXPECT_FALSE(W().Button("tbModelling", "ConstrainX")->isChecked());
    EXPECT_EQ(EachView([](auto& v) { return v.ConstrainX(); }), Five(false));
    EXPECT_EQ(Events().lngConstrainX, 0);
    EXPECT_EQ(Events().lngConstrainY, 0);
}

TEST_F(ViewSettingsTest, CoordinateAndHighlightModesReachEveryView) {
    const int32_t before = W().RenderCount();
    Press("CoordinatesFace");
    EXPECT_EQ(EachView([](auto& v) { return v.CoordinateMode(); }), Five(4));
    EXPECT_EQ(Internals(W()).Modes().lngCoordinateMode, 4);
    Press("HighlightWrap");
    EXPECT_EQ(EachView([](auto& v) { return v.HighlightMode(); }), Five(2));
    EXPECT_EQ(Internals(W()).lngHighlightMode, 2);
    EXPECT_EQ(W().RenderCount(), before + 2);
    Internals(W()).tbModelling_ButtonClick("NoSuchKey");
    EXPECT_EQ(W().RenderCount(), before + 2);
}

}  // namespace
}  // namespace modestest
