/*
 * Checks the window's layouts of up to five views and how they are stored in the settings. A
 * format decides which views are shown and where the splitter bars stand; modes, camera switches
 * and bar positions are kept under keys of that format. The tests show the window at a known size,
 * apply a format, and read back the bars or the settings. The size must be set first, since the
 * bars are worked out from it. Settings go to a temporary folder, so each test starts without
 * stored values.
 */
#include "EnsureApp.h"
#include "editviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <com/testing/TempDir.h>
#include <program/SettingValues.h>
#include <win/Settings.h>

#include <QApplication>
#include <QSplitter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using editviews_testing::EnsureApp;

// Hands out one selection state, so the views that ask this host for it share a single record.
class SharingHost : public ZintraEditport::testing::EmptyEditportHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &state; }
    ZintraEditport::EditSelectionState state;
};

class ViewFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        // The settings root has to be in place before the window is built, so that whatever it
        // reads or stores goes to the test's own folder.
        win::SetSettingsRoot(dir.file("config"));
        window = std::make_unique<frmViewMulti>(host);
    }
    void TearDown() override {
        // The window goes before the settings root is reset, so that nothing it does while closing
        // reaches the real settings.
        window.reset();
        win::SetSettingsRoot({});
    }
    void Show(int width, int height) {
        window->resize(width, height);
        window->show();
    }
    bool Shown(int view) const {
        // Both the view and its widget have to be on. isHidden tells whether the widget itself was
        // hidden, so the answer does not depend on the window being on screen.
        return window->plexeView(view).Enabled() && !window->ViewWidget(view).isHidden();
    }
    // The bar's position is the size of the first pane. value(0) gives 0 for a splitter without
    // panes, where indexing would fail.
    static int Bar(QSplitter* s) { return s->sizes().value(0); }
    static std::string Get(const std::string& key) { return program::GetAppSetting(key, "<none>"); }

    // Members are destroyed in reverse order: the window first, then the host it refers to, and
    // the folder last.
    com::testing::TempDir dir{"zintra-editviews"};
    SharingHost host;
    std::unique_ptr<frmViewMulti> window;
};

TEST_F(ViewFormatsTest, EmptySettingsShowViewOneInPerspective) {
    Show(800, 600);
    // With no stored format the default 0 is used, which shows a single view over the full width.
    window->InitializeFormat(program::GetAppLong("ViewFormat", 0));
    EXPECT_EQ(window->lngFormat(), 0);
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) EXPECT_EQ(Shown(v), v == 1) << v;
    EXPECT_EQ(window->GetViewModeName(1), "Perspective");
    EXPECT_FALSE(window->plexeView(1).UseAnimationCamera());
    EXPECT_EQ(window->ViewWidget(1).width(), 800);
}

TEST_F(ViewFormatsTest, FormatFourSplitsSixtySixAndThirds) {
    Show(1200, 900);
    window->InitializeFormat(4);
    EXPECT_EQ(Bar(window->xfmPrimary()), 594);          // 66 % of 900
    EXPECT_EQ(Bar(window->xfmBottomPrimary()), 396);    // 33 % of 1200
    EXPECT_EQ(Bar(window->xfmBottomSecondary()), 408);  // 34 % of 1200
    EXPECT_FALSE(Shown(0));
    for (int v : {1, 2, 3, 4}) EXPECT_TRUE(Shown(v)) << v;
    EXPECT_EQ(window->ViewWidget(1).width(), 1200);  // the top view spans the width
    EXPECT_EQ(window->GetViewModeName(3), "OrthographicTop");
    EXPECT_EQ(window->GetViewModeName(4), "OrthographicRight");
}

TEST_F(ViewFormatsTest, OutOfRangeFormatsActAsFiveWithItsKeys) {
    Show(1000, 800);
    // The window keeps the number it was given, but lays out and stores as format 5. Saving in
    // format 9 therefore writes "View5PrimarySplit" and not "View9PrimarySplit".
    for (int32_t format : {6, 9, -1}) {
        window->InitializeFormat(format);
        EXPECT_EQ(window->lngFormat(), format);
        for (int v = 0; v < frmViewMulti::kViewCount; ++v) EXPECT_TRUE(Shown(v)) << format;
        EXPECT_EQ(Bar(window->xfmPrimary()), 528) << format;  // 66 % of 800
        window->SaveViewSettings();
        EXPECT_EQ(Get("View5PrimarySplit"), "66") << format;
        // In a key the format comes first and then the view: "View51Mode" is view 1 in format 5.
        EXPECT_EQ(Get("View51Mode"), "Perspective") << format;
        EXPECT_EQ(Get("View52Mode"), "OrthographicFront") << format;
        EXPECT_EQ(Get("View54UseAnimationCamera"), "False") << format;
    }
}

