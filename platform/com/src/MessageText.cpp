#include "com/MessageText.h"

namespace com {

namespace {

// The length of the UTF-8 sequence at text[at], 0 when it is broken.
size_t SequenceLength(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t length = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    return length;
}

// Up to `most` characters of the text, printable; `at` ends where it stopped.
std::string PrintablePart(std::string_view text, size_t most, size_t& at) {
    std::string out;
    at = 0;
    for (size_t shown = 0; at < text.size() && shown < most; ++shown) {
        const auto c = static_cast<unsigned char>(text[at]);
        const size_t length = SequenceLength(text, at);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            out += '?';
            ++at;
            continue;
        }
        out += text.substr(at, length);
        at += length;
    }
    return out;
}

}  // namespace

std::string Printable(std::string_view text) {
    size_t at = 0;
    return PrintablePart(text, text.size(), at);
}

std::string Quoted(std::string_view text) {
    size_t at = 0;
    std::string out = "\"" + PrintablePart(text, kQuotedLength, at);
    return out + (at < text.size() ? "…\"" : "\"");
}

}  // namespace com
