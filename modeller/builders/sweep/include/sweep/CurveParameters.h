// The curve parameters the lathe, extrude and text windows share: the scale
// and rotation boxes with their arrows, the curve type, the key filter of
// the boxes, and the strip shown from a state.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <functional>
#include <string>

class QEvent;
class QHBoxLayout;

namespace sweep {

// "Scale" (lblSourceScale), its box (txtSourceScale) and arrows
// (updSourceScale) into the row.
QLineEdit* AddScaleBox(QWidget* parent, QHBoxLayout* row, std::function<void()> up,
                       std::function<void()> down);
// "Rotate", its box and arrows (updSourceRotate) into the row.
QLineEdit* AddRotateBox(QWidget* parent, QHBoxLayout* row, std::function<void()> up,
                        std::function<void()> down);
// "Curve Type" and its list into the row.
QComboBox* AddCurveTypeBox(QWidget* parent, QHBoxLayout* row);

// True when the event is a key the box refuses (the rotation box or a
// scale-like box).
bool RefusedKey(const QEvent& event, bool rotationBox);

// The state's curve parameters shown in the strip.
template <class State>
void ShowCurveParameters(const State& state, QSlider& quality, QComboBox& curveType,
                         QLineEdit& rotate, QLineEdit& scale) {
    quality.setValue(state.quality);
    curveType.setCurrentIndex(state.curveType);
    rotate.setText(QString::fromStdString(state.rotateText));
    scale.setText(QString::fromStdString(state.scaleText));
}

}  // namespace sweep
