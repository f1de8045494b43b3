/*
 * Two pages of the option sheet, for the output folder and for decoding and writing. Each page
 * fills its controls from the program settings when it is built and emits changed() when the user
 * alters something. The settings stay as they are until apply() runs, which updates the running
 * values first and then the store. apply() returns false when the store refuses, and its tell
 * argument decides whether a message box says so.
 */
#include "vireosp/ui/OptionPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "vireo/fexp/FileWriter.h"
#include "vireo/sources/MediaSource.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "vireosp/run/RunState.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// Builds a widget and makes the number its object name, so that findChild can reach it by that
// number.
template <class W, class... A>
W* with_id(int id, A&&... args) {
    W* w = new W(std::forward<A>(args)...);
    w->setObjectName(QString::number(id));
    return w;
}

// Turns a store result into a bool. The call's name goes in front of the reason in the box.
bool report(const char* call, win::RegResult r, bool tell) {
    if (r == win::RegResult::Success) return true;
    if (tell) win::MsgBox(std::string(call) + " : " + store_result_text(r), win::vbExclamation);
    return false;
}

}  // namespace

OutputPage::OutputPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Output"));
    auto* group = new QGroupBox(tr("Output folder for encoded data"), this);
    auto* box = new QVBoxLayout(group);
    same_ = with_id<QRadioButton>(1044, tr("&Same folder as input file"), group);
    current_ = with_id<QRadioButton>(1045, tr("&Current folder"), group);
    below_ = with_id<QRadioButton>(1046, tr("Folder specified &below"), group);
    folder_ = with_id<QLineEdit>(1047, group);
    folder_->setMaxLength(250);
    browse_ = with_id<QPushButton>(1048, "...", group);
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse_);
    for (QRadioButton* r : {same_, current_, below_}) box->addWidget(r);
    box->addLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    // Choice 2 is the named folder, 1 the current folder, and any other value falls to the input
    // file's folder.
    const program_settings& s = settings();
    (s.output_choice == 2 ? below_ : s.output_choice == 1 ? current_ : same_)->setChecked(true);
    // The text is set before textChanged is connected, so filling the page does not report a
    // change.
    if (s.output_choice == 2) folder_->setText(QString::fromStdString(s.output_folder));
    folder_->setEnabled(s.output_choice == 2);
    browse_->setEnabled(s.output_choice == 2);
    // clicked comes from the user and not from setChecked, so the selection above emits nothing.
    // The folder field and its button follow the third choice.
    for (QRadioButton* r : {same_, current_, below_})
        connect(r, &QRadioButton::clicked, this, [this, r] {
            folder_->setEnabled(r == below_);
            browse_->setEnabled(r == below_);
            emit changed();
        });
    // Typing that ends at the stored folder again does not emit changed() for that last step.
    connect(folder_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.toStdString() != settings().output_folder) emit changed();
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const std::string chosen =
            win::ShowFolder(tr_text("Specify output folder."), folder_->text().toStdString());
        // Setting the text fires textChanged, which reports the change. The cut to 250 matches the
        // field's maximum length.
        if (!chosen.empty()) folder_->setText(QString::fromStdString(chosen).left(250));
    });
}

// The running settings are already changed when the store fails, so false means not stored rather
// than not applied.
bool OutputPage::apply(bool tell) {
    program_settings& s = settings();
    const std::string folder = folder_->text().toStdString();
    // An empty named folder stands for the current folder.
    s.output_choice = same_->isChecked() ? 0 : current_->isChecked() || folder.empty() ? 1 : 2;
    s.output_folder = s.output_choice == 2 ? folder : std::string();
    win::RegKey key;
    if (!report("RegCreateKeyEx", open_product_key(key, true), tell)) return false;
    // One value name carries two types: the folder's text for choice 2, the number 0 or 1
    // otherwise. A reader has to try both.
    return report("RegSetValueEx",
                  s.output_choice == 2 ? key.SetString("output", s.output_folder)
                                       : key.SetDWord("output", uint32_t(s.output_choice)),
                  tell);
}

// Hands out a reference to one shared function, so a caller can put another in its place. The
// default removes the old writers before it chooses the set that the new ones come from.
std::function<void(bool)>& MiscPage::recreate_writers() {
    static std::function<void(bool)> recreate = [](bool overlapped) {
        delete_writers();
        fexp::choose_writer_set(overlapped);
        create_writers();
    };
    return recreate;
}

MiscPage::MiscPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Misc"));
    auto* layout = new QVBoxLayout(this);
    // Adding a box to the group's layout also makes the group its parent, in place of the page it
    // was created with.
    auto group = [&](const QString& title, std::initializer_list<QCheckBox*> boxes) {
        auto* g = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(g);
        for (QCheckBox* b : boxes) l->addWidget(b);
        layout->addWidget(g);
    };
    yuy2_ = with_id<QCheckBox>(1203, tr("Try decoding in &YUY2 format."), this);
    rgb_ = with_id<QCheckBox>(1204, tr("Try decoding in 32-bit &RGB format."), this);
    next_time_ = with_id<QCheckBox>(1367, tr("Use &GetMovieNextInterestingTime function"), this);
    overlapped_ = with_id<QCheckBox>(1208, tr("Use &Overlapped Output"), this);
    group(tr("AVI file decoding"), {yuy2_, rgb_});
    group(tr("QuickTime file reading"), {next_time_});
    group(tr("Overlapped Output"), {overlapped_});
    layout->addStretch();

    const program_settings& s = settings();
    // Bit 0 stands for YUY2 and bit 1 for RGB, so 3 ticks both boxes.
    yuy2_->setChecked(s.avidecfmt & 1);
    rgb_->setChecked(s.avidecfmt & 2);
    next_time_->setChecked(s.qtreadmethod & 0xff);
    overlapped_->setChecked(s.overlapped != 0);
    overlapped_->setEnabled(s.nt);
    for (QCheckBox* b : {yuy2_, rgb_, overlapped_, next_time_})
        connect(b, &QCheckBox::clicked, this, &MiscPage::changed);
}

bool MiscPage::apply(bool tell) {
    program_settings& s = settings();
    // The writers are recreated just when the choice differs from the running one; applying other
    // options leaves them alone.
    if (overlapped_->isChecked() != (s.overlapped != 0)) {
        // The running choice only: the stored "overlapped" value stays as it is.
        s.overlapped = overlapped_->isChecked() ? 1 : 0;
        recreate_writers()(s.nt && s.overlapped != 0);
    }
    // The bits above the lowest two are kept. With a value of 6, YUY2 ticked and RGB not, 6
    // becomes 4 and then 5.
    s.avidecfmt = (s.avidecfmt & ~3) | (yuy2_->isChecked() ? 1 : 0) | (rgb_->isChecked() ? 2 : 0);
    s.qtreadmethod = next_time_->isChecked() ? 1 : 0;
    // The reading code has its own copy of these two settings, which must follow for the change to
    // work without a restart.
    sources::app_settings().avidecfmt = s.avidecfmt;
    sources::app_settings().qtreadmethod = s.qtreadmethod;
    win::RegKey key;
    if (!report("RegCreateKeyEx", open_product_key(key, true), tell)) return false;
    const bool a =
        report("RegSetValueEx", key.SetDWord("avidecfmt", uint32_t(s.avidecfmt) & 0xff), tell);
    // Both values are tried even if the first fails, but a second box is held back when the first
    // failure was already told.
    const bool b =
        report("RegSetValueEx", key.SetDWord("qtreadmethod", uint32_t(s.qtreadmethod)), tell && a);
    return a && b;
}

}  // namespace vireosp
