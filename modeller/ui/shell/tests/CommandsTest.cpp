#include "ShellFixture.h"

#include "shell/frmViewSelectionDialog.h"

#include <options/frmOptions.h>
#include <options/frmProperties.h>
#include <shell/testing/frmMainAccess.h>

#include <ZintraEditport/Editport.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <platformui/CoolBar.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace shelltest {
namespace {

class CommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Put("TipOfTheDay", "0");
        ASSERT_TRUE(Start());
        w = modMain::MainWindow();
    }
    void TearDown() override {
        win::SetModalRunner({});
        modGenerallyUseful::SetUrlOpener({});
        ShellTest::TearDown();
    }
    // Runs the next modal dialog through `act` and records its title.
    void OnDialog(std::function<void(QDialog&)> act) {
        win::SetModalRunner([this, act](QDialog& d) {
            dialogs.push_back(d.windowTitle().toStdString());
            if (act) act(d);
            return d.result();
        });
    }
    // The Help menu's item of the command, which shows its caption.
    QAction* HelpItem(const char* id, const char* text) {
        QAction* a = w->Action(id);
        if (!a || a->text() != text || !w->Menu("Help")->actions().contains(a)) {
            ADD_FAILURE() << id << " " << text;
            return nullptr;
        }
        return a;
    }
    static void RightPress(QWidget* button, Qt::MouseButton which = Qt::RightButton) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3),
                          button->mapToGlobal(QPointF(3, 3)), which, which, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
    }
    QToolButton* ToolButton(QAction* a) {
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) return b;
        return nullptr;
    }

    frmMain* w = nullptr;
    std::vector<std::string> dialogs;
};

