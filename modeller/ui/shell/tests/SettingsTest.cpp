#include "ShellFixture.h"

#include <ZintraEditport/Editport.h>
#include <platformui/CoolBar.h>
#include <scene/clsSceneDataBase.h>
#include <shell/testing/frmMainAccess.h>
#include <outfile/Output.h>

#include <QMenu>

namespace shelltest {
namespace {

TEST_F(ShellTest, SettingsReadWithTheirDefaultsAndDerivedFields) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        QLocale locale;
        std::function<void(const program::ApplicationSettingsRecord&)> check;
    };
    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"defaults",
         {},
         dot,
         [](const program::ApplicationSettingsRecord& s) {
             EXPECT_EQ(s.ZBufferMode, 1);
             EXPECT_EQ(s.LightingMode, 8);
             EXPECT_EQ(s.UndoEntries, 100);
             EXPECT_FLOAT_EQ(s.SnapToInterval, 0.02f);
             EXPECT_TRUE(s.VisibleCamera && s.ObjectsVisible);
             EXPECT_EQ(s.MouseButtonMode, "3-Button");
         }},
        {"case differs",
         {{"ZBuffer", "yes"}, {"FillMode", "64"}},
         dot,
         [](const program::ApplicationSettingsRecord& s) {
             EXPECT_EQ(s.ZBufferMode, 2);
             EXPECT_EQ(s.LightingMode, 0);
         }},
        {"points and odd fill",
         {{"FillMode", "0"}, {"ShadeMode", "256"}},
         dot,
         [](const program::ApplicationSettingsRecord& s) { EXPECT_EQ(s.LightingMode, 0); }},
        {"half up to even",
         {{"UndoEntries", "7.5"}, {"GhostPrecedingNumber", "6.5"}},
         dot,
         [](const program::ApplicationSettingsRecord& s) {
             EXPECT_EQ(s.UndoEntries, 8);
             EXPECT_EQ(s.GhostPrecedingNumber, 6);
         }},
        {"comma text under a dot locale",
         {{"SnapToInterval", "1,5"}, {"GridSize", "1,000"}, {"UndoEntries", "many"}},
         dot,
         [](const program::ApplicationSettingsRecord& s) {
             EXPECT_FLOAT_EQ(s.SnapToInterval, 1.5f);
             EXPECT_FLOAT_EQ(s.GridSize, 1000.0f);  // as the box grouped it
             EXPECT_EQ(s.UndoEntries, 100);
         }},
        {"both forms under a comma locale",
         {{"SnapToInterval", "1,5"}, {"DeformToolRange", "0.25"}, {"RenderFog", "-1"}},
         comma,
         [](const program::ApplicationSettingsRecord& s) {
             EXPECT_FLOAT_EQ(s.SnapToInterval, 1.5f);
             EXPECT_FLOAT_EQ(s.DeformToolRange, 0.25f);
             EXPECT_TRUE(s.RenderFog);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSection();
        for (auto [k, v] : c.stored) Put(k, v);
        vb::SetUserLocale(c.locale);
        program::ApplicationSettingsRecord s;
        program::ReadApplicationSettings(s);
        c.check(s);
    }
    // Unreadable visibility keeps what the record held.
    ClearSection();
    Put("VisibleLight", "dim");
    program::ApplicationSettingsRecord s;
    s.VisibleLight = true;
    program::ReadApplicationSettings(s);
    EXPECT_TRUE(s.VisibleLight);

    // The scene's texture loader follows the program's record, and only it.
    for (const char* value : {"1", "0", "1"}) {
        Put("InvertTranslucencyLayers", value);
        program::ReadApplicationSettings(program::ApplicationSettings());
        EXPECT_EQ(scene::clsSceneDataBase::TranslucencyLayersInverted(), value[0] == '1');
    }
    Put("InvertTranslucencyLayers", "0");
    program::ReadApplicationSettings(s);
    EXPECT_TRUE(scene::clsSceneDataBase::TranslucencyLayersInverted());
    program::ReadApplicationSettings(program::ApplicationSettings());
    EXPECT_FALSE(scene::clsSceneDataBase::TranslucencyLayersInverted());
}

