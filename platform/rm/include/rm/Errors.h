// Error numbers the engine raises (as com::Error with the source "rm").
#pragma once

#include <com/Error.h>

#include <cstdint>
#include <string>

namespace rm {

inline constexpr const char* kErrorSource = "rm";

namespace err {
// An argument out of its domain: a zero direction, a missing object, a bad count.
inline constexpr int32_t BadValue = com::err::InvalidProcedureCall;
// An index outside a list (vertex, normal, face, corner, key room).
inline constexpr int32_t BadIndex = com::err::SubscriptOutOfRange;
inline constexpr int32_t FileNotFound = com::err::FileNotFound;
// A file that cannot be read as the format it claims, or a write that failed.
inline constexpr int32_t BadFile = com::err::ObjectErrorBase + 0x781;
// DeleteChild of a frame that is not a child.
inline constexpr int32_t NotChild = com::err::ObjectErrorBase + 0x782;
// A requested file format or option the engine does not write.
inline constexpr int32_t NotSupported = com::err::ObjectErrorBase + 0x783;
// A device that could not draw (its graphics library reported an error).
inline constexpr int32_t DeviceFailed = com::err::ObjectErrorBase + 0x784;
}  // namespace err

[[noreturn]] inline void Fail(int32_t number, const std::string& description) {
    com::Raise(number, kErrorSource, description);
}

}  // namespace rm
