// Whether a file that is there can be read at all, before it is taken for a
// database: a reader then says why it cannot, rather than calling it no
// database.
#pragma once

#include <cstdint>
#include <string>

namespace dao {

namespace err {
// The file is there but cannot be read; the description names it and the
// system's reason.
inline constexpr int32_t CannotRead = 3051;
}  // namespace err

// The system's reason ("Permission denied", "Is a directory") when the file
// is there but cannot be opened or is no regular file; empty when it can
// be read, or is missing.
std::string UnreadableReason(const std::string& path);

// What a reader says of a file it could not read: "The <what> '<path>' could
// not be read: " and the system's reason, or `otherwise` where the file
// itself can be read (its content is what failed).
std::string UnreadableMessage(const std::string& what, const std::string& path,
                              const std::string& otherwise);

}  // namespace dao
