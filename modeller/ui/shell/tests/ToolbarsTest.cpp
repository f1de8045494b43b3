#include "ShellFixture.h"

#include <platformui/CoolBar.h>

#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>

using shelltest::ShellTest;

namespace {

std::string NameOf(const QToolBar* bar, const QAction* a) {
    return bar->objectName().toStdString() + "/" + a->objectName().toStdString();
}

}  // namespace

TEST_F(ShellTest, EveryButtonShowsAPictureWithItsCaptionAsTip) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    int buttons = 0;
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly)
            << bar->objectName().toStdString();
        const bool banded = w->Band("Main")->isAncestorOf(bar) ||
                            w->Band("Edit")->isAncestorOf(bar) ||
                            w->Band("Animation")->isAncestorOf(bar);
        for (QAction* a : bar->actions()) {
            // The animation time's box and arrows are no buttons.
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
            buttons += banded;
            EXPECT_FALSE(a->icon().isNull()) << NameOf(bar, a);
            EXPECT_FALSE(a->toolTip().isEmpty()) << NameOf(bar, a);
        }
    }
    // The four main toolbars, the edit tools and their second band, the
    // animation bands (the key-frame controls are tool buttons of their own).
    EXPECT_EQ(buttons, 37 + 12 + 13 + 14);
    EXPECT_EQ(w->Button("tbModelling", "SnapTo")->toolTip(), "Snap To Grid");

    for (int i = 0; i < w->PanelTabs()->count(); ++i) {
        EXPECT_FALSE(w->PanelTabs()->tabIcon(i).isNull()) << i;
        EXPECT_FALSE(w->PanelTabs()->tabToolTip(i).isEmpty()) << i;
    }
    for (const char* name : {"cmdUpdate", "cmdCompact", "cmdUp", "cmdDown", "cmdDelete",
                             "cmdLayersMore", "cmdLayersLess"}) {
        auto* b = w->Panel("Operations")->findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
    }

    // The drop-downs' pictures follow the mode chosen, each mode its own.
    for (const char* key : {"Object", "Grid", "Raytrace"}) {
        QAction* button = w->Button("tbMiscellaneous", key);
        std::set<qint64> pictures;
        for (QAction* item : button->menu()->actions()) {
            item->trigger();
            EXPECT_FALSE(button->icon().isNull()) << item->objectName().toStdString();
            pictures.insert(button->icon().cacheKey());
        }
        EXPECT_EQ(pictures.size(), size_t(button->menu()->actions().size())) << key;
    }
}

TEST_F(ShellTest, TheBandsFoldNoButtonAwayInAWideWindow) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    w->resize(1600, 1000);
    QCoreApplication::processEvents();
    for (platformui::CoolBar* band : {w->Band("Main"), w->Band("Edit")})
        for (QToolBar* bar : band->findChildren<QToolBar*>()) {
            auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            EXPECT_FALSE(more && more->isVisible()) << bar->objectName().toStdString();
            EXPECT_GE(bar->width(), bar->sizeHint().width()) << bar->objectName().toStdString();
            EXPECT_GE(bar->height(), bar->sizeHint().height()) << bar->objectName().toStdString();
            for (QAction* a : bar->actions()) {
                if (!a->isVisible()) continue;
                QWidget* button = bar->widgetForAction(a);
                ASSERT_NE(button, nullptr) << NameOf(bar, a);
                EXPECT_TRUE(button->isVisible()) << NameOf(bar, a);
                EXPECT_TRUE(bar->rect().contains(button->geometry())) << NameOf(bar, a);
            }
        }
}
