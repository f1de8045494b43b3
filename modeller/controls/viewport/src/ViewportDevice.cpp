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
        sngNavMouseLastX = -1;
        sngNavMouseLastY = -1;
        Scene_ = Need(SceneGraph).CreateGroup(com::Nothing);
        Scene_->AddChild(Camera_);
        BuildLogo();
        BuildNavigationControls();
        CreateDirectDraw();
        CreateDirect3DDevice(guid, left, top, width, height);
        if (!picBackgroundTexture_.isNull() && ExposeDDSurface_) CreateBackgroundSurface();
        if (AntiAlias_ != ztrNone) CreateAntiAliasSurface();
    });
}

void Viewport::RecreateDevice(const std::string& guid, int left, int top, int width, int height) {
    InViewport([&] {
        const bool hadSurface = hasSurface_;
        ReleaseDevice();
        if (ExposeDDSurface_ || hadSurface) ReleaseDirectDraw();
        if (blnExposeDDSurfacePending_) {
            ExposeDDSurface_ = blnExposeDDSurfaceNew_;
            blnExposeDDSurfacePending_ = false;
        }
        if (ExposeDDSurface_ || hadSurface) CreateDirectDraw();
        CreateDirect3DDevice(guid, left, top, width, height);
        if (!picBackgroundTexture_.isNull() && ExposeDDSurface_) CreateBackgroundSurface();
        if (AntiAlias_ != ztrNone) CreateAntiAliasSurface();
    });
}

void Viewport::CreateDirectDraw() {
    InViewport([&] {
        DirectDraw_ = SceneGraph;
        ddClipper_ = com::New<WindowClipper>(windowHandle_);
    });
}

ActiveDeviceRecord Viewport::FindDirect3DDevice(const std::string& guid) {
    return InViewport([&] {
        ActiveDeviceRecord rec;
        const int32_t n = cvdDevice.GetDirect3DDeviceCount("");
        int32_t index = 0;
        if (!guid.empty()) {
            index = -1;
            for (int32_t i = 0; i < n && index < 0; ++i)
                if (cvdDevice.GetDirect3DDeviceGUID(i) == guid) index = i;
            if (index < 0) return rec;
        }
        rec.Description = cvdDevice.GetDirect3DDeviceDescription(index);
        rec.GUID = cvdDevice.GetDirect3DDeviceGUID(index);
        rec.Name = cvdDevice.GetDirect3DDeviceName(index);
        int32_t d1 = 0;
        int16_t d2 = 0, d3 = 0;
        std::vector<uint8_t> d4(8, 0);
        cvdDevice.GetDirect3DDeviceWin32GUID(index, d1, d2, d3, d4);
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
        Need(Camera_).SetOrientation(Scene_, cameraDirection_.x, cameraDirection_.Y,
                                     cameraDirection_.Z, cameraUp_.x, cameraUp_.Y, cameraUp_.Z);
        Camera_->SetPosition(Scene_, cameraPosition_.x, cameraPosition_.Y, cameraPosition_.Z);
        ActiveDeviceRecord rec = FindDirect3DDevice(guid);
        udtActiveDevice = rec;
        // Window mode draws at the control's size whatever AntiAlias asks.
        const bool surfaceMode = ExposeDDSurface_;
        const int f = surfaceMode && (AntiAlias_ == ztr2X || AntiAlias_ == ztr4X) ? AntiAlias_ : 1;
        std::optional<com::Error> error;
        auto named = [&](const ActiveDeviceRecord& r) {
            udtActiveDevice.Name = r.Name;
            udtActiveDevice.Description = r.Description;
        };
        if (!surfaceMode) {
            auto make = [&] {
                rmdDevice = SceneGraph->CreateDeviceFromClipper(ddClipper_, rec.DeviceGUID,
                                                                width + b, height + b);
            };
            error = com::ResumeNext(make);
            if (error) {
                rec = FindDirect3DDevice(kRGB);
                error = com::ResumeNext(make);
            }
            if (!error) named(rec);
        } else {
            auto make = [&] {
                hasPrimary_ = true;
                DirectDrawSurface_ = BlackImage(width * f + b, height * f + b);
                hasSurface_ = true;
                rmdDevice = SceneGraph->CreateDeviceFromSurface(
                    rec.DeviceGUID, DirectDraw_, com::New<ZintraSG::RMSurface>(DirectDrawSurface_),
                    0);
            };
            error = com::ResumeNext(make);
            if (!error) {
                named(rec);
            } else {
                ReleaseDirectDraw();
                CreateDirectDraw();
                rec = FindDirect3DDevice(kRGB);
                udtActiveDevice = rec;
                error = com::ResumeNext(make);
            }
        }
        if (error) {
            rmdDevice = com::Nothing;
            rmvViewport = com::Nothing;
            com::Raise(kDeviceCreateError, kControlLocation, GetErrorText(2));
        }
        engineDevice_ = com::Nothing;
        com::ResumeNext([&] {
            com::Ref<com::Object> d3d;
            rmdDevice->GetDirect3DDevice2(d3d);
            engineDevice_ = com::As<rm::Device>(d3d);
        });
        rmvViewport = SceneGraph->CreateViewport(rmdDevice, Camera_, left, top, width * f + b,
                                                 height * f + b);
        ApplyRenderSettings();
        ApplyCameraMovement(true);
        rmdDevice->SetCullMode(CullMethod_);
    });
}

