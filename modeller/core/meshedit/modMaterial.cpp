#include "modMaterial.h"

#include <ZintraMaterialTwo.h>
#include <rm/Math.h>
#include <zutil/ErrorTrap.h>

#include <cmath>

namespace modMaterial {
namespace {

constexpr const char* kSource = "modMaterial";

void AppendCode(std::string& text, float code) {
    if (!(code >= 0.0f && code <= 255.0f)) com::Raise(com::err::InvalidProcedureCall, kSource);
    const auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Rgb {
    float r, g, b;
    float Sum() const { return r + g + b; }
};

Rgb RgbOf(int32_t color) {
    const auto c = static_cast<rm::Color>(color);
    return {rm::ColorGetRed(c), rm::ColorGetGreen(c), rm::ColorGetBlue(c)};
}

// The share of `part` in `whole` in percent, as a Long.
int32_t PercentOf(float part, float whole) {
    return static_cast<int32_t>(std::nearbyint(part / whole * 100.0f));
}

}  // namespace

void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    if (percent == 0) return;
    const Rgb c = RgbOf(color);
    const float f = static_cast<float>(percent) / 100.0f;
    material.SetAmbient(c.r * f, c.g * f, c.b * f);
}

void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    const Rgb c = RgbOf(color);
    const float f = static_cast<float>(percent) / 100.0f;
    material.SetEmissive(c.r * f, c.g * f, c.b * f);
}

void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent) {
    if (percent == 0) return;
    material.SetPower(250.0f - 2.49f * static_cast<float>(percent));
}

int32_t GetDiffusePercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color) {
    const float whole = RgbOf(color).Sum();
    if (!material || whole <= 0.0f) return 100;
    Rgb a{};
    material->GetAmbient(a.r, a.g, a.b);
    const int32_t percent = PercentOf(a.Sum(), whole);
    return percent == 0 ? 100 : percent;
}

int32_t GetAmbientPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color) {
    const float whole = RgbOf(color).Sum();
    if (!material || whole <= 0.0f) return 0;
    Rgb e{};
    material->GetEmissive(e.r, e.g, e.b);
    return PercentOf(e.Sum(), whole);
}

int32_t GetSpecularPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material) {
    if (!material) return 0;
    const float power = material->GetPower();
    if (power == 0.0f) return 0;
    return static_cast<int32_t>(std::nearbyint((250.0f - power) / 2.49f));
}

std::string EncodeRaytraceAttributes(const float (&values)[30]) {
    return zutil::Trapped(kSource, [&] {
        std::string text;
        text.reserve(60);
        for (float v : values) {
            // Single arithmetic throughout, as the stored texts were made.
            const float whole = std::floor(v);
            const float hundredths = (v - whole) * 100.0f;
            AppendCode(text, whole + 32.0f);
            AppendCode(text, std::floor(hundredths) + 32.0f);
        }
        return text;
    });
}

}  // namespace modMaterial
