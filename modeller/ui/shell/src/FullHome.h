// A start on a disk too full for the program's working folder: told as such,
// never as a display adapter's failure, and ended before anything is written
// there.
#pragma once

#include <cstdint>
#include <string>

namespace com {
class Error;
}

namespace shell {

// What a start needs free beside its working copy: the new scene, the
// clipboard document, their logs and the kept copies they are made from.
inline constexpr uintmax_t kStartRoom = 1024 * 1024;

// The room free for this user on the disk of `folder`, or its nearest
// existing parent; -1 when it cannot be told.
intmax_t FreeRoom(const std::string& folder);

// The box's words for a start refused because the disk of `folder` holds
// `free` bytes for the user (-1: unknown).
std::string FullHomeWords(const std::string& folder, intmax_t free);

// Whether `e` is a write refused for want of room.
bool IsFullDisk(const com::Error& e);

}  // namespace shell
