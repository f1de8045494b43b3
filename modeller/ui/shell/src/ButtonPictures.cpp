#include "ButtonPictures.h"

#include <platformui/SvgIcon.h>

#include <QAction>
#include <QIconEngine>
#include <QSvgRenderer>

#include <optional>

namespace shell {

namespace {

// A picture drawn the first time it is asked for rather than when its
// button is made: most of the window's pictures (hidden bands, menus) are
// not shown at the start, and none is before the window is. What it answers
// is the drawn icon's own answer.
class DrawnWhenShown : public QIconEngine {
public:
    explicit DrawnWhenShown(QString file) : file_(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rect is aligned already: the drawn icon's size for it is its size.
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At ratio 1 the icon hands the request to its engine as it stands.
        return Drawn().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (Drawn().isNull()) return {};
        return Drawn().pixmap(size, 1.0, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Drawn().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Drawn().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& file, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        Drawn().addFile(file, size, mode, state);
    }
    // Asked by every button's layout: answered from the file alone, without
    // drawing it.
    bool isNull() override {
        if (drawn_) return drawn_->isNull();
        if (!readable_) readable_ = QSvgRenderer(file_).isValid();
        return !*readable_;
    }
    // A copy holds its own icon: a change to it (addPixmap) stays its own.
    QIconEngine* clone() const override { return new DrawnWhenShown(*this); }

private:
    DrawnWhenShown(const DrawnWhenShown&) = default;
    QIcon& Drawn() {
        if (!drawn_) drawn_ = platformui::SvgIcon(file_);
        return *drawn_;
    }
    QString file_;
    std::optional<QIcon> drawn_;
    std::optional<bool> readable_;
};

}  // namespace

QIcon ButtonPicture(const std::string& key) {
    return QIcon(new DrawnWhenShown(QString::fromStdString(":/shell/icons/" + key + ".svg")));
}

void SetButtonImage(QAction* button, const std::string& key) {
    button->setData(QString::fromStdString(key));
    button->setIcon(ButtonPicture(key));
}

}  // namespace shell
