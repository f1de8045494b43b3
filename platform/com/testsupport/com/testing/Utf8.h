// For tests: whether text is well-formed UTF-8, as another decoder than the
// program's own judges it (a test that includes this links Qt6::Core).
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace com::testing {

// True when the text decodes without a replacement: no stray or cut byte,
// overlong form, surrogate or code point past U+10FFFF.
inline bool IsUtf8(const std::string& text) {
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

}  // namespace com::testing
