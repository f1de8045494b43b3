// The editing viewport control as a widget: the hosted viewport's widget
// covers its whole surface; the container's size reaches the core.
#pragma once

#include "ZintraEditport/Editport.h"

#include <ZintraViewport/ViewportWidget.h>

#include <QWidget>

#include <memory>

namespace ZintraEditport {

class EditportWidget : public QWidget {
    Q_OBJECT
public:
    explicit EditportWidget(QWidget* parent = nullptr);
    ~EditportWidget() override;
    Editport& Core() { return *core_; }
    ZintraViewport::ViewportWidget& ViewportView() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ZintraViewport::ViewportWidget* view_;
    std::unique_ptr<Editport> core_;
};

}  // namespace ZintraEditport
