#include "modes/DisplayToggles.h"

#include <program/ApplicationSettings.h>

#include <QAction>
#include <QSignalBlocker>

namespace modes {

void ReleaseDisplayToggle(const std::string& key, QAction* button) {
    using Record = program::ApplicationSettingsRecord;
    bool Record::*flag = key == "Object"     ? &Record::ObjectsVisible
                         : key == "Camera"   ? &Record::VisibleCamera
                         : key == "Skeletal" ? &Record::VisibleSkeletal
                         : key == "Light"    ? &Record::VisibleLight
                                             : nullptr;
    if (flag) program::ApplicationSettings().*flag = false;
    if (!button) return;
    // Quietly: what listens to the button is the click's road, not this one.
    QSignalBlocker quiet(button);
    button->setChecked(false);
}

}  // namespace modes
