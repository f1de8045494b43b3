// Text from a file as a message shows it to the user.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace com {

// How many characters of a name or token a message quotes.
constexpr size_t kQuotedLength = 40;

// Control characters and bytes that are no UTF-8 as '?'.
std::string Printable(std::string_view text);

// A name or token of the file in double quotes, printable, cut after
// kQuotedLength characters with "…": a file's 300-digit name does not fill
// the message.
std::string Quoted(std::string_view text);

}  // namespace com
