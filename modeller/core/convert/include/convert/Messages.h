// Numbers and limits as the readers' and the import's messages give them;
// inline, as the import has the converter's headers without its library.
#pragma once

#include "convert/Readers.h"

#include <charconv>
#include <cstddef>
#include <string>

namespace convert {

// The shortest text that reads back as `v` ("1e+308", not its 309 digits;
// "nan", "inf"), locale-free.
inline std::string ShortNumber(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// A count with its thousands marked: "100,000".
inline std::string Grouped(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// Why a file of more objects, or more faces, than one import makes is
// refused.
inline std::string TooManyObjects() {
    return "the file makes more than " + Grouped(kMaxObjects) +
           " objects, the most one import makes";
}
inline std::string TooManyFaces() {
    return "the file holds more than " + Grouped(kMaxFaces) + " faces, the most one import reads";
}

}  // namespace convert
