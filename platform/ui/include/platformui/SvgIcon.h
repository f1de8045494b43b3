// Button pictures drawn from SVG files (usually Qt resources), rendered at
// the sizes toolbars and buttons ask for.
#pragma once

#include <QIcon>
#include <QString>

namespace platformui {

// The picture of the file; a null icon when the file is missing or not a
// readable SVG.
QIcon SvgIcon(const QString& file);

}  // namespace platformui
