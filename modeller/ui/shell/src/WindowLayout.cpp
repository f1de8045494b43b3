/*
 * Places the panels, the bottom strips and the edit views inside the main window, and switches the
 * bars on or off as a group. Resizes of the window and of the client area both end in
 * ArrangePanels, which can run before loading is over and then leaves the edit views alone. The
 * menu toggles hold the choice of strips, and the callbacks in steps_ tell whether the window is
 * loaded.
 */
#include "shell/WindowLayout.h"

#include "DialogPlacement.h"
#include "shell/PanelColumn.h"
#include "shell/PanelLayout.h"
#include "shell/TimelineBands.h"
#include "shell/WindowBands.h"

#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>

#include <utility>

namespace shell {

WindowLayout::WindowLayout(QMainWindow& window, WindowBands& bands, TimelineBands& timeline,
                           PanelColumn& panels, editviews::ViewsState& views,
                           animation::Clock& clock, Window steps)
    : window_(window),
      bands_(bands),
      timeline_(timeline),
      panels_(panels),
      views_(views),
      clock_(clock),
      steps_(std::move(steps)) {}

// The widget is returned without a parent, so the caller has to put it into the window. The
// pointer is kept because Watched compares event sources with it.
QWidget* WindowLayout::BuildClient() {
    client_ = new QWidget;
    client_->setObjectName("mdiClient");
    client_->setMinimumSize(1, 1);
    return client_;
}

void WindowLayout::ArrangePanels(bool restoreStatus, bool refit) {
    platformui::CoolBar* cbTimeline = bands_.Band("Timeline");
    if (timeline_.Shown()) {
        auto rows = TimelineRowState(timeline_.Rows());
        for (int band = 0; band < cbTimeline->BandCount(); ++band)
            cbTimeline->SetMinHeight(band, rows.bandHeight);
    }
    // Calls that come before the client area and the panel tabs are built stop here; the
    // timeline's band heights have been set by then.
    if (!client_ || !panels_.Tabs()) return;

    auto strips =
        StackBottomStrips(mnuViewStatusBar_->isChecked(), mnuViewAnimationToolbar_->isChecked(),
                          timeline_.Shown(), 0, 0, 0);
    if (strips.shown) {
        bands_.Band("Animation")->setVisible(strips.animation);
        cbTimeline->setVisible(strips.timeline);
        bands_.StatusArea()->setVisible(strips.status);
        bands_.BottomTools()->show();
    } else {
        bands_.BottomTools()->hide();
    }

    // The panels take their share first and hand back the rectangle left for the edit views, or
    // nothing if there is none to set.
    const std::optional<TwipRect> views =
        panels_.Arrange(restoreStatus, refit, window_.isMinimized());
    if (!steps_.loaded() || !views) return;
    const auto& v = *views;
    views_.AttachedViews()->setGeometry(Px(v.Left), Px(v.Top), Px(v.Width), Px(v.Height));
    views_.RenderViews(true);
}

void WindowLayout::WindowResized() {
    util::TrappedEvent(window_.windowTitle().toStdString(), [&] {
        views_.RefreshEditControls();
        ArrangePanels(false, true);
    });
}

void WindowLayout::Watched(QObject* watched, QEvent* event) {
    // A new client size refits the panels and views, while a new size of the bottom tools just
    // moves the status cells.
    if (event->type() != QEvent::Resize) return;
    if (watched == client_)
        util::TrappedEvent(window_.windowTitle().toStdString(),
                           [&] { ArrangePanels(false, true); });
    else if (watched == bands_.BottomTools())
        bands_.PlaceStatusCells();
}

// Without includeAnimationBar the animation band keeps the state it had.
void WindowLayout::SetZintraStatus(bool status, bool includeAnimationBar) {
    bands_.Band("Main")->setEnabled(status);
    bands_.Band("Edit")->setEnabled(status);
    panels_.SetEnabled(status);
    steps_.enableMenus(status);
    if (includeAnimationBar) bands_.Band("Animation")->setEnabled(status);
}

}  // namespace shell
