// The animation window: one display viewport, borderless. Full-screen play
// shows it over the whole screen; recordings, previews and snapshots render
// it off screen at the record size, never shown, and every rendered frame
// is copied pixel for pixel into the recording picture.
#pragma once

#include <QWidget>

#include <functional>

namespace ZintraViewport {
class Viewport;
class ViewportWidget;
}  // namespace ZintraViewport

namespace animation {

struct AnimateSettings {
    int32_t backColor = 0;        // 0x00BBGGRR
    std::string backgroundImage;  // "" for none
    bool twoSidedFaces = false;
    int32_t antiAlias = 0;  // 0 none, 1 "4x", else "16x"
    bool exposeSurface = true;
};

class frmAnimate : public QWidget {
    Q_OBJECT
public:
    // `picture` receives each rendered frame while `recording` says so;
    // `stop` runs on a key press or a mouse release in the view.
    frmAnimate(QImage* picture, std::function<bool()> recording, std::function<void()> stop);
    ~frmAnimate() override;

    ZintraViewport::Viewport& plexvViewport();
    // Off screen at the record size, or over the whole screen.
    void PrepareOffScreen(int width, int height, const AnimateSettings& settings);
    void PrepareFullScreen(const AnimateSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Prepare(int width, int height, const AnimateSettings& settings);
    void CopySurfaceToRecordPicture(const QImage& surface);

    ZintraViewport::ViewportWidget* view_ = nullptr;
    QImage* picture_;
    std::function<bool()> recording_;
    std::function<void()> stop_;
    int32_t antiAlias_ = 0;
};

// The recording window: its picture is the frame buffer of the recording.
class frmRecord : public QWidget {
    Q_OBJECT
public:
    // `closed` runs when the window is closed (it stops the loop).
    explicit frmRecord(std::function<void()> closed, QWidget* owner = nullptr);

    // Sizes the window and a blank picture to width x height.
    void SizeTo(int width, int height);
    QImage& picRecord() { return picture_; }
    // Shows the picture as it is now.
    void Refresh();
    // Centred on the screen by the picture's size, never at a negative place.
    void ShowCentred();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::function<void()> closed_;
};

}  // namespace animation
