/*
 * Drives the real Qt dialogs behind the prompt service. A prompt call blocks until its dialog
 * closes, so each test first queues a key press, then makes the call, and the press runs inside
 * the dialog's own event loop. A chain of dialogs is handled by queuing the next press from within
 * the current one.
 */
#include "win/QtPromptService.h"

#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

// Presses a key in the modal dialog that the next prompt opens.
void PressInNextDialog(Qt::Key key, std::function<void(QWidget*)> before = {}) {
    // A zero timer fires only once an event loop runs, which here is the loop of the dialog about
    // to open. The key and callback are captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [key, before] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The callback runs before the key, so it can fill in the dialog or queue the press for
        // whatever the key opens.
        if (before) before(dialog);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
    });
}

class QtPrompts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "win_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    win::QtPromptService service;
};

TEST_F(QtPrompts, EnterTakesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        int32_t style;
        Qt::Key key;
        int32_t answer;
    };
    using namespace win;
    // Escape gives Cancel where the box has that button, and OK where OK is the only one. Return
    // takes the default button, the first unless the style names another.
    const Case cases[] = {
        {vbYesNo | vbDefaultButton2, Qt::Key_Return, vbNo},
        {vbYesNo | vbQuestion, Qt::Key_Return, vbYes},
        {vbYesNoCancel | vbExclamation, Qt::Key_Escape, vbCancel},
        {vbOKOnly | vbCritical, Qt::Key_Escape, vbOK},
        {vbAbortRetryIgnore | vbDefaultButton3, Qt::Key_Return, vbIgnore},
    };
    for (const auto& c : cases) {
        PressInNextDialog(c.key);
        EXPECT_EQ(service.MsgBox("Question", c.style, "Title"), c.answer) << c.style;
    }
}

// A system-modal box stays above the other windows, those shown after it
// too; a plain one does not.
TEST_F(QtPrompts, ASystemModalBoxStaysOnTop) {
    using namespace win;
    // The same box with and without the flag shows that the flag alone puts it on top, not the
    // critical icon.
    for (const int32_t style : {vbCritical | vbSystemModal, vbCritical}) {
        bool onTop = false;
        PressInNextDialog(Qt::Key_Return, [&](QWidget* dialog) {
            onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        });
        EXPECT_EQ(service.MsgBox("Already running", style, "Title"), vbOK);
        EXPECT_EQ(onTop, (style & vbSystemModal) != 0) << style;
    }
}

// A folder part longer than a name may be is said in a box that wraps it,
// and the user chooses again; a name of 255 bytes is taken.
TEST_F(QtPrompts, ASaveNameLongerThanTheSystemTakesIsSaidAndChosenAgain) {
    com::testing::TempDir dir{"win_ui"};
    const std::string folder = dir.path().string();
    win::FileDialogRequest request;
    request.initialFolder = folder;
    // The last letter takes two bytes in UTF-8, so the long name has 255 characters but 256 bytes.
    // A check that counted characters would let it through.
    const std::string longest(255, 'n'), tooLong = std::string(254, 'n') + "\xC3\xA9";
    QString said;
    int width = 0, screen = 0, longestRun = 0;
    // Three dialogs follow one another: the file dialog with the bad name, the message box, and
    // the file dialog again. Each press is queued before the key that opens its dialog, and the
    // captured locals stay alive because SaveFile returns only after the last one.
    PressInNextDialog(Qt::Key_Return, [&](QWidget* w) {
        static_cast<QFileDialog*>(w)->selectFile(
            QString::fromStdString(folder + "/" + tooLong + "/scene.x"));
        PressInNextDialog(Qt::Key_Return, [&](QWidget* box) {
            const QString shown = static_cast<QMessageBox*>(box)->text();
            // Text can wrap at white space and at U+200B, the zero-width space, so the longest
            // piece between them is the widest part that cannot be broken.
            for (const QString& run : shown.split(QRegularExpression("[\\s\\x{200B}]")))
                longestRun = std::max(longestRun, int(run.size()));
            // With the zero-width spaces taken out, the message can be compared with the plain
            // name.
            said = QString(shown).remove(QChar(0x200B));
            width = box->frameGeometry().width();
            screen = box->screen()->availableGeometry().width();
            PressInNextDialog(Qt::Key_Return, [&](QWidget* again) {
                static_cast<QFileDialog*>(again)->selectFile(
                    QString::fromStdString(folder + "/" + longest));
            });
        });
    });
    EXPECT_EQ(service.SaveFile(request), folder + "/" + longest);
    EXPECT_EQ(said.toStdString(), "The name '" + tooLong + "' is longer than 255 bytes.");
    // The name breaks into lines: no run of it is wider than a short line.
    EXPECT_LE(longestRun, 41);
    // Without this, a width never set would pass the next check as 0.
    EXPECT_GT(width, 0);
    EXPECT_LE(width, screen);
}

