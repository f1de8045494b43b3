#include "platformui/UpDown.h"

#include "EnsureApp.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

std::optional<int> Whole(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Attached, a click steps the number the box shows at that moment within the range, and
// writes it back; a box with no number starts from the low end.
TEST(UpDown, AttachedStepsTheNumberTheBoxShows) {
    EnsureApp();
    const struct {
        QString shown;
        int low, high, step, steps;
        QString after;
    } cases[] = {
        {"40", 0, 100, 10, 1, "50"},
        {"95", 0, 100, 10, 1, "100"},
        {"100", 0, 100, 10, 1, "100"},
        {"50", 0, 100, 10, -3, "20"},
        {"-20", 0, 100, 10, -1, "0"},
        {"500", 0, 100, 10, -1, "90"},
        {"", 5, 100, 10, 1, "15"},
        {"abc", 5, 100, 10, -1, "5"},
        {"7", 9, 3, 1, 1, "9"},
        {"2147483647", 0, INT_MAX, 1000, 1, "2147483647"},
        {"-2147483648", INT_MIN, 0, 1000, -1, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString() + " by " + std::to_string(c.steps));
        QLineEdit box;
        platformui::UpDown arrows;
        arrows.Attach(&box, Whole, [](int v) { return QString::number(v); });
        arrows.SetRange(c.low, c.high);
        arrows.SetStep(c.step);
        QSignalSpy stepped(&arrows, &platformui::UpDown::Stepped);
        QSignalSpy up(&arrows, &platformui::UpDown::UpClick);
        box.setText(c.shown);
        arrows.stepBy(c.steps);
        EXPECT_EQ(box.text(), c.after);
        ASSERT_EQ(stepped.count(), 1);
        EXPECT_EQ(stepped.at(0).at(0).toInt(), c.after.toInt());
        EXPECT_EQ(up.count(), 0);
    }
}

// What the box shows after a step, typed or written by the program, is where the next step
// starts: the control keeps no number that could be written back.
TEST(UpDown, TheNextStepStartsFromWhatTheBoxShowsNow) {
    EnsureApp();
    QLineEdit box;
    platformui::UpDown arrows;
    arrows.Attach(&box, Whole, [](int v) { return QString::number(v); });
    arrows.SetRange(0, 1000);
    arrows.SetStep(100);
    box.setText("300");
    arrows.stepBy(1);
    EXPECT_EQ(box.text(), "400");
    box.setText("123");
    EXPECT_EQ(arrows.Value(), 123);
    arrows.stepBy(-1);
    EXPECT_EQ(box.text(), "23");
    arrows.SetRange(50, 1000);
    EXPECT_EQ(arrows.Value(), 50);
}

// Free-standing, each click is reported and nothing is written; no up-down is a tab stop, so
// Tab goes from the box beside it to the next control.
TEST(UpDown, FreeStandingReportsClicksAndTabPassesEveryUpDown) {
    EnsureApp();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* free = new platformui::UpDown(&window);
    auto* attached = new platformui::UpDown(&window);
    attached->Attach(first, Whole, [](int v) { return QString::number(v); });
    auto* second = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(free),
                       static_cast<QWidget*>(attached), static_cast<QWidget*>(second)})
        layout->addWidget(w);
    QSignalSpy up(free, &platformui::UpDown::UpClick), down(free, &platformui::UpDown::DownClick);
    QSignalSpy stepped(free, &platformui::UpDown::Stepped);
    free->stepBy(2);
    free->stepBy(-1);
    EXPECT_EQ(up.count(), 2);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(stepped.count(), 0);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
