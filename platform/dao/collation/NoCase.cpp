#include "dao/NoCase.h"

#include <QChar>

namespace dao {

namespace {

// The next code point of UTF-8 text, folded; a byte that starts no valid
// sequence stands for itself above the code points, so every text has one
// place in the order.
char32_t NextFolded(const unsigned char*& p, const unsigned char* end) {
    unsigned char b = *p++;
    if (b < 0x80) return b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b;
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || end - p < more) return 0x110000 + b;
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0x110000 + b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    bool overlong = (more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF));
    if (overlong || (c >= 0xD800 && c <= 0xDFFF)) return 0x110000 + b;
    p += more;
    return QChar::toCaseFolded(c);
}

}  // namespace

int CompareFolded(void*, int na, const void* a, int nb, const void* b) {
    auto pa = static_cast<const unsigned char*>(a), ea = pa + na;
    auto pb = static_cast<const unsigned char*>(b), eb = pb + nb;
    while (pa < ea && pb < eb) {
        char32_t ca = NextFolded(pa, ea), cb = NextFolded(pb, eb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return (pa < ea) - (pb < eb);
}

}  // namespace dao
