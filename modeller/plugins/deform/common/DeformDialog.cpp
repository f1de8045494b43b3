#include "plugdeform/DeformDialog.h"

#include "plugdeform/DeformWindow.h"

#include <QApplication>

namespace plugdeform {

namespace {
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}
}  // namespace

void SetDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

bool RunDialog(DialogRequest& request) {
    if (Runner()) return Runner()(request);
    // Without a widget application there is no one to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    return RunDeformDialog(request);
}

}  // namespace plugdeform
