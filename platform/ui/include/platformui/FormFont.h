// The face the forms are laid out for: their twips fit an 8-point sans
// face, and the desktop's wider default face cuts their captions.
#pragma once

#include <QFont>

namespace platformui {

QFont FormFont();

}  // namespace platformui
