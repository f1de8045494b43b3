#include "rm/Device.h"

#include "SceneBuild.h"
#include "rm/Errors.h"

#include <cstring>

namespace rm {

Device::Device(int32_t width, int32_t height) : state_(std::make_unique<detail::DeviceState>()) {
    state_->target.Resize(width, height);
}

Device::Device(const QImage& surface) : Device(surface.width(), surface.height()) {
    if (surface.isNull()) return;
    QImage rgb = surface.convertToFormat(QImage::Format_RGB32);
    auto& t = state_->target;
    for (int y = 0; y < t.Height(); ++y)
        std::memcpy(t.Pixels() + size_t(y) * t.Width(), rgb.constScanLine(y),
                    size_t(t.Width()) * 4);
}

Device::~Device() = default;

int32_t Device::GetWidth() const {
    return state_->target.Width();
}

int32_t Device::GetHeight() const {
    return state_->target.Height();
}

void Device::SetTextureQuality(TextureQuality quality) {
    if (int32_t(quality) < 0 || int32_t(quality) > int32_t(TextureQuality::LinearMipLinear))
        Fail(err::BadValue, "Unknown texture quality " + std::to_string(int32_t(quality)) + ".");
    textureQuality_ = quality;
}

void Device::SetCullMode(CullMode mode) {
    if (int32_t(mode) < int32_t(CullMode::None) ||
        int32_t(mode) > int32_t(CullMode::CounterClockwise))
        Fail(err::BadValue, "Unknown cull mode " + std::to_string(int32_t(mode)) + ".");
    cullMode_ = mode;
}

void Device::Update() {
    if (onUpdate_) onUpdate_();
}

QImage Device::Surface() {
    auto& t = state_->target;
    if (t.Width() == 0 || t.Height() == 0) return {};
    return QImage(reinterpret_cast<uchar*>(t.Pixels()), t.Width(), t.Height(), t.Width() * 4,
                  QImage::Format_RGB32);
}

QImage Device::GetImage() const {
    auto& t = state_->target;
    if (t.Width() == 0 || t.Height() == 0) return {};
    return QImage(reinterpret_cast<const uchar*>(t.Pixels()), t.Width(), t.Height(), t.Width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

float Device::GetDepth(int32_t x, int32_t y) const {
    auto& t = state_->target;
    if (x < 0 || y < 0 || x >= t.Width() || y >= t.Height())
        Fail(err::BadIndex, "The pixel lies outside the device.");
    return t.DepthAt(x, y);
}

}  // namespace rm
