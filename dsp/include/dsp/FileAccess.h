// The files the module and its player read and write by a user's path.
//
// A path names whatever the user gave: a device, a folder, a pipe, a link.
// Readers take only regular files of a bounded size; writers replace only
// regular files the user may write, and never half-write one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dsp {

// Opens a regular file of at most maxBytes for reading and gives its size.
// -1, with the reason in `why`, for anything else; nothing is read from it
// (a pipe is not waited on).
int OpenRegularFile(const std::string& path, uint64_t maxBytes, uint64_t& size, std::string* why);

// The file that writing `path` replaces: `path` with its symbolic links
// followed, so that a link keeps pointing at the new data. Empty, with the
// reason, when that file exists and is not a regular file the user may write
// (a file without write permission is refused to the superuser too).
std::string WriteTarget(const std::string& path, std::string* why);

// Writes bytes to WriteTarget(path) through a new file in its folder that is
// renamed over it, keeping its permissions; on failure the new file is
// removed and the old one stays as it was.
bool WriteFileCarefully(const std::string& path, std::string_view bytes, std::string* why);

}  // namespace dsp
