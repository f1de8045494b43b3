// The device, the viewport and the images they draw into.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <QFont>
#include <QPainter>

namespace ZintraViewport {

namespace {

// The window the device draws for, as the clipper stands for it.
class WindowClipper : public com::Object {
public:
    explicit WindowClipper(quintptr window) : window_(window) {}
    quintptr Window() const { return window_; }

private:
    quintptr window_;
};

const char* const kHAL = "IID_IDirect3DHALDevice";
const char* const kRGB = "IID_IDirect3DRGBDevice";

QImage BlackImage(int width, int height) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}  // namespace

QImage LogoImage() {
    // Every view shows the same plate: its text is laid out and drawn once.
    static const QImage plate = [] {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 128));
        QPainter p(&image);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(30);
        font.setBold(true);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Zintra\nViewport"));
        p.end();
        return image;
    }();
    return plate;
}

void Viewport::CreateDevice(const std::string& guid, int left, int top, int width, int height) {
    InViewport([&] {
        w_->sngNavMouseLastX = -1;
        w_->sngNavMouseLastY = -1;
        w_->Scene_ = Need(w_->SceneGraph).CreateGroup(com::Nothing);
        w_->Scene_->AddChild(w_->Camera_);
        BuildLogo();
        BuildNavigationControls();
        CreateDirectDraw();
        CreateDirect3DDevice(guid, left, top, width, height);
        if (!w_->picBackgroundTexture_.isNull() && w_->ExposeDDSurface_) CreateBackgroundSurface();
        if (w_->AntiAlias_ != ztrNone) CreateAntiAliasSurface();
    });
}

void Viewport::RecreateDevice(const std::string& guid, int left, int top, int width, int height) {
    InViewport([&] {
        const bool hadSurface = w_->hasSurface_;
        ReleaseDevice();
        if (w_->ExposeDDSurface_ || hadSurface) ReleaseDirectDraw();
        if (w_->blnExposeDDSurfacePending_) {
            w_->ExposeDDSurface_ = w_->blnExposeDDSurfaceNew_;
            w_->blnExposeDDSurfacePending_ = false;
        }
        if (w_->ExposeDDSurface_ || hadSurface) CreateDirectDraw();
        CreateDirect3DDevice(guid, left, top, width, height);
        if (!w_->picBackgroundTexture_.isNull() && w_->ExposeDDSurface_) CreateBackgroundSurface();
        if (w_->AntiAlias_ != ztrNone) CreateAntiAliasSurface();
    });
}

void Viewport::CreateDirectDraw() {
    InViewport([&] {
        w_->DirectDraw_ = w_->SceneGraph;
        w_->ddClipper_ = com::New<WindowClipper>(w_->windowHandle_);
    });
}

Viewport::ActiveDeviceRecord Viewport::FindDirect3DDevice(const std::string& guid) {
    return InViewport([&] {
        ActiveDeviceRecord rec;
        const int32_t n = w_->cvdDevice.GetDirect3DDeviceCount("");
        int32_t index = 0;
        if (!guid.empty()) {
            index = -1;
            for (int32_t i = 0; i < n && index < 0; ++i)
                if (w_->cvdDevice.GetDirect3DDeviceGUID(i) == guid) index = i;
            if (index < 0) return rec;
        }
        rec.Description = w_->cvdDevice.GetDirect3DDeviceDescription(index);
        rec.GUID = w_->cvdDevice.GetDirect3DDeviceGUID(index);
        rec.Name = w_->cvdDevice.GetDirect3DDeviceName(index);
        int32_t d1 = 0;
        int16_t d2 = 0, d3 = 0;
        std::vector<uint8_t> d4(8, 0);
        w_->cvdDevice.GetDirect3DDeviceWin32GUID(index, d1, d2, d3, d4);
        rec.DeviceGUID.data1 = uint32_t(d1);
        rec.DeviceGUID.data2 = uint16_t(d2);
        rec.DeviceGUID.data3 = uint16_t(d3);
        std::copy(d4.begin(), d4.end(), rec.DeviceGUID.data4.begin());
        return rec;
    });
}

