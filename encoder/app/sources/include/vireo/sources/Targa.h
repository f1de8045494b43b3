// Targa picture files (types 2, 3, 10 and 11) read into bottom-first buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sources {

// Reads the header; prints the image type's description to standard output.
int tga_read_header(std::string& errbuf, const std::string& path, int32_t* width, int32_t* height,
                    int32_t* bits);

// Reads the pixels into `buffer` bottom line first with the file's own bytes
// per pixel. `capacity` is the room the buffer has; a larger picture fails.
int tga_read(std::string& errbuf, const std::string& path, uint8_t* buffer, size_t capacity);

}  // namespace sources
