#include "ZintraViewport/ViewportWidget.h"

#include "ViewportInternal.h"
#include "ZintraViewport/frmVptAbout.h"

#include <util/modProgress.h>
#include <win/Modal.h>
#include <ztrcommon/KeyCodes.h>
#include <ztrcommon/Twips.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace ZintraViewport {

namespace {

int16_t ButtonOf(Qt::MouseButtons buttons) {
    int16_t b = 0;
    if (buttons & Qt::LeftButton) b |= ztrLeft;
    if (buttons & Qt::RightButton) b |= ztrRight;
    if (buttons & Qt::MiddleButton) b |= ztrCenter;
    return b;
}

float Twips(double pixels) {
    return float(pixels * ztrcommon::kTwips.twipsPerPixel);
}

// VB's pointer codes as Qt cursors; 99 the custom icon.
QCursor CursorOf(int32_t code, const QImage& icon) {
    switch (code) {
        case 2:
            return Qt::CrossCursor;
        case 3:
            return Qt::IBeamCursor;
        case 5:
        case 15:
            return Qt::SizeAllCursor;
        case 6:
            return Qt::SizeBDiagCursor;
        case 7:
            return Qt::SizeVerCursor;
        case 8:
            return Qt::SizeFDiagCursor;
        case 9:
            return Qt::SizeHorCursor;
        case 10:
            return Qt::UpArrowCursor;
        case 11:
            return Qt::WaitCursor;
        case 12:
            return Qt::ForbiddenCursor;
        case 13:
            return Qt::BusyCursor;
        case 14:
            return Qt::WhatsThisCursor;
        case 99:
            if (!icon.isNull()) return QCursor(QPixmap::fromImage(icon));
            return Qt::ArrowCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

void Viewport::ShowAboutBox(QWidget* parent) {
    frmVptAbout box(parent);
    win::RunModal(box);
}

ViewportWidget::ViewportWidget(QWidget* parent)
    : QWidget(parent), core_(std::make_unique<Viewport>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The design size: 6030 x 5835 twips.
    resize(int(ztrcommon::kTwips.ToPixels(6030)), int(ztrcommon::kTwips.ToPixels(5835)));
    core_->SetWindow(quintptr(winId()));
    core_->SetClientSize(width(), height());
    core_->w_->windowChanged_ = [this] {
        ShowWindowState();
        if (inPaint_) return;
        frameShown_ = true;
        update();
    };
    heldFrame_.setSingleShot(true);
    heldFrame_.setInterval(50);
    connect(&heldFrame_, &QTimer::timeout, this, [this] { DrawHeldFrame(); });
    ShowWindowState();
}

ViewportWidget::~ViewportWidget() {
    // The members declared after the core go first: its last notices find
    // nothing to draw on.
    core_->w_->windowChanged_ = nullptr;
}

void ViewportWidget::DrawHeldFrame() {
    if (modProgress::blnProgressActive) {
        heldFrame_.start();
        return;
    }
    if (core_->FrontImage().cacheKey() == heldImage_) update();
}

void ViewportWidget::ShowWindowState() {
    setCursor(CursorOf(core_->MousePointer(), core_->MouseIcon()));
}

void ViewportWidget::resizeEvent(QResizeEvent* event) {
    core_->SetClientSize(width(), height());
    core_->Resize();
    // A frame drawn before at another size is not shown: the next paint
    // draws one at this size, with the projection that picks use.
    frameShown_ = false;
    QWidget::resizeEvent(event);
}

// An expose draws a frame; a repaint the core asked for after its frame
// only shows it. While a job holds the program's thread (its progress window
// takes the events meanwhile, and once shown has this window repainted) the
// last frame is shown again: the job changes the scene as it goes, and a
// frame per repaint costs as much as a good part of the job. One frame
// follows the job.
void ViewportWidget::paintEvent(QPaintEvent*) {
    inPaint_ = true;
    if (!frameShown_) {
        if (modProgress::blnProgressActive) {
            heldImage_ = core_->FrontImage().cacheKey();
            heldFrame_.start();
        } else {
            core_->Paint();
        }
    }
    frameShown_ = false;
    inPaint_ = false;
    QPainter p(this);
    const int32_t c = ResolveOleColor(core_->BackColor());
    const QImage& shown = !core_->Picture().isNull() ? core_->Picture() : core_->FrontImage();
    // An opaque picture hides the back colour beneath it: only the rest is
    // filled (a whole frame's fill each paint costs as much as the picture).
    QRegion back(rect());
    if (!shown.isNull() && !shown.hasAlphaChannel()) back -= QRect(QPoint(0, 0), shown.size());
    const QColor backColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    for (const QRect& r : back) p.fillRect(r, backColor);
    if (!shown.isNull()) p.drawImage(QPoint(0, 0), shown);
    if (core_->BorderStyle() == ztrFixedSingle) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ViewportWidget::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    core_->OnMouseDown(ButtonOf(e->button()), ztrcommon::ShiftStateOf(int(e->modifiers())),
                       Twips(e->position().x()), Twips(e->position().y()));
}

void ViewportWidget::mouseReleaseEvent(QMouseEvent* e) {
    core_->OnMouseUp(ButtonOf(e->button()), ztrcommon::ShiftStateOf(int(e->modifiers())),
                     Twips(e->position().x()), Twips(e->position().y()));
    if (pressed_ && rect().contains(e->position().toPoint())) core_->OnClick();
    pressed_ = false;
}

void ViewportWidget::mouseMoveEvent(QMouseEvent* e) {
    core_->OnMouseMove(ButtonOf(e->buttons()), ztrcommon::ShiftStateOf(int(e->modifiers())),
                       Twips(e->position().x()), Twips(e->position().y()));
}

void ViewportWidget::mouseDoubleClickEvent(QMouseEvent*) {
    core_->OnDblClick();
}

void ViewportWidget::keyPressEvent(QKeyEvent* e) {
    core_->OnKeyDown(ztrcommon::VirtualKeyOf(e->key()),
                     ztrcommon::ShiftStateOf(int(e->modifiers())));
    const QString text = e->text();
    if (text.size() == 1 && text[0].unicode() < 256) core_->OnKeyPress(int16_t(text[0].unicode()));
}

void ViewportWidget::keyReleaseEvent(QKeyEvent* e) {
    core_->OnKeyUp(ztrcommon::VirtualKeyOf(e->key()), ztrcommon::ShiftStateOf(int(e->modifiers())));
}

}  // namespace ZintraViewport
