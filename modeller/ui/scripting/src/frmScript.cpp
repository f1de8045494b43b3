/*
 * A modal script editor: EditScript fills a frmScript, runs it and returns the text, or nothing if
 * it was not accepted. The result travels in strScript and OKClicked, which are set together after
 * validation, either by OK or by the save question when the window is closed. Layout and stored
 * placement are in twips and Qt's geometry is in pixels, so values are converted at each crossing.
 * A caret position that must wait for the layout is kept in lngLine and lngColumn until
 * resizeEvent applies it.
 */
#include "scripting/frmScript.h"

#include "scripting/ScriptEditing.h"

#include <com/Error.h>
#include <document/ErrorHandlers.h>
#include <program/SettingValues.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/WindowPlace.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace scripting {

namespace {

// An inch has 1440 twips, so at 96 pixels to the inch one pixel is 15 twips.
constexpr int32_t kTwipsPerPixel = 15;
// The order must match the field arrays in ReadScriptPlacement and WriteScriptPlacement. The state
// comes last because it is saved apart from the other four.
constexpr const char* kKeys[] = {"ScriptLeft", "ScriptTop", "ScriptWidth", "ScriptHeight",
                                 "ScriptWindowState"};

// Rounds to the nearest pixel: 100 twips give 7 pixels, and Tw(7) gives 105, so a trip through
// pixels can change a value.
int Px(int32_t twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}
int32_t Tw(int pixels) {
    return pixels * kTwipsPerPixel;
}
QRect PxRect(const Rect& r) {
    return {Px(r.left), Px(r.top), Px(r.width), Px(r.height)};
}

}  // namespace

// Each field falls back by itself: a setting that yields no number keeps its default while the
// others are still taken.
ScriptPlacement ReadScriptPlacement(const ScriptPlacement& defaults) {
    ScriptPlacement p = defaults;
    int32_t* fields[] = {&p.left, &p.top, &p.width, &p.height, &p.state};
    for (size_t i = 0; i < 5; ++i)
        if (auto v = program::ReadLong(program::GetAppSetting(kKeys[i]))) *fields[i] = *v;
    return p;
}

void WriteScriptPlacement(const ScriptPlacement& p) {
    const int32_t fields[] = {p.left, p.top, p.width, p.height};
    // Position and size are stored only for a normal window. Closing it maximized saves just the
    // state, so the last normal placement is still there for the next time.
    if (p.state == 0)
        for (size_t i = 0; i < 4; ++i) program::SaveAppSetting(kKeys[i], std::to_string(fields[i]));
    program::SaveAppSetting(kKeys[4], std::to_string(p.state));
}