void Viewport::CreateBackgroundSurface() {
    const int b = Border();
    const int w = ztrcommon::RoundPixels(Wpx_ + b), h = ztrcommon::RoundPixels(Hpx_ + b);
    ddsBackground_ = BlackImage(w, h);
    if (ddsBackground_.isNull() || picBackgroundTexture_.isNull()) return;
    QPainter p(&ddsBackground_);
    if (BackgroundTextureStretch_)
        p.drawImage(QRect(0, 0, w, h), picBackgroundTexture_);
    else
        p.drawImage(QPoint(0, 0), picBackgroundTexture_, QRect(0, 0, w, h));
}

void Viewport::CreateAntiAliasSurface() {
    const int b = Border();
    AntiAliasSurface_ =
        BlackImage(ztrcommon::RoundPixels(Wpx_ + b), ztrcommon::RoundPixels(Hpx_ + b));
}

void Viewport::ReleaseDevice() {
    rmvViewport = com::Nothing;
    engineDevice_ = com::Nothing;
    rmdDevice = com::Nothing;
}

void Viewport::ReleaseDirectDraw() {
    ddClipper_ = com::Nothing;
    hasPrimary_ = false;
    DirectDrawSurface_ = QImage();
    hasSurface_ = false;
    ddsBackground_ = QImage();
    AntiAliasSurface_ = QImage();
    DirectDraw_ = com::Nothing;
}

QImage Viewport::DirectDrawSurface() {
    if (!hasSurface_) return {};
    if (engineDevice_) return engineDevice_->Surface();
    // A view of the image's own pixels, so that painting on it reaches them.
    QImage& own = DirectDrawSurface_;
    return QImage(own.bits(), own.width(), own.height(), own.bytesPerLine(), own.format());
}

void Viewport::ApplyRenderSettings() {
    InViewport([&] {
        SetTextureQuality(TextureQuality_);
        SetShadeMode(ShadeMode_);
        SetLightMode(LightMode_);
        SetFillMode(FillMode_);
        SetRenderMode(RenderMode_);
        SetProjectionType(ProjectionType_);
        SetBackClippingPlane(BackClippingPlane_);
        SetFrontClippingPlane(FrontClippingPlane_);
        SetFieldOfView(FieldOfView_);
    });
}

void Viewport::BuildLogo() {
    InViewport([&] {
        LogoFrame = com::Nothing;
        LogoScene = com::Nothing;
        if (!SceneGraph) return;
        LogoScene = SceneGraph->CreateGroup(com::Nothing);
        const int32_t color = int32_t(rm::CreateColorRGBA(1.0f, 1.0f, 1.0f, 0.75f));
        LogoFrame = SceneGraph->CreateGroup(LogoScene);
        // The plate's picture is made in memory; without it the plate is
        // plain, as on devices that show no picture.
        com::Ref<ZintraSG::ZintraTexture2> texture;
        if (auto e = com::ResumeNext(
                [&] { texture = SceneGraph->CreateTextureFromSurface(LogoImage()); }))
            qWarning("Viewport: the picture plate has no picture: %s", e->what());
        auto mesh = SceneGraph->CreateObject();
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        face->AddPoint(0, 0, 0);
        face->AddPoint(0, -0.075f, 0);
        face->AddPoint(-0.15f, -0.075f, 0);
        face->AddPoint(-0.15f, 0, 0);
        const float uv[4][2] = {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int32_t i = 0; i < 4; ++i) face->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
        if (udtActiveDevice.GUID == kHAL && texture) face->SetTexture(texture);
        mesh->SetColor(color);
        if (ProjectionType_ == 1 || ProjectionType_ == 3) mesh->Resize(15, 15, 15);
        mesh->Resize(0.0001f, 0.0001f, 0.0001f);
        LogoFrame->AddObject(mesh);
        mesh->SetAppData(0);
    });
}

}  // namespace ZintraViewport
