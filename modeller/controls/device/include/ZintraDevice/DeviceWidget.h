// The device enumeration control as a widget: a fixed 30 x 30 face over its
// core.
#pragma once

#include "ZintraDevice/Device.h"

#include <QWidget>

namespace ZintraDevice {

class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceWidget(QWidget* parent = nullptr);
    Device& Core() { return core_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Device core_;
};

}  // namespace ZintraDevice