frmScript::frmScript(QWidget* parent) : QDialog(parent) {
    setObjectName("frmScript");
    setWindowTitle("Script");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [] { modGenerallyUseful::ShowHelpPage("scripts.html"); });

    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu("Edit");
    edit->setObjectName("mnuEdit");
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence keys;
        // The word EditAction switches on; the toolbar buttons pass the same words.
        const char* key;
    };
    const Item items[] = {{"mnuEditUndo", "&Undo", QKeySequence("Ctrl+Z"), "Undo"},
                          {"mnuEditCut", "Cu&t", QKeySequence("Ctrl+X"), "Cut"},
                          {"mnuEditCopy", "&Copy", QKeySequence("Ctrl+C"), "Copy"},
                          {"mnuEditPaste", "&Paste", QKeySequence("Ctrl+V"), "Paste"},
                          {"mnuEditDelete", "&Delete", QKeySequence(Qt::Key_Delete), "Delete"}};
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName("tbToolBar");
    for (const auto& item : items) {
        QAction* a = edit->addAction(item.caption);
        a->setObjectName(item.name);
        a->setShortcut(item.keys);
        a->setShortcutContext(Qt::WindowShortcut);
        const QString key = item.key;
        connect(a, &QAction::triggered, this, [this, key] { EditAction(key); });
        if (QString(item.name) == "mnuEditUndo")
            edit->addSeparator()->setObjectName("mnuEditSpacer");
    }
    for (const char* key : {"Cut", "Copy", "Paste", "Delete", "Undo"}) {
        QAction* b = tbToolBar->addAction(key);
        b->setObjectName(QString("tb") + key);
        const QString k = key;
        connect(b, &QAction::triggered, this, [this, k] { EditAction(k); });
    }

    txtScript = new QPlainTextEdit(this);
    txtScript->setObjectName("txtScript");
    txtScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    txtScript->setFont(font);
    txtScript->setTabChangesFocus(false);
    // The filter sees key presses before the text box does, which lets eventFilter turn Tab into
    // spaces.
    txtScript->installEventFilter(this);

    cmdValidate = new QPushButton("Validate", this);
    cmdValidate->setObjectName("cmdValidate");
    cmdValidate->setToolTip("Validate the entered code");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setToolTip("OK");
    // Push buttons in a QDialog are auto-default unless told otherwise. With this off for all
    // three, Enter does not press one of them as the default button.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setToolTip("Cancel");
    cmdCancel->setAutoDefault(false);
    cmdValidate->setAutoDefault(false);
    connect(cmdValidate, &QPushButton::clicked, this, [this] {
        Trapped([this] {
            if (ValidateScript()) win::MsgBox("Script validation succeeded.", win::vbOKOnly);
        });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Trapped([this] { Accept(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Must be set before reject(), so that closeEvent does not ask about saving.
        closingByCommand_ = true;
        reject();
    });
    bar->setGeometry(0, 0, Px(kInitialClientWidth), bar->sizeHint().height());
    tbToolBar->setGeometry(0, bar->sizeHint().height(), Px(kInitialClientWidth),
                           Px(kToolbarHeight));

    // Placement: the initial size centred over the main window unless stored.
    const int menuPx = bar->sizeHint().height();
    ScriptPlacement defaults;
    defaults.width = kInitialClientWidth;
    // The initial height leaves out the menu bar, so its height is added here in twips.
    defaults.height = kInitialClientHeight + Tw(menuPx);
    QWidget* main = parent ? parent->window() : nullptr;
    // Centres over the parent's window, or else the primary screen, or else an assumed 1024 by 768
    // area when there is no screen.
    const QRect over =
        main ? main->frameGeometry()
             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                              : QRect(0, 0, 1024, 768));
    // For a main window at x = 100 and 1000 pixels wide, and a dialog 9000 twips wide: 1500 + 7500
    // - 4500 = 4500 twips, or 300 pixels.
    defaults.left = Tw(over.left()) + Tw(over.width()) / 2 - defaults.width / 2;
    defaults.top = Tw(over.top()) + Tw(over.height()) / 2 - defaults.height / 2;
    const ScriptPlacement p = ReadScriptPlacement(defaults);
    // A stored width or height of zero or less is ignored, and the dialog keeps the size it has.
    if (p.width > 0 && p.height > 0) resize(Px(p.width), Px(p.height));
    win::PlaceWindow(*this, QPoint(Px(p.left), Px(p.top)));
    // Only the maximized state is restored; a dialog closed while minimized opens as a normal
    // window.
    if (p.state == 2) setWindowState(Qt::WindowMaximized);
    lngLine = 1;
    lngColumn = 0;
}

frmScript::~frmScript() = default;

void frmScript::SetScriptTitle(const std::string& name) {
    setWindowTitle(QString::fromStdString("Script - " + name));
}

// Runs f and sends its exceptions to the application's error handler, as they must not escape into
// Qt's event loop. Returns false if f threw; a standard exception has no error number of its own
// and is reported as InvalidProcedureCall.
bool frmScript::Trapped(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const com::Error& e) {
        modZintraApplicationErrorHandler::HandleError(e.Number(), windowTitle().toStdString(),
                                                      e.Description(), false, true);
    } catch (const std::exception& e) {
        modZintraApplicationErrorHandler::HandleError(
            com::err::InvalidProcedureCall, windowTitle().toStdString(), e.what(), false, true);
    }
    return false;
}

void frmScript::PositionCaret(int32_t line, int32_t column) {
    QTextCursor c = txtScript->textCursor();
    c.setPosition(CaretOffset(txtScript->toPlainText(), line, column));
    // textCursor() returns a copy, so the move has no effect until the cursor is set back.
    txtScript->setTextCursor(c);
}

// Zero inserts four spaces, replacing any selection; any other value outdents from the start of
// the selection.
void frmScript::HandleTabKey(int shift) {
    QTextCursor c = txtScript->textCursor();
    if (shift == 0) {
        c.insertText("    ");
        txtScript->setTextCursor(c);
        return;
    }
    const Outdented o = Outdent(txtScript->toPlainText(), c.selectionStart());
    // When there is nothing to outdent only the caret moves. Calling setPlainText would clear the
    // undo history for no change.
    if (o.text == txtScript->toPlainText()) {
        c.setPosition(o.caret);
        txtScript->setTextCursor(c);
        return;
    }
    txtScript->setPlainText(o.text);
    QTextCursor after = txtScript->textCursor();
    after.setPosition(o.caret);
    txtScript->setTextCursor(after);
}

bool frmScript::ValidateScript() {
    // The qualifier is needed because the member of the same name hides the free function.
    const Validation v = scripting::ValidateScript(txtScript->toPlainText().toStdString());
    if (v.ok) return true;
    win::MsgBox(v.message, win::vbOKOnly | win::vbExclamation);
    if (v.hasPosition) PositionCaret(v.line, v.column);
    return false;
}

// A script that fails validation leaves the dialog open with the caret at the error. The result is
// stored before accept(), since that ends the modal run.
void frmScript::Accept() {
    if (!ValidateScript()) return;
    strScript = txtScript->toPlainText().toStdString();
    OKClicked = true;
    closingByCommand_ = true;
    accept();
}

