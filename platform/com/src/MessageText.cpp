#include "com/MessageText.h"

namespace com {

namespace {

// The code point of the well-formed character of `length` bytes at text[at].
char32_t CodePoint(std::string_view text, size_t at, size_t length) {
    const auto byte = [&](size_t k) { return char32_t(static_cast<unsigned char>(text[at + k])); };
    if (length == 1) return byte(0);
    char32_t c = byte(0) & (0xFFu >> (length + 1));
    for (size_t k = 1; k < length; ++k) c = c << 6 | (byte(k) & 0x3F);
    return c;
}

// C1 controls, and the marks, embeddings, overrides and isolates that turn
// the text around them: a name that holds one would show another name (a
// reversed extension).
bool HiddenControl(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Up to `most` characters of the text, printable, each other byte as
// `other`; `at` ends where it stopped. With `hidden`, the characters of
// HiddenControl count as not printable too, one `other` each.
std::string PrintablePart(std::string_view text, size_t most, size_t& at,
                          std::string_view other = "?", bool hidden = false) {
    std::string out;
    at = 0;
    for (size_t shown = 0; at < text.size() && shown < most; ++shown) {
        const auto c = static_cast<unsigned char>(text[at]);
        const size_t length = Utf8Length(text, at);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            out += other;
            ++at;
            continue;
        }
        if (hidden && length > 1 && HiddenControl(CodePoint(text, at, length)))
            out += other;
        else
            out += text.substr(at, length);
        at += length;
    }
    return out;
}

}  // namespace

size_t Utf8Length(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return 1;
    const size_t length = c >= 0xC2 && c < 0xE0   ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The second byte's range after these leads keeps out overlong forms,
    // surrogates and code points past U+10FFFF.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    return length;
}

std::string Printable(std::string_view text) {
    size_t at = 0;
    return PrintablePart(text, text.size(), at);
}

std::string DisplayPath(std::string_view path) {
    size_t at = 0;
    return PrintablePart(path, path.size(), at, "\xEF\xBF\xBD", true);
}

std::string Excerpt(std::string_view text) {
    size_t at = 0;
    std::string out = PrintablePart(text, kQuotedLength, at);
    return at < text.size() ? out + "…" : out;
}

std::string Quoted(std::string_view text) {
    return "\"" + Excerpt(text) + "\"";
}

}  // namespace com
