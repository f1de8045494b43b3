/*
 * Passes dialog requests to one shared runner set through SetDialogRunner; while that is empty,
 * RunDialog returns false.
 */
#include "DeformDialog.h"

namespace deform {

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
    return Runner() ? Runner()(request) : false;
}

}  // namespace deform
