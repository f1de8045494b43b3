// The display toolbar's item toggles as hiding one item leaves them.
#pragma once

#include <string>

class QAction;

namespace modes {

// The toggle of a kind ("Object", "Camera", "Skeletal", "Light") switched off
// for this run and its button released, without the toggle's own click: the
// stored setting stays, and no other item of the kind is shown or hidden. A
// later click switches the kind on again. Another key changes no setting;
// a null button is skipped.
void ReleaseDisplayToggle(const std::string& key, QAction* button);

}  // namespace modes
