#include "zui/Modal.h"

#include <QDialog>
#include <QRect>

namespace zui {

namespace {
ModalRunner& RunnerSlot() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(RunnerSlot());
    RunnerSlot() = std::move(runner);
    return previous;
}

QRect TwipsRect(int x, int y, int width, int height) {
    return QRect(TwipsToPixels(x), TwipsToPixels(y), TwipsToPixels(width), TwipsToPixels(height));
}

void MakeFixedDialog(QDialog& dialog, const char* caption, int widthTwips, int heightTwips) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

int RunModal(QDialog& dialog) {
    if (auto& runner = RunnerSlot()) return runner(dialog);
    return dialog.exec();
}

}  // namespace zui
