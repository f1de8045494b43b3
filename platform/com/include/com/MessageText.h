// Text from a file as a message shows it to the user.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace com {

// How many characters of a name or token a message quotes.
constexpr size_t kQuotedLength = 40;

// The length of the well-formed UTF-8 character at text[at]: 1 to 4, or 0
// where the bytes there are none (a stray or cut byte, an overlong form, a
// surrogate, a code point past U+10FFFF).
size_t Utf8Length(std::string_view text, size_t at);

// Control characters and bytes that are no UTF-8 as '?'.
std::string Printable(std::string_view text);

// A file's path as a message shows it: each byte that is no UTF-8, each
// control character (C0, DEL and C1) and each character that turns the text's
// direction (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069) as
// U+FFFD. The file is still opened by its own bytes; this is the text of the
// messages that name it.
std::string DisplayPath(std::string_view path);

// A name or token of the file as a message shows it: printable, cut after
// kQuotedLength characters with "…", so that a file's 300-byte name does
// not fill the message.
std::string Excerpt(std::string_view text);

// The excerpt in double quotes.
std::string Quoted(std::string_view text);

}  // namespace com
