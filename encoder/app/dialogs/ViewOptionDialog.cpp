/*
 * Shows three program settings, the way chapters are specified and two viewer switches, and stores
 * them on OK. Each click compares all the buttons with the current settings, and OK is enabled
 * only while one differs. accept() puts the changed ones into the shared settings and into the
 * product's registry key.
 */
#include "vireosp/dialogs/ViewOptionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/model/Settings.h"

namespace vireosp {

ViewOptionDialog::ViewOptionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Option"));
    watch_help(this, "view-option");
    auto* layout = new QVBoxLayout(this);
    auto* chapters = new QGroupBox(tr("Chapter setting"), this);
    auto* cl = new QVBoxLayout(chapters);
    by_frame_ = make_control<QRadioButton>(chapters, 1388, tr("Specify chapter by &frame"));
    by_timecode_ = make_control<QRadioButton>(chapters, 1389, tr("Specify chapter by &Timecode"));
    cl->addWidget(by_frame_);
    cl->addWidget(by_timecode_);
    auto* viewer = new QGroupBox(tr("Viewer"), this);
    auto* vl = new QVBoxLayout(viewer);
    tv_ = make_control<QCheckBox>(viewer, 1390, tr("Display on &TV if possible"));
    movie_ = make_control<QCheckBox>(viewer, 1391, tr("Enable &movie play if possible"));
    vl->addWidget(tv_);
    vl->addWidget(movie_);
    layout->addWidget(chapters);
    layout->addWidget(viewer);
    layout->addWidget(make_ok_cancel(this, &ok_));

    const program_settings& s = settings();
    (s.chaptc ? by_timecode_ : by_frame_)->setChecked(true);
    tv_->setChecked(s.viewtv);
    movie_->setChecked(s.viewds);
    ok_->setEnabled(false);
    // clicked does not fire for the setChecked() calls above, so the comparison starts with the
    // user's first click.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{by_frame_, by_timecode_, tv_, movie_})
        connect(b, &QAbstractButton::clicked, this, &ViewOptionDialog::compare);
}

void ViewOptionDialog::compare() {
    const program_settings& s = settings();
    // Settings are integers, and any value but 0 counts as on.
    ok_->setEnabled(by_timecode_->isChecked() != bool(s.chaptc) ||
                    tv_->isChecked() != bool(s.viewtv) || movie_->isChecked() != bool(s.viewds));
}

void ViewOptionDialog::accept() {
    program_settings& s = settings();
    const std::pair<const char*, std::pair<int32_t*, bool>> values[] = {
        {"chaptc", {&s.chaptc, by_timecode_->isChecked()}},
        {"viewtv", {&s.viewtv, tv_->isChecked()}},
        {"viewds", {&s.viewds, movie_->isChecked()}}};
    // Opened once for all values. If that fails, the settings in memory still change.
    win::RegKey key;
    const bool open = open_product_key(key, true) == win::RegResult::Success;
    for (const auto& [name, value] : values) {
        // The pair is copied, but its pointer leads to the setting itself, so the assignment below
        // reaches it.
        auto [flag, on] = value;
        // Skipping equal values saves a registry write and keeps a nonzero number other than 1 as
        // it is.
        if (bool(*flag) == on) continue;
        *flag = on ? 1 : 0;
        // Write failures are not reported: the choice holds for this run.
        if (open) key.SetDWord(name, uint32_t(*flag));
    }
    done(1);
}

}  // namespace vireosp
