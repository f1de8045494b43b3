#include "ZintraEditport/EditportWidget.h"

#include <QResizeEvent>

namespace ZintraEditport {

EditportWidget::EditportWidget(QWidget* parent)
    : QWidget(parent), view_(new ZintraViewport::ViewportWidget(this)) {
    core_ = std::make_unique<Editport>(&view_->Core());
    core_->SetWidget(this);
    view_->setGeometry(0, 0, width(), height());
    core_->SetClientSize(width(), height());
}

// The core goes before the hosted viewport's widget, which owns the viewport.
EditportWidget::~EditportWidget() {
    core_.reset();
}

void EditportWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(0, 0, width(), height());
    core_->SetClientSize(width(), height());
    core_->Resize();
}

}  // namespace ZintraEditport
