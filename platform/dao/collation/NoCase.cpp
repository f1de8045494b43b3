/*
 * Compares and case-maps UTF-8 text one code point at a time, keeping no state between calls.
 * CompareFolded and MapCase both walk the text with Next and share Folded, so the order and the
 * folded text follow one mapping. Bytes that Next rejects travel as values from kInvalid up, which
 * sort after real characters.
 */
#include "dao/NoCase.h"

#include <QChar>

namespace dao {

namespace {

// One past U+10FFFF, so a rejected byte never equals a code point: a stray 0x80 becomes 0x110080.
constexpr char32_t kInvalid = 0x110000;

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself above the code points, so every text has one place in
// the order.
char32_t Next(const unsigned char*& p, const unsigned char* end) {
    // Reads without a check: the caller must ensure p < end.
    unsigned char b = *p++;
    if (b < 0x80) return b;
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    // Only the first byte is consumed on failure, so the next call resumes right behind it.
    if (more < 0 || end - p < more) return kInvalid + b;
    // Keeps the lead byte's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80) return kInvalid + b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    bool overlong = (more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF));
    if (overlong || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid + b;
    p += more;
    return c;
}

char32_t Folded(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    return c >= kInvalid ? c : QChar::toCaseFolded(c);
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

int CompareFolded(void*, int na, const void* a, int nb, const void* b) {
    auto pa = static_cast<const unsigned char*>(a), ea = pa + na;
    auto pb = static_cast<const unsigned char*>(b), eb = pb + nb;
    while (pa < ea && pb < eb) {
        char32_t ca = Folded(Next(pa, ea)), cb = Folded(Next(pb, eb));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With one text a prefix of the other, the shorter sorts first; 0 when both are used up.
    return (pa < ea) - (pb < eb);
}

std::string MapCase(std::string_view utf8, CaseMap map) {
    std::string out;
    out.reserve(utf8.size());
    auto p = reinterpret_cast<const unsigned char*>(utf8.data()), end = p + utf8.size();
    while (p < end) {
        char32_t c = Next(p, end);
        if (c >= kInvalid) {
            // Restores the original byte; Append would write four bytes for it.
            out += static_cast<char>(c - kInvalid);
            continue;
        }
        switch (map) {
            case CaseMap::Fold:
                c = Folded(c);
                break;
            case CaseMap::Upper:
                c = QChar::toUpper(c);
                break;
            case CaseMap::Lower:
                c = QChar::toLower(c);
                break;
        }
        Append(out, c);
    }
    return out;
}

}  // namespace dao
