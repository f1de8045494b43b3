#include "ShellFixture.h"

#include <platformui/CoolBar.h>
#include <platformui/SvgIcon.h>

#include <QPainter>

#include <QCheckBox>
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
    // The layer parameters' Remember and Reset buttons, and the customise
    // tab's panel toggles, each with a picture of its own.
    std::set<QByteArray> toggles;
    for (int32_t code = 0; code < 9; ++code) {
        QCheckBox* box = w->PanelCheckBox(code);
        EXPECT_FALSE(box->icon().isNull()) << box->toolTip().toStdString();
        EXPECT_FALSE(box->toolTip().isEmpty()) << code;
        const QImage picture = box->icon().pixmap(16).toImage();
        toggles.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(toggles.size(), 9u);
    int parameterButtons = 0;
    for (auto* b : w->Panel("Operations")->findChildren<QToolButton*>())
        if (b->toolTip().startsWith("Re")) {
            ++parameterButtons;
            EXPECT_FALSE(b->icon().isNull()) << b->toolTip().toStdString();
        }
    EXPECT_EQ(parameterButtons, 3);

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

// The pictures are drawn when first shown: what a button shows, at any size,
// mode and state, and how it paints, is the picture drawn at once.
TEST_F(ShellTest, AButtonsPictureIsThePictureDrawnAtOnce) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    auto painted = [](const QIcon& icon, const QSize& size, QIcon::Mode mode) {
        QImage image(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        icon.paint(&p, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode);
        return image;
    };
    int compared = 0;
    for (const char* key : {"Object", "Grid", "Raytrace"}) {
        QAction* button = w->Button("tbMiscellaneous", key);
        for (QAction* item : button->menu()->actions()) {
            item->trigger();
            const QString file = ":/shell/icons/" + button->data().toString() + ".svg";
            const QIcon now = platformui::SvgIcon(file);
            ASSERT_FALSE(now.isNull()) << file.toStdString();
            const QIcon shown = button->icon();
            EXPECT_FALSE(shown.isNull());
            EXPECT_EQ(shown.availableSizes(), now.availableSizes());
            for (QSize size :
                 {QSize(16, 16), QSize(18, 18), QSize(24, 16), QSize(40, 40), QSize(64, 64)})
                for (QIcon::Mode mode :
                     {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                        EXPECT_EQ(shown.actualSize(size, mode, state),
                                  now.actualSize(size, mode, state));
                        EXPECT_EQ(shown.pixmap(size, mode, state).toImage(),
                                  now.pixmap(size, mode, state).toImage())
                            << file.toStdString() << " " << size.width() << "x" << size.height();
                        EXPECT_EQ(painted(shown, size, mode), painted(now, size, mode));
                        ++compared;
                    }
        }
    }
    EXPECT_GT(compared, 0);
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
