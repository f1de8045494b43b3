#include "EditportFixture.h"
#include "ZintraEditport/EditportWidget.h"

#include <QCoreApplication>
#include <QDir>

using namespace eptest;

namespace {

class EditportWidgetTest : public EditportTestBase {};

// Pixels close to a colour.
int Count(const QImage& image, QRgb colour, int tolerance = 60) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) < tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) < tolerance)
                ++n;
        }
    return n;
}

TEST_F(EditportWidgetTest, APerspectiveViewShowsTheGridAndTheAxisOverTheScene) {
    TestHost host;
    host.fill = true;
    QWidget window;
    window.resize(320, 240);
    auto* widget = new EditportWidget(&window);
    widget->resize(320, 240);
    window.show();
    QCoreApplication::processEvents();
    Editport& e = widget->Core();
    e.SetHost(&host);
    e.ReadProperties(Bag({{"Enabled", true},
                          {"BackColor", 0x302020},
                          {"GridSize", 10},
                          {"GridStyle", 2},
                          {"GridBottomEnable", true},
                          {"GridEnable", true},
                          {"AxisEnable", true}}));
    EXPECT_EQ(e.HostedViewport().FrontImage().size(), QSize(320, 240))
        << "the hosted viewport covers the control";
    EXPECT_EQ(e.hwnd(), quintptr(window.winId()));
    e.SetCameraPosition(-4, 6, -8);
    e.SetCameraOrientation(9, -6, 13, 0, 1, 0);
    e.RenderScene();
    const QImage shot = e.HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QCoreApplication::applicationDirPath() + "/editport-grid-axis.png");
    EXPECT_GT(Count(shot, qRgb(255, 255, 255)), 300) << "the grid's lines";
    EXPECT_GT(Count(shot, qRgb(255, 0, 0)), 10) << "the X axis";
    EXPECT_GT(Count(shot, qRgb(0, 255, 0)), 10) << "the Y axis";
    EXPECT_GT(Count(shot, qRgb(0, 0, 255)), 10) << "the Z axis";

    // Without the grid and the axis only the background is left.
    e.SetGridEnable(false);
    e.SetAxisEnable(false);
    e.RenderScene();
    const QImage empty = e.HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Count(empty, qRgb(0x20, 0x20, 0x30), 8), 320 * 240);
}

}  // namespace
