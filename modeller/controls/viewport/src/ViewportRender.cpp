// One frame, the anti-alias reduction, the pre-rendered picture and the
// release of everything.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace ZintraViewport {

namespace {

// Restores the scene's fog on every path out of the frame.
struct FogGuard {
    // This stays null until the frame has really switched the fog off, so a scene that had no fog
    // does not gain it when the guard ends.
    GroupRef scene;
    ~FogGuard() {
        // An error must not leave a destructor, least of all while another one is already
        // unwinding the frame, so it is swallowed here.
        if (scene) com::ResumeNext([&] { scene->SetSceneFogEnable(1); });
    }
};

// VB's halves-to-even division of a channel sum by the block's size.
inline uint32_t MeanOf(uint32_t sum, uint32_t n) {
    // With n = 4, a sum of 10 gives q = 2 and r = 2, an exact half, and stays at the even 2. A sum
    // of 14 gives q = 3 with the same half and goes up to 4. A sum of 11 has r = 3, more than
    // half, and becomes 3.
    uint32_t q = sum / n, r = sum % n;
    if (2 * r > n || (2 * r == n && (q & 1))) ++q;
    return q;
}

}  // namespace

int32_t ResolveOleColor(int32_t color) {
    // A system colour has the top bit set and is therefore negative as a signed number. Anything
    // else is already a plain colour and passes through.
    if (color >= 0) return color;
    // System colours: the low byte names the colour of the display scheme.
    static const QPalette::ColorRole kRoles[] = {
        QPalette::Base,       QPalette::Window,     QPalette::Highlight,
        QPalette::Window,     QPalette::Window,     QPalette::Base,
        QPalette::Shadow,     QPalette::Text,       QPalette::WindowText,
        QPalette::WindowText, QPalette::Window,     QPalette::Window,
        QPalette::Dark,       QPalette::Highlight,  QPalette::HighlightedText,
        QPalette::Button,     QPalette::Mid,        QPalette::PlaceholderText,
        QPalette::ButtonText, QPalette::WindowText, QPalette::Light,
        QPalette::Shadow,     QPalette::Midlight,   QPalette::ToolTipText,
        QPalette::ToolTipBase};
    // 0x8000000F gives index 15, the Button role. An index past the 25 entries gives black.
    // Without an application object a default palette stands in, so the call also works before the
    // program has started its user interface.
    const uint32_t index = uint32_t(color) & 0xFF;
    const QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    const QColor c = index < std::size(kRoles) ? palette.color(kRoles[index]) : QColor(Qt::black);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void Viewport::RenderScene() {
    InViewport([&] {
        if (!w_->Enabled_ || !HostFills()) return;
        // The signal goes out before the frame, so a directly connected slot can still move
        // objects for it. A disabled view, or one its host does not fill, sends no signal.
        emit UpdatePositions();
        RenderFrame(false);
    });
}

// The path is that of RenderScene, but the true flag allows RenderFrameSteps one extra pass over
// the scene, and only with an exposed surface, CoolMode 0 and blnPickFallback set.
void Viewport::RenderSceneCorrectTranslucency() {
    InViewport([&] {
        if (!w_->Enabled_ || !HostFills()) return;
        emit UpdatePositions();
        RenderFrame(true);
    });
}

void Viewport::RenderFrame(bool blnCorrectTranslucency) {
    // After ReleaseScene each frame request raises the halt error recorded there, before any
    // device object is touched.
    if (w_->ViewportState_ == ztrHalted)
        com::Raise(w_->lngHaltErrorNumber, kControlLocation, w_->strHaltErrorDescription);
    bool quiet = false;
    const std::optional<com::Error> error = com::ResumeNext([&] {
        util::RetryOnResume([&] { RenderFrameSteps(blnCorrectTranslucency); },
                            [&](const com::Error& e, bool retried) -> int32_t {
                                // RenderFrameSteps clears blnRecreateDevice before it makes the
                                // device, so a failure of that work arrives here with the flag
                                // clear and takes the quiet way. A flag that is still set means a
                                // re-creation is already waiting, and then the error goes to the
                                // general handler.
                                if (w_->blnRecreateDevice)
                                    return util::AskGeneralOnce(kLocation)(e, retried);
                                // The next frame makes the device again; this one ends quietly.
                                qWarning("Viewport: frame failed (%d %s); the device is made again",
                                         e.Number(), e.Description().c_str());
                                w_->blnRecreateDevice = quiet = true;
                                return util::ZGXExitSub;
                            });
    });
    // quiet is set only on the path that asked for a new device. Other errors that come out of the
    // steps are passed on to the caller.
    if (error && !quiet) com::ReRaise(*error, kLocation);
}

void Viewport::RenderFrameSteps(bool blnCorrectTranslucency) {
    // Without a scene the frame ends before the device check, so a waiting re-creation stays
    // marked for a later frame.
    if (!w_->Scene_) return;
    if (RealUserMode() && w_->blnRecreateDevice) {
        // The flag is cleared before the work, not after it. If RecreateDevice fails, RenderFrame
        // then sees it clear, sets it again and lets the next frame retry.
        w_->blnRecreateDevice = false;
        BuildNavigationControls();
        int left, top, width, height;
        RectanglePixels(left, top, width, height);
        RecreateDevice(w_->udtActiveDevice.GUID, left, top, width, height);
    }
    // The references are taken after the re-creation, which can replace both objects; taken
    // earlier they could refer to the old ones.
    ZintraSG::ZintraDevice2& device = Need(w_->rmdDevice);
    ZintraSG::ZintraViewport2& view = Need(w_->rmvViewport);
    if (w_->ExposeDDSurface_) {
        if (blnCorrectTranslucency && w_->CoolMode_ == 0 && w_->blnPickFallback) {
            device.SetQuality(136);
            view.Render(w_->Scene_);
            device.Update();
        }
        // The request is dropped whether or not the extra pass ran, so it affects one exposed
        // frame at most.
        w_->blnPickFallback = false;
    }
    if (!w_->ExposeDDSurface_) {
        view.Clear(7);
    } else {
        if (!w_->Accumulate_) view.Clear(3);
        // The background is painted after the clear, which would otherwise wipe it out, and before
        // the scene is drawn over it. It is stretched to the whole surface.
        if (!w_->ddsBackground_.isNull() && w_->CoolMode_ == 0) {
            QImage target = DirectDrawSurface();
            QPainter p(&target);
            p.drawImage(target.rect(), w_->ddsBackground_);
        }
    }
    // A CoolMode other than 0 draws the scene twice. Mode 1 uses quality 136 here and 64 for the
    // main pass; the other modes use 64 here and 136 there. The settings further down must stay
    // the reverse of these.
    if (w_->CoolMode_ != 0) {
        device.SetQuality(w_->CoolMode_ == 1 ? 136 : 64);
        view.Render(w_->Scene_);
        device.Update();
    }
    // The overlay and the navigation controls are drawn at a fixed quality, whatever modes the
    // scene uses. The scene's own quality has to be set again afterwards.
    device.SetQuality(137);
    if (w_->RenderOverlay_ && w_->SceneOverlay_) view.Render(w_->SceneOverlay_);
    if (w_->NavControlPrimary_ || w_->NavControlGlide_ || w_->NavControlAdvance_)
        view.Render(w_->NavControlScene);
    if (w_->CoolMode_ == 1)
        device.SetQuality(64);
    else if (w_->CoolMode_ != 0)
        device.SetQuality(136);
    else
        device.SetQuality(w_->ShadeMode_ | w_->LightMode_ | w_->FillMode_);
    {
        // The inner block ends the guard's life before the device update, so the fog is back on
        // before any slot or later step sees the scene.
        FogGuard fog;
        if (w_->ProjectionType_ == 1 && w_->Scene_->GetSceneFogEnable() == 1) {
            w_->Scene_->SetSceneFogEnable(0);
            fog.scene = w_->Scene_;
        }
        if (w_->CoolMode_ == 1) view.Clear(2);
        view.Render(w_->Scene_);
    }
    device.Update();
    if (w_->ExposeDDSurface_) {
        // The signal comes after the drawing and before the surface is shown or reduced. The
        // reduced image gets its own signal, again before it reaches the window.
        emit DDSurfaceAvailable();
        if (w_->AntiAlias_ == ztrNone) {
            ShowOnPrimary(DirectDrawSurface());
        } else {
            ReduceAntiAlias();
            emit AntiAliasSurfaceAvailable();
            ShowOnPrimary(w_->AntiAliasSurface_);
        }
    } else if (w_->engineDevice_) {
        ShowOnPrimary(w_->engineDevice_->Surface());
    }
}

// Each output pixel is the mean of an f x f block of the large image; a
// block that reaches past the image (the border's last column and row with
// AntiAlias 4) repeats the image's last column and row.
void Viewport::ReduceAntiAlias() {
    const QImage source = DirectDrawSurface();
    QImage& target = w_->AntiAliasSurface_;
    if (source.isNull() || target.isNull())
        com::Raise(com::err::ObjectVariableNotSet, kLocation, "No anti-alias surface.");
    const int f = w_->AntiAlias_ == ztr4X ? 4 : 2;
    const uint32_t n = uint32_t(f * f);
    const int sw = source.width(), sh = source.height();
    // The source columns are worked out once for all rows. With f = 4 and a source 10 wide, output
    // column 2 wants columns 8 to 11 and gets 8, 9, 9, 9.
    std::vector<int> column(size_t(target.width()) * size_t(f));
    for (int i = 0; i < target.width(); ++i)
        for (int dx = 0; dx < f; ++dx) column[size_t(i * f + dx)] = std::min(i * f + dx, sw - 1);
    for (int j = 0; j < target.height(); ++j) {
        // Four entries are enough because f is 2 or 4; for 2 only the first two are filled and
        // read.
        const uint32_t* rows[4];
        for (int dy = 0; dy < f; ++dy)
            rows[dy] = reinterpret_cast<const uint32_t*>(
                source.constScanLine(std::min(j * f + dy, sh - 1)));
        auto* out = reinterpret_cast<uint32_t*>(target.scanLine(j));
        for (int i = 0; i < target.width(); ++i) {
            uint32_t b = 0, g = 0, r = 0;
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx) {
                    // Pixels are read as 32-bit values with blue in the low byte. A channel sum is
                    // at most 16 * 255 = 4080, far from overflow, and the top byte is ignored and
                    // written as opaque.
                    const uint32_t px = rows[dy][column[size_t(i * f + dx)]];
                    b += px & 0xFF;
                    g += (px >> 8) & 0xFF;
                    r += (px >> 16) & 0xFF;
                }
            out[i] = 0xFF000000u | (MeanOf(r, n) << 16) | (MeanOf(g, n) << 8) | MeanOf(b, n);
        }
    }
}

