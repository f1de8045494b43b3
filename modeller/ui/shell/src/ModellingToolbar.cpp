/*
 * Handles the modelling toolbar's buttons: axis constraints, grid snapping, coordinate mode and
 * highlight mode. ConnectButtons groups and wires them, and ButtonClick sends each key to its
 * handler. A handler first records the new value in shared state, then passes it to the edit
 * views, and for coordinates and highlights refreshes the bounding box and renders. The work is
 * cut into steps, and a step that returns false ends the handler with the earlier steps left in
 * place.
 */
#include "shell/ModellingToolbar.h"

#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <modes/Modes.h>
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QActionGroup>
#include <QSignalBlocker>
#include <QWidget>

#include <initializer_list>
#include <iterator>

using ZintraEditport::Editport;

namespace shell {

namespace {

// Blocks the action's signals so that showing a state is not taken for a change made by the user.
void SetValue(QAction* button, bool value) {
    const QSignalBlocker quiet(button);
    button->setChecked(value);
}

}  // namespace

// The list of views is held by reference, so views added to it later are reached too.
ModellingToolbar::ModellingToolbar(QWidget& window, std::vector<Editport*>& views,
                                   editviews::ViewsState& state, Window hooks)
    : window_(window), views_(views), state_(state), hooks_(std::move(hooks)) {}

std::string ModellingToolbar::Title() const {
    return window_.windowTitle().toStdString();
}

void ModellingToolbar::ConnectButtons() {
    auto group = [this](std::initializer_list<const char*> keys) {
        // An action group is exclusive by default, so checking one mode unchecks the others. The
        // axis and snap buttons stay outside, as they switch independently.
        auto* buttons = new QActionGroup(&window_);
        for (const char* key : keys) buttons->addAction(hooks_.button(key));
    };
    group({"CoordinatesStandard", "CoordinatesScreen", "CoordinatesWorld", "CoordinatesObject",
           "CoordinatesFace"});
    group({"Highlight", "HighlightDirection", "HighlightWrap"});
    // Only the buttons are set here. setChecked does not emit triggered, so no mode is applied to
    // the views by this.
    hooks_.button("CoordinatesStandard")->setChecked(true);
    hooks_.button("Highlight")->setChecked(true);
    static const char* kModelling[] = {
        "ConstrainX",        "ConstrainY",         "ConstrainZ",        "CoordinatesStandard",
        "CoordinatesScreen", "CoordinatesWorld",   "CoordinatesObject", "CoordinatesFace",
        "Highlight",         "HighlightDirection", "HighlightWrap",     "SnapTo"};
    static const char* kTips[] = {"Constrain X Axis Movement",
                                  "Constrain Y Axis Movement",
                                  "Constrain Z Axis Movement",
                                  "Edit using standard coordinate mode",
                                  "Edit using Screen Coordinates",
                                  "Edit using World Coordinates",
                                  "Edit using Object Coordinates",
                                  "Edit using Face Coordinates",
                                  "Highlight selection",
                                  "Highlight selection showing operation direction",
                                  "Highlight selection showing preview texture wrap",
                                  "Snap To Grid"};
    // Keys and tips are matched by index, so both arrays must keep the same length and order.
    for (size_t i = 0; i < std::size(kModelling); ++i) {
        QAction* button = hooks_.button(kModelling[i]);
        button->setToolTip(kTips[i]);
        QObject::connect(button, &QAction::triggered, &window_,
                         [this, key = std::string(kModelling[i])] {
                             util::TrappedEvent(Title(), [this, &key] { ButtonClick(key); });
                         });
    }
}

void ModellingToolbar::ButtonClick(const std::string& key) {
    util::EventSteps step(Title());
    modes::ModesState& m = hooks_.modes();
    struct Axis {
        const char* key;
        // A reference into the modes state, so flipping it below changes the shared flag itself.
        bool& flag;
    };
    for (Axis axis : {Axis{"ConstrainX", m.blnConstrainX}, Axis{"ConstrainY", m.blnConstrainY},
                      Axis{"ConstrainZ", m.blnConstrainZ}}) {
        if (key != axis.key) continue;
        if (!step([&] {
                // The flag decides and the button follows it, whatever state the click left the
                // button in. ApplyAxisConstraints reads both, so they must agree before it runs.
                axis.flag = !axis.flag;
                SetValue(hooks_.button(key), axis.flag);
            }))
            return;
        step([&] { ApplyAxisConstraints(); });
        return;
    }
    if (key == "SnapTo") {
        int32_t mode = 0;
        if (!step([&] {
                // Only 0 and 1 are produced: 0 becomes 1, and any other stored mode becomes 0.
                mode = program::ApplicationSettings().SnapToMode == 0 ? 1 : 0;
                SetValue(hooks_.button(key), mode == 1);
                program::ApplicationSettings().SnapToMode = mode;
            }))
            return;
        if (!step([&] { program::SaveAppSetting("SnapToMode", std::to_string(mode)); })) return;
        // Takes no mode as argument, so the new value has to be in place before this call.
        step([&] { state_.ApplySnapToMode(); });
        return;
    }
    // The position in the list is the mode number: CoordinatesWorld gives 2, and HighlightWrap in
    // the next list also gives 2. Reordering either list would change what the views are told. A
    // key in neither list does nothing.
    static const char* kCoordinates[] = {"CoordinatesStandard", "CoordinatesScreen",
                                         "CoordinatesWorld", "CoordinatesObject",
                                         "CoordinatesFace"};
    static const char* kHighlights[] = {"Highlight", "HighlightDirection", "HighlightWrap"};
    for (int32_t i = 0; i < 5; ++i)
        if (key == kCoordinates[i]) return SetCoordinateMode(i);
    for (int32_t i = 0; i < 3; ++i)
        if (key == kHighlights[i]) return SetHighlightMode(i);
}

// The views take the flags from the modes state, while the view events take 1 or 0 from the
// buttons' checked states. The events are updated only if every view accepted all three axes.
void ModellingToolbar::ApplyAxisConstraints() {
    util::EventSteps step(Title());
    const modes::ModesState& m = hooks_.modes();
    for (Editport* view : views_) {
        if (!step([&] { view->SetConstrainX(m.blnConstrainX); })) return;
        if (!step([&] { view->SetConstrainY(m.blnConstrainY); })) return;
        if (!step([&] { view->SetConstrainZ(m.blnConstrainZ); })) return;
    }
    auto& events = hooks_.viewMulti()->EventsHost();
    for (auto [key, value] : {std::pair{"ConstrainX", &events.lngConstrainX},
                              std::pair{"ConstrainY", &events.lngConstrainY},
                              std::pair{"ConstrainZ", &events.lngConstrainZ}})
        if (!step([&] { *value = hooks_.button(key)->isChecked() ? 1 : 0; })) return;
}

// The mode is stored and given to every view before the edit coordinate data and bounding box are
// refreshed, and rendering comes last. The buttons are not touched: a click has already moved the
// check within the group, but another caller would have to do that itself.
void ModellingToolbar::SetCoordinateMode(int32_t mode) {
    util::EventSteps step(Title());
    if (!step([&] { hooks_.modes().lngCoordinateMode = mode; })) return;
    for (Editport* view : views_)
        if (!step([&] { view->SetCoordinateMode(mode); })) return;
    if (!step([] { modMain::UpdateEditCoordinateData(); })) return;
    if (!step([] { modMain::RefreshBoundingBox(false); })) return;
    step([] { modMain::RenderViews(true); });
}

// The same sequence as for coordinates, without the edit coordinate data. The mode is kept in the
// views' state rather than in the modes state used by the other handlers.
void ModellingToolbar::SetHighlightMode(int32_t mode) {
    util::EventSteps step(Title());
    if (!step([&] { state_.Modes().highlight = mode; })) return;
    for (Editport* view : views_)
        if (!step([&] { view->SetHighlightMode(mode); })) return;
    if (!step([] { modMain::RefreshBoundingBox(false); })) return;
    step([] { modMain::RenderViews(true); });
}

void ModellingToolbar::SetMouseButtonMode(int32_t mode) {
    util::EventSteps step(Title());
    // ApplyMouseButtonMode receives no argument, so the mode must be stored first; if storing
    // fails, nothing is applied.
    if (!step([&] { hooks_.modes().lngMouseButtonMode = mode; })) return;
    step([] { modMain::ApplyMouseButtonMode(); });
}

}  // namespace shell
