// The display viewport control as a widget: it forwards resize, paint,
// mouse and key events to its core and shows the core's final picture.
#pragma once

#include "ZintraViewport/ViewportFwd.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace ZintraViewport {

class ViewportWidget : public QWidget {
    Q_OBJECT
public:
    explicit ViewportWidget(QWidget* parent = nullptr);
    ~ViewportWidget() override;
    Viewport& Core() { return *core_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ShowWindowState();
    // Draws a frame once no job holds the program's thread, unless one was
    // shown since the paint that held it back.
    void DrawHeldFrame();

    std::unique_ptr<Viewport> core_;
    bool inPaint_ = false;
    bool frameShown_ = false;  // the core asked for this repaint: no new frame
    bool pressed_ = false;
    QTimer heldFrame_;
    qint64 heldImage_ = 0;  // the picture shown when the frame was held back
};

}  // namespace ZintraViewport
