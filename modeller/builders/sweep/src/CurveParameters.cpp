#include "sweep/CurveParameters.h"

#include "sweep/SweepEntries.h"

#include <buildercommon/ParameterControls.h>
#include <buildercommon/Twips.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace sweep {

using buildercommon::Pixels;

namespace {

QLineEdit* AddBox(QWidget* parent, QHBoxLayout* row, const char* text, const char* initial,
                  const char* tip) {
    row->addWidget(new QLabel(text, parent));
    auto* box = new QLineEdit(initial, parent);
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(tip);
    box->setFixedWidth(Pixels(495));
    row->addWidget(box);
    return box;
}

}  // namespace

QLineEdit* AddScaleBox(QWidget* parent, QHBoxLayout* row, std::function<void()> up,
                       std::function<void()> down) {
    QLineEdit* box = AddBox(parent, row, "Scale", "100", "Scale Along Path");
    row->itemAt(row->count() - 2)->widget()->setObjectName("lblSourceScale");
    box->setObjectName("txtSourceScale");
    auto* arrows = buildercommon::NewUpDown(parent, "", std::move(up), std::move(down));
    arrows->setObjectName("updSourceScale");
    row->addWidget(arrows);
    return box;
}

QLineEdit* AddRotateBox(QWidget* parent, QHBoxLayout* row, std::function<void()> up,
                        std::function<void()> down) {
    QLineEdit* box = AddBox(parent, row, "Rotate", "1", "Rotation");
    auto* arrows = buildercommon::NewUpDown(parent, "Rotation", std::move(up), std::move(down));
    arrows->setObjectName("updSourceRotate");
    row->addWidget(arrows);
    return box;
}

QComboBox* AddCurveTypeBox(QWidget* parent, QHBoxLayout* row) {
    row->addWidget(new QLabel("Curve Type", parent));
    auto* list = new QComboBox(parent);
    list->addItems({"Bezier", "N-Spline", "B-Spline"});
    list->setToolTip("Curve Type");
    row->addWidget(list);
    return list;
}

bool RefusedKey(const QEvent& event, bool rotationBox) {
    if (event.type() != QEvent::KeyPress) return false;
    const int code = buildercommon::KeyCodeOf(static_cast<const QKeyEvent&>(event));
    const bool passes = rotationBox ? RotateKeyPasses(code) : ScaleKeyPasses(code);
    return code != 0 && !passes;
}

}  // namespace sweep