TEST_F(CommandsTest, ViewSelectionLaysOutStoresAndRefitsTheGizmos) {
    auto enabled = [this] {
        std::string s;
        for (auto* v : w->plexeView) s += v->Enabled() ? '1' : '0';
        return s;
    };
    program::ApplicationSettings().GridSize = 37;
    struct Case {
        int choice;  // -1: closed without a choice
        const char* format;
        const char* enabled;
    };
    const Case cases[] = {
        {3, "3", "11101"}, {0, "0", "01000"}, {-1, "0", "01000"}, {0, "0", "01000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        w->plexeView[1]->SetEditControl(false);
        OnDialog([&](QDialog& d) {
            auto& dialog = static_cast<frmViewSelectionDialog&>(d);
            EXPECT_EQ(dialog.cmdView[5]->toolTip(), "Click to Select");
            if (c.choice >= 0) dialog.cmdView[c.choice]->click();
        });
        w->Action("View.Selection")->trigger();
        EXPECT_EQ(dialogs.back(), "View Selection");
        EXPECT_EQ(Get("ViewFormat"), c.format);
        EXPECT_EQ(enabled(), c.enabled);
        EXPECT_TRUE(w->plexeView[1]->EditControl());  // switched off and on again
    }
    // A view the old layout did not show carries the grid settings.
    EXPECT_FLOAT_EQ(w->plexeView[4]->GridSize(), 37);
}

TEST_F(CommandsTest, OptionsReappliesTheGridAndAxisEvenWithoutADialog) {
    int shown = 0;
    w->Interactive().ShowOptionsDialog = [&] { ++shown; };
    const bool axis = program::ApplicationSettings().VisibleAxis;
    for (auto* v : w->plexeView) v->SetAxisEnable(!axis);
    w->Action("Tools.Options")->trigger();
    EXPECT_EQ(shown, 1);
    for (auto* v : w->plexeView) EXPECT_EQ(v->AxisEnable(), axis);
    w->Interactive().ShowOptionsDialog = nullptr;
    for (auto* v : w->plexeView) v->SetAxisEnable(!axis);
    w->Action("Tools.Options")->trigger();
    for (auto* v : w->plexeView) EXPECT_EQ(v->AxisEnable(), axis);
}

TEST_F(CommandsTest, RaytraceKeepsTheProgramBusyUntilItsHookEndsEvenOnError) {
    std::vector<bool> during;
    w->Interactive().RaytraceHook = [&] {
        during = {w->Band("Main")->isEnabled(), w->Band("Animation")->isEnabled(),
                  w->Menu("File")->menuAction()->isEnabled(), w->Panel("Tabs")->isEnabled()};
        com::Raise(5, "test", "the renderer is missing");
    };
    w->Button("tbMiscellaneous", "Raytrace")->trigger();
    EXPECT_EQ(during, std::vector<bool>(4, false));
    EXPECT_TRUE(w->Band("Main")->isEnabled());
    EXPECT_TRUE(w->Band("Animation")->isEnabled());
    EXPECT_TRUE(w->Menu("File")->menuAction()->isEnabled());
    EXPECT_FALSE(w->Button("tbMiscellaneous", "Raytrace")->isChecked());
    int snapshots = 0;
    w->Interactive().SnapshotHook = [&] { ++snapshots; };
    w->Button("tbMiscellaneous", "Snapshot")->trigger();
    EXPECT_EQ(snapshots, 1);
}

TEST_F(CommandsTest, GridAndRendererMenusStoreTheirModeAndImage) {
    struct Case {
        const char* key;
        const char* setting;
        const char* stored;
        const char* button;
        const char* image;
    };
    const Case cases[] = {{"GridPoints", "GridMode", "3", "Grid", "GridPoints"},
                          {"GridTranslucent", "GridMode", "1", "Grid", "GridTranslucent"},
                          {"RenderRenderMan", "RaytraceRenderer", "1", "Raytrace", "RenderMan"},
                          {"RenderPOVRay", "RaytraceRenderer", "0", "Raytrace", "Raytrace"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int32_t renders = w->RenderCount();
        QMenu* menu = w->Button("tbMiscellaneous", c.button)->menu();
        ASSERT_NE(menu, nullptr);
        menu->findChild<QAction*>(c.key)->trigger();
        EXPECT_EQ(Get(c.setting), c.stored);
        EXPECT_EQ(w->Button("tbMiscellaneous", c.button)->data().toString(), c.image);
        EXPECT_GT(w->RenderCount(), renders);
        // The material editor's raytraced preview shows the chosen renderer.
        if (std::string(c.button) == "Raytrace") {
            ASSERT_NE(w->MaterialPanel(), nullptr);
            const QImage preview = w->MaterialPanel()->cmdPreview->icon().pixmap(16).toImage();
            EXPECT_FALSE(preview.isNull());
            EXPECT_EQ(preview, w->Button("tbMiscellaneous", c.button)->icon().pixmap(16).toImage());
        }
    }
    // A renderer number of no renderer keeps the picture.
    program::ApplicationSettings().RaytraceRenderer = 2;
    Internals(w).ApplyRaytraceRenderer();
    EXPECT_EQ(w->Button("tbMiscellaneous", "Raytrace")->data().toString(), "Raytrace");
    EXPECT_EQ(program::ApplicationSettings().GridMode, 1);
    Internals(w).MiscellaneousMenuClick("GridNone");
    EXPECT_EQ(Get("GridMode"), "1");
}

TEST_F(CommandsTest, ACameraToggleShowsEveryCameraAgain) {
    auto& cameras = w->Scene()->colCameras();
    ASSERT_GT(cameras.Count(), 0);
    auto first = cameras.Item(1);
    ASSERT_TRUE(first->rmmbMeshBuilder);
    auto flags = [&] {
        int32_t f = -1;
        first->rmmbMeshBuilder->GetEnable(f);
        return f;
    };
    program::ApplicationSettings().VisibleCamera = true;
    Internals(w).MiscellaneousButtonClick("Camera");
    EXPECT_TRUE(first->blnHidden);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(Get("VisibleCamera"), "False");
    first->blnHidden = false;  // hidden alone before, now shown by the toggle
    Internals(w).MiscellaneousButtonClick("Camera");
    EXPECT_FALSE(first->blnHidden);
    EXPECT_EQ(flags(), 3);
}

// The light toggle takes the lights' own hidden flags with it, which decide
// a light's look once it is no longer the selection: a light hidden alone
// before is shown with the others. The cameras are left as they were.
TEST_F(CommandsTest, ALightToggleShowsEveryLightAgainAndLeavesTheCameras) {
    auto& lights = w->Scene()->colLights();
    ASSERT_GT(lights.Count(), 0);
    auto light = lights.Item(1);
    ASSERT_TRUE(light->rmmbMeshBuilder);
    auto camera = w->Scene()->colCameras().Item(1);
    auto enabled = [](auto& item) {
        int32_t f = -1;
        item->rmmbMeshBuilder->GetEnable(f);
        return f;
    };
    const int32_t cameraBefore = enabled(camera);
    program::ApplicationSettings().VisibleLight = true;
    light->blnHidden = false;
    Internals(w).MiscellaneousButtonClick("Light");
    EXPECT_EQ(enabled(light), 0);
    EXPECT_TRUE(light->blnHidden);
    EXPECT_EQ(Get("VisibleLight"), "False");
    light->blnHidden = true;  // hidden alone before, now shown by the toggle
    Internals(w).MiscellaneousButtonClick("Light");
    EXPECT_EQ(enabled(light), 3);
    EXPECT_FALSE(light->blnHidden);
    EXPECT_EQ(enabled(camera), cameraBefore);
}

TEST_F(CommandsTest, RightPressOpensTheBridgeAndGhostOptions) {
    OnDialog({});
    w->ObjectOperationButton(4)->setEnabled(true);  // the object operations start disabled
    QToolButton* bridge = ToolButton(w->ObjectOperationButton(4));
    QToolButton* ghost = ToolButton(w->Band("Animation")->findChild<QAction*>("cmdPlayGhost"));
    ASSERT_TRUE(bridge && ghost);
    RightPress(bridge, Qt::LeftButton);
    RightPress(ToolButton(w->ObjectOperationButton(3)));
    EXPECT_TRUE(dialogs.empty());
    RightPress(bridge);
    RightPress(ghost);
    EXPECT_EQ(dialogs,
              (std::vector<std::string>{"Bridge Tool Options", "Ghost Animation Options"}));
    w->ObjectOperationButton(4)->setEnabled(false);
    RightPress(bridge);
    EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(CommandsTest, HelpItemsOpenTheirPagesAndTheForumOnlyOverHttps) {
    std::vector<std::string> opened;
    modGenerallyUseful::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::pair<const char*, const char*> items[] = {
        {"Help.Contents", "&Contents"},
        {"Help.Search", "&Search For Help On ..."},
        {"Help.Tutorials", "&Tutorials on the Web"},
        {"Help.SupportForums", "&Support Forums"},
        {"Help.HomePage", "Korvane Software on the &Web"},
        {"Help.Downloads", "&Models and Textures on the Web"}};
    for (const auto& [id, text] : items) HelpItem(id, text)->trigger();
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u);
    EXPECT_NE(opened[0].find("index.html"), std::string::npos);
    EXPECT_NE(opened[1].find("search.html"), std::string::npos);
    EXPECT_EQ(opened[2], modGenerallyUseful::MakerPageUrl("tutorials.htm"));
    EXPECT_EQ(opened[3], modGenerallyUseful::MakerPageUrl("forums.htm"));
    EXPECT_EQ(opened[4], modGenerallyUseful::MakerPageUrl(""));
    EXPECT_EQ(opened[5], modGenerallyUseful::MakerPageUrl("mediadownloads.htm"));
    EXPECT_EQ(HelpItem("Help.Contents", "&Contents")->shortcut(), QKeySequence("F1"));

    opened.clear();
    for (const char* address :
         {"http://forum.example/board", "file:///etc/passwd", "javascript:alert(1)",
          "https:///nohost", "https://forum.example/board"}) {
        Put("SupportForumAddress", address);
        HelpItem("Help.SupportForums", "&Support Forums")->trigger();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://forum.example/board"});
    EXPECT_TRUE(prompts->Shown().empty());
}

TEST_F(CommandsTest, TipAndAboutRunModally) {
    OnDialog({});
    HelpItem("Help.TipOfTheDay", "T&ip of the Day")->trigger();
    HelpItem("Help.About", "&About Zintra")->trigger();
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Tip of the Day", "About Zintra"}));
}

TEST_F(CommandsTest, ToolsOptionsStoresAndTheViewsTakeTheSettings) {
    OnDialog([](QDialog& d) {
        auto& dialog = static_cast<frmOptions&>(d);
        dialog.txtGridSize->setText("25");
        dialog.chkGridShowVertical->setChecked(true);
        dialog.cmdOK_Click();
    });
    w->Action("Tools.Options")->trigger();
    ASSERT_EQ(dialogs, (std::vector<std::string>{"Options"}));
    EXPECT_EQ(Get("GridSize"), "25");
    EXPECT_EQ(Get("GridShowVertical"), "1");
    EXPECT_FLOAT_EQ(program::ApplicationSettings().GridSize, 25);
    EXPECT_FLOAT_EQ(w->plexeView[0]->GridSize(), 25);
}

TEST_F(CommandsTest, FilePropertiesStoresTheSceneRowMarksItChangedAndTheViewsShowIt) {
    ASSERT_TRUE(w->Action("File.Properties")->isEnabled());
    w->Documents().SetChanged(false);
    constexpr int32_t kBlue = 0xFF0000;  // 0x00BBGGRR
    OnDialog([](QDialog& d) {
        auto& dialog = static_cast<frmProperties&>(d);
        dialog.txtFogExponentialDensity->setText("70");
        dialog.lngBackgroundColor = kBlue;
        dialog.cmdOK_Click();
    });
    w->Action("File.Properties")->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(w->Scene()
                  ->dbsScene()
                  ->OpenRecordset("Properties")
                  ->Collect("FogExponentialDensity")
                  .AsLong(),
              70);
    EXPECT_TRUE(w->Documents().Changed());
    // The views show what was stored.
    ASSERT_NE(w->ViewMulti(), nullptr);
    EXPECT_EQ(w->ViewMulti()->plexeView(0).BackColor(), kBlue);
}

}  // namespace
}  // namespace shelltest
