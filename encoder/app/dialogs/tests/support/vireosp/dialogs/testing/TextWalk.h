// Finds the texts of a window that a Japanese user would still read in English: every caption,
// label, button, group, list item, column header, tab, menu entry and tip of the window and its
// children is looked at while the Japanese translator is installed. A text counts as English
// when it holds a word (two or more ASCII letters, one of them lower case) that no translation
// of the tables uses itself (as "Hz" or "QuickTime" are).
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "win/Language.h"

namespace vireosp::test {

class text_walk {
public:
    explicit text_walk(std::initializer_list<win::TextTable> tables) {
        for (const win::TextTable& t : tables)
            for (const win::TextPair& p : t)
                for (const QString& w : words(QString::fromUtf8(p.translated))) kept_.insert(w);
    }

    // The English texts of `window`, each as "<name>: <text>"; texts that contain one of
    // `alike` (file names, the product's name and copyright, which no language changes) are
    // left out.
    std::vector<std::string> english(QWidget& window, const std::string& name,
                                     const QStringList& alike = {}) const {
        std::vector<std::string> found;
        auto look = [&](const QString& text) {
            if (text.isEmpty()) return;
            for (const QString& a : alike)
                if (text.contains(a)) return;
            for (const QString& w : words(text))
                if (!kept_.count(w)) {
                    found.push_back(name + ": " + text.toStdString());
                    return;
                }
        };
        look(window.windowTitle());
        look(window.toolTip());
        for (QWidget* w : window.findChildren<QWidget*>()) {
            look(w->toolTip());
            if (auto* l = qobject_cast<QLabel*>(w)) look(l->text());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) look(b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) look(g->title());
            if (auto* c = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i) look(c->itemText(i));
            if (auto* t = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < t->count(); ++i) look(t->tabText(i));
            if (auto* t = qobject_cast<QTreeWidget*>(w))
                for (int i = 0; i < t->columnCount(); ++i) look(t->headerItem()->text(i));
            if (auto* t = qobject_cast<QTableWidget*>(w))
                for (int i = 0; i < t->columnCount(); ++i)
                    if (QTableWidgetItem* h = t->horizontalHeaderItem(i)) look(h->text());
        }
        for (QAction* a : window.findChildren<QAction*>()) look(a->text());
        return found;
    }

private:
    static QStringList words(const QString& text) {
        static const QRegularExpression word("[A-Za-z]{2,}");
        QStringList out;
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            if (w != w.toUpper()) out << w;
        }
        return out;
    }
    std::set<QString> kept_;
};

}  // namespace vireosp::test
