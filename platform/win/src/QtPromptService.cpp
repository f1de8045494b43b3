#include "win/QtPromptService.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace win {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QMessageBox::StandardButton ToQt(int32_t answer) {
    switch (answer) {
        case vbOK:
            return QMessageBox::Ok;
        case vbCancel:
            return QMessageBox::Cancel;
        case vbAbort:
            return QMessageBox::Abort;
        case vbRetry:
            return QMessageBox::Retry;
        case vbIgnore:
            return QMessageBox::Ignore;
        case vbYes:
            return QMessageBox::Yes;
        default:
            return QMessageBox::No;
    }
}

QMessageBox::Icon IconOf(int32_t style) {
    switch (style & 0x70) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// "Text (*.txt)|*.txt;*.text" to Qt's "Text (*.txt) (*.txt *.text)" list.
QStringList QtFilters(const std::string& filter) {
    QStringList out;
    for (const FileFilter& f : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const auto& p : f.patterns) patterns << Q(p);
        out << Q(f.description) + " (" + patterns.join(' ') + ")";
    }
    return out;
}

// The text with a break allowed every 40 characters of a run without a
// space, so that a long name wraps in its box instead of widening it.
QString Breakable(const QString& text) {
    QString out;
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > 40 && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// The first part of the path longer than a name may be on this system
// (NAME_MAX bytes), or empty.
QString TooLongPart(const QString& path) {
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        if (QFile::encodeName(part).size() > 255) return part;
    return {};
}

std::string RunFileDialog(QWidget* parent, const FileDialogRequest& r, bool save,
                          int32_t* chosenFilter = nullptr) {
    QFileDialog dialog(parent, Q(r.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool createPrompt = !save && (r.flags & cdlOFNCreatePrompt);
    dialog.setFileMode(save || createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !(r.flags & cdlOFNOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = QtFilters(r.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!r.defaultExt.empty()) dialog.setDefaultSuffix(Q(r.defaultExt));
    if (!r.initialFolder.empty()) dialog.setDirectory(Q(r.initialFolder));
    if (!r.fileName.empty()) dialog.selectFile(Q(r.fileName));
    if (chosenFilter && !filters.isEmpty()) {
        // Another file type puts its extension on the name, when the name has one.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &r, filters, chosenFilter](const QString& filter) {
                const int i = int(filters.indexOf(filter));
                if (i < 0) return;
                *chosenFilter = i + 1;
                if (size_t(i) >= r.filterExtensions.size() || r.filterExtensions[size_t(i)].empty())
                    return;
                const QStringList chosen = dialog.selectedFiles();
                if (chosen.isEmpty()) return;
                const QString name = QFileInfo(chosen.front()).fileName();
                const int dot = int(name.lastIndexOf('.'));
                if (dot < 0) return;
                dialog.selectFile(name.left(dot + 1) + Q(r.filterExtensions[size_t(i)]));
            });
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString chosen = dialog.selectedFiles().front();
        // Said here, where the user can choose again, not as a bad path later.
        if (const QString part = TooLongPart(chosen); save && !part.isEmpty()) {
            QMessageBox tooLong(QMessageBox::Warning, dialog.windowTitle(),
                                Breakable("The name '" + part + "' is longer than 255 bytes."),
                                QMessageBox::Ok, &dialog);
            tooLong.exec();
            continue;
        }
        if (!createPrompt || QFileInfo::exists(chosen)) return chosen.toStdString();
        // A new name is taken once the user agrees to create the file.
        QMessageBox ask(
            QMessageBox::Question, dialog.windowTitle(),
            QFileInfo(chosen).fileName() + "\nThis file does not exist.\nDo you want to create it?",
            QMessageBox::Yes | QMessageBox::No, parent);
        ask.setDefaultButton(QMessageBox::Yes);
        if (ask.exec() == QMessageBox::Yes) return chosen.toStdString();
    }
}

// A box that stays on top takes the keyboard back when a window of another
// program takes it (the first start's Tip of the Day, which maps after the
// box): what shows above everything answers the keys. A few times only, so
// that two such boxes do not take it from each other for ever.
class KeepsTheKeyboard : public QObject {
public:
    explicit KeepsTheKeyboard(QWidget* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowDeactivate && retakes_ < kRetakes) {
            ++retakes_;
            QTimer::singleShot(0, this, [box = box_] {
                if (box && box->isVisible() && !QApplication::activeWindow()) {
                    box->raise();
                    box->activateWindow();
                }
            });
        }
        return false;
    }

private:
    static constexpr int kRetakes = 5;
    QPointer<QWidget> box_;
    int retakes_ = 0;
};

}  // namespace

int32_t QtPromptService::MsgBox(const std::string& prompt, int32_t style,
                                const std::string& title) {
    QMessageBox box(IconOf(style), Q(title), Q(prompt), QMessageBox::NoButton, parent_);
    std::vector<int32_t> answers = MsgBoxButtons(style);
    for (int32_t a : answers) box.addButton(ToQt(a));
    box.setDefaultButton(ToQt(MsgBoxDefaultAnswer(style)));
    // The close box answers Cancel where there is one, else the only button.
    int32_t escape = answers.size() == 1 ? answers.front() : 0;
    for (int32_t a : answers)
        if (a == vbCancel) escape = vbCancel;
    if (escape) box.setEscapeButton(ToQt(escape));
    // Above every other window, those that map after it included.
    if (style & vbSystemModal) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        new KeepsTheKeyboard(&box);
    }
    box.exec();
    for (int32_t a : answers)
        if (box.clickedButton() == box.button(ToQt(a))) return a;
    return escape ? escape : MsgBoxDefaultAnswer(style);
}

std::string QtPromptService::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    bool ok = false;
    QString text =
        QInputDialog::getText(parent_, Q(title), Q(prompt), QLineEdit::Normal, Q(defaultText), &ok);
    return ok ? text.toStdString() : std::string();
}

std::string QtPromptService::OpenFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, false);
}

std::string QtPromptService::SaveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, true);
}

std::optional<int32_t> QtPromptService::ChooseColor(int32_t initial, const std::string& title) {
    // VB colours are 0x00BBGGRR.
    QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    QColor chosen = QColorDialog::getColor(start, parent_, Q(title));
    if (!chosen.isValid()) return std::nullopt;
    return chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
}

std::string QtPromptService::SaveFileWithFilter(const FileDialogRequest& request,
                                                int32_t& filterIndex) {
    return RunFileDialog(parent_, request, true, &filterIndex);
}

std::string QtPromptService::ChooseFolder(const std::string& title, const std::string& initial) {
    return QFileDialog::getExistingDirectory(parent_, Q(title), Q(initial),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}

}  // namespace win