// The primary surface is the window: it shows a copy at the destination
// rectangle's size.
void Viewport::ShowOnPrimary(const QImage& source) {
    const int b = Border();
    const QSize dest(ztrcommon::RoundPixels(w_->Wpx_) + b, ztrcommon::RoundPixels(w_->Hpx_) + b);
    if (source.isNull()) return;
    // The copy is deep, so drawing the next frame into the source does not alter what the window
    // shows. An empty source has already returned and leaves the previous picture in place.
    w_->ddsPrimary_ = source.size() == dest ? source.copy() : source.scaled(dest);
    WindowChanged();
}

void Viewport::DisplayPreRenderedImage(const QImage& picPicture) {
    InViewport([&] {
        const int b = Border();
        const int w = ztrcommon::RoundPixels(w_->Wpx_ + b),
                  h = ztrcommon::RoundPixels(w_->Hpx_ + b);
        QImage temp;
        // The picture is placed unscaled at the top left: a smaller one leaves the back colour
        // around it and a larger one is cut off. If this fails, the steps below still run.
        com::ResumeNext([&] {
            temp = QImage(w, h, QImage::Format_RGB32);
            const int32_t c = ResolveOleColor(w_->backColor_);
            temp.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            QPainter p(&temp);
            p.drawImage(QPoint(0, 0), picPicture);
        });
        com::ResumeNext([&] { Need(w_->rmvViewport).Clear(3); });
        if (!w_->hasSurface_ || temp.isNull()) return;  // window mode: nothing to draw on
        QImage surface = DirectDrawSurface();
        // The composed image is stretched to the surface, which may have another size than the
        // window; ShowOnPrimary then brings the result to window size.
        com::ResumeNext([&] {
            QPainter p(&surface);
            p.drawImage(surface.rect(), temp);
        });
        ShowOnPrimary(surface);
    });
}

