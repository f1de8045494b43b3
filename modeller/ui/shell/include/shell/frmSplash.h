// The window shown while the main window loads: white, borderless, with the
// load's progress in its status label.
#pragma once

#include <QLabel>
#include <QWidget>

class frmSplash : public QWidget {
public:
    frmSplash();
    QLabel* lblStatus;
    void SetStatus(const QString& text);
};
