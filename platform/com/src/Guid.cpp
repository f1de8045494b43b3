/*
 * Converts GUIDs between 38-character braced text and their fields, and hashes them; parsing takes
 * hex digits of either case but formatting writes upper case, so a round trip may change the text.
 */
#include "com/Guid.h"

#include <cstdio>

namespace com {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
bool ReadHex(std::string_view text, size_t pos, int digits, uint64_t& out) {
    // Nothing here checks bounds: Parse fixes the length at 38 before its first call.
    out = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(text[pos + i]);
        if (d < 0) return false;
        out = out << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid g;
    uint64_t v;
    if (!ReadHex(text, 1, 8, v)) return std::nullopt;
    g.data1 = static_cast<uint32_t>(v);
    if (!ReadHex(text, 10, 4, v)) return std::nullopt;
    g.data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, v)) return std::nullopt;
    g.data3 = static_cast<uint16_t>(v);
    // Offsets of the byte pairs; the jump from 22 to 25 steps over the dash at 24.
    static constexpr size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePos[i], 2, v)) return std::nullopt;
        g.data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

std::string Guid::ToString() const {
    // 38 characters and the terminating null.
    char buffer[39];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                  data4[6], data4[7]);
    return buffer;
}

}  // namespace com

size_t std::hash<com::Guid>::operator()(const com::Guid& g) const noexcept {
    // The fields fill separate bits, 32-63, 16-31 and 0-15, so the XOR loses nothing.
    uint64_t h = (uint64_t{g.data1} << 32) ^ (uint64_t{g.data2} << 16) ^ g.data3;
    // Multiplying before each XOR makes the order of the bytes count.
    for (uint8_t b : g.data4) h = h * 1099511628211u ^ b;
    return std::hash<uint64_t>()(h);
}
