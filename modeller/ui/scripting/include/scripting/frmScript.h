// The script editor window: a fixed-width text box with an Edit menu and a
// toolbar, Validate, OK and Cancel. It reads and writes no files; its
// placement is kept in the "Application" settings.
//
// Calling protocol: OKClicked = false, fill txtScript, set lngLine and
// lngColumn (1, 0 for none), SetScriptTitle, exec(); when OKClicked, the
// accepted text is strScript. EditScript does all of it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace scripting {

// Outer placement in twips and the window state (0 normal, 1 minimised,
// 2 maximised).
struct ScriptPlacement {
    int32_t left = 0, top = 0, width = 0, height = 0, state = 0;
};
// The stored placement; a key missing or not a number keeps `defaults`.
ScriptPlacement ReadScriptPlacement(const ScriptPlacement& defaults);
// Left, top, width and height only in the normal state; the state always.
void WriteScriptPlacement(const ScriptPlacement& placement);

class frmScript : public QDialog {
    Q_OBJECT
public:
    explicit frmScript(QWidget* parent = nullptr);
    ~frmScript() override;

    bool OKClicked = false;
    std::string strScript;
    int32_t lngLine = 1;
    int32_t lngColumn = 0;
    QPlainTextEdit* txtScript = nullptr;

    void SetScriptTitle(const std::string& name);
    // Validate's check: shows the warning and places the caret at a syntax
    // error; True when the text passes.
    bool ValidateScript();

    void PositionCaret(int32_t line, int32_t column);
    void HandleTabKey(int shift);

    QPushButton* cmdValidate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QToolBar* tbToolBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Accept();
    void EditAction(const QString& key);
    bool Trapped(const std::function<void()>& f);
    bool closingByCommand_ = false;
};

// Opens the editor modally over `parent` at (line, column); the accepted
// text, or nothing on Cancel.
std::optional<std::string> EditScript(QWidget* parent, const std::string& title,
                                      const std::string& text, int32_t line, int32_t column);

}  // namespace scripting