TEST_F(ViewFormatsTest, ModeNamesMatchExactlyElseRight) {
    struct Case {
        const char* name;
        const char* result;
    };
    const Case cases[] = {{"Perspective", "Perspective"},
                          {"perspective", "OrthographicRight"},
                          {"OrthographicFront", "OrthographicFront"},
                          {"OrthographicRear", "OrthographicRear"},
                          {"OrthographicTop", "OrthographicTop"},
                          {"OrthographicBottom", "OrthographicBottom"},
                          {"OrthographicLeft", "OrthographicLeft"},
                          {"OrthographicRight", "OrthographicRight"},
                          {"", "OrthographicRight"}};
    for (const Case& c : cases) {
        // Case counts, and a name that is not known, the empty one included, falls to the
        // right-hand view and is not refused.
        window->SetViewModeName(2, c.name);
        EXPECT_EQ(window->GetViewModeName(2), c.result) << c.name;
    }
}

TEST_F(ViewFormatsTest, StoredModesAndCameraComeBackPerFormat) {
    // The values must be stored before the format is applied, because that is when they are read.
    // "View32Mode" is view 2 in format 3.
    program::SaveAppSetting("View32Mode", "OrthographicLeft");
    program::SaveAppSetting("View30UseAnimationCamera", "True");
    program::SaveAppSetting("View3TopSplit", "nonsense");  // the bar keeps its place
    Show(1000, 800);
    window->InitializeFormat(3);
    EXPECT_FALSE(Shown(3));
    EXPECT_EQ(window->GetViewModeName(2), "OrthographicLeft");
    EXPECT_TRUE(window->plexeView(0).UseAnimationCamera());
    // Applying without modes keeps what the views have now.
    window->SetViewModeName(2, "OrthographicTop");
    // The second argument decides whether the stored modes are read again. With true, view 2 would
    // go back to the stored "OrthographicLeft".
    window->ApplyViewFormat(3, false);
    EXPECT_EQ(window->GetViewModeName(2), "OrthographicTop");
}

TEST_F(ViewFormatsTest, ProportionsSurviveResizeOnWideWindows) {
    Show(1000, 700);
    window->InitializeFormat(1);
    // The user drags the bar to a quarter; the move is stored as a proportion.
    window->xfmTop()->setSizes({250, 748});
    window->SaveViewSettings();
    EXPECT_EQ(Get("View1TopSplit"), "25");
    // Far beyond the 16-bit twip range of the stored bar position.
    window->resize(3840, 2000);
    EXPECT_EQ(Bar(window->xfmTop()), 960);
    window->resize(1000, 700);
    EXPECT_EQ(Bar(window->xfmTop()), 250);
}

TEST_F(ViewFormatsTest, ZeroSizeWindowSavesNoSplit) {
    // Without a size there is no share to work out. The split is left unwritten, so that no false
    // position is found next time, while the modes do not depend on the size and are stored.
    window->resize(0, 0);
    window->InitializeFormat(1);
    window->SaveViewSettings();
    EXPECT_EQ(Get("View1TopSplit"), "<none>");
    EXPECT_EQ(Get("View10Mode"), "Perspective");
}

TEST_F(ViewFormatsTest, WritingTheFormatStoresItsKeysWithoutLayout) {
    Show(1000, 800);
    window->InitializeFormat(5);
    // Only the number and the keys change. View 3 is not part of format 3, so it gets no mode key,
    // although it is still on screen from format 5.
    window->SetlngFormat(3);
    EXPECT_EQ(window->lngFormat(), 3);
    EXPECT_EQ(Get("ViewFormat"), "3");
    EXPECT_EQ(Get("View3PrimarySplit"), "66");  // format 5's bar, read as format 3's
    EXPECT_EQ(Get("View34Mode"), "OrthographicRight");
    EXPECT_EQ(Get("View33Mode"), "<none>");
    EXPECT_EQ(Get("View32UseAnimationCamera"), "False");
    EXPECT_TRUE(Shown(3));  // not laid out again
}

TEST_F(ViewFormatsTest, ViewsShareTheHostSelection) {
    // Written through one view and read through another and through the host, so a view with a
    // record of its own would fail here.
    window->plexeView(0).SetActiveFaceID(42);
    EXPECT_EQ(window->plexeView(3).ActiveFaceID(), 42);
    EXPECT_EQ(host.state.ActiveFaceID(), 42);
}

}  // namespace
