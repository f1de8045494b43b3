// View > View Selection: six picture buttons, one per arrangement of the
// edit views. A click lays the edit-view window out in that format at once,
// stores it, brings the grid settings to the views and closes the dialog;
// the close box chooses nothing. The dialog keeps no state.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QToolButton;
class frmMain;
namespace shell {
class DisplayToolbar;
}

class frmViewSelectionDialog : public QDialog {
    Q_OBJECT
public:
    // `display` brings the grid settings to the views.
    frmViewSelectionDialog(frmMain& owner, shell::DisplayToolbar& display);

    std::array<QToolButton*, 6> cmdView{};
    void cmdView_Click(int32_t index);

    // The button picture of a format: its panes outlined in black on white.
    static QPixmap FormatPicture(int32_t format);

private:
    frmMain& owner_;
    shell::DisplayToolbar& display_;
};
