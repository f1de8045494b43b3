// The controls the builder windows' parameter strips share.
#pragma once

#include <QString>

#include <functional>

class QKeyEvent;
class QSlider;
class QWidget;

namespace buildercommon {

// Two stacked arrow buttons, "up" over "down", as high as a text box.
QWidget* NewUpDown(QWidget* parent, const QString& tip, std::function<void()> up,
                   std::function<void()> down);

// The curve quality, 1 to 10.
QSlider* NewQualitySlider(QWidget* parent);

// The character code a parameter box's key filter judges: 8 Backspace, 9 Tab,
// 13 Enter; 0 for a key without text (moving keys stay with the box).
int KeyCodeOf(const QKeyEvent& key);

}  // namespace buildercommon
