#include "platformui/SvgIcon.h"

#include "EnsureApp.h"

#include <com/testing/TempDir.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

const QString kResource = ":/svgicon_test/icons/Frame.svg";

QImage Painted(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QImage image(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode, state);
    return image;
}

// One way of asking an icon for its picture.
struct Request {
    const char* what;
    std::function<QImage(const QIcon&, QSize, QIcon::Mode, QIcon::State)> ask;
};
const Request kRequests[] = {
    {"pixmap", [](const QIcon& i, QSize s, QIcon::Mode m,
                  QIcon::State st) { return i.pixmap(s, m, st).toImage(); }},
    {"paint", Painted},
    // The answer's size as a blank picture of that size.
    {"actual size",
     [](const QIcon& i, QSize s, QIcon::Mode m, QIcon::State st) {
         QImage out(i.actualSize(s, m, st), QImage::Format_ARGB32);
         out.fill(Qt::transparent);
         return out;
     }},
};

// Sizes between, below and above those drawn, and not square; the order
// matters to an icon that draws what it is asked for: large ones first.
const QSize kSizes[] = {QSize(64, 64), QSize(40, 40), QSize(24, 16), QSize(18, 18),
                        QSize(16, 16), QSize(48, 48), QSize(8, 8),   QSize(20, 30)};

// An icon drawn when asked answers every request as the one drawn at once,
// whatever it was asked before: from a resource (shared drawings) and from a
// file (its own).
TEST(SvgIcon, DrawnWhenAskedAnswersAsDrawnAtOnce) {
    EnsureApp();
    com::testing::TempDir dir("svgicon");
    const std::string onDisk = dir.file("Frame.svg");
    {
        QFile in(kResource);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        std::ofstream(onDisk) << in.readAll().toStdString();
    }
    for (const QString& file : {kResource, QString::fromStdString(onDisk)}) {
        const QIcon reference = platformui::SvgIcon(file);
        ASSERT_FALSE(reference.isNull());
        for (const Request& r : kRequests) {
            // A fresh icon per way of asking, so each starts with nothing drawn
            // (of its own; the resource's drawings are shared).
            const QIcon lazy = platformui::SvgIconDrawnWhenAsked(file);
            ASSERT_FALSE(lazy.isNull());
            for (QSize size : kSizes)
                for (QIcon::Mode mode :
                     {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                    for (QIcon::State state : {QIcon::Off, QIcon::On})
                        EXPECT_EQ(r.ask(lazy, size, mode, state),
                                  r.ask(reference, size, mode, state))
                            << file.toStdString() << " " << r.what << " " << size.width() << "x"
                            << size.height() << " mode " << mode << " state " << state;
            EXPECT_EQ(lazy.availableSizes(), reference.availableSizes()) << r.what;
        }
    }
}

// Every icon of one resource shows the same drawing; a picture added to one
// of them stays its own; a file on disk is read for each icon, so an edited
// file shows its new picture; what is no SVG makes a null icon.
TEST(SvgIcon, ResourceDrawingsAreSharedAndChangesStayOwn) {
    EnsureApp();
    const QIcon first = platformui::SvgIconDrawnWhenAsked(kResource);
    const QIcon second = platformui::SvgIconDrawnWhenAsked(kResource);
    EXPECT_EQ(first.pixmap(16).cacheKey(), second.pixmap(16).cacheKey());
    EXPECT_EQ(first.pixmap(32).cacheKey(), second.pixmap(32).cacheKey());

    QIcon changed = platformui::SvgIconDrawnWhenAsked(kResource);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    changed.addPixmap(red, QIcon::Disabled);
    EXPECT_EQ(changed.pixmap(16, QIcon::Disabled).toImage(), red.toImage());
    EXPECT_EQ(first.pixmap(16, QIcon::Disabled).toImage(),
              platformui::SvgIcon(kResource).pixmap(16, QIcon::Disabled).toImage());
    const QIcon copy = first;
    QIcon copyChanged = copy;
    copyChanged.addPixmap(red, QIcon::Active);
    EXPECT_NE(first.pixmap(16, QIcon::Active).toImage(), red.toImage());

    com::testing::TempDir dir("svgicon");
    const std::string file = dir.file("Edited.svg");
    auto write = [&](const char* fill) {
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                               "height=\"8\"><rect width=\"8\" height=\"8\" fill=\""
                            << fill << "\"/></svg>";
    };
    write("#ff0000");
    const QImage before =
        platformui::SvgIconDrawnWhenAsked(QString::fromStdString(file)).pixmap(16).toImage();
    write("#0000ff");
    const QImage after =
        platformui::SvgIconDrawnWhenAsked(QString::fromStdString(file)).pixmap(16).toImage();
    EXPECT_EQ(QColor(before.pixel(8, 8)), QColor(Qt::red));
    EXPECT_EQ(QColor(after.pixel(8, 8)), QColor(Qt::blue));

    std::ofstream(dir.file("Broken.svg")) << "<svg";
    std::ofstream(dir.file("Text.svg")) << "not a picture";
    for (const std::string& bad : {dir.file("Broken.svg"), dir.file("Text.svg"),
                                   dir.file("Missing.svg"), std::string(":/svgicon_test/no.svg")})
        EXPECT_TRUE(platformui::SvgIconDrawnWhenAsked(QString::fromStdString(bad)).isNull()) << bad;
}

}  // namespace