TEST_F(ShellTest, NumbersAreWrittenInTheUsersLocale) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(program::NumberText(1.5f), "1,5");
    EXPECT_EQ(program::ReadSingle(program::NumberText(1.5f)), 1.5f);
}

TEST_F(ShellTest, SettingsReachTheToolbarsAndTheSelectTool) {
    Put("SnapToMode", "2");
    Put("GridSideView", "/no/such/picture.bmp");
    Put("VisiblePath", "False");
    Put("TipOfTheDay", "0");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    EXPECT_FALSE(w->Button("tbModelling", "SnapTo")->isChecked());
    EXPECT_TRUE(w->Button("tbMiscellaneous", "GridSideView")->isChecked());
    EXPECT_FALSE(w->Button("tbMiscellaneous", "Path")->isChecked());
    EXPECT_TRUE(w->Button("tbMiscellaneous", "Object")->isChecked());
    EXPECT_FALSE(Internals(w).EditToolButton(9)->isVisible());
    EXPECT_TRUE(Internals(w).EditToolButton(0)->isChecked());
    EXPECT_EQ(program::ApplicationSettings().CurrentToolTag, "Select");
}

TEST_F(ShellTest, GridPicturesAndIntervals) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    ZintraEditport::Editport& view = *w->plexeView[0];
    const std::string picture = dir.file("side.bmp");
    outfile::WriteWhole(picture, "BM");
    auto& s = program::ApplicationSettings();
    s.GridSideView = picture;
    for (auto [size, interval] : {std::pair{10.0f, 5.0f}, {7.0f, 4.0f}, {1.0f, 0.0f}}) {
        SCOPED_TRACE(size);
        s.GridSize = size;
        view.SetProjectionType(0);
        Internals(w).ApplyGridSettings();
        EXPECT_EQ(view.GridLeftTextureFile(), picture);
        EXPECT_FLOAT_EQ(view.GridLeftInterval(), interval);
        EXPECT_NE(view.GridBackTextureFile(), picture);
    }
    // A side view carries the picture on every plane; a front view keeps the default.
    s.GridSize = 10;
    s.VisibleGrid = false;
    for (auto [orientation, pictured] : {std::pair{4, true}, {5, true}, {0, false}}) {
        SCOPED_TRACE(orientation);
        view.SetProjectionType(1);
        view.SetOrientation(orientation);
        Internals(w).ApplyGridSettings();
        for (const std::string& file :
             {view.GridBackTextureFile(), view.GridBottomTextureFile(), view.GridLeftTextureFile()})
            EXPECT_EQ(file == picture, pictured);
        EXPECT_FALSE(view.GridEnable());
    }
    EXPECT_TRUE(w->Button("tbMiscellaneous", "GridSideView")->isChecked());
    EXPECT_FALSE(w->Button("tbMiscellaneous", "Grid")->isChecked());
}

TEST_F(ShellTest, BusyStatusKeepsNoCount) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    Internals(w).SetZintraStatus(false, true);
    Internals(w).SetZintraStatus(false, true);
    EXPECT_FALSE(w->Menu("File")->menuAction()->isEnabled());
    EXPECT_FALSE(w->Panel("Hierarchy")->isEnabled());
    Internals(w).SetZintraStatus(true, false);
    EXPECT_TRUE(w->Band("Main")->isEnabled());
    EXPECT_TRUE(w->Band("Edit")->isEnabled());
    EXPECT_TRUE(w->Menu("File")->menuAction()->isEnabled());
    EXPECT_TRUE(w->Panel("Hierarchy")->isEnabled());
    EXPECT_FALSE(w->Band("Animation")->isEnabled());
}

}  // namespace
}  // namespace shelltest
