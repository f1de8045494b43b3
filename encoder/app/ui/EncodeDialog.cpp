#include "vireosp/ui/EncodeDialog.h"
#include "vireosp/dialogs/Help.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

#include "vireosp/model/PcmWriter.h"

namespace vireosp {

namespace {
const char* const kCaptions[15] = {
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Saving"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Total frames"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Encoded frames"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Encoded fields"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "File size (KB)"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Elapsed"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Time left"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Quantizer scale I"),
    "P",
    "B",
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Bitrate (Mbps) Curr."),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Avg."),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Speed"),
    QT_TRANSLATE_NOOP("vireosp::EncodeDialog", "Pass"),
    "GOP"};
}

EncodeDialog::EncodeDialog(EncodeRun& run, QWidget* parent) : QDialog(parent), run_(run) {
    setWindowTitle(tr("Encoding"));
    watch_help(this, "encoding");
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 15; ++i) {
        grid->addWidget(new QLabel(tr(kCaptions[i]), this), i, 0);
        values_[i] = new QLabel(this);
        grid->addWidget(values_[i], i, 1);
    }
    pass_ = new QProgressBar(this);
    total_ = new QProgressBar(this);
    pass_->setRange(0, 100);
    total_->setRange(0, 100);
    grid->addWidget(pass_, 15, 0, 1, 2);
    grid->addWidget(total_, 16, 0, 1, 2);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("2");
    cancel_->setEnabled(false);
    grid->addWidget(cancel_, 17, 1);
    connect(cancel_, &QPushButton::clicked, this, [this] { run_.cancel(); });
    connect(&run_, &EncodeRun::refreshed, this, &EncodeDialog::refresh);
    refresh();
}

void EncodeDialog::refresh() {
    const EncodeRun::texts& t = run_.shown();
    const QString v[15] = {t.saving, t.total, t.frames, t.fields, t.size,  t.elapsed, t.left, t.q_i,
                           t.q_p,    t.q_b,   t.cur,    t.avg,    t.speed, t.pass,    t.gop};
    for (int i = 0; i < 15; ++i) values_[i]->setText(v[i]);
    pass_->setValue(t.pass_bar);
    total_->setValue(t.total_bar);
    if (!t.title.isEmpty()) setWindowTitle(t.title);
    if (run_.cancel_enabled() && !cancel_->isEnabled()) {
        cancel_->setEnabled(true);
        cancel_->setFocus();
    }
}

void EncodeDialog::closeEvent(QCloseEvent* e) {
    // The close box stops the run; its owner closes the dialog.
    run_.cancel();
    e->ignore();
}

void EncodeDialog::reject() {
    run_.cancel();
}

run_outcome encode_in_dialog(QWidget* owner, sources::job& j, bool* stopped) {
    QWidget* main = owner ? owner->window() : nullptr;
    while (main && main->parentWidget()) main = main->parentWidget()->window();
    const QString kept = main ? main->windowTitle() : QString();
    // Dialog 111 "Outputting" for an uncompressed audio file.
    std::unique_ptr<QProgressDialog> outputting;
    pcm_progress pcm;
    pcm.begin = [&](uint32_t range) {
        outputting = std::make_unique<QProgressDialog>(
            EncodeDialog::tr("Saving:"), EncodeDialog::tr("Cancel"), 0, int(range), owner);
        outputting->setWindowTitle(EncodeDialog::tr("Outputting"));
        outputting->setWindowModality(Qt::ApplicationModal);
        outputting->setMinimumDuration(0);
        outputting->show();
    };
    pcm.step = [&](uint32_t position) {
        outputting->setValue(int(std::min<uint32_t>(position, uint32_t(outputting->maximum()))));
        QCoreApplication::processEvents();
        return outputting->wasCanceled();
    };
    std::unique_ptr<EncodeDialog> dialog;
    const run_outcome o = encode_dialog_run(
        j, stopped,
        [&](EncodeRun& run) {
            outputting.reset();
            dialog = std::make_unique<EncodeDialog>(run, owner);
            // Nothing else of the program takes input while it runs: one run at a time.
            dialog->setWindowModality(Qt::ApplicationModal);
            if (main)
                QObject::connect(&run, &EncodeRun::refreshed, main, [&run, main] {
                    if (!run.shown().title.isEmpty()) main->setWindowTitle(run.shown().title);
                });
            dialog->show();
        },
        &pcm);
    // Only now, with the run's loop ended, may the other windows take input again: a click
    // that waited for the end of that loop's last round goes to no window.
    dialog.reset();
    if (main) main->setWindowTitle(kept);
    return o;
}

}  // namespace vireosp
