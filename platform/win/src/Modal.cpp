/*
 * Runs a dialog through a replaceable runner, or through its own exec() when none is set.
 */
#include "win/Modal.h"

#include <QDialog>

namespace win {

namespace {
ModalRunner& RunnerSlot() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

// Returns the old runner, so a caller can restore it.
ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(RunnerSlot());
    RunnerSlot() = std::move(runner);
    return previous;
}

int RunModal(QDialog& dialog) {
    if (auto& runner = RunnerSlot()) return runner(dialog);
    return dialog.exec();
}

}  // namespace win
