// A line drawing of a preview primitive (0 cube, 1 cylinder, 2 sphere,
// 3 torus, any other cone) for the buttons that choose it: the names do not
// fit those buttons, so they stay the buttons' texts and the drawing shows.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

#include <cstdint>

namespace material_editor {

QPixmap PrimitivePicture(int32_t primitive, QSize size, const QColor& ink);

}  // namespace material_editor
