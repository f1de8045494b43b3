#include "timeline/DropChoiceMenu.h"

#include <QCursor>
#include <QMenu>

namespace timeline {

DropChoiceMenu::DropChoiceMenu(QWidget* window)
    : menu_(new QMenu("PopUp", window)),
      copy_(menu_->addAction("&Copy Selection")),
      move_(menu_->addAction("&Move Selection")) {
    menu_->setObjectName("mnuPopup");
    QObject::connect(copy_, &QAction::triggered, menu_, [this] { copying_ = true; });
    QObject::connect(move_, &QAction::triggered, menu_, [this] { copying_ = false; });
}

bool DropChoiceMenu::Ask(bool current) {
    copying_ = current;
    Show();
    return copying_;
}

void DropChoiceMenu::RegisterCommands(const program::CommandBind& bind) const {
    bind("Timeline.CopyToNewFrame", copy_, {});
    bind("Timeline.MoveToNewFrame", move_, {});
}

void DropChoiceMenu::Show() {
    menu_->exec(QCursor::pos());
}

}  // namespace timeline
