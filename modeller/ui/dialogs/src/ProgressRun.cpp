/*
 * Reports a long job's progress and turns a cancelled window into an error. The job calls Step
 * regularly; each call moves the bar, handles events and then checks the shared flag
 * modProgress::blnProgressActive. Runs must not overlap, because the end of one clears the flag
 * for the other.
 */
#include "dialogs/ProgressRun.h"

#include "dialogs/frmProgress.h"

#include <com/Error.h>
#include <util/modProgress.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QProgressBar>

#include <algorithm>

namespace dialogs {

namespace {

constexpr int kBarSteps = 1000;
constexpr int64_t kQuietMs = 500;

int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// A total below 1 counts as 1, so that Step never divides by zero.
ProgressRun::ProgressRun(const std::string& caption, int64_t total)
    : window_(std::make_unique<frmProgress>()),
      total_(std::max<int64_t>(total, 1)),
      startedMs_(NowMs()) {
    window_->setWindowTitle(QString::fromStdString(caption));
    // Input goes to the window alone: the job holds the program's thread.
    window_->setWindowModality(Qt::ApplicationModal);
    window_->prgProgress->setRange(0, kBarSteps);
    window_->prgProgress->setValue(0);
    modProgress::blnProgressActive = true;
}

ProgressRun::~ProgressRun() {
    window_->close();
    modProgress::blnProgressActive = false;
}

void ProgressRun::Step(int64_t done) {
    if (!window_->isVisible() && NowMs() - startedMs_ >= kQuietMs) window_->show();
    // Scales to the bar's 1000 steps: 250 of 2000 gives 125.
    const int64_t at = std::clamp<int64_t>(done, 0, total_) * kBarSteps / total_;
    window_->prgProgress->setValue(int(at));
    // Until it shows, nothing the user does is taken.
    QCoreApplication::processEvents(window_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    // Checked after the events, so a Cancel handled just now stops the job at once.
    if (!modProgress::blnProgressActive) com::Raise(kInterrupted, "", "User interrupt occurred");
}

}  // namespace dialogs
