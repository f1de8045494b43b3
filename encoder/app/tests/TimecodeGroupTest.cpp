// The four-edit timecode group, driven by key events in a shown window.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "vireosp/dialogs/TimecodeGroup.h"
#include "vireosp/dialogs/testing/DialogFixture.h"

namespace vireosp {
namespace {

// Four edits and a button in one row, with the group attached to the edits. The group's value
// packs one field to a byte, the first edit in the highest, so field n sits at bit 24 - 8n. Keys
// are sent straight to a widget, and the tests then read the value, the texts and the focus.
struct Timecodes : test::DialogFixture {
    QDialog window;
    QLineEdit* edits[4] = {};
    QPushButton* after = nullptr;
    TimecodeGroup group;
    Timecodes() {
        auto* row = new QHBoxLayout(&window);
        // The widgets are made in row order, which is also Qt's default focus order, so `after`
        // follows the last edit.
        for (QLineEdit*& e : edits) row->addWidget(e = new QLineEdit(&window));
        row->addWidget(after = new QPushButton("next", &window));
        group.attach(edits[0], edits[1], edits[2], edits[3]);
        window.show();
        // Without an active window the edits would not report having the focus.
        QApplication::setActiveWindow(&window);
    }
    static void key(QWidget* w, int k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    void type(QLineEdit* e, const QString& digits) {
        e->setFocus();
        // The key code comes from the digit's value and the text keeps the character itself, so an
        // Arabic-Indic 7 arrives as Key_7 with its own sign.
        for (QChar c : digits) key(e, Qt::Key_0 + c.digitValue(), c);
    }
};

TEST_F(Timecodes, TypingClampsAndMovesOn) {
    type(edits[1], "7");
    EXPECT_EQ(group.value(), 7u << 16);
    // One digit leaves the focus, as a second may follow.
    EXPECT_TRUE(edits[1]->hasFocus());
    edits[1]->clear();
    type(edits[1], "73");
    // 73 is above the field's maximum and becomes 59; the second digit also moves the focus on.
    EXPECT_EQ(group.value(), 59u << 16);
    EXPECT_TRUE(edits[2]->hasFocus());
    EXPECT_EQ(edits[1]->text(), "59");
    type(edits[3], "45");
    // Masked because the second field still holds 59. Here 45 is held to 29.
    EXPECT_EQ(group.value() & 0xff, 29u);
    EXPECT_TRUE(after->hasFocus());
}

// The desktop's own digits, as an Arabic or Persian keyboard types them, count as digits:
// the field takes them, reads their number and steps from it.
TEST_F(Timecodes, TheDesktopsDigitsAreDigits) {
    type(edits[1], "\u0667\u0663");  // Arabic-Indic 73
    EXPECT_EQ(group.value(), 59u << 16);
    EXPECT_TRUE(edits[2]->hasFocus());
    type(edits[2], "\u06F1\u06F2");  // Persian 12
    EXPECT_EQ(group.value() >> 8 & 0xff, 12u);
    edits[0]->setText("\u0661\u0668");
    // Reaching 23 from here needs the text to have been read as 18.
    key(edits[0], Qt::Key_PageUp);
    EXPECT_EQ(group.value() >> 24, 23u);
}

TEST_F(Timecodes, KeysStepWithinTheField) {
    struct row {
        int field;
        uint32_t start;
        int key;
        uint32_t result;
    } rows[] = {{0, 18, Qt::Key_PageUp, 23}, {0, 0, Qt::Key_Down, 0}, {1, 55, Qt::Key_Up, 56},
                {3, 5, Qt::Key_PageDown, 0}, {2, 59, Qt::Key_Up, 59}, {2, 30, Qt::Key_PageUp, 40}};
    for (const row& r : rows) {
        // Sets the other fields to 0. For field 2 the shift is 8, so 30 becomes 30 << 8.
        group.set(r.start << (24 - 8 * r.field));
        edits[r.field]->setFocus();
        key(edits[r.field], r.key);
        EXPECT_EQ(group.value() >> (24 - 8 * r.field) & 0xff, r.result)
            << r.field << " " << r.start;
        EXPECT_TRUE(edits[r.field]->hasFocus());
    }
}

TEST_F(Timecodes, SetShowsTwoDigitsAndLeavesTheFocus) {
    after->setFocus();
    // The bytes 05, 17, 3b and 1d are 5, 23, 59 and 29.
    EXPECT_EQ(group.set(0x05173b1d), 0x05173b1du);
    EXPECT_EQ(group.value(), 0x05173b1du);
    EXPECT_EQ(edits[0]->text(), "05");
    EXPECT_TRUE(after->hasFocus());
    edits[0]->setFocus();
    // The leading zero goes while the edit has the focus and returns when it leaves.
    EXPECT_EQ(edits[0]->text(), "5");
    after->setFocus();
    EXPECT_EQ(edits[0]->text(), "05");
    EXPECT_EQ(tc_format(0x05173b1d), "05:23:59:29");
}

}  // namespace
}  // namespace vireosp
