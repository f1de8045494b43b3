/*
 * Edits the file extensions kept in the program settings, and builds the option sheet that holds
 * this page beside three others. The kFields table drives the page: the constructor makes one edit
 * box per entry, and eventFilter() and apply() find the setting for a box by its index. Pages
 * report edits through changed, which enables the sheet's Apply button; Apply and OK then store
 * the pages in a fixed order.
 */
#include "vireosp/ui/ExtensionsPage.h"

#include <algorithm>

#include <QDialog>

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "vireosp/dialogs/AboutPage.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/RunState.h"
#include "vireosp/ui/OptionPages.h"
#include "win/Modal.h"

namespace vireosp {

namespace {

struct field {
    int id;
    const char* label;
    // Pointer to the member that holds the extension, so one loop can read and write any of them.
    std::string program_settings::*value;
    // Whether leaving the box can emit changed. Boxes without it are still stored by apply().
    bool notifies;
};

// Entry i belongs to boxes_[i]. The order here is also the order of the rows on the page.
const field kFields[] = {
    {1056, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "Encoder &control list:"),
     &program_settings::eclext, true},
    {1201, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "MPEG-2 Video &elementary stream:"),
     &program_settings::video2ext, true},
    {1202, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "MPEG-1 Video e&lementary stream:"),
     &program_settings::video1ext, true},
    {1200, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "MPEG-2 &Program stream:"),
     &program_settings::programext, true},
    {1058, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "MPEG-1 &System stream:"),
     &program_settings::systemext, true},
    {1057, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "MPEG-1 &Audio elementary stream:"),
     &program_settings::audioext, true},
    {1019, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "&Video CD"), &program_settings::vcdext,
     false},
    {1020, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "S&uper Video CD"),
     &program_settings::svcdext, false},
    {1059, QT_TRANSLATE_NOOP("vireosp::ExtensionsPage", "Video &information file:"),
     &program_settings::vinfoext, true},
};

}  // namespace

ExtensionsPage::ExtensionsPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Extensions"));
    auto* group = new QGroupBox(tr("Extensions for output files"), this);
    auto* form = new QFormLayout(group);
    for (const field& f : kFields) {
        auto* e = new QLineEdit(QString::fromStdString(settings().*f.value), group);
        e->setObjectName(QString::number(f.id));
        // Cuts a longer stored value too, so the box may show less than the settings hold.
        e->setMaxLength(7);
        if (f.notifies) e->installEventFilter(this);
        form->addRow(tr(f.label), e);
        boxes_.push_back({f.id, e});
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
}

// Looks a box up by the id from kFields; an unknown id gives nullptr.
QLineEdit* ExtensionsPage::edit(int id) const {
    for (const box& b : boxes_)
        if (b.id == id) return b.edit;
    return nullptr;
}

// Compares on leaving a box, not on typing: a text changed and put back before the focus moves
// emits nothing.
bool ExtensionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < boxes_.size(); ++i)
            if (boxes_[i].edit == watched &&
                boxes_[i].edit->text().toStdString() != settings().*kFields[i].value)
                emit changed();
    }
    // The event is passed on, since the edit box needs its own focus handling.
    return QWidget::eventFilter(watched, event);
}

bool ExtensionsPage::apply(bool tell) {
    // Starts from a copy of the current settings, so values that have no box here are written back
    // unchanged.
    program_settings values = settings();
    for (size_t i = 0; i < boxes_.size(); ++i)
        values.*kFields[i].value = boxes_[i].edit->text().left(7).toStdString();
    return write_extension_settings(values, tell);
}

void show_option_sheet(QWidget* parent, int page) {
    // Lives on the stack and owns the pages and buttons as child widgets, so they are destroyed
    // with it on return.
    QDialog sheet(parent);
    sheet.setWindowTitle(QString::fromStdString(program_title()));
    auto* tabs = new QTabWidget(&sheet);
    auto* output = new OutputPage(tabs);
    auto* extensions = new ExtensionsPage(tabs);
    auto* misc = new MiscPage(tabs);
    tabs->addTab(output, OutputPage::tr("Output"));
    tabs->addTab(extensions, ExtensionsPage::tr("Extensions"));
    tabs->addTab(misc, MiscPage::tr("Misc"));
    const core_version core = core_version_texts();
    tabs->addTab(new AboutPage(core.version, core.date, core.time, tabs), AboutPage::tr("About"));
    // The index follows the addTab() order: 0 is Output, 3 is About. A page of 7 opens About, and
    // -1 opens Output.
    tabs->setCurrentIndex(std::clamp(page, 0, 3));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::Apply | QDialogButtonBox::Help,
                                         &sheet);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &sheet, open_help_contents);
    watch_help(&sheet, "options");
    QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    auto enable = [apply] { apply->setEnabled(true); };
    QObject::connect(output, &OutputPage::changed, apply, enable);
    QObject::connect(extensions, &ExtensionsPage::changed, apply, enable);
    QObject::connect(misc, &MiscPage::changed, apply, enable);
    // Every page takes its values; a store that cannot be written is said once, not by each.
    auto apply_all = [output, extensions, misc] {
        const bool stored = output->apply();
        // extensions->apply() must stand left of &&, or a failed output page would keep it from
        // running. If output fails, stored is false: extensions is told to keep quiet, and misc
        // gets false as well.
        misc->apply(extensions->apply(stored) && stored);
    };
    QObject::connect(apply, &QPushButton::clicked, &sheet, [apply_all, apply] {
        apply_all();
        apply->setEnabled(false);
    });
    // OK stores the pages even while Apply is disabled, which also covers edits that emitted no
    // signal.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, [&sheet, apply_all] {
        apply_all();
        sheet.accept();
    });
    // Cancel drops only what is still in the boxes; values stored by an earlier Apply stay.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    win::RunModal(sheet);
}

}  // namespace vireosp
