// A program on an X server of its own (Xvfb with a window manager), in one
// temporary home, driven by X test input: absolute pointer positions, as a
// tablet, a remote desktop or a Wayland session deliver them, and read from
// screen shots. Journeys wait for what the program shows, never for a time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win::testing {

// Polls until `ready` holds; false after `seconds` (stretched by the
// sanitizer builds' time factor).
bool WaitFor(const std::function<bool()>& ready, double seconds);

class XSession {
public:
    // `home` holds the session's configuration, data and cache folders.
    explicit XSession(const std::string& home);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The server on a free display, and the window manager.
    bool StartServer();
    // Why StartServer failed, where it knows.
    const std::string& StartError() const { return startError_; }
    // The environment programs of the session run in (DISPLAY, HOME, the XDG
    // folders); a test may add to it before it starts the program.
    QProcessEnvironment& Environment() { return env_; }

    // The program with `args`, or with one file (none: no argument).
    bool StartProgram(const std::string& program, const QStringList& args);
    bool StartProgram(const std::string& program, const std::string& file);
    // The program and its words as one list (com::testing::AsUser's).
    bool StartProgram(const std::vector<std::string>& words);
    bool ProgramRuns() const { return program_.state() == QProcess::Running; }
    // The program's exit code once it ended, -1 while it runs or after a crash.
    int ProgramExitCode() const;
    // Waits up to `seconds` for the program to end on its own.
    bool WaitForProgramEnd(double seconds);
    // The program's window closed (its document saved before), and the
    // program ended, so that it can be started again. False when it did not
    // end in 30 s.
    bool CloseProgram();
    QByteArray ProgramOutput() { return program_.readAll(); }
    // The active window asked to close by the window manager, as its Alt+F4
    // and the title bar's close button ask. A request names the window: the
    // keys, sent through X test input, now and then reached no grab of the
    // window manager's on a busy machine and closed nothing. Waits for an
    // active window the window manager lists.
    void CloseActiveWindow();
    // The title of the active window.
    QString ActiveTitle();
    // The windows the window manager lists: id and title.
    struct Window {
        QString id, title;
    };
    std::vector<Window> Windows();
    // Their titles.
    QStringList WindowTitles();
    // The id of the listed window whose title is `title`, or empty.
    QString WindowId(const QString& title);
    // A window's inside (without the window manager's frame) on the screen.
    QRect ClientRect(const QString& id);
    // The window asked to close by the window manager, as its close button asks.
    void CloseWindow(const QString& id);

    // One xdotool command; its output.
    QByteArray Tool(const QStringList& args) { return Run("xdotool", args); }
    // A program on this display; its output.
    QByteArray Run(const QString& program, const QStringList& args);
    QImage Shot();

    // The pointer to (x, y), once the server has it there.
    void MoveTo(QPoint p);
    QPoint Pointer();
    // The program has taken what it was sent: the screen stays alike over
    // two shots in a row and at least `quiet`. A shot takes longer than the
    // 33 ms in which the views take one move, so a move sent after this is
    // not dropped unless the program stood still all that time.
    bool Settled(std::chrono::milliseconds quiet = std::chrono::milliseconds(0));
    // The pointer at rest at `p`, the last move one the views took: a step
    // off and back, each once the program has settled.
    void RestAt(QPoint p);
    // A click of `button` where the pointer is, or at `p`.
    void Click(int button = 1) { Tool({"click", QString::number(button)}); }
    void Click(QPoint p, int button = 1);
    // A click at `p` and what it opens shown: the screen changes, then
    // settles.
    void ClickAndWait(QPoint p, int button = 1);
    void Button(bool down, int button = 1);
    // Keys by their X names ("Return", "ctrl+s"), to the focused window.
    void Keys(const QStringList& keys);
    // The id of the active window, empty while none is (the window manager
    // passing the focus on, or a pop-up list holding the keys).
    QString ActiveId();
    // What the focused text field holds, read back through the clipboard
    // (select all, copy); nothing when no copy came: no text field has the
    // focus, or it is empty.
    std::optional<QString> FocusedText();
    // Whether the window of a listed id (wmctrl's, in hex) is the active one.
    bool IsActive(const QString& id);
    // Each character of `chars` that no key of the server's keyboard types
    // put on a spare key of its own, as a keyboard of a desktop that writes
    // them has one: xdotool types any other character through one key it
    // maps again for each, and a program on a busy machine may read that key
    // after its next mapping, or merge its repeats. False (and a failure)
    // where no spare key is left or the mapping is not taken.
    bool GiveKeysTo(const QString& chars);
    // `text` typed in place of what the focused field holds, in a dialog
    // that has just opened, once it has drawn what it lists: a file dialog
    // reads its folder after it shows, and its first selection then takes
    // the place of a name typed before. Typed again until the field holds
    // it, read back once the screen has settled; false (and a failure) when
    // it never does.
    bool TypeInNewDialog(const QString& text);
    // TypeInNewDialog in the active dialog, then Return until that dialog is
    // no longer the active window (it closed, or a box came over it): a file
    // dialog's completer may show its list late and take the first. Before
    // another Return the field is read back and retyped where it changed.
    // False (and a failure) when the dialog stays.
    bool EnterInNewDialog(const QString& text);
    // EnterInNewDialog, then no window titled `title` shown; with `made`,
    // that file there too. False (and a failure) where a step is not taken.
    bool AcceptNewDialog(const QString& text, const QString& title, const std::string& made = {});
    // A drag from `from` by `by` in `steps` moves (one a pixel by default),
    // the pointer at rest at `from` first.
    void Drag(QPoint from, QPoint by, int button = 1, int steps = 0);
    // The same drag with the pointer at rest at `from` already: the press
    // comes with no move before it.
    void DragFromRest(QPoint from, QPoint by, int button = 1, int steps = 0);
    // The button released where the pointer rests, and the release taken:
    // the views redraw on it, then the screen settles.
    void Release(int button = 1);

private:
    std::string home_, startError_;
    QString display_;
    QProcessEnvironment env_;
    QProcess server_, wm_, program_;
    int marks_ = 0;
};

}  // namespace win::testing
