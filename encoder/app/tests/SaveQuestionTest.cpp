// The save dialog behind the save question, in the program's own dialogs: on every road that
// asks (New, Open project, Exit) it asks before it replaces an existing list. No there goes back
// to the dialog, whose Cancel asks the question again, and the list on disk stays whole; Yes
// replaces it, and only then does the command go on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/MainWindow.h"
#include "win/QtPromptService.h"

namespace vireosp {
namespace {

// Answers the modal windows as they come, one step each, and keeps each box's text.
class ModalSteps : public QObject {
public:
    using step = std::function<void(QWidget*)>;
    explicit ModalSteps(std::vector<step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, &ModalSteps::poll);
        timer_.start(5);
    }
    size_t left() const { return steps_.size() - next_; }
    QStringList texts;

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w == done_) return;
        // A window answered before is active again for a moment once a box it asked closes,
        // also where it goes on closing: it asks again only where it stays.
        if (answered_.contains(w)) {
            if (again_ != w) {
                again_ = w;
                since_.start();
                return;
            }
            if (since_.elapsed() < 200) return;
        }
        again_ = nullptr;
        answered_.insert(w);
        if (next_ == steps_.size()) {
            ADD_FAILURE() << "one window more: " << w->windowTitle().toStdString();
            w->close();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) texts << box->text();
        done_ = w;
        // Later, so that a window the step opens (and runs) finds this timer free to see it.
        QTimer::singleShot(0, w, [w, step = steps_[next_++]] { step(w); });
    }
    std::vector<step> steps_;
    size_t next_ = 0;
    QPointer<QWidget> done_;
    QSet<QWidget*> answered_;
    QPointer<QWidget> again_;
    QElapsedTimer since_;
    QTimer timer_;
};

ModalSteps::step press(QMessageBox::StandardButton which) {
    return [which](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || box->button(which) == nullptr) {
            ADD_FAILURE() << "no box with that button: " << w->windowTitle().toStdString();
            return w->close(), void();
        }
        box->button(which)->click();
    };
}
// A name typed into the file dialog and accepted, or the dialog cancelled (an empty path).
ModalSteps::step file_dialog(const std::string& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (d == nullptr) {
            ADD_FAILURE() << "no file dialog: " << w->windowTitle().toStdString();
            return w->close(), void();
        }
        if (path.empty()) return d->reject();
        // Typed into its name field, as the user does.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) {
            ADD_FAILURE() << "no name field";
            return d->reject();
        }
        name->setText(QString::fromStdString(path));
        static_cast<QDialog*>(d)->accept();  // the dialog's own accept asks first
    };
}

struct SaveQuestion : test::DialogFixture {
    std::shared_ptr<win::QtPromptService> dialogs = std::make_shared<win::QtPromptService>();
    win::ScopedPromptService real{dialogs};
    std::string existing = box.file("three.ecl");
    std::string before;

    SaveQuestion() {
        JobList three;
        for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
            EXPECT_FALSE(test::make_avi(box, name, 176, 144, "25", 0.2, 0).empty());
            size_t at = three.size();
            EXPECT_TRUE(three.add_file(box.file(name), at, false));
        }
        EXPECT_TRUE(three.write_control_list(existing));
        before = test::read_all(existing);
    }
};

TEST_F(SaveQuestion, TheSaveDialogAsksBeforeReplacingAListOnEveryRoad) {
    enum class road { new_list, open_project, exit };
    const struct {
        const char* name;
        road way;
    } roads[] = {
        {"New", road::new_list}, {"Open project", road::open_project}, {"Exit", road::exit}};
    const QString question = "Save changes to 'noname' ?";
    for (const auto& r : roads)
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (replace ? ", Yes to replace" : ", No to replace"));
            std::filesystem::remove(existing);
            sources::test::write_file(existing, sources::test::Bytes(before.begin(), before.end()));
            JobList list;
            size_t at = 0;
            ASSERT_TRUE(list.add_file(box.file("a.avi"), at, false));
            list.set_modified(true);
            MainWindow w(list);
            w.show();
            using B = QMessageBox;
            std::vector<ModalSteps::step> steps = {press(B::Yes), file_dialog(existing)};
            if (replace) {
                steps.push_back(press(B::Yes));
            } else {
                // No goes back to the dialog; its Cancel asks again, and No goes on unsaved.
                steps.insert(steps.end(), {press(B::No), file_dialog(""), press(B::No)});
            }
            if (r.way == road::open_project) steps.push_back(file_dialog(""));
            ModalSteps answers(steps);
            bool closed = false;
            if (r.way == road::exit) {
                closed = w.close();
            } else {
                const QString text = r.way == road::new_list ? "&New...\tCtrl+N" : "&Project...";
                QAction* command = nullptr;
                for (QAction* a : w.findChildren<QAction*>())
                    if (a->text() == text) command = a;
                ASSERT_NE(command, nullptr);
                command->trigger();
            }
            EXPECT_EQ(answers.left(), 0u);
            ASSERT_GE(answers.texts.size(), 2);
            EXPECT_EQ(answers.texts[0], question);
            EXPECT_TRUE(answers.texts[1].contains("already exists"))
                << answers.texts[1].toStdString();
            if (!replace) {
                EXPECT_EQ(answers.texts.size(), 3);
                EXPECT_EQ(answers.texts.value(2), question);
            }
            const std::string now = test::read_all(existing);
            if (replace)
                EXPECT_NE(now.find("\njobs 1\n"), std::string::npos) << now;
            else
                EXPECT_EQ(now, before);
            // The command went on: New empties the list, a cancelled Open keeps it, Exit closes.
            switch (r.way) {
                case road::new_list:
                    EXPECT_EQ(list.size(), 0u);
                    EXPECT_FALSE(list.modified());
                    break;
                case road::open_project:
                    EXPECT_EQ(list.size(), 1u);
                    EXPECT_EQ(list.modified(), !replace);
                    EXPECT_EQ(list.file_name(), replace ? existing : "");
                    break;
                case road::exit:
                    EXPECT_TRUE(closed);
                    break;
            }
        }
}

}  // namespace
}  // namespace vireosp
