// "Preview Primitive Selection": five picture buttons that choose the solid
// the material editor previews its material on. It opens at the panel's
// preview-primitive button; a choice sets the panel's primitive and closes.
#pragma once

#include <QDialog>

#include <array>

class QToolButton;

namespace material_editor {

class frmMaterial;

class frmPreviewPrimitiveDialog : public QDialog {
    Q_OBJECT
public:
    frmPreviewPrimitiveDialog(frmMaterial& panel, QWidget* owner);
    std::array<QToolButton*, 5> cmdPrimitive{};
    void cmdPrimitive_Click(int32_t index);

private:
    frmMaterial& panel_;
};

// The dialog's top-left corner in twips, from the main window's outer and
// inner heights, its animation bar, the panel's border and the button's
// place; p is one screen pixel in twips.
struct PreviewDialogPlacement {
    float mainTop = 0, mainLeft = 0, mainHeight = 0, mainScaleHeight = 0, animationBarHeight = 0;
    float panelHeight = 0, panelScaleHeight = 0, frameTop = 0, buttonTop = 0, buttonLeft = 0;
    float dialogHeight = 0, pixel = 15;
};
float PreviewDialogTop(const PreviewDialogPlacement& p);
float PreviewDialogLeft(const PreviewDialogPlacement& p);

}  // namespace material_editor