TEST_F(QtPrompts, InputBoxGivesTheTextOrEmptyOnCancel) {
    PressInNextDialog(Qt::Key_Return, [](QWidget* w) {
        static_cast<QInputDialog*>(w)->setTextValue("Walk cycle");
    });
    EXPECT_EQ(service.InputBox("Name?", "Sequence Title", "x"), "Walk cycle");
    // Cancelling gives an empty string, not the default text "x".
    PressInNextDialog(Qt::Key_Escape);
    EXPECT_EQ(service.InputBox("Name?", "Sequence Title", "x"), "");
}

TEST_F(QtPrompts, SaveDialogAddsTheDefaultExtensionAndColoursKeepTheirByteOrder) {
    com::testing::TempDir dir{"win_ui"};
    std::string folder = dir.path().string();
    win::FileDialogRequest request;
    request.title = "Export";
    request.filter = "DirectX (*.x)|*.x|All Files|*.*";
    request.defaultExt = "x";
    request.initialFolder = folder;
    PressInNextDialog(Qt::Key_Return,
                      [](QWidget* w) { static_cast<QFileDialog*>(w)->selectFile("scene"); });
    EXPECT_EQ(service.SaveFile(request), folder + "/scene.x");
    PressInNextDialog(Qt::Key_Escape);
    EXPECT_EQ(service.OpenFile(request), "");

    // Another file type swaps the name's extension and is reported.
    win::FileDialogRequest audio;
    audio.filter = "MPEG-1 Audio Files (*.mpa)|*.mpa|Wave Files (*.wav)|*.wav|All Files|*.*";
    // The entries run parallel to the filters above; the empty one for All Files means that the
    // name keeps its extension.
    audio.filterExtensions = {"mpa", "wav", ""};
    audio.initialFolder = folder;
    audio.fileName = folder + "/a.mpa";
    // The filter here counts from 0, but the reported index counts from 1. Picking 1 turns "a.mpa"
    // into "a.wav" and reports 2; picking 2, All Files, leaves "a.mpa" and reports 3.
    const struct {
        int filter;
        std::string name;
    } picks[] = {{1, "/a.wav"}, {2, "/a.mpa"}};
    for (const auto& pick : picks) {
        PressInNextDialog(Qt::Key_Return, [&pick](QWidget* w) {
            auto* d = static_cast<QFileDialog*>(w);
            // Emitting the signal stands in for a user choosing a file type in the list.
            emit d->filterSelected(d->nameFilters()[pick.filter]);
        });
        int32_t index = 0;
        EXPECT_EQ(service.SaveFileWithFilter(audio, index), folder + pick.name);
        EXPECT_EQ(index, pick.filter + 1);
    }

    // An open dialog that may create its file asks first; No returns to it.
    win::FileDialogRequest library;
    library.filter = "Library (*.ZLM)|*.ZLM";
    library.defaultExt = "ZLM";
    library.initialFolder = folder;
    library.flags = win::cdlOFNCreatePrompt;
    // The inner press is queued before Return reaches the file dialog, so it meets the question
    // that Return brings up. Accepting creates no file, which is why the same name is asked about
    // again below.
    PressInNextDialog(Qt::Key_Return, [](QWidget* w) {
        static_cast<QFileDialog*>(w)->selectFile("Mine");
        PressInNextDialog(Qt::Key_Return);  // Yes
    });
    EXPECT_EQ(service.OpenFile(library), folder + "/Mine.ZLM");
    PressInNextDialog(Qt::Key_Return, [](QWidget* w) {
        static_cast<QFileDialog*>(w)->selectFile("Mine");
        // No, then the dialog again, cancelled.
        PressInNextDialog(Qt::Key_Escape, [](QWidget*) { PressInNextDialog(Qt::Key_Escape); });
    });
    EXPECT_EQ(service.OpenFile(library), "");

    PressInNextDialog(Qt::Key_Return);
    // The value differs in each byte, so swapping red and blue would show up as 0x563412.
    EXPECT_EQ(service.ChooseColor(0x123456, "Colour"), 0x123456);  // 0x00BBGGRR both ways
    PressInNextDialog(Qt::Key_Escape);
    // Cancel is a missing value rather than a number, since 0 is a real colour, black.
    EXPECT_EQ(service.ChooseColor(0x123456, "Colour"), std::nullopt);
}

}  // namespace
