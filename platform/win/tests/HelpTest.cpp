/*
 * Checks how a help request in a dialog becomes a numeric id for a callback, and how opening a
 * help address goes through a replaceable function. Events are sent straight to the widgets, so no
 * user or browser is needed.
 */
#include "win/Help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

struct ContextHelp : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "win_ui_tests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is kept. It holds on to
        // argc and argv, which therefore must be static.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(ContextHelp, F1AndWhatsThisNameTheControlOrNone) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    // The object name carries the help id: "1234" arrives as 1234, while the unnamed label gives
    // 0.
    edit->setObjectName("1234");
    auto* plain = new QLabel("no id", &dialog);
    layout->addWidget(edit);
    layout->addWidget(plain);
    dialog.resize(200, 100);
    dialog.show();  // the pointer finds only controls on the screen
    std::vector<int> asked;
    win::WatchContextHelp(&dialog, [&](int id) { asked.push_back(id); });

    // F1 reaches the dialog from the focused control, the way a user's key does.
    edit->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.focusWidget(), &f1);
    // What's This names the control under the pointer, or none.
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(plain)}) {
        const QPoint inside = w->rect().center();
        QHelpEvent help(QEvent::WhatsThis, inside, w->mapToGlobal(inside));
        QApplication::sendEvent(w, &help);
    }
    EXPECT_EQ(asked, (std::vector<int>{1234, 1234, 0}));
}

TEST_F(ContextHelp, OpenerReplacesTheDesktop) {
    std::vector<std::string> urls;
    // Setting an opener returns the previous one, which is put back below because the setting
    // outlives this test.
    const win::HelpOpener saved =
        win::SetHelpOpener([&](const std::string& u) { urls.push_back(u); });
    win::OpenHelp("file:///help/index.html#topic-1");
    win::SetHelpOpener(saved);
    EXPECT_EQ(urls, (std::vector<std::string>{"file:///help/index.html#topic-1"}));
}

}  // namespace
