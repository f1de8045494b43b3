#include "platformui/SvgIcon.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <memory>
#include <optional>

namespace platformui {

namespace {

// Drawn at each size rather than scaled, so that thin lines stay sharp.
constexpr std::array<int, 5> kSizes = {16, 20, 24, 32, 48};

QPixmap Draw(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

// One file's drawings, each size drawn on first use. The file is read once.
class Drawings {
public:
    explicit Drawings(QString file) : file_(std::move(file)) {}

    bool Valid() { return Renderer() != nullptr; }
    const QPixmap& At(size_t index) {
        if (drawn_[index].isNull()) drawn_[index] = Draw(*Renderer(), kSizes[index]);
        return drawn_[index];
    }

private:
    QSvgRenderer* Renderer() {
        if (!read_) {
            read_ = true;
            renderer_ = std::make_unique<QSvgRenderer>(file_);
            if (!renderer_->isValid()) renderer_.reset();
        }
        return renderer_.get();
    }
    QString file_;
    bool read_ = false;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::array<QPixmap, kSizes.size()> drawn_;
};

std::shared_ptr<Drawings> DrawingsOf(const QString& file) {
    // Resources never change while the program runs; a file on disk may, so
    // each of its icons reads it afresh.
    if (!file.startsWith(':')) return std::make_shared<Drawings>(file);
    static QHash<QString, std::shared_ptr<Drawings>> shared;
    auto& entry = shared[file];
    if (!entry) entry = std::make_shared<Drawings>(file);
    return entry;
}

// Which of the sizes an icon holding them all answers a request of `size`
// from: the smallest that covers its area, else the largest. An icon holding
// only some of them, that one among them, picks the same one, so drawing
// just that one answers as the full icon does.
size_t ChosenSize(const QSize& size) {
    const qint64 wanted = qint64(size.width()) * size.height();
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (qint64(kSizes[i]) * kSizes[i] >= wanted) return i;
    return kSizes.size() - 1;
}

class DrawnWhenAsked : public QIconEngine {
public:
    explicit DrawnWhenAsked(std::shared_ptr<Drawings> drawings) : drawings_(std::move(drawings)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rect is aligned already: the drawn icon's size for it is its size.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        Holding(rect.size() * ratio);
        Holding(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At ratio 1 the icon hands the request to its engine as it stands.
        return Holding(size).pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (isNull()) return {};
        return Holding(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return All().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        All().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& file, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        All().addFile(file, size, mode, state);
    }
    bool isNull() override { return !drawings_->Valid(); }
    // A copy holds its own icon: a change to it (addPixmap) stays its own.
    QIconEngine* clone() const override { return new DrawnWhenAsked(*this); }

private:
    DrawnWhenAsked(const DrawnWhenAsked&) = default;

    // The icon with the size a request of `size` is answered from.
    QIcon& Holding(const QSize& size) {
        if (!drawings_->Valid()) return icon_;
        const size_t index = ChosenSize(size);
        if (!complete_ && !(held_ & (1u << index))) {
            held_ |= 1u << index;
            // Rebuilt in size order, as the full icon holds them.
            icon_ = QIcon();
            for (size_t i = 0; i < kSizes.size(); ++i)
                if (held_ & (1u << i)) icon_.addPixmap(drawings_->At(i));
        }
        return icon_;
    }
    // The icon with every size, before anything else is added to it.
    QIcon& All() {
        if (!complete_) {
            icon_ = QIcon();
            if (drawings_->Valid())
                for (size_t i = 0; i < kSizes.size(); ++i) icon_.addPixmap(drawings_->At(i));
            complete_ = true;
        }
        return icon_;
    }

    std::shared_ptr<Drawings> drawings_;
    QIcon icon_;
    unsigned held_ = 0;
    bool complete_ = false;
};

}  // namespace

QIcon SvgIcon(const QString& file) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) return {};
    QIcon icon;
    for (int size : kSizes) icon.addPixmap(Draw(renderer, size));
    return icon;
}

QIcon SvgIconDrawnWhenAsked(const QString& file) {
    auto drawings = DrawingsOf(file);
    if (!drawings->Valid()) return {};
    return QIcon(new DrawnWhenAsked(std::move(drawings)));
}

}  // namespace platformui
