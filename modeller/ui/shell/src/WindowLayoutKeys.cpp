// The window's layout keys: read at load, written at unload. Lengths are
// stored in twips.
#include "shell/PanelColumn.h"
#include "shell/TimelineBands.h"
#include "shell/WindowBands.h"
#include "shell/WindowLayout.h"

#include <platformui/CoolBar.h>
#include <program/SettingValues.h>
#include <win/WindowPlace.h>

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace shell {

namespace {

// Twips per pixel at 96 dots an inch: 1440 / 96 = 15, so a stored length of 1500 is 100 pixels.
constexpr double kTwips = 15.0;

// Unreadable layout values make their test pass, as the load always did.
bool LayoutFlag(const char* key, bool defaultValue) {
    return program::ReadBool(program::GetAppSetting(key, program::BoolText(defaultValue)))
        .value_or(true);
}

// Ties a bar to its keys: the prefix and a number from 1 to count name a band's width, as in
// MainCoolbarBand1, and the same name with NewRow added tells whether a row break goes with it.
struct BandKeys {
    const char* band;
    const char* prefix;
    int count;
};
constexpr BandKeys kBandKeys[] = {{"Main", "MainCoolbarBand", 4},
                                  {"Edit", "EditCoolbarBand", 2},
                                  {"Animation", "AnimationCoolbarBand", 4},
                                  {"Timeline", "TimelineCoolbarBand", 2}};

struct ScreenArea {
    QRect screen, work;
};

// Without a primary screen a 1024 by 768 area at the origin stands for both rectangles, so the
// callers need no check of their own.
ScreenArea PrimaryScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return {screenRect, screen ? screen->availableGeometry() : screenRect};
}

}  // namespace

// Sets the bars and their menu toggles together, so the two agree from the start. ArrangePanels
// later reads the status and animation toggles as the state itself.
void WindowLayout::ReadViewKeys() {
    bool primary = LayoutFlag("MainPrimaryToolBar", true);
    bands_.Band("Main")->setVisible(primary);
    mnuViewPrimaryToolbar_->setChecked(primary);
    bool edit = LayoutFlag("MainEditToolBar", true);
    bands_.Band("Edit")->setVisible(edit);
    mnuViewEditToolbar_->setChecked(edit);
    mnuViewAnimationToolbar_->setChecked(LayoutFlag("MainAnimationToolBar", false));
    mnuViewStatusBar_->setChecked(LayoutFlag("MainStatusBar", true));
    // The bottom tools hold both strips, so they are shown if at least one of the two is wanted.
    bands_.BottomTools()->setVisible(mnuViewAnimationToolbar_->isChecked() ||
                                     mnuViewStatusBar_->isChecked());
    panels_.SetConstructionPanels(LayoutFlag("MainConstructionPanels", true));
    mnuViewConstructionPanels_->setChecked(panels_.ConstructionPanels());
    // An unreadable number leaves the timeline's present row count as it is.
    if (auto v = program::ReadLong(program::GetAppSetting("TimelineRows", "4")))
        timeline_.SetRows(*v);
    if (auto v = program::ReadLong(program::GetAppSetting("TimelineChecked", "0")))
        timeline_.SetShown(*v != 0);
    // The box shows the stored choice; it was made before the setting was read.
    if (auto* shown = window_.findChild<QAction*>("chkAnimationTimeline"))
        shown->setChecked(timeline_.Shown());
}

// Gives the window its stored left edge and size but a top of 50000 / 15 = 3333 pixels, below the
// usual screen. PlaceTopAndState later brings it to its stored top.
void WindowLayout::PlaceOutOfSight() {
    const ScreenArea area = PrimaryScreen();
    const QRect& work = area.work;
    const double screenW = area.screen.width() * kTwips, screenH = area.screen.height() * kTwips;
    double left = program::GetAppNumber("MainLeft", work.left() * kTwips);
    // On a screen 1920 pixels wide, 28800 twips, a left edge beyond 27360 goes back to 0. A
    // negative one does too, so a window last left of the primary screen returns to that screen's
    // edge.
    if (left > 0.95 * screenW || left < 0) left = 0;
    double width = program::GetAppNumber("MainWidth", work.width() * kTwips);
    // On the same screen a width under 5760 twips, 384 pixels, is replaced by the full work area's
    // width.
    if (0.2 * screenW > width) width = work.width() * kTwips;
    double height = program::GetAppNumber("MainHeight", work.height() * kTwips);
    // Too small a height resets the width as well, even if that one was acceptable.
    if (0.1 * screenH > height) {
        height = work.height() * kTwips;
        width = work.width() * kTwips;
    }
    win::PlaceWindow(window_, QPoint(static_cast<int>(std::lround(left / kTwips)),
                                     static_cast<int>(50000 / kTwips)));
    window_.resize(static_cast<int>(std::lround(width / kTwips)),
                   static_cast<int>(std::lround(height / kTwips)));
}

