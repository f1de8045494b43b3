// Numbers and limits as the readers' and the import's messages give them;
// inline, as the import has the converter's headers without its library.
#pragma once

#include "convert/Readers.h"

#include <com/MessageText.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

// The shortest text that reads back as `v` ("1e+308", not its 309 digits;
// "nan", "inf"), locale-free.
inline std::string ShortNumber(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// Text from a file as a message shows it (control characters and broken
// UTF-8 as '?'), and a name or token of it cut after a few dozen
// characters, bare or quoted.
using com::Excerpt;
using com::Printable;
using com::Quoted;

// A count with its thousands marked: "100,000".
inline std::string Grouped(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// "more than 20,000,000 points, the most one import reads".
inline std::string MoreThan(size_t most, const char* what) {
    return "more than " + Grouped(most) + " " + what + ", the most one import reads";
}

// Why a file of more objects, or more faces, than one import makes is
// refused.
inline std::string TooManyObjects() {
    return "the file makes more than " + Grouped(kMaxObjects) +
           " objects, the most one import makes";
}
inline std::string TooManyFaces() {
    return "the file holds " + MoreThan(kMaxFaces, "faces");
}
// As TooManyFaces, with the count the file asks for; `orMore` where that
// count stopped at the largest it holds. TooMany says it of other things.
inline std::string TooMany(size_t asked, bool orMore, size_t most, const char* what) {
    return "the file holds " + Grouped(asked) + " " + what + (orMore ? " or more, " : ", ") +
           "more than " + Grouped(most) + ", the most one import reads";
}
inline std::string TooManyFaces(size_t asked, bool orMore) {
    return TooMany(asked, orMore, kMaxFaces, "faces");
}

// Why a file that reads and holds no faces is refused, with what its reader
// left out.
inline std::string NoFaces(const std::vector<std::string>& leftOut) {
    std::string why = "the file holds no faces";
    for (size_t i = 0; i < leftOut.size(); ++i) why += (i ? "; " : "; left out: ") + leftOut[i];
    return why;
}

}  // namespace convert
