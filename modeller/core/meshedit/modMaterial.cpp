#include "modMaterial.h"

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

}  // namespace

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
