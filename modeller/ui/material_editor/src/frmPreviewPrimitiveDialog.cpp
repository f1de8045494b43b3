#include "material_editor/frmPreviewPrimitiveDialog.h"

#include "material_editor/frmMaterial.h"

#include "PrimitivePicture.h"

#include <util/ErrorTrap.h>

#include <QGroupBox>
#include <QToolButton>

#include <cmath>

namespace material_editor {

namespace {

constexpr const char* kDialogCaption = "Preview Primitive Selection";

int Px(float twips) {
    return static_cast<int>(std::lround(twips / 15.0f));
}

}  // namespace

frmPreviewPrimitiveDialog::frmPreviewPrimitiveDialog(frmMaterial& panel, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      panel_(panel) {
    setObjectName("frmPreviewPrimitiveDialog");
    setWindowTitle(kDialogCaption);
    setFixedSize(Px(3495), Px(780));
    static const char* kTips[] = {"Cube Material Preview", "Cylinder Material Preview",
                                  "Sphere Material Preview", "Torus Material Preview",
                                  "Cone Material Preview"};
    static const char* kNames[] = {"cube", "cylinder", "sphere", "torus", "cone"};
    static const float kLefts[] = {60, 750, 1440, 2130, 2820};
    for (int32_t i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString("cmdPrimitive%1").arg(i));
        button->setToolTip(kTips[i]);
        button->setText(kNames[i]);
        button->setGeometry(Px(kLefts[i]), Px(60), Px(650), Px(650));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const QSize room = button->size() - QSize(8, 8);
        button->setIconSize(room);
        button->setIcon(PrimitivePicture(i, room, button->palette().color(QPalette::ButtonText)));
        connect(button, &QToolButton::clicked, this,
                [this, i] { util::TrappedEvent(kDialogCaption, [&] { cmdPrimitive_Click(i); }); });
        cmdPrimitive[size_t(i)] = button;
    }
    // At the panel's button, not centred on the owner.
    PreviewDialogPlacement p;
    if (QWidget* main = panel.window()) {
        const QRect outer = main->frameGeometry(), inner = main->geometry();
        p.mainTop = float(outer.top()) * 15, p.mainLeft = float(outer.left()) * 15;
        p.mainHeight = float(outer.height()) * 15, p.mainScaleHeight = float(inner.height()) * 15;
    }
    const TwipRect& button = panel.Twips(panel.cmdPreviewPrimitive);
    p.panelHeight = panel.Twips(&panel).Height, p.panelScaleHeight = p.panelHeight;
    p.frameTop = panel.Twips(panel.fraMaterialCreation).Top;
    p.buttonTop = button.Top, p.buttonLeft = button.Left;
    p.dialogHeight = 780;
    move(Px(PreviewDialogLeft(p)), Px(PreviewDialogTop(p)));
}

void frmPreviewPrimitiveDialog::cmdPrimitive_Click(int32_t index) {
    panel_.SetlngPreviewPrimitive(index);
    accept();
}

float PreviewDialogTop(const PreviewDialogPlacement& p) {
    return p.mainTop + p.mainHeight - 7 * p.pixel - p.mainScaleHeight - p.animationBarHeight +
           p.panelHeight - p.panelScaleHeight + p.frameTop + p.buttonTop - p.dialogHeight + 650 +
           50;
}

float PreviewDialogLeft(const PreviewDialogPlacement& p) {
    return p.mainLeft + 6 * p.pixel + p.buttonLeft + 4 * p.pixel;
}

}  // namespace material_editor
