// The main window's button pictures: one SVG each under :/shell/icons,
// named by the picture's key.
#pragma once

#include <QIcon>

#include <string>

class QAction;

namespace shell {

// The picture of the key; a null icon when there is none.
QIcon ButtonPicture(const std::string& key);

// Shows the picture of the key on a button whose picture follows a mode; the
// key stays the button's data.
void SetButtonImage(QAction* button, const std::string& key);

}  // namespace shell
