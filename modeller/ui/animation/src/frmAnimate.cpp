#include "animation/frmAnimate.h"

#include <ZintraViewport/Viewport.h>
#include <ZintraViewport/ViewportWidget.h>
#include <ztrcommon/PropertyBag.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace animation {

frmAnimate::frmAnimate(QImage* picture, std::function<bool()> recording, std::function<void()> stop)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool),
      picture_(picture),
      recording_(std::move(recording)),
      stop_(std::move(stop)) {
    setWindowTitle("Form1");
    view_ = new ZintraViewport::ViewportWidget(this);
    view_->setObjectName("plexvViewport");
    view_->installEventFilter(this);
    auto& v = view_->Core();
    connect(&v, &ZintraViewport::Viewport::DDSurfaceAvailable, this, [this] {
        if (recording_() && antiAlias_ == 0)
            CopySurfaceToRecordPicture(plexvViewport().DirectDrawSurface());
    });
    connect(&v, &ZintraViewport::Viewport::AntiAliasSurfaceAvailable, this, [this] {
        if (recording_()) CopySurfaceToRecordPicture(plexvViewport().AntiAliasSurface());
    });
}

frmAnimate::~frmAnimate() = default;

ZintraViewport::Viewport& frmAnimate::plexvViewport() {
    return view_->Core();
}

void frmAnimate::Prepare(int width, int height, const AnimateSettings& settings) {
    auto& v = plexvViewport();
    antiAlias_ = settings.antiAlias;
    view_->setGeometry(0, 0, width, height);
    v.SetAmbientUserMode(true);
    v.SetClientSize(width, height);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    bag.SetRaw("WaitForVSYNC", false);
    bag.SetRaw("BackgroundTexture", QString::fromStdString(settings.backgroundImage));
    bag.SetRaw("BackColor", settings.backColor);
    bag.SetRaw("CullMethod", settings.twoSidedFaces ? 1 : 3);
    bag.SetRaw("ExposeDDSurface", settings.exposeSurface);
    bag.SetRaw("AntiAlias", settings.antiAlias == 0 ? 1 : (settings.antiAlias == 1 ? 2 : 4));
    v.ReadProperties(bag);
}

void frmAnimate::PrepareOffScreen(int width, int height, const AnimateSettings& settings) {
    resize(width, height);
    Prepare(width, height, settings);
}

void frmAnimate::PrepareFullScreen(const AnimateSettings& settings) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen);
    Prepare(screen.width(), screen.height(), settings);
    showFullScreen();
}

bool frmAnimate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease)) {
        if (stop_) stop_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAnimate::CopySurfaceToRecordPicture(const QImage& surface) {
    if (!picture_ || picture_->isNull() || surface.isNull()) return;
    QPainter p(picture_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), surface, QRect(QPoint(0, 0), picture_->size()));
}

frmRecord::frmRecord(std::function<void()> closed, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      closed_(std::move(closed)) {
    setWindowTitle("Recording Animation");
    setObjectName("frmRecord");
}

void frmRecord::SizeTo(int width, int height) {
    picture_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    picture_.fill(Qt::black);
    setFixedSize(picture_.size());
}

void frmRecord::Refresh() {
    repaint();
}

void frmRecord::ShowCentred() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(std::max(0, (screen.width() - picture_.width()) / 2),
         std::max(0, (screen.height() - picture_.height()) / 2));
    show();
    repaint();
}

void frmRecord::closeEvent(QCloseEvent* event) {
    if (closed_) closed_();
    QWidget::closeEvent(event);
}

void frmRecord::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_);
}

}  // namespace animation