// Widths are gathered first, because a bar whose stored widths are all zero or missing keeps the
// arrangement it was built with.
void WindowLayout::RestoreBands() {
    for (const BandKeys& keys : kBandKeys) {
        platformui::CoolBar* bar = bands_.Band(keys.band);
        std::vector<std::optional<float>> widths;
        bool any = false;
        for (int i = 1; i <= keys.count; ++i) {
            auto w =
                program::ReadSingle(program::GetAppSetting(keys.prefix + std::to_string(i), "0"));
            // An unreadable width also counts as a stored layout, although it is skipped when the
            // widths are set.
            any = any || !w || *w != 0;
            widths.push_back(w);
        }
        if (!any) continue;
        for (int i = 0; i < keys.count; ++i)
            if (widths[i]) bar->SetWidth(i, *widths[i]);
        // The keys count from 1 and the bar from 0, so key 1 belongs to band 0. The last band has
        // no such key; WriteKeys leaves it out in the same way.
        for (int i = 1; i < keys.count; ++i) {
            auto row = program::ReadBool(
                program::GetAppSetting(keys.prefix + std::to_string(i) + "NewRow", "False"));
            if (row) bar->SetNewRow(i - 1, *row);
        }
    }
}

// Changes the top and keeps the left edge set by PlaceOutOfSight, so it has to run after that.
void WindowLayout::PlaceTopAndState() {
    const ScreenArea area = PrimaryScreen();
    const double screenH = area.screen.height() * kTwips;
    double top = program::GetAppNumber("MainTop", area.work.top() * kTwips);
    if (top > 0.95 * screenH || top < 0) top = 0;
    win::PlaceWindow(window_, QPoint(win::WindowPlace(window_).x(),
                                     static_cast<int>(std::lround(top / kTwips))));
    auto state = program::ReadLong(program::GetAppSetting("MainWindowState", "0"));
    // State 2 means maximized, and an unreadable state counts as 2. The flag is added to the
    // present state instead of replacing it.
    if (!state || *state == 2) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

// Position and size are saved from a normal window alone. A maximized, minimized or full-screen
// one leaves the last normal values stored, ready for when it is restored.
void WindowLayout::WriteKeys() {
    const Qt::WindowStates state = window_.windowState();
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QPoint place = win::WindowPlace(window_);
        program::SaveAppSetting("MainLeft",
                                program::NumberText(static_cast<float>(place.x() * kTwips)));
        program::SaveAppSetting("MainTop",
                                program::NumberText(static_cast<float>(place.y() * kTwips)));
        program::SaveAppSetting("MainWidth",
                                program::NumberText(static_cast<float>(window_.width() * kTwips)));
        program::SaveAppSetting("MainHeight",
                                program::NumberText(static_cast<float>(window_.height() * kTwips)));
    }
    // A minimized window leaves the stored state as it was, so the next start does not depend on
    // it; full screen is stored as 0.
    if (!(state & Qt::WindowMinimized))
        program::SaveAppSetting("MainWindowState", (state & Qt::WindowMaximized) ? "2" : "0");
    program::SaveAppSetting("TimelineRows", std::to_string(timeline_.Rows()));
    program::SaveAppSetting("TimelineChecked", timeline_.Shown() ? "1" : "0");
    for (const BandKeys& keys : kBandKeys) {
        platformui::CoolBar* bar = bands_.Band(keys.band);
        for (int i = 0; i < keys.count; ++i)
            program::SaveAppSetting(keys.prefix + std::to_string(i + 1),
                                    program::NumberText(bar->Width(i)));
        for (int i = 0; i + 1 < keys.count; ++i)
            program::SaveAppSetting(keys.prefix + std::to_string(i + 1) + "NewRow",
                                    program::BoolText(bar->NewRow(i)));
    }
}

}  // namespace shell
