// The raytrace attribute text: two characters a value, each a Latin-1 code
// kept as UTF-8 so that the material's name carries it through documents and
// the clipboard unchanged.
#include "meshedit/modMaterial.h"

#include <util/ErrorTrap.h>

#include <algorithm>
#include <cmath>

namespace modMaterial {
namespace {

constexpr const char* kSource = "modMaterial";
constexpr int32_t kValues = 30;
constexpr int32_t kFirstWhole = 8, kLastWhole = 13;

// The character codes of a text: a valid two-byte sequence of a Latin-1
// code is that code, any other byte stands for itself.
std::vector<int32_t> LatinCodes(const std::string& text) {
    std::vector<int32_t> codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            codes.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            codes.push_back(c);
        }
    }
    return codes;
}

void AppendCode(std::string& text, int32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string TextOf(const std::vector<int32_t>& codes) {
    std::string text;
    text.reserve(codes.size() + 8);
    for (int32_t c : codes) AppendCode(text, c);
    return text;
}

// The slot's two codes. Whole parts are held to -31..223: -32 would be a NUL,
// which ends a material's name, and a code above 255 has no character.
std::pair<int32_t, int32_t> CodesOf(float value) {
    if (std::isnan(value)) return {32, 32};
    const double whole = std::floor(double(value));
    if (whole < -31) return {1, 32};
    if (whole > 223) return {255, 131};
    // The hundredths of the single as it is held, cut off: 0.29 gives 28.
    const auto hundredths = static_cast<int32_t>(std::floor((double(value) - whole) * 100.0));
    return {static_cast<int32_t>(whole) + 32, std::min(hundredths, 99) + 32};
}

// (first code - 32) + (second code - 32) / 100 of the slot.
float ValueAt(const std::vector<int32_t>& codes, int32_t slot) {
    return float(double(codes[size_t(2 * slot)] - 32) +
                 double(codes[size_t(2 * slot + 1)] - 32) / 100.0);
}

}  // namespace

void PutRaytraceValue(std::string& text, int32_t slot, float value) {
    if (slot < 0) util::Trapped(kSource, [] { com::Raise(com::err::SubscriptOutOfRange, ""); });
    std::vector<int32_t> codes = LatinCodes(text);
    if (codes.size() < size_t(2 * slot + 2)) codes.resize(size_t(2 * slot + 2), ' ');
    const auto [first, second] = CodesOf(value);
    codes[size_t(2 * slot)] = first;
    codes[size_t(2 * slot + 1)] = second;
    text = TextOf(codes);
}

float GetRaytraceValue(const std::string& text, int32_t slot) {
    if (text.empty()) return 0;
    const std::vector<int32_t> codes = LatinCodes(text);
    if (slot < 0 || codes.size() < size_t(2 * slot + 2))
        util::Trapped(kSource, [] { com::Raise(com::err::InvalidProcedureCall, ""); });
    return ValueAt(codes, slot);
}

std::string EncodeRaytraceAttributes(const float (&values)[30]) {
    std::vector<int32_t> codes;
    codes.reserve(2 * kValues);
    for (float v : values) {
        const auto [first, second] = CodesOf(v);
        codes.push_back(first);
        codes.push_back(second);
    }
    return TextOf(codes);
}

std::array<float, 30> DecodeRaytraceAttributes(const std::string& text) {
    std::array<float, 30> values{};
    const std::vector<int32_t> codes = LatinCodes(text);
    for (int32_t k = 0; k < kValues && size_t(2 * k + 2) <= codes.size(); ++k) {
        float v = ValueAt(codes, k);
        if (k >= kFirstWhole && k <= kLastWhole) v = std::nearbyint(v);
        values[size_t(k)] = v;
    }
    return values;
}

void UnpackRaytraceCodes(int32_t code, int32_t (&digits)[8], int32_t& normalPattern,
                         int32_t& metallic) {
    for (int32_t& d : digits) {
        d = code % 11;
        code /= 11;
    }
    metallic = code % 2;
    normalPattern = code / 2;
}

}  // namespace modMaterial
