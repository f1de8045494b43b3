// Checks of the shipped help from a dialog: F1 on each of its controls hands
// the desktop the dialog's page at the control's topic, and that page holds
// the anchor.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "vireosp/dialogs/Help.h"
#include "win/Help.h"

namespace vireosp {

class help_check {
public:
    explicit help_check(std::string folder) : folder_(std::move(folder)) {
        saved_folder_ = help_folder();
        set_help_folder(folder_);
        saved_ = win::SetHelpOpener([this](const std::string& url) { opened_.push_back(url); });
    }
    ~help_check() {
        win::SetHelpOpener(saved_);
        set_help_folder(saved_folder_);
    }

    std::string url(const std::string& page, int32_t topic) const { return help_url(page, topic); }
    const std::vector<std::string>& opened() const { return opened_; }

    // True when the file the address names exists and holds its anchor.
    bool anchor_exists(const std::string& address) const {
        const QUrl u(QString::fromStdString(address));
        QFile f(u.toLocalFile());
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray html = f.readAll();
        return u.fragment().isEmpty() || html.contains("id=\"" + u.fragment().toUtf8() + "\"");
    }

    // F1 on every control (a child with a number for its name) of `dialog`,
    // or of `within`, opens `page` at the control's topic, which exists.
    void every_control(QWidget& dialog, const std::string& page, QWidget* within = nullptr) {
        for (QWidget* w : (within ? within : &dialog)->findChildren<QWidget*>()) {
            bool numbered = false;
            const int id = w->objectName().toInt(&numbered);
            if (!numbered || id <= 0) continue;
            const std::string want = url(page, kPopupTopicBase + id);
            EXPECT_TRUE(anchor_exists(want)) << want << " (" << caption(w) << ")";
            // A hidden control takes no focus; the one shown in its place has its own topic.
            if (!w->isVisibleTo(&dialog)) continue;
            const bool enabled = w->isEnabled();
            w->setEnabled(true);
            w->setFocus();
            opened_.clear();
            // Sent to the control, the key reaches the dialog as the user's would.
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(dialog.focusWidget(), &f1);
            w->setEnabled(enabled);
            ASSERT_EQ(opened_.size(), 1u) << page << " control " << id;
            EXPECT_EQ(opened_[0], want) << page << " control " << id;
        }
        // Without a control in focus, F1 opens the page's top.
        opened_.clear();
        if (QWidget* focus = dialog.focusWidget()) focus->clearFocus();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &f1);
        if (dialog.focusWidget() == nullptr) {
            ASSERT_EQ(opened_.size(), 1u) << page;
            EXPECT_EQ(opened_[0], url(page, 0));
            EXPECT_TRUE(anchor_exists(opened_[0])) << opened_[0];
        }
    }

    // True when the contents page links every other page of the folder.
    bool contents_link_every_page() const {
        QFile f(QString::fromStdString(folder_ + "/index.html"));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray contents = f.readAll();
        bool all = true;
        for (const QString& name : QDir(QString::fromStdString(folder_)).entryList({"*.html"}))
            if (name != "index.html" && !contents.contains("href=\"" + name.toUtf8() + "\"")) {
                ADD_FAILURE() << name.toStdString() << " is not in the contents";
                all = false;
            }
        return all;
    }

private:
    static std::string caption(QWidget* w) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
        for (QLabel* l : w->window()->findChildren<QLabel*>())
            if (l->buddy() == w) return "label: " + l->text().toStdString();
        return w->metaObject()->className();
    }

    std::string folder_, saved_folder_;
    win::HelpOpener saved_;
    std::vector<std::string> opened_;
};

}  // namespace vireosp
