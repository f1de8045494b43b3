#include "plugframe/LongRun.h"

#include <com/Error.h>
#include <dialogs/frmProgress.h>
#include <util/modProgress.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QProgressBar>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace plugframe {

namespace {

std::optional<uint64_t>& FixedMemory() {
    static std::optional<uint64_t> bytes;
    return bytes;
}

constexpr uint64_t kUnknownMemory = uint64_t(4) << 30;
constexpr int kBarSteps = 1000;
constexpr int64_t kQuietMs = 500;

int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

uint64_t AvailableMemory() {
    if (FixedMemory()) return *FixedMemory();
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        uint64_t kb = 0;
        if (fields >> name >> kb && name == "MemAvailable:") return kb * 1024;
    }
    return kUnknownMemory;
}

void SetAvailableMemory(std::optional<uint64_t> bytes) {
    FixedMemory() = bytes;
}

ProgressRun::ProgressRun(const std::string& caption, int64_t total)
    : window_(std::make_unique<dialogs::frmProgress>()),
      total_(std::max<int64_t>(total, 1)),
      startedMs_(NowMs()) {
    window_->setWindowTitle(QString::fromStdString(caption));
    // Input goes to the window alone: the run holds the program's thread.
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
    const int64_t at = std::clamp<int64_t>(done, 0, total_) * kBarSteps / total_;
    window_->prgProgress->setValue(int(at));
    // Until it shows, nothing the user does is taken.
    QCoreApplication::processEvents(window_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    if (!modProgress::blnProgressActive) com::Raise(kInterrupted, "", "User interrupt occurred");
}

}  // namespace plugframe
