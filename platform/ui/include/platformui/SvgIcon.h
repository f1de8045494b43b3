// Button pictures drawn from SVG files (usually Qt resources), rendered at
// the sizes toolbars and buttons ask for.
#pragma once

#include <QIcon>
#include <QString>

namespace platformui {

// The picture of the file; a null icon when the file is missing or not a
// readable SVG.
QIcon SvgIcon(const QString& file);

// The same picture, answering every request as SvgIcon's does, but each of
// its sizes is drawn only when something first asks for it, and a resource's
// (":/...") drawings are shared by all its icons for the life of the process:
// a window with many buttons draws each picture it shows once, at the size
// shown. A null icon when the file is missing or not a readable SVG. GUI
// thread only, as pixmaps are.
QIcon SvgIconDrawnWhenAsked(const QString& file);

}  // namespace platformui
