// Small helpers that write test files into a private temporary folder.
#pragma once

#include <com/testing/TempDir.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sources::test {

using com::testing::TempDir;

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
inline void le16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8 & 0xff);
}
inline void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}
inline void be16(Bytes& b, uint32_t v) {
    b.push_back(v >> 8 & 0xff);
    b.push_back(v & 0xff);
}
inline void be32(Bytes& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xffff);
}

inline void write_file(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace sources::test
