// A file's bytes as they stand, for journeys that check a file was left
// whole or written: empty where the file cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace journey {

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace journey
