// What the user sees while a crashed run's copy is taken up, which takes
// seconds for a large scene: a box saying which step runs, and the busy
// pointer. Nothing is shown without a windowing application.
#pragma once

#include <QPointer>

#include <memory>
#include <string>

class QProgressDialog;

namespace documents {

struct BusyPointer;

class RecoveryProgress {
public:
    explicit RecoveryProgress(int steps);
    ~RecoveryProgress();
    RecoveryProgress(const RecoveryProgress&) = delete;
    RecoveryProgress& operator=(const RecoveryProgress&) = delete;

    // The step about to run, shown before it runs.
    void Step(const std::string& what);

private:
    std::unique_ptr<BusyPointer> pointer_;
    QPointer<QProgressDialog> box_;
    int done_ = 0;
};

}  // namespace documents
