// The small option dialogs of the object operations and the animation bar:
// the bridge range and the ghost counts. Each reopens where it was closed.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace shell {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(QWidget* owner, const char* leftKey, const char* topKey, QWidget* tabs);

protected:
    // A box that filters keys and repairs its text when left.
    QLineEdit* AddBox(int left, int top, int width, int height, const QString& tip,
                      bool (*allowed)(char32_t), std::string (*repair)(const std::string&));
    // Arrows beside a box; step answers the new text or nothing.
    void AddArrows(QLineEdit* box, int left, int top,
                   std::optional<std::string> (*step)(const std::string&, bool));
    void AddButtons(int left, int top, int gap);
    virtual bool Accept() = 0;
    virtual void Defaults() = 0;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const char* leftKey_;
    const char* topKey_;
};

class frmOptionsBridgeTool : public OptionsDialog {
    Q_OBJECT
public:
    frmOptionsBridgeTool(QWidget* owner, QWidget* tabs);
    QLineEdit* txtRange = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;
};

class frmOptionsGhost : public OptionsDialog {
    Q_OBJECT
public:
    frmOptionsGhost(QWidget* owner, QWidget* tabs);
    QLineEdit *txtPreceding = nullptr, *txtFollowing = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;
};

}  // namespace shell