void Viewport::CreateDirect3DDevice(const std::string& guid, int left, int top, int width,
                                    int height) {
    InViewport([&] {
        const int b = Border();
        Need(w_->Camera_)
            .SetOrientation(w_->Scene_, w_->cameraDirection_.x, w_->cameraDirection_.Y,
                            w_->cameraDirection_.Z, w_->cameraUp_.x, w_->cameraUp_.Y,
                            w_->cameraUp_.Z);
        w_->Camera_->SetPosition(w_->Scene_, w_->cameraPosition_.x, w_->cameraPosition_.Y,
                                 w_->cameraPosition_.Z);
        ActiveDeviceRecord rec = FindDirect3DDevice(guid);
        w_->udtActiveDevice = rec;
        // Window mode draws at the control's size whatever AntiAlias asks.
        const bool surfaceMode = w_->ExposeDDSurface_;
        const int f = surfaceMode && (w_->AntiAlias_ == ztr2X || w_->AntiAlias_ == ztr4X)
                          ? w_->AntiAlias_
                          : 1;
        std::optional<com::Error> error;
        auto named = [&](const ActiveDeviceRecord& r) {
            w_->udtActiveDevice.Name = r.Name;
            w_->udtActiveDevice.Description = r.Description;
        };
        if (!surfaceMode) {
            auto make = [&] {
                w_->rmdDevice = w_->SceneGraph->CreateDeviceFromClipper(
                    w_->ddClipper_, rec.DeviceGUID, width + b, height + b);
            };
            error = com::ResumeNext(make);
            if (error) {
                rec = FindDirect3DDevice(kRGB);
                error = com::ResumeNext(make);
            }
            if (!error) named(rec);
        } else {
            auto make = [&] {
                w_->hasPrimary_ = true;
                w_->DirectDrawSurface_ = BlackImage(width * f + b, height * f + b);
                w_->hasSurface_ = true;
                w_->rmdDevice = w_->SceneGraph->CreateDeviceFromSurface(
                    rec.DeviceGUID, w_->DirectDraw_,
                    com::New<ZintraSG::RMSurface>(w_->DirectDrawSurface_), 0);
            };
            error = com::ResumeNext(make);
            if (!error) {
                named(rec);
            } else {
                ReleaseDirectDraw();
                CreateDirectDraw();
                rec = FindDirect3DDevice(kRGB);
                w_->udtActiveDevice = rec;
                error = com::ResumeNext(make);
            }
        }
        if (error) {
            w_->rmdDevice = com::Nothing;
            w_->rmvViewport = com::Nothing;
            com::Raise(kDeviceCreateError, kControlLocation, GetErrorText(2));
        }
        w_->engineDevice_ = com::Nothing;
        com::ResumeNext([&] {
            com::Ref<com::Object> d3d;
            w_->rmdDevice->GetDirect3DDevice2(d3d);
            w_->engineDevice_ = com::As<rm::Device>(d3d);
        });
        w_->rmvViewport = w_->SceneGraph->CreateViewport(w_->rmdDevice, w_->Camera_, left, top,
                                                         width * f + b, height * f + b);
        ApplyRenderSettings();
        ApplyCameraMovement(true);
        w_->rmdDevice->SetCullMode(w_->CullMethod_);
    });
}

void Viewport::CreateBackgroundSurface() {
    const int b = Border();
    const int w = ztrcommon::RoundPixels(w_->Wpx_ + b), h = ztrcommon::RoundPixels(w_->Hpx_ + b);
    w_->ddsBackground_ = BlackImage(w, h);
    if (w_->ddsBackground_.isNull() || w_->picBackgroundTexture_.isNull()) return;
    QPainter p(&w_->ddsBackground_);
    if (w_->BackgroundTextureStretch_)
        p.drawImage(QRect(0, 0, w, h), w_->picBackgroundTexture_);
    else
        p.drawImage(QPoint(0, 0), w_->picBackgroundTexture_, QRect(0, 0, w, h));
}

