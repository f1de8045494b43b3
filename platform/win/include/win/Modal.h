// Modal dialogs run through one hook, so that a test can drive a dialog and
// close it instead of entering its event loop.
#pragma once

#include <functional>

class QDialog;

namespace win {

// Runs the dialog modally and returns its result; an empty runner (the
// default) is QDialog::exec.
using ModalRunner = std::function<int(QDialog& dialog)>;
// Installs the runner and returns the one it replaces.
ModalRunner SetModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);

}  // namespace win
