// The system validation's windows: the status window with one row per test,
// and the two kinds of test form, each holding one edit view that always
// fills (the normal kind with its surface exposed and no close box, the
// compatibility kind with its defaults).
#pragma once

#include <ZintraEditport/EditportHost.h>

#include <QDialog>

#include <array>

class QLabel;
namespace ZintraEditport {
class Editport;
class EditportWidget;
}  // namespace ZintraEditport

class frmValidate : public QDialog {
    Q_OBJECT
public:
    explicit frmValidate(QWidget* parent = nullptr);

    QLabel* lblDirectX = nullptr;
    QLabel* lblDirectXStatus = nullptr;
    std::array<QLabel*, 8> lblViewport{};
    std::array<QLabel*, 8> lblViewportStatus{};
    QLabel* lblRender = nullptr;
    QLabel* lblRenderStatus = nullptr;

    // Sets a status text and repaints the window at once.
    void ShowStatus(QLabel* label, const char* text);
};

class frmValidateEditport : public QDialog, public ZintraEditport::PreviewHost {
    Q_OBJECT
public:
    explicit frmValidateEditport(QWidget* parent = nullptr);
    ~frmValidateEditport() override;

    ZintraEditport::Editport& plexeEditport();
    ZintraEditport::EditportWidget& EditportView() { return *view_; }

    // The views of these forms always draw.
    std::optional<bool> Fill() override { return true; }

protected:
    frmValidateEditport(bool compatibility, QWidget* parent);

private:
    ZintraEditport::EditportWidget* view_;
};

class frmValidateEditportCompatibility : public frmValidateEditport {
    Q_OBJECT
public:
    explicit frmValidateEditportCompatibility(QWidget* parent = nullptr)
        : frmValidateEditport(true, parent) {}
};