void Viewport::CreateAntiAliasSurface() {
    const int b = Border();
    w_->AntiAliasSurface_ =
        BlackImage(ztrcommon::RoundPixels(w_->Wpx_ + b), ztrcommon::RoundPixels(w_->Hpx_ + b));
}

void Viewport::ReleaseDevice() {
    w_->rmvViewport = com::Nothing;
    w_->engineDevice_ = com::Nothing;
    w_->rmdDevice = com::Nothing;
}

void Viewport::ReleaseDirectDraw() {
    w_->ddClipper_ = com::Nothing;
    w_->hasPrimary_ = false;
    w_->DirectDrawSurface_ = QImage();
    w_->hasSurface_ = false;
    w_->ddsBackground_ = QImage();
    w_->AntiAliasSurface_ = QImage();
    w_->DirectDraw_ = com::Nothing;
}

QImage Viewport::DirectDrawSurface() {
    if (!w_->hasSurface_) return {};
    if (w_->engineDevice_) return w_->engineDevice_->Surface();
    // A view of the image's own pixels, so that painting on it reaches them.
    QImage& own = w_->DirectDrawSurface_;
    return QImage(own.bits(), own.width(), own.height(), own.bytesPerLine(), own.format());
}

void Viewport::ApplyRenderSettings() {
    InViewport([&] {
        SetTextureQuality(w_->TextureQuality_);
        SetShadeMode(w_->ShadeMode_);
        SetLightMode(w_->LightMode_);
        SetFillMode(w_->FillMode_);
        SetRenderMode(w_->RenderMode_);
        SetProjectionType(w_->ProjectionType_);
        SetBackClippingPlane(w_->BackClippingPlane_);
        SetFrontClippingPlane(w_->FrontClippingPlane_);
        SetFieldOfView(w_->FieldOfView_);
    });
}

void Viewport::BuildLogo() {
    InViewport([&] {
        w_->LogoFrame = com::Nothing;
        w_->LogoScene = com::Nothing;
        if (!w_->SceneGraph) return;
        w_->LogoScene = w_->SceneGraph->CreateGroup(com::Nothing);
        const int32_t color = int32_t(rm::CreateColorRGBA(1.0f, 1.0f, 1.0f, 0.75f));
        w_->LogoFrame = w_->SceneGraph->CreateGroup(w_->LogoScene);
        // The plate's picture is made in memory; without it the plate is
        // plain, as on devices that show no picture.
        com::Ref<ZintraSG::ZintraTexture2> texture;
        if (auto e = com::ResumeNext(
                [&] { texture = w_->SceneGraph->CreateTextureFromSurface(LogoImage()); }))
            qWarning("Viewport: the picture plate has no picture: %s", e->what());
        auto mesh = w_->SceneGraph->CreateObject();
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        face->AddPoint(0, 0, 0);
        face->AddPoint(0, -0.075f, 0);
        face->AddPoint(-0.15f, -0.075f, 0);
        face->AddPoint(-0.15f, 0, 0);
        const float uv[4][2] = {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int32_t i = 0; i < 4; ++i) face->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
        if (w_->udtActiveDevice.GUID == kHAL && texture) face->SetTexture(texture);
        mesh->SetColor(color);
        if (w_->ProjectionType_ == 1 || w_->ProjectionType_ == 3) mesh->Resize(15, 15, 15);
        mesh->Resize(0.0001f, 0.0001f, 0.0001f);
        w_->LogoFrame->AddObject(mesh);
        mesh->SetAppData(0);
    });
}

}  // namespace ZintraViewport