void Viewport::ReleaseScene(int32_t, const std::string&) {
    // A drag that ends here still gives the user the cursor back.
    RestoreCursor();
    w_->intDragButton = w_->intDragShift = 0;
    w_->blnNavigating = false;
    // Each release runs as a step of its own, so one that fails does not keep the later ones from
    // running.
    auto step = [&](auto&& f) {
        com::ResumeNext([&] { util::RetryOnResume(f, util::AskGeneralOnce(kControlLocation)); });
    };
    // The camera is taken out of the scene while both still exist; the references are dropped only
    // afterwards.
    step([&] {
        if (w_->Scene_) w_->Scene_->DeleteChild(w_->Camera_);
    });
    step([&] { w_->Camera_ = com::Nothing; });
    step([&] {
        w_->NavControlShaft = com::Nothing;
        w_->NavControlHead = com::Nothing;
        w_->NavControlBall = com::Nothing;
    });
    w_->lngHaltErrorNumber = kHaltError;
    w_->strHaltErrorDescription = kHaltDescription;
    step([&] { ReleaseDevice(); });
    w_->picBackgroundTexture_ = QImage();
    step([&] { w_->Scene_ = com::Nothing; });
    step([&] { w_->SceneOverlay_ = com::Nothing; });
    step([&] { w_->NavControlFrame = com::Nothing; });
    step([&] { w_->NavControlScene = com::Nothing; });
    step([&] { w_->LogoFrame = com::Nothing; });
    step([&] { w_->LogoScene = com::Nothing; });
    // The scene graph goes after the groups and frames held here, and DirectDraw after the device
    // and the graph.
    step([&] { w_->SceneGraph = com::Nothing; });
    step([&] { ReleaseDirectDraw(); });
    // The state changes last. From here on RealUserMode answers false and RenderFrame raises the
    // error recorded above.
    w_->ViewportState_ = ztrHalted;
}

}  // namespace ZintraViewport