void frmScript::EditAction(const QString& key) {
    Trapped([&] {
        QTextCursor c = txtScript->textCursor();
        if (key == "Cut") {
            // Qt marks line breaks in selectedText() with U+2029, which other programs would not
            // read as a new line.
            QApplication::clipboard()->setText(c.selectedText().replace(QChar(0x2029), '\n'));
            c.removeSelectedText();
        } else if (key == "Copy") {
            QApplication::clipboard()->setText(c.selectedText().replace(QChar(0x2029), '\n'));
        } else if (key == "Paste") {
            c.insertText(QApplication::clipboard()->text());
        } else if (key == "Delete") {
            c.removeSelectedText();
        } else if (key == "Undo") {
            txtScript->undo();
            // Undo works on the text box itself and sets its own caret, so the cursor copied
            // earlier is not put back.
            return;
        } else {
            return;
        }
        txtScript->setTextCursor(c);
    });
}

bool frmScript::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtScript && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as Key_Backtab, so both keys are tested. Tab with Shift, Ctrl or
        // Alt counts as an outdent too.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const int shift =
                key->key() == Qt::Key_Backtab ? 1
                : (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                    ? 1
                    : 0;
            Trapped([&] { HandleTabKey(shift); });
            // Returning true stops the event here; otherwise the text box would insert a tab as
            // well.
            return true;
        }
        // No tab character is ever typed (Ctrl+I gives one).
        if (key->text() == "\t") return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmScript::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    Trapped([&] {
        // The waiting caret is used once and then reset, so later resizes leave the caret where
        // the user has put it.
        if (lngLine != 1 || lngColumn != 0) {
            PositionCaret(lngLine, lngColumn);
            lngLine = 1;
            lngColumn = 0;
        }
        // QRect::bottom() is the last row inside the rectangle, so a toolbar ending at row 53
        // gives a top of 54.
        const int top = tbToolBar->geometry().bottom() + 1;
        // LayOut counts the height from the toolbar's top, with the toolbar kToolbarHeight tall.
        // The real one may differ and has the menu above it, so the space below it plus that
        // nominal height is passed in. The results are then shifted: a control placed at y =
        // kToolbarHeight lands at top.
        const EditorLayout l = LayOut(Tw(width()), Tw(height() - top) + kToolbarHeight);
        auto place = [&](QWidget* w, const Rect& r) {
            QRect q = PxRect(r);
            q.translate(0, top - Px(kToolbarHeight));
            w->setGeometry(q);
        };
        place(txtScript, l.text);
        place(cmdValidate, l.validate);
        place(cmdOK, l.ok);
        place(cmdCancel, l.cancel);
        tbToolBar->setFixedWidth(width());
    });
}

void frmScript::closeEvent(QCloseEvent* event) {
    // Only a close that comes from the window system, such as the title bar button, leads to the
    // save question. OK, Cancel and closes made by the program go straight to QDialog.
    if (closingByCommand_ || !event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    bool close = true;
    Trapped([&] {
        // Answering "no" closes the window with OKClicked still false, so EditScript returns
        // nothing.
        if (win::MsgBox("Do you want to save your script?", win::vbYesNo) != win::vbYes) return;
        if (!ValidateScript()) {
            // An invalid script keeps the window open so that the user can correct it.
            close = false;
            return;
        }
        strScript = txtScript->toPlainText().toStdString();
        OKClicked = true;
    });
    if (close)
        event->accept();
    else
        event->ignore();
}

// Both accept() and reject() come through here, so the placement is saved for either. It is
// trapped so that a failure to save does not keep the dialog from closing.
void frmScript::done(int result) {
    Trapped([&] {
        ScriptPlacement p;
        p.state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
        const QPoint at = win::WindowPlace(*this);
        p.left = Tw(at.x());
        p.top = Tw(at.y());
        p.width = Tw(width());
        p.height = Tw(height());
        WriteScriptPlacement(p);
    });
    closingByCommand_ = false;
    QDialog::done(result);
}

// The text must be set before the caret, because PositionCaret works out the offset from the text
// in the box.
std::optional<std::string> EditScript(QWidget* parent, const std::string& title,
                                      const std::string& text, int32_t line, int32_t column) {
    frmScript editor(parent);
    editor.OKClicked = false;
    editor.txtScript->setPlainText(QString::fromStdString(text));
    editor.lngLine = line;
    editor.lngColumn = column;
    editor.SetScriptTitle(title);
    // A pending caret is carried out now when the window is already laid out.
    if (line != 1 || column != 0) {
        editor.PositionCaret(line, column);
        editor.lngLine = 1;
        editor.lngColumn = 0;
    }
    win::RunModal(editor);
    // The flag, not the text, tells the outcomes apart: an accepted script may be an empty string,
    // while a cancelled one gives nullopt.
    if (!editor.OKClicked) return std::nullopt;
    return editor.strScript;
}

}  // namespace scripting
