/*
 * Shows the progress of one encode run and passes the user's wish to stop back to it.
 * encode_in_dialog() hands encode_dialog_run() two sets of callbacks: one reports on the
 * uncompressed audio file through a small bar dialog, the other receives the EncodeRun and puts an
 * EncodeDialog on it. That dialog keeps no progress of its own: on the run's refreshed signal it
 * copies the texts and bar values from run_.shown(). Cancel, Escape and the close box merely
 * request a stop, and the windows go away when encode_in_dialog() drops them.
 */
#include "vireosp/ui/EncodeDialog.h"
#include "vireosp/dialogs/Help.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "com/MessageText.h"
#include "vireosp/model/PcmWriter.h"

namespace vireosp {

namespace {
// The index is the grid row and must match the order of v in refresh(). The macro only marks a
// text for translation; the constructor's tr() looks it up.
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

namespace {

// Dialog 111 "Outputting" while an uncompressed audio file is written: the
// file, a bar and Cancel, which (like Escape and the close box) asks the
// writer to stop.
class OutputtingDialog : public QDialog {
public:
    OutputtingDialog(const QString& file, int range, QWidget* owner) : QDialog(owner) {
        setWindowTitle(EncodeDialog::tr("Outputting"));
        setWindowModality(Qt::ApplicationModal);
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel(EncodeDialog::tr("Saving:"), this), 0, 0);
        auto* name = new QLabel(file, this);
        name->setObjectName("1076");
        grid->addWidget(name, 0, 1);
        bar_ = new QProgressBar(this);
        bar_->setObjectName("1082");
        // A range of 0 turns the bar into Qt's busy indicator, and set_position() then passes 0.
        bar_->setRange(0, range);
        grid->addWidget(bar_, 1, 0, 1, 2);
        auto* cancel = new QPushButton(EncodeDialog::tr("Cancel"), this);
        cancel->setObjectName("2");
        grid->addWidget(cancel, 2, 1, Qt::AlignRight);
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    }
    void set_position(uint32_t position) {
        // QProgressBar ignores a value outside its range, so an overshoot is cut to the end: with
        // a range of 100, position 130 shows as 100.
        bar_->setValue(int(std::min<uint32_t>(position, uint32_t(bar_->maximum()))));
    }
    bool cancelled() const { return cancelled_; }

protected:
    void closeEvent(QCloseEvent* e) override {
        cancelled_ = true;
        // The window must outlive the click, because the writer's step callback still uses it.
        e->ignore();
    }
    // Leaving out QDialog::reject() keeps the dialog visible until the writer has seen the flag.
    void reject() override { cancelled_ = true; }

private:
    QProgressBar* bar_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace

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
    // Stays off until refresh() finds that the run can be cancelled.
    cancel_->setEnabled(false);
    grid->addWidget(cancel_, 17, 1);
    connect(cancel_, &QPushButton::clicked, this, [this] { run_.cancel(); });
    connect(&run_, &EncodeRun::refreshed, this, &EncodeDialog::refresh);
    // Fills the labels at once, without waiting for the first signal.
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
    // Runs only on the change from disabled to enabled, so later refreshes don't pull the focus
    // back to Cancel.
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

// Escape arrives here; without the base call the dialog stays open while the run winds down.
void EncodeDialog::reject() {
    run_.cancel();
}

run_outcome encode_in_dialog(QWidget* owner, sources::job& j, bool* stopped) {
    // The owner may itself be a dialog, so the loop below climbs to the outermost window, whose
    // title will follow the run.
    QWidget* main = owner ? owner->window() : nullptr;
    while (main && main->parentWidget()) main = main->parentWidget()->window();
    const QString kept = main ? main->windowTitle() : QString();
    std::unique_ptr<OutputtingDialog> outputting;
    pcm_progress pcm;
    pcm.begin = [&](uint32_t range) {
        outputting = std::make_unique<OutputtingDialog>(
            QString::fromStdString(com::DisplayPath(j.audio_file)), int(range), owner);
        outputting->show();
    };
    pcm.step = [&](uint32_t position) {
        // Relies on begin having created the dialog first.
        outputting->set_position(position);
        // Delivers a waiting click on Cancel before the flag is read on the next line.
        QCoreApplication::processEvents();
        return outputting->cancelled();
    };
    std::unique_ptr<EncodeDialog> dialog;
    const run_outcome o = encode_dialog_run(
        j, stopped,
        [&](EncodeRun& run) {
            // The audio dialog goes before the encode dialog comes up, so the two modal windows
            // never overlap.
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
