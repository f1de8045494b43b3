#include "win/testing/XSession.h"

#include <com/testing/TimeScale.h>

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace win::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

bool WaitFor(const std::function<bool()>& ready, double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration<double>(seconds * com::testing::kTimeScale);
    while (Clock::now() < end) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return ready();
}

XSession::XSession(const std::string& home) : home_(home) {}

XSession::~XSession() {
    for (QProcess* p : {&program_, &wm_, &server_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

bool XSession::StartServer() {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    if (!server_.waitForStarted(10000)) return false;
    QByteArray number;
    if (!WaitFor(
            [&] {
                server_.waitForReadyRead(100);
                number += server_.readAllStandardOutput();
                return number.contains('\n');
            },
            20))
        return false;
    display_ = ":" + QString::fromLatin1(number.trimmed());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DISPLAY", display_);
    env_.insert("HOME", QString::fromStdString(home_));
    env_.insert("XDG_CONFIG_HOME", QString::fromStdString(home_ + "/config"));
    env_.insert("XDG_DATA_HOME", QString::fromStdString(home_ + "/data"));
    env_.insert("XDG_CACHE_HOME", QString::fromStdString(home_ + "/cache"));
    env_.insert("QT_QPA_PLATFORM", "xcb");
    // The desktop's page opener: a page a program opens (the welcome page of
    // a first start) is taken, with no browser to show it.
    const std::string tools = home_ + "/tools";
    std::filesystem::create_directories(tools);
    std::ofstream(tools + "/xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(tools + "/xdg-open", std::filesystem::perms::owner_all);
    env_.insert("PATH", QString::fromStdString(tools) + ":" + env_.value("PATH"));
    // The window manager is running once it has announced itself on the
    // root window: a program mapped before that is never framed, focused or
    // closed by it. One that gave up on a busy machine is started again.
    wm_.setProcessEnvironment(env_);
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    int starts = 0;
    const bool announced = WaitFor(
        [&] {
            // With no event loop running, only a wait sees that it ended.
            wm_.waitForFinished(0);
            said += wm_.readAll();
            if (wm_.state() == QProcess::NotRunning) {
                ++starts;
                wm_.start("openbox", {});
                if (!wm_.waitForStarted(10000)) return false;
            }
            return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        30);
    if (!announced)
        startError_ = "openbox, started " + std::to_string(starts) + " times on " +
                      display_.toStdString() + ", never announced itself; it said: \"" +
                      said.toStdString() + "\"";
    return announced;
}

bool XSession::StartProgram(const std::string& program, const QStringList& args) {
    program_.setProcessEnvironment(env_);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(QString::fromStdString(program), args);
    return program_.waitForStarted(10000);
}

bool XSession::StartProgram(const std::string& program, const std::string& file) {
    return StartProgram(program,
                        file.empty() ? QStringList() : QStringList{QString::fromStdString(file)});
}

bool XSession::StartProgram(const std::vector<std::string>& words) {
    if (words.empty()) return false;
    QStringList args;
    for (auto word = words.begin() + 1; word != words.end(); ++word)
        args << QString::fromStdString(*word);
    return StartProgram(words.front(), args);
}

int XSession::ProgramExitCode() const {
    if (program_.state() != QProcess::NotRunning || program_.exitStatus() != QProcess::NormalExit)
        return -1;
    return program_.exitCode();
}

bool XSession::WaitForProgramEnd(double seconds) {
    return program_.waitForFinished(int(seconds * 1000 * com::testing::kTimeScale));
}

bool XSession::CloseProgram() {
    CloseActiveWindow();
    if (WaitForProgramEnd(30)) return true;
    program_.kill();
    program_.waitForFinished(5000);
    return false;
}

void XSession::CloseActiveWindow() {
    // None is active, or a box that just went still is, while the window
    // manager passes the focus on: the request waits for a listed window.
    QString id;
    WaitFor(
        [&] {
            for (const Window& w : Windows())
                if (IsActive(w.id)) {
                    id = w.id;
                    return true;
                }
            return false;
        },
        30);
    CloseWindow(id);
}

void XSession::CloseWindow(const QString& id) {
    if (!id.isEmpty()) Run("wmctrl", {"-i", "-c", id});
}

QString XSession::ActiveTitle() {
    return QString::fromUtf8(Tool({"getactivewindow", "getwindowname"})).trimmed();
}

std::vector<XSession::Window> XSession::Windows() {
    // wmctrl -l: id, desktop, host, then the title.
    std::vector<Window> windows;
    for (const QByteArray& line : Run("wmctrl", {"-l"}).split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
        if (fields.size() >= 4) windows.push_back({fields[0], fields.mid(3).join(' ')});
    }
    return windows;
}

QStringList XSession::WindowTitles() {
    QStringList titles;
    for (const Window& w : Windows()) titles << w.title;
    return titles;
}

QString XSession::WindowId(const QString& title) {
    for (const Window& w : Windows())
        if (w.title == title) return w.id;
    return {};
}

QRect XSession::ClientRect(const QString& id) {
    // xwininfo's corner is the inside's own on the screen; xdotool's counts the frame in.
    QRect r;
    for (const QByteArray& raw : Run("xwininfo", {"-id", id}).split('\n')) {
        const QByteArray line = raw.trimmed();
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray key = line.left(colon), value = line.mid(colon + 1).trimmed();
        if (key == "Absolute upper-left X") r.moveLeft(value.toInt());
        if (key == "Absolute upper-left Y") r.moveTop(value.toInt());
        if (key == "Width") r.setWidth(value.toInt());
        if (key == "Height") r.setHeight(value.toInt());
    }
    return r;
}

QByteArray XSession::Run(const QString& program, const QStringList& args) {
    // One X request or a typed line; a loaded machine with a sanitizer build
    // beside it may hold a short one for many seconds, so the bound only
    // catches a tool that hangs.
    constexpr int kSeconds = 60;
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, args);
    if (!p.waitForFinished(kSeconds * 1000 * com::testing::kTimeScale)) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " did not finish in " << kSeconds * com::testing::kTimeScale << " s";
        p.kill();
        p.waitForFinished(5000);
    }
    return p.readAllStandardOutput();
}

QImage XSession::Shot() {
    QProcess p;
    p.setProcessEnvironment(env_);
    // Uncompressed: a PNG takes several times as long to write.
    p.start("import", {"-window", "root", "-depth", "8", "ppm:-"});
    if (!p.waitForFinished(20000 * com::testing::kTimeScale))
        ADD_FAILURE() << "import took no screen shot in 20 s";
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PPM");
    return image.convertToFormat(QImage::Format_RGB32);
}

void XSession::MoveTo(QPoint p) {
    Tool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    if (!WaitFor([&] { return Pointer() == p; }, 10)) {
        const QPoint at = Pointer();
        ADD_FAILURE() << "the pointer did not get to (" << p.x() << ", " << p.y()
                      << ") in 10 s: something moved it to (" << at.x() << ", " << at.y() << ")";
    }
}

QPoint XSession::Pointer() {
    QPoint at(-1, -1);
    for (const QByteArray& line : Tool({"getmouselocation", "--shell"}).split('\n')) {
        if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
        if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
    }
    return at;
}

bool XSession::Settled(std::chrono::milliseconds quiet) {
    QImage last = Shot();
    auto since = Clock::now();
    const bool settled = WaitFor(
        [&] {
            QImage now = Shot();
            if (now != last) {
                last = std::move(now);
                since = Clock::now();
                return false;
            }
            return Clock::now() - since >= quiet;
        },
        30);
    if (!settled) ADD_FAILURE() << "the screen did not settle in 30 s";
    return settled;
}

void XSession::RestAt(QPoint p) {
    MoveTo(p + QPoint(1, 0));
    Settled();
    MoveTo(p);
    Settled();
}

void XSession::Click(QPoint p, int button) {
    MoveTo(p);
    Click(button);
}

void XSession::ClickAndWait(QPoint p, int button) {
    MoveTo(p);
    Settled();  // a hover's own change shown first
    const QImage before = Shot();
    Click(button);
    if (!WaitFor([&] { return Shot() != before; }, 30))
        ADD_FAILURE() << "a click at (" << p.x() << ", " << p.y()
                      << ") changed nothing on the screen in 30 s";
    Settled();
}

void XSession::Button(bool down, int button) {
    Tool({down ? "mousedown" : "mouseup", QString::number(button)});
}

void XSession::Keys(const QStringList& keys) {
    Tool(QStringList{"key"} + keys);
}

QString XSession::ActiveId() {
    return QString::fromLatin1(Tool({"getactivewindow"}).trimmed());
}

bool XSession::IsActive(const QString& id) {
    bool listed = false, active = false;
    const qulonglong want = id.toULongLong(&listed, 16), have = ActiveId().toULongLong(&active);
    return listed && active && want == have;
}

std::optional<QString> XSession::FocusedText() {
    // A holder of our own takes the clipboard first and ends when the
    // program's copy takes it over: what is read then is that copy, never
    // an older one.
    const QString mark = "xsession mark " + QString::number(++marks_);
    const auto clipboard = [&] {
        return QString::fromUtf8(Run("xclip", {"-o", "-selection", "clipboard"}));
    };
    QProcess holder;
    holder.setProcessEnvironment(env_);
    holder.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    const auto drop = [&] {
        holder.kill();
        holder.waitForFinished(5000);
    };
    // With no event loop running, only the waits hand the mark over.
    holder.write(mark.toUtf8());
    holder.waitForBytesWritten(10000 * com::testing::kTimeScale);
    holder.closeWriteChannel();
    if (!WaitFor([&] { return clipboard() == mark; }, 30)) {
        ADD_FAILURE() << "xclip did not take the clipboard in 30 s";
        drop();
        return std::nullopt;
    }
    Keys({"ctrl+a", "ctrl+c"});
    if (!WaitFor([&] { return holder.waitForFinished(0); }, 10)) {
        drop();
        return std::nullopt;
    }
    return clipboard();
}

bool XSession::GiveKeysTo(const QString& chars) {
    // The keys of the server's keyboard: "keycode  93 =" with nothing after
    // it types nothing.
    const auto keys = [&] {
        std::map<int, QByteArray> typed;
        for (const QByteArray& line : Run("xmodmap", {"-pke"}).split('\n')) {
            const int eq = line.indexOf('=');
            const QList<QByteArray> words = line.left(eq).simplified().split(' ');
            if (eq > 0 && words.size() == 2 && words[0] == "keycode")
                typed[words[1].toInt()] = line.mid(eq + 1).trimmed();
        }
        return typed;
    };
    std::map<int, QByteArray> before = keys();
    std::vector<int> spare;
    for (const auto& [key, typed] : before)
        if (typed.isEmpty()) spare.push_back(key);
    std::map<int, QString> given;
    QString done;
    for (const QChar c : chars) {
        if (c.unicode() < 0x80 || done.contains(c)) continue;
        done += c;
        if (spare.empty()) {
            ADD_FAILURE() << "no spare key left for " << QString(c).toStdString();
            return false;
        }
        const int key = spare.back();
        spare.pop_back();
        given[key] = QString(c);
        const QString keysym = QString("U%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
        Run("xmodmap", {"-e", QString("keycode %1 = %2 %2").arg(key).arg(keysym)});
    }
    const std::map<int, QByteArray> after = keys();
    for (const auto& [key, c] : given) {
        const auto it = after.find(key);
        if (it == after.end() || it->second.isEmpty()) {
            ADD_FAILURE() << "the server took no key for " << c.toStdString();
            return false;
        }
    }
    return true;
}

bool XSession::TypeInNewDialog(const QString& text) {
    std::optional<QString> held;
    for (int tries = 0; tries < 5; ++tries) {
        Settled();
        Keys({"ctrl+a"});
        Tool({"type", "--delay", "5", "--", text});
        // Settled first: a late first selection of the dialog's shows on
        // the screen, and is read back here rather than after Return.
        Settled();
        held = FocusedText();
        if (held == text) return true;
    }
    ADD_FAILURE() << "the focused field did not come to hold \"" << text.toStdString()
                  << "\" in 5 tries; it holds "
                  << (held ? "\"" + held->toStdString() + "\"" : std::string("no text"));
    return false;
}

bool XSession::EnterInNewDialog(const QString& text) {
    const QString dialog = ActiveId();
    if (dialog.isEmpty()) {
        ADD_FAILURE() << "no active dialog to type \"" << text.toStdString() << "\" into";
        return false;
    }
    if (!TypeInNewDialog(text)) return false;
    const auto visible = [&] {
        return Tool({"search", "--onlyvisible", "--name", "."})
            .split('\n')
            .contains(dialog.toLatin1());
    };
    // The Return taken: the dialog closed, or another window is the active
    // one; none is while the completer's list holds the keys.
    const auto taken = [&] {
        const QString active = ActiveId();
        return (!active.isEmpty() && active != dialog) || !visible();
    };
    for (int tries = 0; tries < 5; ++tries) {
        Keys({"Return"});
        if (WaitFor(taken, 10)) return true;
        // Still the dialog's: the name it would take is checked again, and
        // typed again where the completer or the dialog changed it.
        if (ActiveId() == dialog && FocusedText() != text) {
            if (taken()) return true;
            if (!TypeInNewDialog(text)) return false;
        }
        // Taken late: the next Return would go to what came after.
        if (taken()) return true;
    }
    ADD_FAILURE() << "the dialog with \"" << text.toStdString() << "\" stayed after 5 Returns";
    return false;
}

bool XSession::AcceptNewDialog(const QString& text, const QString& title, const std::string& made) {
    if (!EnterInNewDialog(text)) return false;
    const QString name = "^" + QRegularExpression::escape(title) + "$";
    if (!WaitFor(
            [&] {
                return Tool({"search", "--onlyvisible", "--name", name}).trimmed().isEmpty();
            },
            30)) {
        ADD_FAILURE() << "a window titled \"" << title.toStdString() << "\" stayed";
        return false;
    }
    if (!made.empty() && !WaitFor([&] { return std::filesystem::exists(made); }, 60)) {
        ADD_FAILURE() << "the dialog closed on \"" << text.toStdString() << "\", but " << made
                      << " did not come";
        return false;
    }
    return true;
}

void XSession::Drag(QPoint from, QPoint by, int button, int steps) {
    RestAt(from);
    DragFromRest(from, by, button, steps);
}

// The moves go at a mouse's pace (8 ms); a busy program may take two queued
// moves within its 33 ms and drop the second, so once it settles the
// pointer steps off the end and back, each taken, before the release.
void XSession::DragFromRest(QPoint from, QPoint by, int button, int steps) {
    Button(true, button);
    if (steps <= 0) steps = std::max(std::abs(by.x()), std::abs(by.y()));
    QStringList moves;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + by * i / steps;
        if (i > 1)
            moves << "sleep"
                  << "0.008";
        moves << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    if (!moves.isEmpty()) Tool(moves);
    Settled();
    for (QPoint end : {from + by + QPoint(0, 1), from + by}) {
        MoveTo(end);
        Settled();
    }
    Release(button);
}

// The pointer is where the hand left it or where the program put it at
// once, never moved later.
void XSession::Release(int button) {
    const QImage before = Shot();
    Button(false, button);
    WaitFor([&] { return Shot() != before; }, 5);
    Settled();
}

}  // namespace win::testing
